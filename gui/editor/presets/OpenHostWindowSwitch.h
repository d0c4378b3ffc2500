#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The sound strip's hit area for the hosted instrument's window; it draws
    nothing (the background shows the symbol). A click opens the window or
    closes an open one; with Shift the window stays open while the editor is
    closed; with Alt its saved position is forgotten first, so that it opens
    just below the strip. Message thread.
*/
class OpenHostWindowSwitch : public juce::Component
{
public:
    /** openPlain and openShift toggle the window (Shift: kept open);
        forgetPosition marks the saved window position as not chosen.
    */
    OpenHostWindowSwitch (std::function<void()> openPlain,
                          std::function<void()> openShift,
                          std::function<void()> forgetPosition);
    ~OpenHostWindowSwitch() override = default;

    void mouseDown (const juce::MouseEvent&) override;

private:
    std::function<void()> openPlain, openShift, forgetPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OpenHostWindowSwitch)
};

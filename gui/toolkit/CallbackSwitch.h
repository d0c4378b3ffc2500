#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** An invisible click area that runs onMouseDown; its owner's background
    draws what it stands for (the small +/- and previous/next areas).
*/
class CallbackSwitch : public juce::Component
{
public:
    explicit CallbackSwitch (std::function<void (const juce::MouseEvent&)> onMouseDown);
    ~CallbackSwitch() override = default;

    void mouseDown (const juce::MouseEvent&) override;

    std::function<void (const juce::MouseEvent&)> onMouseDown;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CallbackSwitch)
};

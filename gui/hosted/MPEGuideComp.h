#pragma once

#include "foundation/events/SharedTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <unordered_map>

/** A small text panel telling the user what to set in the hosted instrument so
    that it follows MPE: the instruction for an instrument it knows by name
    (exact, case-sensitive), else a general hint, always followed by a sentence
    inviting the user to load any sound. Shown in a call-out under the hosted
    window's "MPE Guide" button; a click on it, or five seconds by the clock
    (looked at on every shared-timer tick), dismisses it. Message thread only.
*/
class MPEGuideComp : public juce::Component
{
public:
    /** synthName: the name the hosted instance reports (juce::AudioProcessor::getName).
        onDismiss: dismisses the call-out holding this panel; it may delete the
        panel, but only later (juce::CallOutBox::dismiss posts its work).
    */
    /** Milliseconds of a steady clock. */
    using Clock = std::function<double()>;

    /** clock: the time source of the five seconds (tests put their own). */
    MPEGuideComp (juce::String synthName, std::function<void()> onDismiss,
                  Clock clock = juce::Time::getMillisecondCounterHiRes);
    ~MPEGuideComp() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    const juce::String& getText() const noexcept { return text; }

    static constexpr int panelWidth = 300;
    static constexpr int minimumHeight = 100;
    static constexpr int dismissDelayMs = 5000;

    static const char* const generalHint;
    static const char* const appendedSentence;

private:
    int getTextHeight() const;
    void dismiss();

    std::unordered_map<juce::String, juce::String> guideTexts;
    juce::String text;
    juce::Font font;
    std::function<void()> onDismiss;
    Clock clock;
    double shownAt = 0.0;
    bool dismissed = false;
    Zel::Events::ScopedCallback dismissalTick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPEGuideComp)
};

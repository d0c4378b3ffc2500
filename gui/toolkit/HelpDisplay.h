#pragma once

#include "foundation/events/SharedTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The help tray: explains whatever the mouse is over. On every shared-timer
    tick it finds the component under the mouse, takes the first help text on
    it or its ancestors and, when that differs from the one shown, renders it.

    Help texts carry a two-symbol markup: "^" and the next character pick the
    font of what follows ("2": medium, anything else: bold), ">" and the next
    character pick the colour ("2": red, anything else: grey). The marker and
    its character are not shown; there is no escape. The chosen font and colour
    carry over from one text to the next. Message thread only.
*/
class HelpDisplay : public juce::Component
{
public:
    HelpDisplay();
    ~HelpDisplay() override = default;

    /** The tick: follows the component under the mouse while the host is in front. */
    void update();

    /** Sets text and name from component, walking up its parents while text
        is empty; "FAILED" when no component on the way has a help text.
    */
    static void findHelpText (juce::Component& component, juce::String& text, juce::String& name);

    /** Appends markup to out without its markers, a font and colour per
        character; fontIndex and colourIndex are read and left as the text ends.
        A marker that is the last character is ignored.
    */
    static void appendMarkup (juce::AttributedString& out, const juce::String& markup,
                              const std::vector<juce::Font>& fonts, const std::vector<juce::Colour>& colours,
                              int& fontIndex, int& colourIndex);

    void resized() override;
    void paint (juce::Graphics&) override;

    const juce::String& getShownText() const noexcept { return shownText; }
    const juce::AttributedString& getRenderedText() const noexcept { return rendered; }
    const std::vector<juce::Font>& getFonts() const noexcept { return fonts; }
    const std::vector<juce::Colour>& getColours() const noexcept { return colours; }

    static constexpr const char* failedText = "FAILED";
    static constexpr const char* ownHelpText = ">1^1HELP TEXT ^2- Hover over any component to learn what it does. "
                                               "Turn it ON/OFF in the settings menu";

private:
    juce::String shownText;
    juce::AttributedString rendered;
    std::vector<juce::Font> fonts;
    int fontIndex = 0;
    std::vector<juce::Colour> colours;
    int colourIndex = 0;
    Zel::Events::ScopedCallback tick; // last member: unsubscribed first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpDisplay)
};

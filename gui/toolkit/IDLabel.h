#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One credit line, "role: names": the role with its colon in orange and the
    names in grey, centred, in "Roboto-Medium.ttf" at 0.65 of the height.
    A line without a colon is shown once, all in grey.
*/
class IDLabel : public juce::Component
{
public:
    explicit IDLabel (juce::String line);
    ~IDLabel() override = default;

    void resized() override;
    void paint (juce::Graphics&) override;

    const juce::AttributedString& getAttributedText() const noexcept { return attributedText; }

    static constexpr juce::uint32 roleColour = 0xffec9d3e;
    static constexpr juce::uint32 namesColour = 0xff666666;

private:
    juce::AttributedString attributedText;
    juce::TextLayout layout;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IDLabel)
};

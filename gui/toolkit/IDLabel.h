#pragma once

#include "Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One credit line, "role: names": the role with its colon in orange and the
    names in grey, centred, in the palette's medium font at 0.65 of the height.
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

    static constexpr juce::uint32 roleColour = Palette::orange;
    static constexpr juce::uint32 namesColour = Palette::softGrey;

private:
    juce::AttributedString attributedText;
    juce::TextLayout layout;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IDLabel)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws a chord name's three parts left to right in the colour of a chord
    slot: the base text, the raised part (set a little higher) and the bass
    part. Ignores the mouse, so clicks and hovering reach its owner.
*/
class DisplayComp : public juce::Component
{
public:
    /** The texts and the slot index belong to the owner and must outlive this. */
    DisplayComp (const juce::String& baseText, const juce::String& superscriptText,
                 const juce::String& suffixText, const int* slotIndex);
    ~DisplayComp() override;

    void paint (juce::Graphics&) override;

    /** The font's height as a share of the width (13 of 110). */
    static constexpr float fontHeightPerWidth = 0.11818182f;

    /** The raised part is fitted into this share of the height, so it sits higher. */
    static constexpr float superscriptHeightFactor = 0.8f;

private:
    const juce::String& base;
    const juce::String& superscript;
    const juce::String& suffix;
    const int* slotIndex;
    juce::Font font;
    juce::GlyphArrangement combined, superscriptGlyphs, suffixGlyphs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayComp)
};

/** One chord name of the chord-name display, coloured by a chord slot of the
    display model. Message thread only.
*/
class ChordNameDisplayComp : public juce::Component
{
public:
    /** slotIndex: the model's slot index whose colour the name takes; it must
        outlive this component.
    */
    explicit ChordNameDisplayComp (const int* slotIndex);
    ~ChordNameDisplayComp() override;

    /** Splits a chord name at its first "^" (the raised part follows) and its
        first ">" (the bass part follows); positions count characters. Does not
        repaint: the owner repaints the whole display.
    */
    void setText (const juce::String& name);

    const juce::String& getBaseText() const noexcept { return baseText; }
    const juce::String& getSuperscriptText() const noexcept { return superscriptText; }
    const juce::String& getSuffixText() const noexcept { return suffixText; }

    void resized() override;

private:
    juce::String baseText, superscriptText, suffixText;
    DisplayComp display;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordNameDisplayComp)
};

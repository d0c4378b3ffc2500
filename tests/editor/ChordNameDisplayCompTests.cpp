/*
 * Checks how the chord-name view splits a name into base, raised and bass parts, and how it paints
 * them. A '^' starts the raised part and a '>' starts the bass part, and neither marker appears in
 * the text the parts return. The view keeps a pointer to an int slot number and reads it again
 * when it paints, so the tests change that int between renders to switch the name's colour. The
 * pictures and their ink and pixel counts come from the shared display test kit.
 */
#include "editor/DisplayTestKit.h"
#include "gui/editor/ChordColours.h"
#include "gui/editor/ChordNameDisplayComp.h"

#include <gtest/gtest.h>

using namespace DisplayTest;

TEST (ChordNameDisplayComp, SetTextSplitsAtTheRaisedAndTheBassMarkers)
{
    // Each case pairs a name with its three expected parts: in "Cmaj^7>/E" the raised part runs
    // from after '^' to just before '>', giving "7", and the bass part keeps its '/'.
    const struct
    {
        const char* name;
        const char* base;
        const char* superscript;
        const char* suffix;
    } cases[] = {
        { "Cmaj^7>/E", "Cmaj", "7", "/E" },
        { "Cmaj", "Cmaj", "", "" },
        { "Cmaj>/E", "Cmaj", "", "/E" },
        { "C^P5", "C", "P5", "" },
        { "C HalfDim ^7>/Bb", "C HalfDim ", "7", "/Bb" },
        { "^7", "", "7", "" },
        { ">/E", "", "", "/E" },
        { "", "", "", "" },
        { "C note", "C note", "", "" },
        // Only the first marker of each kind splits.
        { "C^7^9>/E>/G", "C", "7^9", "/E>/G" },
    };

    // The view reads the slot through this pointer, so the int must live as long as the view does.
    int slot = 0;
    ChordNameDisplayComp comp (&slot);

    for (auto& c : cases)
    {
        comp.setText (c.name);
        EXPECT_EQ (comp.getBaseText(), c.base) << c.name;
        EXPECT_EQ (comp.getSuperscriptText(), c.superscript) << c.name;
        EXPECT_EQ (comp.getSuffixText(), c.suffix) << c.name;
    }
}

TEST (ChordNameDisplayComp, SplitPositionsCountCharactersNotBytes)
{
    int slot = 0;
    ChordNameDisplayComp comp (&slot);
    // Multi-byte UTF-8 characters sit both before and after each marker, so a split made at byte
    // offsets rather than character positions would cut a character in two and fail all three
    // checks.
    comp.setText (juce::CharPointer_UTF8 ("C\xe2\x99\xaf\xc3\xa9^7\xe2\x99\xad>/E\xe2\x99\xad"));

    EXPECT_EQ (comp.getBaseText(), juce::String (juce::CharPointer_UTF8 ("C\xe2\x99\xaf\xc3\xa9")));
    EXPECT_EQ (comp.getSuperscriptText(), juce::String (juce::CharPointer_UTF8 ("7\xe2\x99\xad")));
    EXPECT_EQ (comp.getSuffixText(), juce::String (juce::CharPointer_UTF8 ("/E\xe2\x99\xad")));
}

TEST (ChordNameDisplayComp, DrawsTheNameInTheSlotColourWithTheRaisedPartHigher)
{
    int slot = 3;
    ChordNameDisplayComp comp (&slot);
    comp.setSize (440, 84); // four times the design size

    comp.setText ("C7");
    const auto plain = render (comp);
    comp.setText ("C^7");
    const auto raised = render (comp);
    comp.setText ("C^7>/E");
    const auto withBass = render (comp);

    // A smaller start row means ink reaches higher in the image, so the raised "7" must lift the
    // top of the ink while its bottom row stays where "C7" put it.
    EXPECT_LT (inkRows (raised).getStart(), inkRows (plain).getStart());
    EXPECT_EQ (inkRows (raised).getEnd(), inkRows (plain).getEnd()); // "C" keeps its line
    EXPECT_GT (countInk (withBass, comp.getLocalBounds()), countInk (raised, comp.getLocalBounds()));

    for (int index : { 0, 3, 7, -1 })
    {
        // Changing the int after construction is enough, because the view reads it through the
        // pointer at paint time; -1 checks the colour used for no slot, and each index needs over
        // 30 pixels within 8 of its colour.
        slot = index;
        const auto image = render (comp);
        EXPECT_GT (countPixels (image, comp.getLocalBounds(), getChordColour (index), 8), 30) << index;
    }

    Snapshot::saveImage (withBass, "chord-name-raised-and-bass");
}

TEST (ChordNameDisplayComp, TheLongestDictionaryNamesShowEveryPart)
{
    int slot = 1;
    ChordNameDisplayComp comp (&slot);
    comp.setSize (110, 21);

    // The longest qualities of the chord-name dictionary with a sharp root and
    // bass: the bass part still shows after the parts before it.
    for (auto* name : { "C#min^maj7/9/11>/G#", "G#maj^add11add9>/D#", "C#min^6/9/add11>/G#" })
    {
        comp.setText (name);
        const auto full = render (comp);
        // Cutting the name at '>' drops only the bass part, so more than 20 extra ink pixels in
        // the full render show that the bass still fits at 110 x 21.
        comp.setText (juce::String (name).upToFirstOccurrenceOf (">", false, false));
        const auto withoutBass = render (comp);

        EXPECT_GT (countInk (full, comp.getLocalBounds()), countInk (withoutBass, comp.getLocalBounds()) + 20) << name;
        // The snapshot file keeps the text before '^' with '#' spelled "sharp", so
        // "C#min^maj7/9/11>/G#" is saved as "chord-name-long-Csharpmin".
        Snapshot::saveImage (full, "chord-name-long-" + juce::String (name).upToFirstOccurrenceOf ("^", false, false).replace ("#", "sharp"));
    }
}

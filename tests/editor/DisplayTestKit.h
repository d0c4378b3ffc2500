#pragma once

#include "common/Snapshot.h"
#include "engine/voicing/ChordNamer.h"
#include "gui/editor/ChordDisplayModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A display model on a small live table, with the engine's status block set by
    hand, and what the display views' tests need to look at their pictures.
*/
namespace DisplayTest
{

/** Chords on the triggers 38, 40 and 41 (slots 1, 2, 3), named and voiced by
    the namer, and a model on them.
*/
struct ModelFixture
{
    ModelFixture();

    void store (int slot, std::vector<int> notes);
    void setMode (PlayMode m);

    /** The engine's trigger fields; a chord sounds when sounding is not -1. */
    void play (int sounding, int up, int down, int home = -1);

    /** Sets the voices' offsets as the engine does at a bend. */
    void bendTo (int bend, std::initializer_list<float> offsets = {});

    PerformanceState& perf() { return params.performance; }
    const ChordSlot& slot (int i) const { return table.slotAt (i); }

    Parameters params;
    ChordTable table;
    ChordNamer namer { table, nullptr, nullptr, {} };
    std::atomic<bool> pedal { false };
    ChordDisplayModel model { &params, &table, &pedal };
};

/** Chords on the lowest and the highest key, played in FIXED and VELTRO as the
    sounding chord, and in VELTRO held as the target of the chord on 38.
*/
struct EdgeTriggerCase
{
    const char* what;
    int mode;
    int trigger;
    bool asTarget;
};

inline constexpr EdgeTriggerCase edgeTriggerCases[] = {
    { "FIXED, 127", 1, 127, false },
    { "FIXED, 0", 1, 0, false },
    { "VELTRO, 127", 2, 127, false },
    { "VELTRO, 0", 2, 0, false },
    { "VELTRO, 127 held as the target", 2, 127, true },
    { "VELTRO, 0 held as the target", 2, 0, true },
};

/** A note list with member channels 2, 3, ... and one offset for all. */
ChordNoteList notes (std::initializer_list<int> numbers, int offset = 0);

/** The component painted over the panel's background picture for its place
    (design rectangle on the 942 x 390 panel), at scale times the design size.
*/
juce::Image renderOnPanel (juce::Component& component, juce::Rectangle<int> designArea,
                           bool veltroBackground, float scale);

/** The component painted alone at its own size, on a transparent image. */
juce::Image render (juce::Component& component);

/** Pixels of area within tolerance (per channel) of colour. */
int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 24);

/** Pixels of area that are not fully transparent. */
int countInk (const juce::Image& image, juce::Rectangle<int> area);

/** The rows holding any ink, as a range [top, bottom); empty when none. */
juce::Range<int> inkRows (const juce::Image& image);

} // namespace DisplayTest

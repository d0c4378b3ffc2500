// The display views under load: the paint of the section above the chord slots
// with a sounding 15-voice chord, bent part-way towards its 15-voice neighbours,
// at the design width and at four times it; and the display model's refresh in
// each mode with 15-note chords. Run under xvfb-run.

#include "engine/voicing/ChordNamer.h"
#include "gui/editor/MainChordSliderSection.h"

#include <benchmark/benchmark.h>

namespace
{
/** Eight 15-note chords, the engine sounding the one on trigger 40 between its
    neighbours, the REAL TIME lists full, and a model on them.
*/
struct Scene
{
    Scene()
    {
        for (int slot = 0; slot < 8; ++slot)
        {
            std::vector<int> numbers;

            for (int i = 0; i < 15; ++i)
                numbers.push_back (38 + slot + i * 4);

            table.slotAt (slot).setNotes (numbers);
        }

        table.notifyChanged (true);

        auto& perf = params.performance;
        perf.soundingTrigger = 40;
        perf.upTrigger = 41;
        perf.downTrigger = 38;
        perf.homeTrigger = 38;
        perf.chordSounding = true;
        perf.bend = 12000;

        for (size_t i = 0; i < perf.voiceOffset.size(); ++i)
            perf.voiceOffset[i] = 0.1f * (float) i;

        ChordNoteList home, target;

        for (int i = 0; i < 15; ++i)
        {
            home.push_back ({ 40 + i * 4, 2 + i, 0 });
            target.push_back ({ 42 + i * 4, 2 + i, 0 });
        }

        perf.rtLists.setSoundingChord (home);
        perf.rtLists.setCollectedChord (target);
        perf.rtLists.collectingHome = false;
    }

    void setMode (PlayMode m)
    {
        params.mode->setMode (m);
        model.refresh();
    }

    juce::ScopedJuceInitialiser_GUI juce; // first in, last out
    Parameters params;
    ChordTable table;
    ChordNamer namer { table, nullptr, nullptr, {} };
    std::atomic<bool> pedal { true };
    ChordDisplayModel model { &params, &table, &pedal };
};

void BM_SliderSectionPaint (benchmark::State& state)
{
    Scene scene;
    scene.setMode (static_cast<PlayMode> (state.range (1)));

    MainChordSliderSection section (scene.model);
    const auto width = (int) state.range (0);
    section.setSize (width, width * 94 / 697);

    auto& names = section.getNameDisplay();
    names.getDownNameComp().setText (scene.model.getDownName());
    names.getCurrentNameComp().setText (scene.model.getCurrentName());
    names.getUpNameComp().setText (scene.model.getUpName());

    juce::Image image (juce::Image::ARGB, section.getWidth(), section.getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        section.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}

void BM_ModelRefresh (benchmark::State& state)
{
    Scene scene;
    scene.setMode (static_cast<PlayMode> (state.range (0)));

    for (auto _ : state)
    {
        scene.model.refresh();
        benchmark::DoNotOptimize (scene.model.getChangeCounter());
    }
}
} // namespace

// Widths 697 (design) and 2788 (four times), in FIXED (1) and VELTRO (2).
BENCHMARK (BM_SliderSectionPaint)->ArgsProduct ({ { 697, 2788 }, { 1, 2 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ModelRefresh)->Arg (1)->Arg (2)->Arg (3)->Unit (benchmark::kNanosecond);

// The editor frame under load: the main panel's whole paint at widths 942, 1884
// and 3768 in FIXED mode, idle and with a 15-voice chord sounding, and the
// message thread's busy time while an open editor sits idle for ten seconds.
// Run under xvfb-run.

#include "common/FifteenNoteChords.h"
#include "common/XErrorFilter.h"
#include "engine/VeltroChordsProcessor.h"
#include "foundation/events/SharedTimer.h"
#include "gui/editor/MainGUI.h"
#include "gui/editor/VeltroChordsEditor.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace juce
{
// JUCE's own step of the message loop (defined in juce_events for each platform).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** CPU time of the calling thread, in milliseconds. */
double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

/** Eight 15-note chords, the third one sounding, bent part-way up. */
void soundChord (VeltroChordsProcessor& processor)
{
    auto& table = processor.state.chords.getLive();
    storeFifteenNoteChords (table);

    auto& perf = processor.state.params.performance;
    perf.soundingTrigger = table.slotAt (2).triggerNote;
    perf.upTrigger = table.slotAt (3).triggerNote;
    perf.downTrigger = table.slotAt (1).triggerNote;
    perf.chordSounding = true;
    perf.bend = 12000;
    perf.statusCount.fetch_add (1);
    perf.bendCount.fetch_add (1);

    for (size_t i = 0; i < perf.voiceOffset.size(); ++i)
        perf.voiceOffset[i] = 0.1f * (float) i;
}

void BM_PanelPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    {
        VeltroChordsProcessor processor; // FIXED mode, as a new instance starts
        VC::VeltroChordsEditor editor (processor);

        const auto width = (int) state.range (0);
        editor.setSize (width, juce::roundToInt (width * 430.0 / 942.0));

        if (state.range (1) != 0)
        {
            soundChord (processor);

            // The panel's watchers take the chord in on their ticks.
            for (int i = 0; i < 3; ++i)
                Zel::Events::SharedTimer::getInstance()->tick();
        }

        auto& panel = *editor.getMainGUI();
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);

        for (auto _ : state)
        {
            juce::Graphics g (image);
            panel.paintEntireComponent (g, false);
            benchmark::ClobberMemory();
        }
    }
}

void BM_IdleEditorBusyTime (benchmark::State& state)
{
    installXErrorFilter();
    juce::ScopedJuceInitialiser_GUI juce;
    {
        VeltroChordsProcessor processor;
        VC::VeltroChordsEditor editor (processor);
        editor.setTopLeftPosition (40, 40);
        editor.addToDesktop (0);
        editor.setVisible (true);

        const auto runFor = [] (double ms) {
            const auto end = juce::Time::getMillisecondCounterHiRes() + ms;

            while (juce::Time::getMillisecondCounterHiRes() < end)
                juce::dispatchNextMessageOnSystemQueue (false);
        };

        runFor (1000.0); // the first paint and the posted look-and-feel change

        for (auto _ : state)
        {
            const auto before = threadCpuMs();
            runFor (10000.0);
            state.counters["busy_ms_per_10s"] = threadCpuMs() - before;
        }

        editor.removeFromDesktop();
    }
}
} // namespace

BENCHMARK (BM_PanelPaint)->ArgsProduct ({ { 942, 1884, 3768 }, { 0, 1 } })->ArgNames ({ "width", "sounding" })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_IdleEditorBusyTime)->Iterations (1)->Unit (benchmark::kSecond);

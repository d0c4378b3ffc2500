// The preset strips with a large user folder: the chord list's refresh over a
// few thousand preset files (the scan alone, and the strip's whole paced
// refresh from request to swap), the swap with the combo's rebuild for that
// list, and a shared-timer tick while nothing changed (both strips' watchers
// and the known-plug-in list check). Run under xvfb-run.

#include "common/MessagePump.h"
#include "engine/presets/ChordPresetList.h"
#include "engine/state/ProcessorState.h"
#include "foundation/presets/PresetFiles.h"
#include "foundation/presets/PresetRoots.h"
#include "gui/editor/presets/ChordPresetSelectionComp.h"
#include "gui/editor/presets/SoundPresetSelectionComp.h"
#include "hosting/HostManagerRig.h"

#include <benchmark/benchmark.h>

namespace
{
/** Preset roots in a temporary folder whose user chord folder holds count
    presets in sub-folders of 100, written once per count.
*/
struct PresetFolders
{
    explicit PresetFolders (int count)
    {
        base = juce::File::createTempFile ("preset-bench");
        base.createDirectory();
        Zel::Presets::setPresetRootsForTesting (base.getChildFile ("user"), base.getChildFile ("factory"));

        ChordTable table;
        VC::ChordPreset writer (table);
        table.slotAt (0).setNotes ({ 48, 52, 55, 59 });
        const auto user = base.getChildFile ("user/Presets/Chord/User");

        for (int i = 0; i < count; ++i)
        {
            const auto file = user.getChildFile ("Bank " + juce::String (i / 100)).getChildFile ("Preset " + juce::String (i) + ".VCCPreset");
            auto info = writer.state.getInfo();
            info.name = file.getFileNameWithoutExtension();
            writer.state.setInfo (info);
            file.getParentDirectory().createDirectory();
            Zel::Presets::writeFile (writer, file, "Tree");
        }
    }

    ~PresetFolders()
    {
        Zel::Presets::setPresetRootsForTesting ({}, {});
        base.deleteRecursively();
    }

    juce::File base;
};

bool waitUntilIdle (VC::PresetSelectionBase& strip)
{
    return MessagePump::runUntil ([&strip] { return strip.getRefreshState() == VC::PresetSelectionBase::idle; }, 600000);
}
} // namespace

static void BM_ChordListScan (benchmark::State& st)
{
    juce::ScopedJuceInitialiser_GUI juce;
    PresetFolders folders ((int) st.range (0));
    ChordTable table;
    VC::ChordPreset preset (table);
    ChordPresetList list (preset);

    for (auto _ : st)
        list.refresh ([] { return false; });

    st.counters["presets"] = list.getNumEntries();
}

static void BM_ChordStripPacedRefresh (benchmark::State& st)
{
    juce::ScopedJuceInitialiser_GUI juce;
    PresetFolders folders ((int) st.range (0));
    ProcessorState state (nullptr);
    VC::ChordPresetSelectionComp strip (state);
    strip.getServices() = {};
    waitUntilIdle (strip);

    for (auto _ : st)
    {
        strip.requestRefresh();
        waitUntilIdle (strip);
    }

    st.counters["presets"] = state.chordListFirst.getNumEntries();
}

static void BM_ChordStripSwapAndComboRebuild (benchmark::State& st)
{
    juce::ScopedJuceInitialiser_GUI juce;
    PresetFolders folders ((int) st.range (0));
    ProcessorState state (nullptr);
    state.chordListFirst.refresh ([] { return false; });
    state.chordListSecond.refresh ([] { return false; });
    VC::ChordPresetSelectionComp strip (state);
    strip.getServices() = {};
    waitUntilIdle (strip);

    // What the message thread does once a rebuilt list is handed over: the swap,
    // the command menu, the combo's whole list and the shown name.
    for (auto _ : st)
    {
        state.chordFirstListActive = ! state.chordFirstListActive;
        strip.showActiveList();
    }

    st.counters["items"] = strip.getComboBox().getNumItems();
}

static void BM_UnchangedTick (benchmark::State& st)
{
    juce::ScopedJuceInitialiser_GUI juce;
    PresetFolders folders (100);
    HostManagerRig rig;
    rig.manager->getKnownPlugins().saveToSettings(); // a list file to check
    rig.manager->getKnownPlugins().reloadIfChanged();
    ProcessorState state (rig.manager.get());
    VC::ChordPresetSelectionComp chords (state);
    SoundPresetSelectionComp sounds (state);
    chords.getServices() = {};
    sounds.getServices() = {};
    waitUntilIdle (chords);
    waitUntilIdle (sounds);

    auto* timer = Zel::Events::SharedTimer::getInstance();

    for (auto _ : st)
        timer->tick();

    st.counters["refreshes"] = (double) (chords.getRefreshState() != VC::PresetSelectionBase::idle || sounds.getRefreshState() != VC::PresetSelectionBase::idle);
}

BENCHMARK (BM_ChordListScan)->Arg (3000)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_ChordStripPacedRefresh)->Arg (3000)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();
BENCHMARK (BM_ChordStripSwapAndComboRebuild)->Arg (3000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_UnchangedTick)->Unit (benchmark::kMicrosecond);

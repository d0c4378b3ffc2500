/*
 * Builds the saved state of a processor hosting a given instrument, then loads a built plug-in and
 * restores that state into it. buildHostedState registers the instrument in the known-plug-in
 * list, writes that list to settings, selects it, switches the host type, sets two chords and
 * serializes. openProjectHosting chains description, state building, the optional hook, loading
 * and restoring, stopping at the first failure. openProjectHostingTheFixture passes in the
 * fixture's description and rewords one error.
 */
#include "HostedState.h"

#include "OwnStateAccess.h"
#include "common/FixtureInstrument.h"
#include "engine/VeltroChordsProcessor.h"

juce::MemoryBlock buildHostedState (const MPEPluginDescription& fixture, const std::vector<int>& firstChord)
{
    VeltroChordsProcessor processor;
    auto& manager = processor.hostManager;
    manager.getKnownPlugins().addType (fixture);

    // The list must reach the settings file before selection; a failed write or selection yields
    // an empty block, which callers take as failure.
    if (! manager.getKnownPlugins().saveToSettings() || ! manager.selectKnownPlugin (createIdentifierString (fixture)))
        return {};

    manager.setHostType (HostType::hostedPlugin, true);

    // The requested host type may not take effect, so the reported type is checked.
    if (manager.getHostType() != HostType::hostedPlugin)
        return {};

    processor.state.params.mode->setMode (0);
    auto& live = processor.state.chords.getLive();
    live.slotAt (0).setNotes (firstChord);
    live.slotAt (1).setNotes ({ 62, 65, 69 });
    live.notifyChanged (true);

    juce::MemoryBlock block;
    saveStateToBinary (processor.state, block, "VeltroChordsState");
    return block;
}

ProjectHostingTheFixture openProjectHostingTheFixture (PluginKind kind, bool vst3Fixture,
                                                       const std::function<void()>& beforeLoad,
                                                       double sampleRate, int blockSize)
{
    auto project = openProjectHosting (kind, describePlugin (getFixtureFile (vst3Fixture), vst3Fixture), beforeLoad,
                                       sampleRate, blockSize);

    // An unbuilt fixture gets this clearer message instead of the generic description error.
    if (project.fixture.name.isEmpty())
        project.error = "the fixture instrument was not built";

    return project;
}

ProjectHostingTheFixture openProjectHosting (PluginKind kind, const MPEPluginDescription& instrument,
                                             const std::function<void()>& beforeLoad,
                                             double sampleRate, int blockSize, const std::vector<int>& firstChord)
{
    ProjectHostingTheFixture project;
    project.fixture = instrument;

    // Each failing step returns its message and skips the rest; an empty string means every step
    // succeeded.
    project.error = [&]() -> juce::String {
        if (project.fixture.name.isEmpty())
            return "the instrument could not be described";

        const auto block = buildHostedState (project.fixture, firstChord);

        if (block.getSize() == 0)
            return "the project hosting the instrument could not be built";

        if (beforeLoad != nullptr)
            beforeLoad();

        project.loaded = loadPlugin (kind, sampleRate, blockSize);

        if (project.loaded.instance == nullptr)
            return project.loaded.error;

        if (waitForOwnState (kind, *project.loaded.instance) == nullptr)
            return "no state of its own came from the plug-in";

        if (setOwnStateAndWait (kind, *project.loaded.instance, block) == nullptr)
            return "the plug-in did not take the project's state";

        return {};
    }();

    // On any error the instance is dropped, even one that loaded, so callers see null.
    if (project.error.isNotEmpty())
        project.loaded.instance.reset();

    return project;
}

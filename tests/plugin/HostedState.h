#pragma once

#include "PluginLoader.h"
#include "common/UniqueFolder.h"
#include "hosting/MPEPluginDescription.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

/** The state block of a processor that hosts the instrument with firstChord
    (C major unless given) on trigger 36 and D minor on trigger 38 in FIXED
    mode. The known-plug-in list file (under the program's home) is written
    with the instrument in it, as a scan would. Empty when the instrument
    cannot be hosted.
*/
juce::MemoryBlock buildHostedState (const MPEPluginDescription& instrument,
                                    const std::vector<int>& firstChord = { 60, 64, 67 });

/** The built plug-in with a project restored into it that hosts the fixture
    instrument (its VST3 build or its VST2 build), as buildHostedState writes
    it, once the plug-in holds that state. beforeLoad runs once the project is
    built and before the plug-in loads (to remove the list it wrote, say). On
    failure the instance is null and error says why.
*/
struct ProjectHostingTheFixture
{
    MPEPluginDescription fixture;
    LoadedPlugin loaded;
    juce::String error;
};

ProjectHostingTheFixture openProjectHostingTheFixture (PluginKind kind, bool vst3Fixture,
                                                       const std::function<void()>& beforeLoad = {},
                                                       double sampleRate = 48000.0, int blockSize = 512);

/** The same with another instrument (one installed on the machine, say), and
    the project's first chord as buildHostedState takes it.
*/
ProjectHostingTheFixture openProjectHosting (PluginKind kind, const MPEPluginDescription& instrument,
                                             const std::function<void()>& beforeLoad = {},
                                             double sampleRate = 48000.0, int blockSize = 512,
                                             const std::vector<int>& firstChord = { 60, 64, 67 });

/** HOME pointed at a fresh folder while it lives, so that the known-plug-in
    list is read from and written to a file of this test alone.
*/
struct ScopedTemporaryHome
{
    ScopedTemporaryHome()
    {
        if (const auto* old = std::getenv ("HOME"))
            previous = old;

        folder = makeUniqueTemporaryFolder ("veltro-plugin-home");
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedTemporaryHome()
    {
        if (previous.empty())
            ::unsetenv ("HOME");
        else
            ::setenv ("HOME", previous.c_str(), 1);

        folder.deleteRecursively();
    }

    juce::File folder;
    std::string previous;
};

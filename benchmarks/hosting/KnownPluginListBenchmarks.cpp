#include "hosting/CustomKnownPluginList.h"
#include "hosting/KnownPluginListFile.h"

#include <benchmark/benchmark.h>

// Reading the scanner's list file of n instruments (some repeated, as a list
// merged by in-process scans may hold them): the cost should grow as n log n.
namespace
{
juce::File writeList (int numEntries)
{
    static juce::TemporaryFile temp (".settings");
    juce::Array<MPEPluginDescription> plugins;

    for (int i = 0; i < numEntries; ++i)
    {
        MPEPluginDescription d;
        d.name = "Instrument " + juce::String ((i * 7919) % numEntries);
        d.pluginFormatName = i % 2 == 0 ? "VST" : "VST3";
        d.fileOrIdentifier = "/plugins/instrument-" + juce::String (i % (numEntries - numEntries / 10)) + ".so";
        d.uniqueId = i % (numEntries - numEntries / 10);
        d.isInstrument = true;
        d.doesSupportMPE = true;
        plugins.add (d);
    }

    const auto file = temp.getFile();
    KnownPluginListFile::write (file, *KnownPluginListFile::createXml (plugins, {}));
    return file;
}

void BM_ReadKnownPluginList (benchmark::State& state)
{
    const auto file = writeList ((int) state.range (0));

    for (auto _ : state)
    {
        CustomKnownPluginList list (file);
        benchmark::DoNotOptimize (list.reloadIfChanged());
    }

    state.SetComplexityN (state.range (0));
}
} // namespace

BENCHMARK (BM_ReadKnownPluginList)->Arg (1000)->Arg (4000)->Arg (16000)->Unit (benchmark::kMillisecond)->Complexity (benchmark::oNLogN);

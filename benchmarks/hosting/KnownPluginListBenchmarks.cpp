#include "hosting/CustomKnownPluginList.h"
#include "hosting/KnownPluginListFile.h"

#include <benchmark/benchmark.h>
#include <utility>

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

/** A list just under the size limit, of entries as the scanner writes them for real instruments. */
juce::File writeListAtTheSizeLimit()
{
    static juce::TemporaryFile temp (".settings");

    const auto write = [] (int count) {
        juce::Array<MPEPluginDescription> plugins;

        for (int i = 0; i < count; ++i)
        {
            MPEPluginDescription d;
            d.name = "Instrument " + juce::String (i);
            d.manufacturerName = "Some Maker";
            d.version = "1.2.3";
            d.category = "Synth";
            d.pluginFormatName = i % 2 == 0 ? "VST" : "VST3";
            d.fileOrIdentifier = "/home/musician/.vst/Some Maker/Instrument " + juce::String (i) + ".so";
            d.uniqueId = i + 1;
            d.isInstrument = true;
            d.doesSupportMPE = true;
            d.numOutputChannels = 2;
            d.lastFileModTime = d.lastInfoUpdateTime = juce::Time (1700000000000 + i);
            plugins.add (d);
        }

        return KnownPluginListFile::write (temp.getFile(), *KnownPluginListFile::createXml (plugins, {})).wasOk();
    };

    // The most entries the writer takes: it refuses a list larger than the plug-in reads.
    int fits = 0, refused = 1;

    while (write (refused))
        fits = std::exchange (refused, refused * 2);

    while (refused - fits > 1)
    {
        const auto middle = (fits + refused) / 2;
        (write (middle) ? fits : refused) = middle;
    }

    write (fits);
    return temp.getFile();
}

// The plug-in reads the list on its message thread: at the size limit this
// should take well under a second even on a slow machine.
void BM_ReadKnownPluginListAtTheSizeLimit (benchmark::State& state)
{
    const auto file = writeListAtTheSizeLimit();

    for (auto _ : state)
    {
        CustomKnownPluginList list (file);
        benchmark::DoNotOptimize (list.reloadIfChanged());
    }

    state.counters["bytes"] = (double) file.getSize();
    state.counters["entries"] = (double) KnownPluginListFile::readPlugins (file).size();
}
} // namespace

BENCHMARK (BM_ReadKnownPluginListAtTheSizeLimit)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ReadKnownPluginList)->Arg (1000)->Arg (4000)->Arg (16000)->Unit (benchmark::kMillisecond)->Complexity (benchmark::oNLogN);

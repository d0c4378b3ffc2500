#include "hosting/scanning/PluginExaminer.h"

#include <benchmark/benchmark.h>

// One file examined in a child process of the scanner program, for a file
// that holds no plug-in: what each of a folder's many such files costs a scan
// (the child starts without fonts or window, so this is mostly the process start).
namespace
{
void BM_ExamineAFileThatIsNoPlugin (benchmark::State& state)
{
    static juce::TemporaryFile notAPlugin (".so");
    notAPlugin.getFile().replaceWithText ("no plug-in");
    const PluginExaminer examiner (juce::File (VELTRO_SCANNER_FILE), 20000);

    for (auto _ : state)
    {
        const auto examination = examiner.examine ("VST", notAPlugin.getFile().getFullPathName(), nullptr);

        if (examination.result != PluginExaminer::Result::described)
            state.SkipWithError ("the examining child did not describe the file");
    }
}
} // namespace

BENCHMARK (BM_ExamineAFileThatIsNoPlugin)->Unit (benchmark::kMillisecond);

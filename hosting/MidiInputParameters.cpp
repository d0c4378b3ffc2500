/*
 * Finds an instrument's MIDI-mapping parameters as one run of indices and answers, for each
 * reported change, whether it stands for MIDI input. The run's bounds and the passing thread are
 * atomics. scan or clear write the bounds, the MIDI-pass brackets write the thread, and
 * standsForMidiInput reads both without locks.
 */
#include "MidiInputParameters.h"
#include "foundation/serializing/Base64Block.h"

#include <cstring>

namespace
{
const char* const mappingPrefix = "MIDI CC ";
constexpr int maxNameLength = 64;
constexpr int maxNumberDigits = 3; // channel and controller numbers
} // namespace

bool MidiInputParameters::isMidiMappingName (const juce::String& name)
{
    if (! name.startsWith (mappingPrefix))
        return false;

    const auto rest = name.substring ((int) std::strlen (mappingPrefix));
    const auto bar = rest.indexOfChar ('|');

    // "MIDI CC 1|74" passes because "1" and "74" are plain decimals of at most three digits. The
    // bar > 0 test refuses an empty channel, as in "MIDI CC |74".
    return bar > 0 && Zel::Serializing::isPlainDecimal (rest.substring (0, bar), maxNumberDigits) && Zel::Serializing::isPlainDecimal (rest.substring (bar + 1), maxNumberDigits);
}

void MidiInputParameters::scan (const juce::AudioProcessor& instance)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    const auto& parameters = instance.getParameters();
    int first = -1, last = -1;

    for (int i = 0; i < parameters.size(); ++i)
    {
        if (! isMidiMappingName (parameters[i]->getName (maxNameLength)))
            continue;

        // One run of indices only: a mapping name anywhere else finds nothing.
        if (last >= 0 && last != i - 1)
        {
            // Mappings at 3, 4 and then 7 clear the run, since 7 does not follow 4.
            clear();
            return;
        }

        if (first < 0)
            first = i;

        last = i;
    }

    // Lowering last first means a concurrent reader that sees the new first together with the old
    // last matches nothing.
    lastMapping = -1;
    firstMapping = first;
    lastMapping = last;
}

void MidiInputParameters::clear() noexcept
{
    firstMapping = -1;
    lastMapping = -1;
}

void MidiInputParameters::beginMidiPass() noexcept
{
    passingThread = juce::Thread::getCurrentThreadId();
}

void MidiInputParameters::endMidiPass() noexcept
{
    passingThread = nullptr;
}

bool MidiInputParameters::standsForMidiInput (const juce::AudioProcessor* source, int parameterIndex) const noexcept
{
    const auto first = firstMapping.load();

    if (first >= 0 && parameterIndex >= first && parameterIndex <= lastMapping.load())
        return true;

    if (source == nullptr || passingThread.load() != juce::Thread::getCurrentThreadId())
        return false;

    // An out-of-range index yields null from the array, which counts as no MIDI input.
    auto* parameter = source->getParameters()[parameterIndex];
    return parameter != nullptr && ! parameter->isAutomatable();
}

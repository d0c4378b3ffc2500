/*
 * Tests MidiInputParameters, which decides from a scan of an instrument whether a change to one of
 * its parameters stands for MIDI input. Parameters named "MIDI CC n|m" count only when they form
 * one unbroken run. A non-automatable parameter counts only on the thread that is between
 * beginMidiPass and endMidiPass. NamedInstrument builds the instruments from plain name lists.
 */
#include "hosting/MidiInputParameters.h"
#include "foundation/audio/ProcessorBase.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
/** An instrument whose parameters have the given names; names starting with
    "~" are not automatable.
*/
struct NamedInstrument : public Zel::Audio::ProcessorBase
{
    // A leading "~" is trimmed from the ID and name and marks the parameter as not automatable, so
    // "~Mode" becomes "Mode", not automatable.
    explicit NamedInstrument (const juce::StringArray& names)
    {
        for (auto& name : names)
            addParameter (new Param (name.trimCharactersAtStart ("~"), ! name.startsWith ("~")));
    }

    struct Param : public juce::AudioParameterFloat
    {
        Param (const juce::String& name, bool automatable)
            : juce::AudioParameterFloat (juce::ParameterID (name, 1), name, 0.0f, 1.0f, 0.5f)
            , canAutomate (automatable)
        {
        }
        bool isAutomatable() const override { return canAutomate; }
        const bool canAutomate;
    };
};
} // namespace

TEST (MidiInputParameters, MappingNamesAreJucesControllerParameters)
{
    // A valid name needs the exact prefix and case, then two decimal numbers split by "|", and
    // nothing after them. A second number above 127, such as 129, still counts.
    const std::pair<const char*, bool> cases[] = {
        { "MIDI CC 0|0", true },
        { "MIDI CC 15|129", true },
        { "MIDI CC 3|74", true },
        { "MIDI CC", false },
        { "MIDI CC 0|", false },
        { "MIDI CC |7", false },
        { "MIDI CC 1|x", false },
        { "MIDI CC 1-7", false },
        { "midi cc 0|1", false },
        { "Cutoff", false },
        { "MIDI CC 1|7 Amount", false },
    };

    for (auto& c : cases)
        EXPECT_EQ (MidiInputParameters::isMidiMappingName (c.first), c.second) << c.first;
}

// Indices 2 to 4 form the run of mapping names and stand for MIDI. "~Mode" at index 1 does not,
// because no pass is in progress. The same answer holds on another thread, and clear drops it.
TEST (MidiInputParameters, TheMappingParametersStandForMidiInputOnAnyThread)
{
    const NamedInstrument instrument ({ "Cutoff", "~Mode", "MIDI CC 0|0", "MIDI CC 0|1", "MIDI CC 0|129", "Volume" });
    MidiInputParameters midiInput;
    midiInput.scan (instrument);

    const bool expected[] = { false, false, true, true, true, false };

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (midiInput.standsForMidiInput (&instrument, i), expected[i]) << i;

    bool onOtherThread = false;
    std::thread other ([&] { onOtherThread = midiInput.standsForMidiInput (&instrument, 3); });
    other.join();
    EXPECT_TRUE (onOtherThread);

    midiInput.clear();
    EXPECT_FALSE (midiInput.standsForMidiInput (&instrument, 3));
}

// The mapping names at indices 0 and 2 are split by "Cutoff", so none of them count.
TEST (MidiInputParameters, MappingNamesOutsideOneRunFindNothing)
{
    const NamedInstrument instrument ({ "MIDI CC 0|0", "Cutoff", "MIDI CC 0|1" });
    MidiInputParameters midiInput;
    midiInput.scan (instrument);

    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (midiInput.standsForMidiInput (&instrument, i)) << i;
}

TEST (MidiInputParameters, ANonAutomatableChangeStandsForMidiOnlyOnThePassingThreadDuringThePass)
{
    const NamedInstrument instrument ({ "Cutoff", "~Hidden" });
    MidiInputParameters midiInput;
    midiInput.scan (instrument);

    EXPECT_FALSE (midiInput.standsForMidiInput (&instrument, 1)); // no MIDI being passed

    // otherThreadDuringPass and afterPass start true, so a false result can only come from the
    // calls.
    bool duringPass[2] {}, otherThreadDuringPass = true, afterPass = true;
    std::thread audio ([&] {
        midiInput.beginMidiPass();
        duringPass[0] = midiInput.standsForMidiInput (&instrument, 0);
        duringPass[1] = midiInput.standsForMidiInput (&instrument, 1);
        std::thread window ([&] { otherThreadDuringPass = midiInput.standsForMidiInput (&instrument, 1); });
        window.join();
        midiInput.endMidiPass();
        afterPass = midiInput.standsForMidiInput (&instrument, 1);
    });
    audio.join();

    EXPECT_FALSE (duringPass[0]); // automatable: an edit even while MIDI plays
    EXPECT_TRUE (duringPass[1]);
    EXPECT_FALSE (otherThreadDuringPass); // a knob turned in the instrument's window
    EXPECT_FALSE (afterPass);
    // An index past the last parameter and a null instrument both give false rather than failing.
    EXPECT_FALSE (midiInput.standsForMidiInput (&instrument, 7)); // no such parameter
    EXPECT_FALSE (midiInput.standsForMidiInput (nullptr, 1));
}

#include "OwnStateAccess.h"
#include "common/MidiLines.h"

#include <gtest/gtest.h>

// Chords that arrive through a saved state, played through the built plug-ins
// in each of the three modes, with the whole MIDI output of each block checked.
namespace
{
using Lines = std::vector<std::string>;

Lines play (juce::AudioPluginInstance& plugin, std::initializer_list<std::pair<int, juce::MidiMessage>> events)
{
    juce::MidiBuffer in;

    for (auto& e : events)
        in.addEvent (e.second, e.first);

    return describeMidi (runBlock (plugin, in, 512));
}

juce::MidiMessage on (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note, (juce::uint8) 0); }

Lines restingBends (int sample)
{
    const auto s = std::to_string (sample);
    return { s + " pb 2 8192", s + " pb 3 8192", s + " pb 4 8192" };
}

Lines join (std::initializer_list<Lines> parts)
{
    Lines all;

    for (auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());

    return all;
}

/** A fresh instance of the format with three chords and the mode set through a state. */
struct StatePlayer
{
    StatePlayer (PluginKind kind, const juce::String& modeText)
    {
        loaded = loadPlugin (kind, 48000.0, 512);

        if (loaded.instance == nullptr)
            return;

        restored = restoreEditedState (kind, *loaded.instance, [&] (juce::XmlElement& xml) {
            setSavedChord (xml, 0, 36, { 60, 64, 67 }); // C major
            setSavedChord (xml, 1, 38, { 62, 65, 69 }); // D minor
            setSavedChord (xml, 2, 40, { 57, 60, 64 }); // A minor
            setSavedParameter (xml, "Mode", modeText);
        });

        if (restored == nullptr)
            return;

        loaded.instance->prepareToPlay (48000.0, 512);
    }

    bool ready() const { return loaded.instance != nullptr && restored != nullptr; }
    juce::AudioPluginInstance& plugin() { return *loaded.instance; }

    LoadedPlugin loaded;
    std::unique_ptr<juce::XmlElement> restored;
};

const Lines announcement { "0 cc 1 100 0", "0 cc 1 101 0", "0 cc 1 6 48", "0 cc 1 38 0" };
}

class StatePlayback : public ::testing::TestWithParam<PluginKind>
{
};

TEST_P (StatePlayback, FixedModePlaysTheRestoredChords)
{
    StatePlayer p (GetParam(), "Fixed");
    ASSERT_TRUE (p.ready());
    EXPECT_EQ (play (p.plugin(), {}), announcement);

    EXPECT_EQ (play (p.plugin(), { { 5, on (38, 90) } }),
               join ({ { "5 on 2 62 90", "5 on 3 65 90", "5 on 4 69 90" }, restingBends (5) }));
    EXPECT_EQ (play (p.plugin(), { { 7, off (38) } }),
               (Lines { "7 off 2 62 0", "7 off 3 65 0", "7 off 4 69 0" }));

    // A key without a restored chord is no trigger.
    EXPECT_EQ (play (p.plugin(), { { 0, on (41, 70) }, { 1, off (41) } }), (Lines { "0 on 1 41 70", "1 off 1 41 0" }));
}

TEST_P (StatePlayback, VeltroModePlaysTheRestoredChords)
{
    StatePlayer p (GetParam(), "Veltro");
    ASSERT_TRUE (p.ready());
    EXPECT_EQ (play (p.plugin(), {}), announcement);

    EXPECT_EQ (play (p.plugin(), { { 0, on (36) } }),
               join ({ { "0 on 2 60 100", "0 on 3 64 100", "0 on 4 67 100" }, restingBends (0) }));

    // Tapping another restored chord makes it the target; nothing new sounds.
    EXPECT_EQ (play (p.plugin(), { { 5, on (40) } }), restingBends (5));
    EXPECT_TRUE (play (p.plugin(), { { 0, off (40) } }).empty());
    EXPECT_EQ (play (p.plugin(), { { 3, off (36) } }),
               (Lines { "3 off 2 60 0", "3 off 3 64 0", "3 off 4 67 0" }));
}

TEST_P (StatePlayback, RealTimeModeKeepsItsNotesAndTheRestoredChordsPlayAfterIt)
{
    StatePlayer p (GetParam(), "Real Time");
    ASSERT_TRUE (p.ready());

    // Entering REAL TIME ends whatever sounded.
    EXPECT_EQ (play (p.plugin(), {}), join ({ { "0 cc 1 123 0" }, announcement }));

    // Keys are notes of their own, each on the lowest free member channel.
    EXPECT_EQ (play (p.plugin(), { { 0, on (36) }, { 1, on (38) } }),
               (Lines { "0 on 2 36 100", "0 pb 2 8192", "1 on 3 38 100", "1 pb 2 8192", "1 pb 3 8192" }));
    EXPECT_EQ (play (p.plugin(), { { 2, off (36) }, { 3, off (38) } }), (Lines { "2 off 2 36 0", "3 off 3 38 0" }));

    // Back to FIXED through the host: the chords restored while in REAL TIME play.
    auto* mode = findParameter (p.plugin(), "Mode");
    ASSERT_NE (mode, nullptr);
    mode->setValueNotifyingHost (0.0f);

    EXPECT_EQ (play (p.plugin(), {}), (Lines { "0 cc 1 123 0" }));
    EXPECT_EQ (play (p.plugin(), { { 4, on (40, 80) } }),
               join ({ { "4 on 2 57 80", "4 on 3 60 80", "4 on 4 64 80" }, restingBends (4) }));
}

INSTANTIATE_TEST_SUITE_P (Formats, StatePlayback,
                          ::testing::Values (PluginKind::vst2, PluginKind::vst3),
                          [] (const auto& info) { return kindName (info.param).toStdString(); });

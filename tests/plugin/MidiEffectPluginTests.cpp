// The built MIDI-effect edition, "Veltro Chords MFX", loaded as a host loads it,
// and its state exchanged with the built full product.

#include "OwnStateAccess.h"
#include "PluginLoader.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
constexpr int blockSize = 256;

const juce::StringArray editionChildren { "pluginGUIWidthMultiplier", "duplicateNotesNearby", "currentEditorKeyboardIdx",
                                          "helpTrayVisiblity", "chordNameVisibility", "Params", "noReturnBend",
                                          "noLastBend", "VeltroChordsPreset", "version" };

LoadedPlugin loadEdition()
{
    return loadPlugin (PluginKind::mfx, 48000.0, blockSize);
}

/** Chords, parameters and switches that differ from a fresh state. */
void editPerformance (juce::XmlElement& state)
{
    state.getChildByName ("noReturnBend")->setAttribute ("noReturnBend1", 1);
    state.getChildByName ("noLastBend")->setAttribute ("noLastBend2", 0);
    setSavedParameter (state, "Mode", "Veltro");
    setSavedParameter (state, "MPEBendRange", "24");
    setSavedChord (state, 0, 36, { 60, 64, 67 });
    setSavedChord (state, 4, 43, { 55, 59, 62, 65 });
}

/** The children of the saved state that a performance edit touches, as XML text. */
juce::String performanceOf (const juce::XmlElement& state)
{
    juce::String text;

    for (auto* name : { "Params", "noReturnBend", "noLastBend" })
        if (auto* child = state.getChildByName (name))
            text << child->toString (juce::XmlElement::TextFormat().singleLine());

    if (auto* preset = state.getChildByName ("VeltroChordsPreset"))
        if (auto* chords = preset->getChildByName ("ChordNoteList"))
            text << chords->toString (juce::XmlElement::TextFormat().singleLine());

    return text;
}

/** The sound part of a full product's state, as XML text. */
juce::String soundOf (const juce::XmlElement& state)
{
    auto* sound = state.getChildByName ("VeltroChordsSoundPreset");
    return sound != nullptr ? sound->toString (juce::XmlElement::TextFormat().singleLine()) : juce::String();
}
} // namespace

TEST (BuiltMidiEffect, AnnouncesItsIdentityAndFourteenParameters)
{
    const auto file = getBuiltPluginFile (PluginKind::mfx);
#if JUCE_WINDOWS
    EXPECT_EQ (file.getFileName(), "Veltro Chords MFX.dll");
#else
    EXPECT_EQ (file.getFileName(), "Veltro Chords MFX.so");
#endif

    auto loaded = loadEdition();
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;

    const auto& d = loaded.description;
    EXPECT_EQ (d.name, "Veltro Chords MFX");
    EXPECT_EQ (d.manufacturerName, "Tessaro");
    EXPECT_TRUE (d.version.startsWith ("1.4.0")) << d.version;
    EXPECT_EQ (d.uniqueId, (int) juce::ByteOrder::bigEndianInt ("Vtrx"));
    EXPECT_EQ (d.category, "Synth");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);

    auto& p = *loaded.instance;
    EXPECT_EQ (p.getName(), "Veltro Chords MFX");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());

    juce::StringArray names { "MPE Bend Range", "Mode", "Dummy Bypass", "Save State Change", "Pitch Bend" };

    for (int i = 1; i <= 8; ++i)
        names.add ("Chord Trigger " + juce::String (i));

    names.add ("Chord Trigger Velocity");

    juce::StringArray actual;

    for (auto* parameter : p.getParameters())
        actual.add (parameter->getName (100));

    EXPECT_EQ (actual, names);
}

TEST (BuiltMidiEffect, HeldTriggerSendsTheChordAfterTheBendRangeAndNoSound)
{
    auto loaded = loadEdition();
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;

    auto state = waitForOwnState (PluginKind::mfx, plugin);
    ASSERT_NE (state, nullptr);
    setSavedChord (*state, 0, 36, { 60, 64, 67 });
    ASSERT_NE (setOwnStateAndWait (PluginKind::mfx, plugin, stateBlock (*state)), nullptr);

    plugin.prepareToPlay (48000.0, blockSize);

    // Audio that the host left in its buffer does not come out again.
    juce::AudioBuffer<float> audio (2, blockSize);

    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (audio.getWritePointer (c), 0.25f, blockSize);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
    plugin.processBlock (audio, midi);

    std::vector<std::pair<int, int>> rpn;
    std::set<int> notes, channels;

    for (const auto m : midi)
    {
        const auto msg = m.getMessage();

        if (msg.isController() && msg.getChannel() == 1 && m.samplePosition == 0)
            rpn.push_back ({ msg.getControllerNumber(), msg.getControllerValue() });

        if (msg.isNoteOn())
        {
            notes.insert (msg.getNoteNumber());
            channels.insert (msg.getChannel());
        }
    }

    EXPECT_EQ (rpn, (std::vector<std::pair<int, int>> { { 100, 0 }, { 101, 0 }, { 6, 48 }, { 38, 0 } }));
    EXPECT_EQ (notes, (std::set<int> { 60, 64, 67 }));
    EXPECT_EQ (channels.size(), 3u);
    EXPECT_GE (*channels.begin(), 2);
    EXPECT_EQ (audio.getMagnitude (0, blockSize), 0.0f);

    // Held, the chord bends with the wheel on its member channels.
    juce::MidiBuffer wheel;
    wheel.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 0);
    const auto bent = runBlock (plugin, wheel, blockSize, &audio);
    std::set<int> bendChannels;

    for (const auto m : bent)
        if (m.getMessage().isPitchWheel())
            bendChannels.insert (m.getMessage().getChannel());

    EXPECT_EQ (bendChannels, channels);
    EXPECT_EQ (audio.getMagnitude (0, blockSize), 0.0f);

    plugin.releaseResources();
}

TEST (BuiltMidiEffect, SavesTheTenChildrenAndEditsLeaveTheDummyAlone)
{
    auto loaded = loadEdition();
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;

    struct Reports : public juce::AudioProcessorListener
    {
        // A state load tells the host every value, the dummy's "Off" included: only "On" counts.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            dummy += index == 3 && value >= 0.5f ? 1 : 0;
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::atomic<int> dummy { 0 };
    } reports;

    plugin.addListener (&reports);

    auto state = waitForOwnState (PluginKind::mfx, plugin);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (childNames (*state), editionChildren);

    editPerformance (*state);
    auto restored = setOwnStateAndWait (PluginKind::mfx, plugin, stateBlock (*state));
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (performanceOf (*restored), performanceOf (*state));

    // Played and automated, too: the host is never asked to mark the project changed.
    plugin.prepareToPlay (48000.0, blockSize);
    findParameter (plugin, "Mode")->setValueNotifyingHost (1.0f);
    findParameter (plugin, "Chord Trigger 1")->setValueNotifyingHost (1.0f);
    runBlock (plugin, {}, blockSize);
    findParameter (plugin, "Chord Trigger 1")->setValueNotifyingHost (0.0f);
    runBlock (plugin, {}, blockSize);

    // A restore from the host's thread returns once the plug-in's message thread
    // has loaded it, behind everything that the blocks and the automation
    // queued there; the second also follows whatever those jobs queued in turn.
    // A report they caused has reached the host by then.
    const auto current = getOwnState (PluginKind::mfx, plugin);

    for (int load = 0; load < 2; ++load)
        setOwnState (PluginKind::mfx, plugin, current);

    EXPECT_EQ (reports.dummy.load(), 0);
    EXPECT_EQ (findParameter (plugin, "Save State Change")->getValue(), 0.0f);

    plugin.removeListener (&reports);
    plugin.releaseResources();
}

TEST (BuiltMidiEffect, TakesTheFullProductsStateAndGivesItsOwnBack)
{
    auto full = loadPlugin (PluginKind::vst2);
    auto edition = loadEdition();
    ASSERT_NE (full.instance, nullptr) << full.error;
    ASSERT_NE (edition.instance, nullptr) << edition.error;

    // The full product with its own sound and the performance edited.
    auto fullState = waitForOwnState (PluginKind::vst2, *full.instance);
    ASSERT_NE (fullState, nullptr);
    ASSERT_NE (fullState->getChildByName ("VeltroChordsSoundPreset"), nullptr);
    editPerformance (*fullState);

    if (auto* info = fullState->getChildByName ("VeltroChordsSoundPreset")->getChildByName ("Info"))
        info->setAttribute ("name", "Kept Sound");

    fullState = setOwnStateAndWait (PluginKind::vst2, *full.instance, stateBlock (*fullState));
    ASSERT_NE (fullState, nullptr);
    const auto fullSound = soundOf (*fullState);
    ASSERT_TRUE (fullSound.contains ("Kept Sound"));

    // Into the edition: the chords, parameters and switches arrive; the sound is left out.
    auto editionState = setOwnStateAndWait (PluginKind::mfx, *edition.instance, getOwnState (PluginKind::vst2, *full.instance));
    ASSERT_NE (editionState, nullptr);
    EXPECT_EQ (childNames (*editionState), editionChildren);
    EXPECT_EQ (performanceOf (*editionState), performanceOf (*fullState));
    EXPECT_EQ (findParameter (*edition.instance, "Mode")->getCurrentValueAsText(), "Veltro");

    // Back into the full product, with other chords: it keeps its sound.
    setSavedChord (*editionState, 1, 38, { 62, 65 });
    const auto back = setOwnStateAndWait (PluginKind::vst2, *full.instance, stateBlock (*editionState));
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (performanceOf (*back), performanceOf (*editionState));
    EXPECT_EQ (soundOf (*back), fullSound);
}

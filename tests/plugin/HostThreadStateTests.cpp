/*
 * Checks that the built plug-ins give back their own parameters, chords and settings through the
 * state calls a host makes, made here from the test's thread and with no waiting between a set and
 * a get. The fixture loads the plug-in and keeps its fresh own state as XML. Tests edit copies of
 * that XML with setSavedChord and setSavedParameter, apply them with setOwnState, and read them
 * back with getOwnState or the host-level getStateInformation. Every parameterised test runs
 * against both VST2 and VST3. The last test is VST2 only and runs the set and the get on another
 * thread through MessagePump::runElsewhere.
 */
#include "OwnStateAccess.h"
#include "common/MessagePump.h"

#include <gtest/gtest.h>

#include <map>

// The built plug-ins saved and restored as hosts do it: from their own threads
// (on Linux the plug-in's message thread is its own, so every call here comes
// from elsewhere), and at once, with no waiting in between.
namespace
{
/** The 14 own parameters: a value to save and another one to move to. */
struct OwnParameter
{
    // Looked up by findParameter under the same name the host sees.
    const char* name;
    // Both are normalised 0..1 values, passed straight to setValueNotifyingHost.
    float saved, moved;
};

// Maps an integer range onto 0..1; for example, 1000 in -8192..8191 gives 9192 / 16383 ≈ 0.561,
// and velocity 90 in 1..128 gives 89 / 127 ≈ 0.701.
float intValue (int value, int minimum, int maximum)
{
    return (float) (value - minimum) / (float) (maximum - minimum);
}

// Each entry's saved and moved values differ, so moving them away from the saved values changes
// the parameters.
const OwnParameter ownParameters[] = {
    { "MPE Bend Range", 1.0f / 3.0f, 1.0f },
    { "Mode", 0.5f, 1.0f },
    { "Dummy Bypass", 1.0f, 0.0f },
    { "Save State Change", 1.0f, 0.0f },
    { "Pitch Bend", intValue (1000, -8192, 8191), intValue (-3000, -8192, 8191) },
    { "Chord Trigger 1", 1.0f, 0.0f },
    { "Chord Trigger 2", 0.0f, 1.0f },
    { "Chord Trigger 3", 1.0f, 0.0f },
    { "Chord Trigger 4", 0.0f, 1.0f },
    { "Chord Trigger 5", 1.0f, 0.0f },
    { "Chord Trigger 6", 0.0f, 1.0f },
    { "Chord Trigger 7", 1.0f, 0.0f },
    { "Chord Trigger 8", 0.0f, 1.0f },
    { "Chord Trigger Velocity", intValue (90, 1, 128), intValue (20, 1, 128) },
};

/** Every own parameter as the host reads it, by name. */
std::map<std::string, juce::String> ownParameterTexts (juce::AudioPluginInstance& plugin)
{
    std::map<std::string, juce::String> texts;

    // A name that isn't found leaves no entry, which the size assertion in the first test turns
    // into a failure.
    for (auto& p : ownParameters)
        if (auto* parameter = findParameter (plugin, p.name))
            texts[p.name] = parameter->getCurrentValueAsText();

    return texts;
}

void setOwnParameters (juce::AudioPluginInstance& plugin, bool toSavedValues)
{
    for (auto& p : ownParameters)
        if (auto* parameter = findParameter (plugin, p.name))
            parameter->setValueNotifyingHost (toSavedValues ? p.saved : p.moved);
}

// The whole block as a host stores it, unlike getOwnState, which yields the plug-in's own XML
// state.
juce::MemoryBlock hostState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return block;
}

juce::String savedParameter (const juce::XmlElement& state, const juce::String& name)
{
    // Returns an empty string when there is no Params element or no parameter of that name.
    if (auto* params = state.getChildByName ("Params"))
        for (auto* p : params->getChildIterator())
            if (p->getStringAttribute ("Name") == name)
                return p->getStringAttribute ("Value");

    return {};
}

/** A state block with nothing but one chord: a host-side way of editing a chord. */
juce::MemoryBlock chordOnly (const juce::XmlElement& fresh, int slot, int trigger, const juce::Array<int>& notes)
{
    juce::XmlElement partial ("VeltroChordsState");
    // Only the preset child of the fresh state is copied before the chord is edited in it, so the
    // block carries no settings or parameters.
    partial.addChildElement (new juce::XmlElement (*fresh.getChildByName ("VeltroChordsPreset")));
    setSavedChord (partial, slot, trigger, notes);
    return stateBlock (partial);
}

juce::String chordsOf (const juce::XmlElement& state)
{
    // Chords are compared by the serialised text of the whole note list.
    return state.getChildByName ("VeltroChordsPreset")->getChildByName ("ChordNoteList")->toString();
}

class HostThreadState : public ::testing::TestWithParam<PluginKind>
{
protected:
    void SetUp() override
    {
        loaded = loadPlugin (GetParam());
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        // Taken right after loading, as the untouched state that tests copy and edit.
        fresh = stateXml (getOwnState (GetParam(), plugin()));
        ASSERT_NE (fresh, nullptr);
    }

    juce::AudioPluginInstance& plugin() { return *loaded.instance; }

    LoadedPlugin loaded;
    std::unique_ptr<juce::XmlElement> fresh;
};
} // namespace

TEST_P (HostThreadState, EveryOwnParameterComesBackWithItsSavedValue)
{
    setOwnParameters (plugin(), true);
    const auto saved = ownParameterTexts (plugin());
    ASSERT_EQ (saved.size(), std::size (ownParameters));
    const auto block = hostState (plugin());

    setOwnParameters (plugin(), false);
    // Makes sure the moved values read differently, so the restore check below can fail.
    ASSERT_NE (ownParameterTexts (plugin()), saved);

    plugin().setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (ownParameterTexts (plugin()), saved);
}

TEST_P (HostThreadState, ParametersChordsAndSettingsComeBackAfterTheyWereChanged)
{
    setOwnParameters (plugin(), true);
    auto edited = std::make_unique<juce::XmlElement> (*fresh);
    setSavedChord (*edited, 1, 38, { 62, 65, 69 });
    edited->getChildByName ("currentEditorKeyboardIdx")->setAttribute ("value", 4);
    setOwnState (GetParam(), plugin(), stateBlock (*edited));

    const auto saved = ownParameterTexts (plugin());
    const auto savedState = stateXml (getOwnState (GetParam(), plugin()));
    // The host block is taken after the own state and the parameters are both set, so it must hold
    // all three kinds of change.
    const auto block = hostState (plugin());

    // A chord, a setting and every parameter changed.
    setOwnState (GetParam(), plugin(), chordOnly (*fresh, 1, 38, { 50, 54 }));
    juce::XmlElement setting ("VeltroChordsState");
    setting.createNewChildElement ("currentEditorKeyboardIdx")->setAttribute ("value", 7);
    setOwnState (GetParam(), plugin(), stateBlock (setting));
    setOwnParameters (plugin(), false);

    const auto changed = stateXml (getOwnState (GetParam(), plugin()));
    // Guards that the partial chord state really changed the chords before the restore is checked.
    ASSERT_NE (chordsOf (*changed), chordsOf (*savedState));
    ASSERT_EQ (changed->getChildByName ("currentEditorKeyboardIdx")->getIntAttribute ("value"), 7);

    plugin().setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (ownParameterTexts (plugin()), saved);
    const auto restored = stateXml (getOwnState (GetParam(), plugin()));
    EXPECT_EQ (chordsOf (*restored), chordsOf (*savedState));
    EXPECT_EQ (restored->getChildByName ("currentEditorKeyboardIdx")->getIntAttribute ("value"), 4);
}

TEST_P (HostThreadState, AChangeIsInAStateTakenTheSameMoment)
{
    // A parameter moved by the host.
    findParameter (plugin(), "Mode")->setValueNotifyingHost (0.5f);
    // Normalised 0.5 for Mode must already read as "Veltro" in a state taken straight after the
    // set.
    EXPECT_EQ (savedParameter (*stateXml (getOwnState (GetParam(), plugin())), "Mode"), "Veltro");

    // A chord that arrives in a state.
    setOwnState (GetParam(), plugin(), chordOnly (*fresh, 0, 36, { 60, 63, 67 }));
    // The new chord's note 63 must appear as a quoted attribute value in the chord list taken at
    // once.
    EXPECT_TRUE (chordsOf (*stateXml (getOwnState (GetParam(), plugin()))).contains ("\"63\""));
}

TEST_P (HostThreadState, AStateTakenRightAfterASetIsTheGivenOne)
{
    auto given = std::make_unique<juce::XmlElement> (*fresh);
    given->getChildByName ("pluginGUIWidthMultiplier")->setAttribute ("value", 1.5);
    given->getChildByName ("helpTrayVisiblity")->setAttribute ("value", 0);
    given->getChildByName ("noReturnBend")->setAttribute ("noReturnBend3", 0);
    setSavedParameter (*given, "Mode", "Real Time");
    setSavedParameter (*given, "chordTrigger5", "On");
    setSavedParameter (*given, "chordTriggerVelocity", "77");
    setSavedChord (*given, 2, 40, { 57, 60, 64, 67 });

    for (int round = 0; round < 3; ++round)
    {
        setOwnState (GetParam(), plugin(), stateBlock (*given));
        const auto taken = stateXml (getOwnState (GetParam(), plugin()));
        ASSERT_NE (taken, nullptr);
        // With false passed for ignoreOrderOfAttributes, the attribute order has to match as well
        // as the values.
        EXPECT_TRUE (taken->isEquivalentTo (given.get(), false)) << taken->toString();

        // Changing a chord after each check makes every following round set a state that differs
        // from the one before.
        setSavedChord (*given, round, 36 + round * 2, { 48 + round, 55 + round });
    }

    // The parameters have to follow the values saved in the given state, not only its XML.
    EXPECT_EQ (findParameter (plugin(), "Chord Trigger 5")->getCurrentValueAsText(), "On");
    EXPECT_EQ (findParameter (plugin(), "Chord Trigger Velocity")->getCurrentValueAsText(), "77");
}

INSTANTIATE_TEST_SUITE_P (Formats, HostThreadState,
                          ::testing::Values (PluginKind::vst2, PluginKind::vst3),
                          [] (const auto& info) { return kindName (info.param).toStdString(); });

TEST (HostWorkerThreadState, SavesAndRestoresTheSame)
{
    // Some hosts save and load projects on worker threads. (JUCE's VST3 host
    // calls from its own message thread only, so the VST2 goes there.)
    auto loaded = loadPlugin (PluginKind::vst2);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;
    const auto fresh = stateXml (getOwnState (PluginKind::vst2, plugin));
    ASSERT_NE (fresh, nullptr);

    auto given = std::make_unique<juce::XmlElement> (*fresh);
    setSavedParameter (*given, "Mode", "Veltro");
    setSavedChord (*given, 3, 41, { 53, 57, 60 });
    std::unique_ptr<juce::XmlElement> taken;

    // Both the set and the take happen inside the same call, so the take follows the set with
    // nothing in between on that thread.
    MessagePump::runElsewhere ([&] {
        setOwnState (PluginKind::vst2, plugin, stateBlock (*given));
        taken = stateXml (getOwnState (PluginKind::vst2, plugin));
    });

    ASSERT_NE (taken, nullptr);
    EXPECT_TRUE (taken->isEquivalentTo (given.get(), false)) << taken->toString();
    EXPECT_EQ (findParameter (plugin, "Mode")->getCurrentValueAsText(), "Veltro");
}

/*
 * Parameterised tests, run once against the VST2 build and once against the VST3 build, that check
 * the plug-in's saved state. One test takes the plug-in's own XML out of the host state block and
 * checks the exact order of its children, properties and parameter ids. The other sets two choice
 * parameters, saves, restores into a fresh instance, and expects the same values and an equivalent
 * tree. The anonymous-namespace helpers read either the saved tree or the live parameters by the
 * name the host lists. Saving and restoring can lag behind a change, so those checks poll with
 * waitUntil.
 */
#include "OwnStateAccess.h"
#include "PluginLoader.h"

#include <gtest/gtest.h>

namespace
{
juce::ValueTree stateTreeOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    // findOwnStateIn picks the plug-in's own data out of the format's block; if that is not
    // parsable binary XML, an invalid tree is returned, which the first test rejects.
    const auto own = findOwnStateIn (block);

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize()))
        return juce::ValueTree::fromXml (*xml);

    return {};
}

juce::StringArray childTypes (const juce::ValueTree& tree)
{
    juce::StringArray types;

    // Types are kept in stored order, so comparing arrays checks order as well as membership.
    for (const auto& child : tree)
        types.add (child.getType().toString());

    return types;
}

juce::StringArray propertyNames (const juce::ValueTree& tree)
{
    juce::StringArray names;

    // Reading by index keeps the stored property order.
    for (int i = 0; i < tree.getNumProperties(); ++i)
        names.add (tree.getPropertyName (i).toString());

    return names;
}

juce::String paramValue (const juce::ValueTree& state, const juce::String& id)
{
    // Params entries are matched by stored id; an absent id gives an empty string, which never
    // equals an expected value.
    for (const auto& param : state.getChildWithName ("Params"))
        if (param["Name"].toString() == id)
            return param["Value"].toString();

    return {};
}

/** Sets a choice by its normalised value (VST2 has no text-to-value call). */
void setParameterValue (juce::AudioPluginInstance& plugin, const juce::String& name, float value)
{
    // Unlike findParameter, this sets every parameter with that name, using a normalised value.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            parameter->setValueNotifyingHost (value);
}

juce::String parameterText (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // This gives the plug-in's own text for the first parameter of that name, or an empty string
    // when there is none.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter->getCurrentValueAsText();

    return {};
}
} // namespace

class BuiltPluginState : public ::testing::TestWithParam<PluginKind>
{
};

TEST_P (BuiltPluginState, SavesItsTreeWithChildrenAndKeysInOrder)
{
    auto loaded = loadPlugin (GetParam());
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;

    const auto tree = stateTreeOf (*loaded.instance);
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getType().toString(), "VeltroChordsState");

    auto expectedChildren = juce::StringArray ({ "pluginGUIWidthMultiplier", "duplicateNotesNearby", "currentEditorKeyboardIdx",
                                                 "helpTrayVisiblity", "chordNameVisibility", "Params", "noReturnBend",
                                                 "noLastBend", "VeltroChordsPreset", "version" });

    // The sound preset child is optional; when present it must sit at index 9, between
    // VeltroChordsPreset and version.
    if (tree.getChildWithName ("VeltroChordsSoundPreset").isValid())
        expectedChildren.insert (9, "VeltroChordsSoundPreset");

    EXPECT_EQ (childTypes (tree), expectedChildren);

    // Each of these setting children holds a single "value" property and nothing else.
    for (auto* name : { "pluginGUIWidthMultiplier", "duplicateNotesNearby", "currentEditorKeyboardIdx", "helpTrayVisiblity", "chordNameVisibility" })
        EXPECT_EQ (propertyNames (tree.getChildWithName (name)), juce::StringArray ({ "value" })) << name;

    EXPECT_EQ (propertyNames (tree.getChildWithName ("version")), juce::StringArray ({ "text" }));
    EXPECT_EQ (tree.getChildWithName ("version")["text"].toString(), "1.4.0");

    juce::StringArray paramIds;

    for (const auto& param : tree.getChildWithName ("Params"))
    {
        EXPECT_EQ (param.getType().toString(), "Param");
        EXPECT_EQ (propertyNames (param), juce::StringArray ({ "Name", "Value" }));
        paramIds.add (param["Name"].toString());
    }

    // These are stored ids, in order, not host names: "MPEBendRange" here is "MPE Bend Range" to
    // findParameter.
    EXPECT_EQ (paramIds, juce::StringArray ({ "MPEBendRange", "Mode", "byps", "dummy", "pbParam", "chordTrigger1", "chordTrigger2",
                                              "chordTrigger3", "chordTrigger4", "chordTrigger5", "chordTrigger6", "chordTrigger7",
                                              "chordTrigger8", "chordTriggerVelocity" }));

    EXPECT_EQ (propertyNames (tree.getChildWithName ("noReturnBend")), juce::StringArray ({ "noReturnBend1", "noReturnBend2", "noReturnBend3" }));
    EXPECT_EQ (propertyNames (tree.getChildWithName ("noLastBend")), juce::StringArray ({ "noLastBend1", "noLastBend2", "noLastBend3" }));

    const auto chordPreset = tree.getChildWithName ("VeltroChordsPreset");
    EXPECT_EQ (childTypes (chordPreset), juce::StringArray ({ "Info", "ChordNoteList" }));
    EXPECT_EQ (propertyNames (chordPreset.getChildWithName ("Info")),
               juce::StringArray ({ "name", "author", "product", "version", "company", "factory", "dirty", "lastSelectedFile" }));

    const auto chords = chordPreset.getChildWithName ("ChordNoteList");
    // The chord list must hold exactly eight children.
    EXPECT_EQ (chords.getNumChildren(), 8);
    EXPECT_TRUE (chords.hasProperty ("globalTransposeCount"));
}

TEST_P (BuiltPluginState, RestoresIntoAFreshInstance)
{
    auto source = loadPlugin (GetParam());
    ASSERT_NE (source.instance, nullptr) << source.error;

    // Choices are evenly spaced from 0 to 1: three choices give 0, 0.5 and 1, and four give 0,
    // 1/3, 2/3 and 1.
    setParameterValue (*source.instance, "Mode", 0.5f);                  // "Veltro", the second of three
    setParameterValue (*source.instance, "MPE Bend Range", 1.0f / 3.0f); // "12", the second of four
    // These are assertions because if the values did not take, the save and restore below would
    // prove nothing.
    ASSERT_EQ (parameterText (*source.instance, "Mode"), "Veltro");
    ASSERT_EQ (parameterText (*source.instance, "MPE Bend Range"), "12");

    // A host may ask from a thread that is not the plug-in's message thread;
    // the copy it gets then follows the change within about a second.
    ASSERT_TRUE (waitUntil ([&] { return paramValue (stateTreeOf (*source.instance), "Mode") == "Veltro"; }));
    // saved is taken only once Mode shows in the tree, and MPEBendRange is checked in that same
    // tree.
    const auto saved = stateTreeOf (*source.instance);
    EXPECT_EQ (paramValue (saved, "MPEBendRange"), "12");

    // The whole host block is passed on, not just the plug-in's own part, as a host would store
    // it.
    juce::MemoryBlock hostBlock;
    source.instance->getStateInformation (hostBlock);

    auto target = loadPlugin (GetParam());
    ASSERT_NE (target.instance, nullptr) << target.error;
    // setStateInformation may return before the target has applied the state, hence the polling
    // below.
    target.instance->setStateInformation (hostBlock.getData(), (int) hostBlock.getSize());

    ASSERT_TRUE (waitUntil ([&] { return parameterText (*target.instance, "Mode") == "Veltro"; }));
    EXPECT_EQ (parameterText (*target.instance, "MPE Bend Range"), "12");

    // Beyond the two parameters, the whole restored tree must come to match the saved one.
    ASSERT_TRUE (waitUntil ([&] { return stateTreeOf (*target.instance).isEquivalentTo (saved); }));
}

// Only vst2 and vst3 run here, not mfx; kindName names each case, for example
// Formats/BuiltPluginState.RestoresIntoAFreshInstance/VST3.
INSTANTIATE_TEST_SUITE_P (Formats, BuiltPluginState,
                          ::testing::Values (PluginKind::vst2, PluginKind::vst3),
                          [] (const auto& info) { return kindName (info.param).toStdString(); });

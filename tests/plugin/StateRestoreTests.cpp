/*
 * Checks that a plug-in's own state, saved as a block, loads back unchanged into fresh instances,
 * and that blocks which are not states change nothing. editedState copies a fresh instance's state
 * and changes every kept setting, so a restore that silently kept defaults would show. The first
 * test sends that block to a new VST2 and a new VST3 instance, then compares the state read back
 * and the host's parameters. The second test feeds four malformed blocks and then a valid partial
 * one, and checks that only the partial one's value took effect.
 */
#include "OwnStateAccess.h"

#include <gtest/gtest.h>

namespace
{
/** A state that differs from a fresh one in every setting a host project keeps. */
std::unique_ptr<juce::XmlElement> editedState (const juce::XmlElement& fresh)
{
    // Starting from a copy of the fresh state keeps every child not set below at its fresh value,
    // so later whole-tree comparisons only see these edits.
    auto xml = std::make_unique<juce::XmlElement> (fresh);
    xml->getChildByName ("pluginGUIWidthMultiplier")->setAttribute ("value", 1.25);
    xml->getChildByName ("duplicateNotesNearby")->setAttribute ("value", 1);
    xml->getChildByName ("currentEditorKeyboardIdx")->setAttribute ("value", 5);
    xml->getChildByName ("helpTrayVisiblity")->setAttribute ("value", 0);
    xml->getChildByName ("chordNameVisibility")->setAttribute ("value", 0);
    xml->getChildByName ("noReturnBend")->setAttribute ("noReturnBend2", 1);
    xml->getChildByName ("noLastBend")->setAttribute ("noLastBend3", 1);
    setSavedParameter (*xml, "Mode", "Veltro");
    setSavedParameter (*xml, "MPEBendRange", "12");
    setSavedParameter (*xml, "chordTriggerVelocity", "90");
    setSavedChord (*xml, 0, 36, { 60, 64, 67 });
    setSavedChord (*xml, 3, 41, { 57, 60, 65, 69 });
    return xml;
}
}

class StateRestore : public ::testing::TestWithParam<PluginKind>
{
};

TEST_P (StateRestore, RestoresASavedStateIntoAFreshInstance)
{
    auto source = loadPlugin (GetParam());
    ASSERT_NE (source.instance, nullptr) << source.error;
    // The source instance is used only to obtain a well-formed fresh state to edit.
    auto fresh = waitForOwnState (GetParam(), *source.instance);
    ASSERT_NE (fresh, nullptr);

    const auto edited = editedState (*fresh);

    // Into a fresh instance of each format: both read the same form.
    for (auto target : { PluginKind::vst2, PluginKind::vst3 })
    {
        auto loaded = loadPlugin (target);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;

        ASSERT_NE (waitForOwnState (target, *loaded.instance), nullptr);
        auto restored = setOwnStateAndWait (target, *loaded.instance, stateBlock (*edited));
        ASSERT_NE (restored, nullptr);
        // Equal child name lists mean the load neither dropped nor added a child; the loop below
        // then checks each child's contents.
        EXPECT_EQ (childNames (*restored), childNames (*edited));

        // isEquivalentTo with false also requires attributes in the same order, and "version",
        // untouched by editedState, must come through as saved.
        for (auto* child : { "pluginGUIWidthMultiplier", "duplicateNotesNearby", "currentEditorKeyboardIdx",
                             "helpTrayVisiblity", "chordNameVisibility", "Params", "noReturnBend", "noLastBend",
                             "version" })
            EXPECT_TRUE (restored->getChildByName (child)->isEquivalentTo (edited->getChildByName (child), false))
                << kindName (target) << " " << child << "\n"
                << restored->getChildByName (child)->toString();

        auto* list = restored->getChildByName ("VeltroChordsPreset")->getChildByName ("ChordNoteList");
        EXPECT_TRUE (list->isEquivalentTo (edited->getChildByName ("VeltroChordsPreset")->getChildByName ("ChordNoteList"), false))
            << list->toString();

        // The host sees the restored parameters.
        EXPECT_EQ (findParameter (*loaded.instance, "Mode")->getCurrentValueAsText(), "Veltro");
        // The host names the parameters differently from the saved IDs ("MPEBendRange" becomes
        // "MPE Bend Range"), so this checks the parameters the host sees, not just the stored XML.
        EXPECT_EQ (findParameter (*loaded.instance, "MPE Bend Range")->getCurrentValueAsText(), "12");
        EXPECT_EQ (findParameter (*loaded.instance, "Chord Trigger Velocity")->getCurrentValueAsText(), "90");
    }
}

TEST_P (StateRestore, BlocksThatAreNotStatesChangeNothing)
{
    auto loaded = loadPlugin (GetParam());
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& p = *loaded.instance;

    auto fresh = waitForOwnState (GetParam(), p);
    ASSERT_NE (fresh, nullptr);
    const auto edited = editedState (*fresh);
    const auto before = setOwnStateAndWait (GetParam(), p, stateBlock (*edited));
    ASSERT_NE (before, nullptr);

    const auto good = stateBlock (*edited);
    // JUCE's binary XML form starts with a 4-byte magic number and a 4-byte size. The blocks below
    // break the magic, keep only those 8 header bytes, zero the size, or follow a valid header
    // with text that is not XML.
    juce::MemoryBlock wrongMagic (good), notXml, tooShort (good.getData(), 8), zeroLength (good);
    wrongMagic[0] = 0;
    zeroLength[4] = zeroLength[5] = zeroLength[6] = zeroLength[7] = 0;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("x"), notXml);
    notXml.removeSection (8, notXml.getSize() - 8);
    // Ten bytes: the nine characters and their terminating null.
    notXml.append ("<<not xml", 10);

    for (auto* bad : { &wrongMagic, &notXml, &tooShort, &zeroLength })
        setOwnState (GetParam(), p, *bad);

    // Loads are applied in order: once this partial state shows, the bad blocks
    // before it have been handled. It changes one value and nothing else.
    juce::XmlElement partial ("VeltroChordsState");
    partial.createNewChildElement ("currentEditorKeyboardIdx")->setAttribute ("value", 6);
    auto after = setOwnStateAndWait (GetParam(), p, stateBlock (partial));
    ASSERT_NE (after, nullptr);

    EXPECT_EQ (after->getChildByName ("currentEditorKeyboardIdx")->getIntAttribute ("value"), 6);
    // Putting back the 5 that editedState set makes any other change left by the bad blocks or the
    // partial load fail the whole-tree comparison.
    after->getChildByName ("currentEditorKeyboardIdx")->setAttribute ("value", 5);
    EXPECT_TRUE (after->isEquivalentTo (before.get(), false)) << after->toString();
}

// Each test runs once per format, named by kindName.
INSTANTIATE_TEST_SUITE_P (Formats, StateRestore,
                          ::testing::Values (PluginKind::vst2, PluginKind::vst3),
                          [] (const auto& info) { return kindName (info.param).toStdString(); });

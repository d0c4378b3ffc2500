/*
 * Tests the plug-in's parameter set: fourteen parameters in a fixed host order, with their names,
 * ranges and default texts. It checks how they are handed to a processor and how reflect writes
 * them as Param children and reads them back. Helpers build the expected table, wrap reflect in a
 * TreeSaver or TreeLoader, and count listener notices, so tests check both values and how often a
 * change was reported. Further tests cover the mode, bend-range and bypass parameter types and the
 * real-time and performance state.
 */
#include "engine/state/Parameters.h"

#include <gtest/gtest.h>

namespace
{
struct Expected
{
    const char* id;
    const char* name;
    juce::String text;
};

std::vector<Expected> expectedParameters()
{
    // The off text comes from a plain boolean parameter, so the table follows whatever text the
    // library gives a false value.
    const auto off = juce::AudioParameterBool ("x", "x", false).getCurrentValueAsText();
    // Five named parameters, then eight chord triggers, then the trigger velocity: 5 + 8 + 1 gives
    // the fourteen the tests expect, in host order.
    std::vector<Expected> result { { "MPEBendRange", "MPE Bend Range", "48" },
                                   { "Mode", "Mode", "Fixed" },
                                   { "byps", "Dummy Bypass", "Active" },
                                   { "dummy", "Save State Change", off },
                                   { "pbParam", "Pitch Bend", "0" } };
    static const char* ids[] = { "chordTrigger1", "chordTrigger2", "chordTrigger3", "chordTrigger4",
                                 "chordTrigger5", "chordTrigger6", "chordTrigger7", "chordTrigger8" };
    static const char* names[] = { "Chord Trigger 1", "Chord Trigger 2", "Chord Trigger 3", "Chord Trigger 4",
                                   "Chord Trigger 5", "Chord Trigger 6", "Chord Trigger 7", "Chord Trigger 8" };

    for (int i = 0; i < 8; ++i)
        result.push_back ({ ids[i], names[i], off });

    result.push_back ({ "chordTriggerVelocity", "Chord Trigger Velocity", "100" });
    return result;
}

juce::ValueTree save (Parameters& p)
{
    Zel::Serializing::TreeSaver saver ("Params");
    // With a saver, reflect writes one child per parameter into the Params tree.
    p.reflect (saver);
    return saver.tree;
}

void load (Parameters& p, juce::ValueTree tree)
{
    Zel::Serializing::TreeLoader loader (tree);
    p.reflect (loader);
}

// Builds a child the way the parameter set saves one, with Name and Value properties; the type can
// be changed to show that loading ignores it.
juce::ValueTree param (const juce::String& name, const juce::String& value, const char* type = "Param")
{
    juce::ValueTree t (type);
    t.setProperty ("Name", name, nullptr);
    t.setProperty ("Value", value, nullptr);
    return t;
}

struct CountingListener : juce::AudioProcessorParameter::Listener
{
    // Counts value changes only; gesture notices are ignored.
    void parameterValueChanged (int, float) override { ++calls; }
    void parameterGestureChanged (int, bool) override {}
    int calls = 0;
};
}

TEST (Parameters, FourteenInHostOrderWithNamesAndDefaults)
{
    Parameters p;
    const auto expected = expectedParameters();
    const auto& entries = p.getEntries();
    ASSERT_EQ (entries.size(), expected.size());
    ASSERT_EQ (entries.size(), 14u);

    for (size_t i = 0; i < entries.size(); ++i)
    {
        auto* parameter = entries[i].holder->get();
        EXPECT_TRUE (entries[i].exposed);
        EXPECT_EQ (entries[i].id, expected[i].id);
        EXPECT_EQ (parameter->getName (100), expected[i].name);
        // Each default is checked as the display text of its current value, the same text that
        // save writes.
        EXPECT_EQ (parameter->getText (parameter->getValue(), 50), expected[i].text) << expected[i].id;
    }

    EXPECT_EQ (p.pitchBend->getRange().getStart(), -8192);
    EXPECT_EQ (p.pitchBend->getRange().getEnd(), 8191);
    EXPECT_EQ (p.triggerVelocity->getRange().getStart(), 1);
    EXPECT_EQ (p.triggerVelocity->getRange().getEnd(), 128);
    // Forwarding starts with no learn slot, nothing learned and learn-all off.
    EXPECT_EQ (p.forwarding.learnSlot.load(), -1);
    EXPECT_EQ (p.forwarding.lastLearnedIndex.load(), -1);
    EXPECT_FALSE (p.forwarding.learnAll.load());

    for (auto* slot : p.forwarding.slots)
        EXPECT_EQ (slot, nullptr);
}

TEST (Parameters, HandsAllFourteenToTheProcessor)
{
    Parameters p;
    // The graph serves only as a processor to receive the parameters.
    juce::AudioProcessorGraph processor; // any processor will do
    p.addParametersTo (&processor);

    ASSERT_EQ (processor.getParameters().size(), 14);
    // Index 2 is the bypass, matching its place in the table.
    EXPECT_EQ (processor.getParameters()[2]->getName (100), "Dummy Bypass");
    EXPECT_FALSE (p.hasHiddenProcessor());
}

TEST (Parameters, SavesFourteenParamChildrenInOrder)
{
    Parameters p;
    const auto tree = save (p);
    const auto expected = expectedParameters();
    ASSERT_EQ (tree.getNumChildren(), 14);

    for (int i = 0; i < 14; ++i)
    {
        const auto child = tree.getChild (i);
        EXPECT_EQ (child.getType().toString(), "Param");
        // Name holds the parameter ID rather than its display name, and Value holds the display
        // text.
        EXPECT_EQ (child["Name"].toString(), expected[(size_t) i].id);
        EXPECT_EQ (child["Value"].toString(), expected[(size_t) i].text);
    }
}

TEST (Parameters, LoadMatchesByNameInAnyOrderAndIgnoresTheRest)
{
    Parameters p;
    CountingListener listener;
    p.mode->addListener (&listener);

    juce::ValueTree tree ("Params");
    tree.appendChild (param ("chordTriggerVelocity", "64"), nullptr);
    tree.appendChild (param ("noSuchParameter", "1"), nullptr);
    // This child is matched by Name even though its type is Other, and the text Veltro selects
    // mode 2.
    tree.appendChild (param ("Mode", "Veltro", "Other"), nullptr);
    tree.appendChild (param ("MPEBendRange", "12"), nullptr);
    // Both a child without a Name and one with an unknown name are passed over.
    tree.appendChild (juce::ValueTree ("Param"), nullptr); // no name at all

    load (p, tree);
    EXPECT_EQ (p.triggerVelocity->get(), 64);
    EXPECT_EQ (p.mode->getCurrentValue(), 2);
    EXPECT_EQ (p.bendRange->getCurrentValue(), 12);
    // A parameter missing from the tree keeps its value.
    EXPECT_EQ (p.pitchBend->get(), 0);
    // Only the mode changed, so the listener heard one notice.
    EXPECT_EQ (listener.calls, 1);

    // A round trip restores every value.
    *p.pitchBend = 300;
    *p.chordTrigger[4] = true;
    // A fresh set loaded from the first set's saved tree takes every changed value, pitch bend and
    // trigger included.
    Parameters restored;
    load (restored, save (p));
    EXPECT_EQ (restored.pitchBend->get(), 300);
    EXPECT_TRUE (restored.chordTrigger[4]->get());
    EXPECT_EQ (restored.mode->getCurrentValue(), 2);

    p.mode->removeListener (&listener);
}

TEST (Parameters, ModeBoxSelectsByModeNumber)
{
    ModeBoxParameter mode ("Mode", "Mode");
    CountingListener listener;
    mode.addListener (&listener);

    // Modes are numbered from 1 and sit at choice index mode - 1, so mode 3 is index 2 and mode 0
    // has no index.
    EXPECT_EQ (mode.getCurrentValue(), 1);
    mode.setMode (2);
    EXPECT_EQ (mode.getCurrentValue(), 2);
    EXPECT_EQ (mode.getCurrentValueAsText(), "Veltro");
    EXPECT_EQ (listener.calls, 1);

    mode.setMode (2); // already current: nobody is told
    EXPECT_EQ (listener.calls, 1);

    mode.setMode (3);
    EXPECT_EQ (mode.getCurrentValueAsText(), "Real Time");

    mode.setMode (9); // unknown: the first choice
    EXPECT_EQ (mode.getCurrentValue(), 1);

    EXPECT_EQ (mode.indexOfMode (3), 2);
    EXPECT_EQ (mode.indexOfMode (0), -1);
    EXPECT_EQ (ModeBoxParameter::getChoiceNames(), juce::StringArray ({ "Fixed", "Veltro", "Real Time" }));
    mode.removeListener (&listener);
}

TEST (Parameters, TargetRangeInSemitones)
{
    TargetRangeParameter range ("MPEBendRange", "MPE Bend Range");
    // Starts at the last choice, 48 semitones at index 3.
    EXPECT_EQ (range.getCurrentValue(), 48);

    CountingListener listener;
    range.addListener (&listener);
    // Index 1 is 12 semitones; setting the same index again sends no second notice.
    range.setIndex (1);
    EXPECT_EQ (range.getCurrentValue(), 12);
    range.setIndex (1);
    EXPECT_EQ (listener.calls, 1);
    range.setIndex (0);
    EXPECT_EQ (range.getCurrentValue(), 2);
    EXPECT_EQ (TargetRangeParameter::getChoiceNames(), juce::StringArray ({ "2", "12", "24", "48" }));
    range.removeListener (&listener);
}

TEST (Parameters, BypassTextsAndParsing)
{
    BypassParameter bypass;
    EXPECT_EQ (bypass.paramID, "byps");
    // The bypass is not automatable and defaults to 0, which reads as Active.
    EXPECT_FALSE (bypass.isAutomatable());
    EXPECT_EQ (bypass.getDefaultValue(), 0.0f);

    struct Case
    {
        float value;
        const char* text;
    };

    // The text follows the value last set, not the argument passed: values up to 0.5 read Active
    // and anything above reads Bypassed.
    for (auto c : { Case { 0.0f, "Active" }, Case { 0.5f, "Active" }, Case { 0.51f, "Bypassed" }, Case { 1.0f, "Bypassed" } })
    {
        bypass.setValue (c.value);
        EXPECT_EQ (bypass.getText (0.0f, 50), c.text) << c.value;
    }

    // Numbers are clamped to 0..1, so 2 gives 1 and -1 gives 0, while 0.25 below passes unchanged.
    EXPECT_EQ (bypass.getValueForText ("2"), 1.0f);
    EXPECT_EQ (bypass.getValueForText ("-1"), 0.0f);
    EXPECT_EQ (bypass.getValueForText ("Active"), 0.0f);

    // Its own texts come back as the values they stand for: a saved state holds them.
    EXPECT_EQ (bypass.getValueForText ("Bypassed"), 1.0f);
    // After 1.0 was set, getText gives Bypassed, and that text parses back to 1.
    EXPECT_EQ (bypass.getValueForText (bypass.getText (0.0f, 50)), 1.0f);
    EXPECT_FLOAT_EQ (bypass.getValueForText ("0.25"), 0.25f);
    // The name is cut to the length asked for: five characters of Dummy Bypass give Dummy.
    EXPECT_EQ (bypass.getName (5), "Dummy");
}

TEST (Parameters, RealTimeListsHoldAFixedNumberOfNotes)
{
    RealTimeLists lists;
    // The collecting flag starts true and both lists start empty.
    EXPECT_TRUE (lists.collectingHome.load());
    EXPECT_TRUE (lists.getSoundingChord().empty());

    lists.setSoundingChord ({ { 60, 2, 0 }, { 64, 3, 0 } });
    lists.setCollectedChord ({ { 62, 1, 0 } });
    EXPECT_EQ (lists.getSoundingChord(), (ChordNoteList { { 60, 2, 0 }, { 64, 3, 0 } }));
    EXPECT_EQ (lists.getCollectedChord().size(), 1u);

    ChordNoteList many (40, ChordNote (50, 2, 0));
    lists.setSoundingChord (many);
    // Forty notes are cut to the list's fixed capacity instead of growing the list.
    EXPECT_EQ ((int) lists.getSoundingChord().size(), RealTimeLists::capacity);

    lists.clearSoundingChord();
    lists.clearCollectedChord();
    EXPECT_TRUE (lists.getSoundingChord().empty());
    EXPECT_TRUE (lists.getCollectedChord().empty());
}

TEST (Parameters, PerformanceStateStartsIdle)
{
    PerformanceState s;
    // Starts with bend 8192, no sounding trigger and no pending release (-1), and a zero offset
    // even at voice index 15.
    EXPECT_EQ (s.bend.load(), 8192);
    EXPECT_EQ (s.soundingTrigger.load(), -1);
    EXPECT_EQ (s.pendingReleaseTrigger.load(), -1);
    EXPECT_FALSE (s.chordSounding.load());
    EXPECT_EQ (s.voiceOffset[15].load(), 0.0f);
}

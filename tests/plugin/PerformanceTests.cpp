// Whole performances played through the built plug-ins. Each file in
// performances/ sets up the chords, parameters and per-mode switches of a saved
// state, then lists block by block what the host sends ("<"), what it changes
// between blocks ("host sets") and every MIDI line the plug-in sends back (">"),
// in describeMidi's form "sample kind channel data". Every format plays the same
// file to exactly the same lines.

#include "OwnStateAccess.h"
#include "common/MidiLines.h"
#include "engine/state/ModeBoxParameter.h"
#include "engine/state/TargetRangeParameter.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

using Lines = std::vector<std::string>;

struct HostChange
{
    juce::String parameter;
    float value; // normalised
};

struct Block
{
    int lineNumber;
    juce::String title;
    std::vector<HostChange> changes;
    juce::MidiBuffer input;
    Lines expected;
};

struct Performance
{
    std::vector<juce::StringArray> setUp; // the set-up lines, as tokens
    std::vector<Block> blocks;
    juce::String error; // the first line that could not be read
};

/** The choices of the parameters a performance may change, in their order. */
juce::StringArray choicesOf (const juce::String& parameter)
{
    if (parameter == "Mode")
        return ModeBoxParameter::getChoiceNames();

    if (parameter == "MPEBendRange")
        return TargetRangeParameter::getChoiceNames();

    return {};
}

/** A message from "sample kind channel data..." (the form describeMidi writes). */
std::optional<juce::MidiMessage> messageFrom (const juce::StringArray& t)
{
    const auto value = [&t] (int i) { return t[i].getIntValue(); };
    const auto kind = t[1];
    const auto channel = value (2);

    if (channel < 1 || channel > 16)
        return {};

    if (kind == "on" && t.size() == 5)
        return juce::MidiMessage::noteOn (channel, value (3), (juce::uint8) value (4));

    if (kind == "off" && t.size() == 5)
        return juce::MidiMessage::noteOff (channel, value (3), (juce::uint8) value (4));

    if (kind == "cc" && t.size() == 5)
        return juce::MidiMessage::controllerEvent (channel, value (3), value (4));

    if (kind == "pb" && t.size() == 4)
        return juce::MidiMessage::pitchWheel (channel, value (3));

    return {};
}

/** Reads a block's input line; an empty text when it fits, else what is wrong. */
juce::String addInput (Block& block, const juce::StringArray& event)
{
    const auto message = messageFrom (event);

    if (! message)
        return "not an event";

    const auto sample = event[0].getIntValue();

    if (sample < 0 || sample >= blockSize)
        return "sample outside the block";

    // JUCE's VST3 hosting hands controllers and pitch bend over as parameter
    // changes: they arrive at the start of the block, ahead of its notes, and
    // only the last value of each counts. Written that way, every format plays alike.
    if (message->isController() || message->isPitchWheel())
        if (sample != 0 || ! block.input.isEmpty())
            return "a controller or pitch bend must be the block's first event, at sample 0, and its only one";

    block.input.addEvent (*message, sample);
    return {};
}

Performance readPerformance (const juce::File& file)
{
    Performance performance;
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());

    if (lines.isEmpty())
        performance.error = "no performance in " + file.getFullPathName();

    for (int i = 0; i < lines.size() && performance.error.isEmpty(); ++i)
    {
        const auto line = lines[i].upToFirstOccurrenceOf ("#", false, false).trim();
        const auto tokens = juce::StringArray::fromTokens (line, " ", "");
        const auto fail = [&] (const juce::String& why) { performance.error = file.getFileName() + ":" + juce::String (i + 1) + ": " + why + ": " + lines[i]; };

        if (line.isEmpty())
            continue;

        if (tokens[0] == "block")
        {
            performance.blocks.push_back ({ i + 1, line.fromFirstOccurrenceOf ("block", false, false).trim(), {}, {}, {} });
            continue;
        }

        if (performance.blocks.empty())
        {
            performance.setUp.push_back (tokens);
            continue;
        }

        auto& block = performance.blocks.back();
        auto event = tokens;
        event.remove (0);

        if (tokens[0] == ">")
        {
            if (! messageFrom (event))
                fail ("not an event");

            block.expected.push_back (event.joinIntoString (" ").toStdString());
        }
        else if (tokens[0] == "<")
        {
            if (const auto why = addInput (block, event); why.isNotEmpty())
                fail (why);
        }
        else if (tokens[0] == "host" && tokens[1] == "sets")
        {
            const auto choice = line.fromFirstOccurrenceOf (tokens[2], false, false).trim();
            const auto choices = choicesOf (tokens[2]);
            const auto index = choices.indexOf (choice);

            if (index < 0)
                fail ("no such parameter or choice");
            else
                block.changes.push_back ({ tokens[2], (float) index / (float) (choices.size() - 1) });
        }
        else
        {
            fail ("not a line of a block");
        }
    }

    return performance;
}

/** The set-up lines applied to a saved state: "slot <index> trigger <note> notes <n>...",
    "parameter <name> <value>", "switch <noReturnBend|noLastBend> <mode 1-3> <on|off>".
*/
juce::String applySetUp (juce::XmlElement& state, const std::vector<juce::StringArray>& lines)
{
    for (const auto& t : lines)
    {
        if (t[0] == "slot" && t[2] == "trigger" && t[4] == "notes")
        {
            juce::Array<int> notes;

            for (int i = 5; i < t.size(); ++i)
                notes.add (t[i].getIntValue());

            setSavedChord (state, t[1].getIntValue(), t[3].getIntValue(), notes);
        }
        else if (t[0] == "parameter" && t.size() >= 3)
        {
            setSavedParameter (state, t[1], juce::StringArray (t.begin() + 2, t.size() - 2).joinIntoString (" "));
        }
        else if (t[0] == "switch" && t.size() == 4)
        {
            setSavedSwitch (state, t[1], t[2].getIntValue(), t[3] == "on");
        }
        else
        {
            return "not a set-up line: " + t.joinIntoString (" ");
        }
    }

    return {};
}

juce::File performanceFile (const juce::String& name)
{
    return juce::File (VELTRO_PERFORMANCES_DIR).getChildFile (name + ".txt");
}

/** Lines as the rows of a performance file, for failure messages. */
std::string asRows (const Lines& lines)
{
    std::string rows;

    for (const auto& l : lines)
        rows += "> " + l + "\n";

    return rows;
}

class Performances : public ::testing::TestWithParam<std::tuple<const char*, PluginKind>>
{
};
} // namespace

TEST_P (Performances, SendExactlyTheLinesOfTheirTable)
{
    const auto [name, kind] = GetParam();
    const auto performance = readPerformance (performanceFile (name));
    ASSERT_TRUE (performance.error.isEmpty()) << performance.error;

    auto loaded = loadPlugin (kind, sampleRate, blockSize);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;

    juce::String setUpError;
    const auto restored = restoreEditedState (kind, plugin, [&] (juce::XmlElement& state) { setUpError = applySetUp (state, performance.setUp); });
    ASSERT_TRUE (setUpError.isEmpty()) << setUpError;
    ASSERT_NE (restored, nullptr);

    plugin.prepareToPlay (sampleRate, blockSize);

    for (const auto& block : performance.blocks)
    {
        for (const auto& change : block.changes)
        {
            auto* parameter = findParameter (plugin, change.parameter);
            ASSERT_NE (parameter, nullptr) << change.parameter;
            parameter->setValueNotifyingHost (change.value);
        }

        const auto sent = describeMidi (runBlock (plugin, block.input, blockSize));

        // The first block that differs tells the story; the later ones follow from it.
        if (sent != block.expected)
        {
            ADD_FAILURE() << name << ".txt, block at line " << block.lineNumber << " (" << block.title << ") sent:\n"
                          << asRows (sent) << "expected:\n"
                          << asRows (block.expected);
            break;
        }
    }

    plugin.releaseResources();
}

INSTANTIATE_TEST_SUITE_P (FormatsAndPerformances, Performances,
                          ::testing::Combine (::testing::Values ("fixed", "fixed-no-return-no-last", "veltro", "real-time-pool", "real-time-glide"),
                                              ::testing::Values (PluginKind::vst2, PluginKind::vst3, PluginKind::mfx)),
                          [] (const auto& info) {
                              return juce::String (std::get<0> (info.param)).replaceCharacter ('-', '_').toStdString() + "_" + kindName (std::get<1> (info.param)).toStdString();
                          });

/*
 * Checks TextLog, which queues "pressed" value lists and GUI note events and turns them into text
 * lines. describe gives each kind's line format. drainTo puts the pending lines, newest first, in
 * front of a String and keeps at most MonitorText::maxLines lines. When the pending record or
 * value room is full, further adds are dropped and counted. Adding must not allocate, even across
 * rounds that drain in between.
 */
#include "common/AllocationCounter.h"

#include <foundation/midi/MonitorText.h>
#include <foundation/midi/TextLog.h>

#include <gtest/gtest.h>

using Zel::Midi::TextLog;

struct TextLogCase
{
    TextLog::Kind kind;
    std::vector<int> values;
    const char* line;
};

class TextLogLine : public ::testing::TestWithParam<TextLogCase>
{
};

TEST_P (TextLogLine, MatchesTheEngineFormat)
{
    const auto& c = GetParam();
    // A pressed line puts a space after every value, so an empty list still gives "[pressed] ".
    // GUI lines end straight after the velocity.
    EXPECT_EQ (TextLog::describe (c.kind, c.values.data(), (int) c.values.size()), juce::String (c.line));
}

INSTANTIATE_TEST_SUITE_P (
    Lines, TextLogLine,
    ::testing::Values (TextLogCase { TextLog::Kind::pressed, { 36 }, "[pressed] [36] " },
                       TextLogCase { TextLog::Kind::pressed, { 36, 40, 38 }, "[pressed] [36] [40] [38] " },
                       TextLogCase { TextLog::Kind::pressed, {}, "[pressed] " },
                       TextLogCase { TextLog::Kind::guiNoteOn, { 36, 99 }, "[GUI] [Note On] 36 [Velocity] 99" },
                       TextLogCase { TextLog::Kind::guiNoteOn, { 48, 0 }, "[GUI] [Note On] 48 [Velocity] 0" },
                       TextLogCase { TextLog::Kind::guiNoteOff, { 36, 100 }, "[GUI] [Note Off] 36 [Velocity] 100" }));

TEST (TextLog, PressAndReleaseGiveTwoLinesNewestFirst)
{
    TextLog log;
    std::vector<int> pressed { 36 };
    log.addPressed (pressed);
    // The vector is emptied after the add, and the drained [36] shows the first record kept its
    // own values.
    pressed.clear();
    log.addPressed (pressed);

    juce::String text ("T\n");
    log.drainTo (text);
    EXPECT_EQ (text, "[pressed] \n[pressed] [36] \nT\n");

    // Nothing is pending, so a second drain leaves the text as it was.
    log.drainTo (text);
    EXPECT_EQ (text, "[pressed] \n[pressed] [36] \nT\n");
}

TEST (TextLog, GuiNotesAndPressedLinesKeepTheirOrder)
{
    TextLog log;
    log.addGuiNote (true, 38, 99);
    log.addPressed ({ 38 });
    log.addGuiNote (false, 38, 100);

    juce::String text;
    log.drainTo (text);
    EXPECT_EQ (text, "[GUI] [Note Off] 38 [Velocity] 100\n[pressed] [38] \n[GUI] [Note On] 38 [Velocity] 99\n");
}

TEST (TextLog, KeptTextIsCapped)
{
    TextLog log;
    juce::String text;

    for (int round = 0; round < 3; ++round)
    {
        // 3000 lines in total, more than the cap. The newest, i = 999, carries note 999 % 128 =
        // 103 and must come first.
        for (int i = 0; i < 1000; ++i)
            log.addGuiNote (true, i % 128, 1);

        log.drainTo (text);
    }

    int lines = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (p.getAndAdvance() == '\n')
            ++lines;

    EXPECT_EQ (lines, Zel::Midi::MonitorText::maxLines);
    EXPECT_TRUE (text.startsWith ("[GUI] [Note On] " + juce::String (999 % 128) + " "));
}

TEST (TextLog, AFullListDropsAndCounts)
{
    TextLog log;
    std::vector<int> triggers (100, 36);

    // Records of 100 values that fit the value room; five more must be dropped.
    const auto fits = TextLog::maxPendingValues / 100;

    for (int i = 0; i < fits + 5; ++i)
        log.addPressed (triggers);

    EXPECT_EQ (log.getNumDropped(), 5);

    TextLog other;

    for (int i = 0; i < TextLog::maxPendingRecords + 7; ++i)
        other.addPressed ({});

    EXPECT_EQ (other.getNumDropped(), 7);
}

TEST (TextLog, AddingAllocatesNothing)
{
    TextLog log;
    std::vector<int> triggers { 36, 38, 40 };
    juce::String text;

    for (int round = 0; round < 3; ++round)
    {
        {
            AllocationCounter counter;

            for (int i = 0; i < 200; ++i)
            {
                log.addPressed (triggers);
                log.addGuiNote (i % 2 == 0, 36, 100);
            }

            EXPECT_EQ (counter.getCount(), 0);
        }

        log.drainTo (text);
    }
}

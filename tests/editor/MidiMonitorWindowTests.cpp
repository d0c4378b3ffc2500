/*
 * Tests MidiMonitorWindow together with a ProcessorHarness. The window sets the processor's
 * monitorEnabled flag while it exists and clears it when destroyed. Its close button only posts a
 * request, and the owner's callback deletes it once messages run. Lines flow from the processor's
 * logs into the window through drain() and into its three read-only editors on the next tick.
 * Clearing one editor leaves the other two alone. A final test checks that processBlock does no
 * allocation while the open window keeps emptying the logs between blocks.
 */
#include "common/AllocationCounter.h"
#include "common/MessagePump.h"
#include "gui/editor/MidiMonitorWindow.h"
#include "toolkit/WindowFollowingTestHelpers.h"

#include "common/Snapshot.h"
#include "common/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
void runPendingMessages() { MessagePump::runPending(); }

using ToolkitTest::tick;

/** A processor driven as a host would, with a monitor that its owner deletes on request. */
struct MonitorRig
{
    MonitorRig() { open(); }

    void open()
    {
        // The callback counts requests and deletes the window through this unique_ptr. The tests
        // show that it runs only after pending messages are dispatched, never inside
        // userTriedToCloseWindow.
        monitor = std::make_unique<MidiMonitorWindow> (&harness.processor, [this] {
            ++closeRequests;
            monitor.reset();
        });
    }

    juce::Component* child (const juce::String& name) const
    {
        // Only direct children are searched; a name with no match gives null.
        for (auto* c : monitor->getChildren())
            if (c->getName() == name)
                return c;

        return nullptr;
    }

    // The harness is declared before the monitor, so it is destroyed after it, and the window
    // never outlives the processor whose flag it clears.
    ProcessorHarness harness;
    int closeRequests = 0;
    std::unique_ptr<MidiMonitorWindow> monitor;
};
} // namespace

TEST (MidiMonitorWindow, RecordsWhileOpenAndStopsWhenClosed)
{
    MonitorRig rig;
    auto& flag = rig.harness.processor.monitorEnabled;

    // Two rounds check that a reopened window behaves exactly like the first.
    for (int opening = 0; opening < 2; ++opening)
    {
        auto& monitor = *rig.monitor;
        EXPECT_TRUE (flag.load());
        EXPECT_TRUE (monitor.isOnDesktop());
        EXPECT_TRUE (monitor.isAlwaysOnTop());
        EXPECT_TRUE (monitor.isOpaque());
        EXPECT_EQ (monitor.getName(), "Veltro Chords - MIDI I/O");
        EXPECT_EQ (monitor.getBounds(), juce::Rectangle<int> (200, 250, 1000, 448));
        // Every bit of desktopStyle must be set among the peer's flags; other bits may be set too.
        EXPECT_EQ (monitor.getPeer()->getStyleFlags() & MidiMonitorWindow::desktopStyle, MidiMonitorWindow::desktopStyle);

        // The close button only asks; the owner deletes the window afterwards.
        monitor.userTriedToCloseWindow();
        EXPECT_NE (rig.monitor, nullptr);
        runPendingMessages();
        EXPECT_EQ (rig.monitor, nullptr);
        EXPECT_EQ (rig.closeRequests, opening + 1);
        EXPECT_FALSE (flag.load());

        rig.open();
    }

    // Deleted by its owner directly (Alt + right click on the panel): the same.
    rig.monitor->userTriedToCloseWindow();
    rig.monitor.reset();
    // Destroying the window clears the flag at once, without waiting for messages.
    EXPECT_FALSE (flag.load());
    runPendingMessages();
    // The request posted by the deleted window never reaches the callback, so the count stays at 2
    // from the loop.
    EXPECT_EQ (rig.closeRequests, 2);
}

TEST (MidiMonitorWindow, HidesBehindOtherApplicationsAndComesBackWithTheHost)
{
    MonitorRig rig;
    ToolkitTest::expectHidesBehindOtherApplications (*rig.monitor, rig.monitor->getForeground());
    EXPECT_TRUE (rig.harness.processor.monitorEnabled.load()) << "hidden, not closed";
}

TEST (MidiMonitorWindow, ThreeGroupsSideBySide)
{
    MonitorRig rig;

    struct Case
    {
        const char* name;
        const char* caption;
        juce::Rectangle<int> group, editor;
        Zel::GUI::LoggerTextEditor& shown;
    };

    // The groups sit at x 10, 340 and 670, each 320 wide with a 10-pixel gap between them. Each
    // editor is inset 12 pixels from its group's left edge and 20 pixels from its top, and is 295
    // x 366.
    const Case cases[] = {
        { "Input Messages Group", "Input", { 10, 10, 320, 398 }, { 22, 30, 295, 366 }, rig.monitor->getInputEditor() },
        { "Plugin Messages Group", "Plugin Messages", { 340, 10, 320, 398 }, { 352, 30, 295, 366 }, rig.monitor->getPluginEditor() },
        { "Output Messages Group", "Output", { 670, 10, 320, 398 }, { 682, 30, 295, 366 }, rig.monitor->getOutputEditor() },
    };

    for (const auto& c : cases)
    {
        auto* group = dynamic_cast<juce::GroupComponent*> (rig.child (c.name));
        ASSERT_NE (group, nullptr) << c.name;
        EXPECT_EQ (group->getText(), c.caption);
        EXPECT_EQ (group->getBounds(), c.group);
        EXPECT_EQ (c.shown.getParentComponent(), rig.monitor.get());
        EXPECT_EQ (c.shown.getBounds(), c.editor);
        EXPECT_TRUE (c.shown.isReadOnly());
        EXPECT_EQ (c.shown.findColour (juce::TextEditor::textColourId), juce::Colour (0xff6f6f6f));
        EXPECT_EQ (c.shown.findColour (juce::CaretComponent::caretColourId), juce::Colour (0xffeb4145));
    }
}

TEST (MidiMonitorWindow, ShowsWhatComesInWhatTheEngineSaysAndWhatGoesOut)
{
    MonitorRig rig;
    auto& h = rig.harness;
    auto& monitor = *rig.monitor;
    // The triad is stored in slot 0, which the trigger note 36 below plays.
    h.setChord (0, { 60, 64, 67 });

    h.run ({ { 0, ProcessorHarness::on (36) } });
    // drain() moves the processor's logged lines into the window's texts, and tick() copies those
    // texts into the editors.
    monitor.drain();
    tick();

    // Newest line first: the bend-range announcement went in after the host's trigger.
    EXPECT_TRUE (monitor.getInputText().startsWith ("[CC] 38 [value] 0 [Channel] 1\n")) << monitor.getInputText();
    // Note 36 appears as C1 here and 64 as E3 in the output, so note names put middle C (60) at
    // C3.
    EXPECT_TRUE (monitor.getInputText().endsWith ("[Note On] C1 [Velocity] 100 [Channel] 1\n"));
    EXPECT_TRUE (monitor.getPluginText().startsWith ("[pressed] ")) << monitor.getPluginText();
    EXPECT_TRUE (monitor.getOutputText().contains ("[Note On] E3 [Velocity] 100 [Channel] ")) << monitor.getOutputText();
    EXPECT_TRUE (monitor.getOutputText().contains ("[Pitch bend] "));

    // Each editor shows its text at the next tick.
    EXPECT_EQ (monitor.getInputEditor().getText(), monitor.getInputText());
    EXPECT_EQ (monitor.getPluginEditor().getText(), monitor.getPluginText());
    EXPECT_EQ (monitor.getOutputEditor().getText(), monitor.getOutputText());

    // "Clear" empties one editor only; new lines keep arriving there.
    const auto outputBefore = monitor.getOutputText();
    monitor.getInputEditor().performPopupMenuAction (Zel::GUI::LoggerTextEditor::clearItemId);
    EXPECT_TRUE (monitor.getInputText().isEmpty());
    EXPECT_TRUE (monitor.getInputEditor().getText().isEmpty());
    EXPECT_EQ (monitor.getOutputText(), outputBefore);

    h.run ({ { 0, ProcessorHarness::off (36) } });
    monitor.drain();
    tick();
    // The input was cleared above, so it now holds exactly the one new line.
    EXPECT_EQ (monitor.getInputText(), "[Note Off] C1 [Velocity] 0 [Channel] 1\n");
    EXPECT_EQ (monitor.getInputEditor().getText(), monitor.getInputText());
    EXPECT_TRUE (monitor.getOutputText().startsWith ("[Note Off] "));

    Snapshot::saveSnapshot (monitor, "MidiMonitorWindow");
}

TEST (MidiMonitorWindow, NothingIsRecordedOnceItIsClosed)
{
    MonitorRig rig;
    auto& h = rig.harness;
    // The window is gone before the block runs, so monitorEnabled is already false.
    rig.monitor.reset();

    h.run ({ { 0, ProcessorHarness::on (36) } });
    juce::String input, output;
    h.processor.inputLog.drainTo (input);
    h.processor.outputLog.drainTo (output);
    EXPECT_TRUE (input.isEmpty());
    EXPECT_TRUE (output.isEmpty());
}

TEST (MidiMonitorWindow, BlocksStayAllocationFreeWhileTheOpenWindowDrainsThem)
{
    // The window empties the logs between the host's blocks; the audio side
    // must keep recording into what it already holds.
    MonitorRig rig;
    auto& h = rig.harness;
    h.setChord (0, { 48, 52, 55, 59, 62, 65, 69, 72 });
    h.setChord (1, { 50, 53, 57, 60, 64, 67, 71, 74 });

    // The buffers are made outside the counted section, so only processBlock's own allocations are
    // counted.
    juce::AudioBuffer<float> audio (2, ProcessorHarness::blockSize);
    juce::MidiBuffer hostBuffer;

    const auto playRound = [&] {
        long long allocations = 0;

        for (int block = 0; block < 8; ++block)
        {
            hostBuffer.clear();

            if (block == 0)
                hostBuffer.addEvent (ProcessorHarness::on (36), 0);
            else if (block == 2)
                hostBuffer.addEvent (ProcessorHarness::on (38), 0);
            else if (block == 6)
                hostBuffer.addEvent (ProcessorHarness::off (38), 0);
            else if (block == 7)
                hostBuffer.addEvent (ProcessorHarness::off (36), 0);

            // A wheel event every 16 samples keeps the logs busy. The values run from 4192 to
            // 12191; for example, block 1 at sample 16 gives 4192 + (977 + 976) % 8000 = 6145.
            for (int s = 0; s < ProcessorHarness::blockSize; s += 16)
                hostBuffer.addEvent (ProcessorHarness::wheel (4192 + (block * 977 + s * 61) % 8000), s);

            {
                // The counter's scope covers processBlock alone; drain() and tick() may allocate
                // on the message side.
                const AllocationCounter counter;
                h.processor.processBlock (audio, hostBuffer);
                allocations += counter.getCount();
            }

            // The window empties the logs after every block, as it would between a host's blocks.
            rig.monitor->drain();
            tick();
        }

        return allocations;
    };

    playRound(); // every buffer on the way meets its largest block
    // After the first round, later rounds with the same events must not allocate at all.
    EXPECT_EQ (playRound(), 0);
    EXPECT_EQ (playRound(), 0);

    EXPECT_TRUE (rig.monitor->getInputText().contains ("[Note Off] C1 "));
    EXPECT_TRUE (rig.monitor->getPluginText().contains ("[pressed] "));
    EXPECT_TRUE (rig.monitor->getOutputText().contains ("[Pitch bend] "));
}

#include "common/MessagePump.h"
#include "editor/EditorTestHelpers.h"
#include "engine/VeltroChordsProcessor.h"
#include "gui/editor/wheel/PhysicalPitchWheel.h"

#include <gtest/gtest.h>
#include <optional>

using EditorTest::mouseAt;
using EditorTest::ParameterRecorder;
using Kind = EditorTest::ParameterRecorder::Kind;
using Wheel = VC::PhysicalPitchWheel;

namespace
{
const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };

/** A wheel on the processor's "pbParam", stepped by hand. */
struct WheelTest : public ::testing::Test
{
    static constexpr int height = 1024; // 16 steps per pixel

    WheelTest()
    {
        wheel = std::make_unique<Wheel> (drives, processor.state.params.pitchBend, Wheel::Smoothing::manual);
        wheel->setSize (20, height);
    }

    /** Passes until the thread would sleep; the number of passes run. */
    int runUntilAsleep (int limit = 5000)
    {
        for (int i = 1; i <= limit; ++i)
        {
            wheel->smoothingPass();

            if (wheel->getWaitTime() < 0)
                return i;
        }

        return -1;
    }

    void passes (int n)
    {
        for (int i = 0; i < n; ++i)
            wheel->smoothingPass();
    }

    void press (float y = 500.0f, juce::ModifierKeys mods = left) { wheel->mouseDown (mouseAt (*wheel, { 10.0f, y }, mods)); }

    void dragTo (float y, juce::ModifierKeys mods = left, float fromY = 500.0f)
    {
        wheel->mouseDrag (mouseAt (*wheel, { 10.0f, y }, mods, juce::Point<float> { 10.0f, fromY }));
    }

    void release() { wheel->mouseUp (mouseAt (*wheel, { 10.0f, 500.0f })); }

    void automate (int value) { pb.setValueNotifyingHost (pb.convertTo0to1 ((float) value)); }

    void turn (float delta, juce::int64 atMs)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = delta;
        wheel->mouseWheelMove (mouseAt (*wheel, { 10.0f, 500.0f }, {}, {}, juce::Time (atMs)), details);
    }

    VeltroChordsProcessor processor;
    std::atomic<bool>& drives = processor.state.params.performance.guiDrivesBend;
    juce::AudioParameterInt& pb = *processor.state.params.pitchBend.getParameter();
    ParameterRecorder recorder { pb };
    std::unique_ptr<Wheel> wheel;
};
} // namespace

TEST_F (WheelTest, StartsWithSnapOffAndAnUntouchedWheelMakesNoStep)
{
    EXPECT_FALSE (wheel->isSnapEnabled());
    EXPECT_EQ (wheel->getThreadName(), "GUIPitchWheelSmoothing");

    passes (1000);

    EXPECT_EQ (wheel->getWaitTime(), -1);
    EXPECT_TRUE (recorder.getEvents().empty());
    EXPECT_FALSE (drives.load());
}

TEST_F (WheelTest, DragsReachTheirValueAndReleaseGlidesBackExactlyToTheCentre)
{
    struct Case
    {
        float pixels; // downwards
        bool shift;
        int expected;
    };

    const Case cases[] = {
        { -1024.0f, false, 8191 }, // the full height upwards
        { -1024.0f, true, 5461 },  // a third of the range with Shift
        { 1024.0f, false, -8192 },
        { 2048.0f, false, -8192 }, // clamped
        { -256.0f, false, 4096 },
        { 100.0f, true, -533 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pixels) + (c.shift ? " with Shift" : ""));
        const auto mods = c.shift ? left.withFlags (juce::ModifierKeys::shiftModifier) : left;
        recorder.clear();

        press (500.0f, mods);
        dragTo (500.0f + c.pixels, mods);
        EXPECT_EQ (wheel->getTarget(), c.expected);
        EXPECT_GT (runUntilAsleep(), 0);
        EXPECT_EQ (pb.get(), c.expected);
        EXPECT_TRUE (drives.load());
        EXPECT_TRUE (wheel->holdsGesture());

        release();
        EXPECT_GT (runUntilAsleep(), 0);
        EXPECT_EQ (pb.get(), 0);
        EXPECT_FALSE (drives.load());
        EXPECT_FALSE (wheel->holdsGesture());
        EXPECT_EQ (recorder.count (Kind::begin), 1);
        EXPECT_EQ (recorder.count (Kind::end), 1);
    }
}

TEST_F (WheelTest, AGlideWritesOnlyWhenTheIntegerValueMoves)
{
    press();
    dragTo (500.0f - 300.0f); // 4800
    const auto up = runUntilAsleep();

    // A held drag that has arrived writes nothing more, however often it is woken.
    const auto writesWhenArrived = recorder.intValues().size();
    dragTo (500.0f - 300.0f);
    runUntilAsleep();
    EXPECT_EQ (recorder.intValues().size(), writesWhenArrived);

    release();
    const auto down = runUntilAsleep();

    const auto values = recorder.intValues();
    std::cout << "[ pbParam writes ] glide up and back: " << values.size() << " writes in " << (up + down) << " passes\n";
    ASSERT_FALSE (values.empty());
    EXPECT_LE ((int) values.size(), up + down);
    EXPECT_EQ (values.back(), 0);

    // Up to the target without a step back, then down to 0 the same way.
    const auto peak = std::max_element (values.begin(), values.end()) - values.begin();
    EXPECT_EQ (values[(size_t) peak], 4800);

    for (size_t i = 1; i < values.size(); ++i)
    {
        EXPECT_NE (values[i], values[i - 1]) << "write " << i;

        if ((long) i <= peak)
            EXPECT_GT (values[i], values[i - 1]) << "write " << i;
        else
            EXPECT_LT (values[i], values[i - 1]) << "write " << i;
    }
}

TEST_F (WheelTest, CtrlOrAltClickGlidesBackWithoutStartingADrag)
{
    press();
    dragTo (500.0f - 200.0f);
    runUntilAsleep();
    release();
    passes (5); // on the way back
    ASSERT_GT (pb.get(), 1000);
    recorder.clear();

    for (auto modifier : { juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
    {
        press (500.0f, left.withFlags (modifier));
        EXPECT_FALSE (wheel->isDragging());
        EXPECT_EQ (wheel->getTarget(), 0);

        // A drag with the key held is ignored.
        dragTo (100.0f, left.withFlags (modifier));
        EXPECT_EQ (wheel->getTarget(), 0);
    }

    runUntilAsleep();
    EXPECT_EQ (pb.get(), 0);
    EXPECT_EQ (recorder.count (Kind::begin), 0);
    EXPECT_EQ (recorder.count (Kind::end), 1); // the release's own gesture
}

TEST_F (WheelTest, SnapLatchesAtTheCentreAndTheTopOnlyWhenEnabled)
{
    for (const bool snap : { true, false })
    {
        SCOPED_TRACE (snap ? "snap on" : "snap off");

        if (wheel->isSnapEnabled() != snap)
            wheel->toggleSnap();

        EXPECT_EQ (wheel->getMenu().getNumItems(), 1);

        // Slowly up from -608, one pixel (16 steps) at a time.
        press();
        dragTo (538.0f);
        runUntilAsleep();
        ASSERT_EQ (pb.get(), -608);

        for (float y = 537.0f; y >= 475.0f; y -= 1.0f) // up to +400
        {
            dragTo (y);
            passes (20);
        }

        EXPECT_EQ (pb.get(), snap ? 0 : 400);
        EXPECT_EQ (wheel->getSnapZone(), snap ? Wheel::SnapZone::centre : Wheel::SnapZone::none);

        dragTo (435.0f); // +1040: beyond the zone
        runUntilAsleep();
        EXPECT_EQ (pb.get(), 1040);
        EXPECT_EQ (wheel->getSnapZone(), Wheel::SnapZone::none);

        // Past 7167 upwards latches at the top.
        dragTo (500.0f - 445.0f); // 7120
        runUntilAsleep();
        dragTo (500.0f - 450.0f); // 7200
        runUntilAsleep();
        EXPECT_EQ (pb.get(), snap ? 8191 : 7200);

        dragTo (500.0f - 460.0f); // 7360, inside the top zone
        runUntilAsleep();
        EXPECT_EQ (pb.get(), snap ? 8191 : 7360);

        release();
        runUntilAsleep();
        EXPECT_EQ (pb.get(), 0);
    }
}

TEST_F (WheelTest, MouseWheelTurnsAccelerateReverseDampedAndSpringBack)
{
    const auto start = juce::Time::currentTimeMillis() + 1000;
    std::vector<int> targets;

    for (int i = 0; i < 4; ++i)
    {
        turn (0.05f, start + 10 * i);
        targets.push_back (wheel->getTarget());
    }

    // Each turn in one direction moves the target further than the one before.
    EXPECT_GT (targets[0], 0);

    for (size_t i = 1; i < targets.size(); ++i)
        EXPECT_GT (targets[i] - targets[i - 1], i == 1 ? targets[0] : targets[i - 1] - targets[i - 2]);

    // A reversal turns the speed round at two thirds of it.
    const auto lastStep = targets[3] - targets[2];
    turn (-0.05f, start + 40);
    EXPECT_NEAR (wheel->getTarget() - targets[3], -lastStep / 1.5, 2.0);

    // Turning while dragging does nothing.
    press();
    const auto target = wheel->getTarget();
    turn (0.05f, start + 50);
    EXPECT_EQ (wheel->getTarget(), target);
    release();

    // After the wheel is still for its countdown the value springs back to 0.
    turn (0.05f, start + 60);
    ASSERT_TRUE (drives.load());
    EXPECT_GT (runUntilAsleep (10000), 0);
    EXPECT_EQ (pb.get(), 0);
    EXPECT_FALSE (drives.load());
    EXPECT_EQ (recorder.count (Kind::begin), recorder.count (Kind::end));
}

TEST_F (WheelTest, ADragBegunDuringTheMouseWheelsCountdownHoldsWhileTheButtonIsDown)
{
    turn (0.05f, juce::Time::currentTimeMillis() + 1000);
    passes (2);

    // Pressed before the wheel's countdown has run out, dragged up a quarter
    // height and then held still: the bend stays where the drag put it.
    press();
    dragTo (250.0f);
    const auto held = wheel->getTarget();
    ASSERT_GT (held, 3000);
    passes (2000);
    EXPECT_EQ (wheel->getTarget(), held);
    EXPECT_EQ (pb.get(), held);
    EXPECT_TRUE (drives.load());

    // Letting go springs it back as usual.
    release();
    EXPECT_GT (runUntilAsleep(), 0);
    EXPECT_EQ (pb.get(), 0);
    EXPECT_FALSE (drives.load());
}

TEST_F (WheelTest, APressDuringTheMouseWheelPhaseEndsItAndTheDragThatFollowsMovesTheWheelUntilRelease)
{
    struct Case
    {
        int passesBeforePress; // how far the mouse wheel's countdown has run
        float dragToY;         // from the press at 500; 16 steps per pixel
    };

    const Case cases[] = {
        { 0, 250.0f },  // at once, a quarter height up: +4000
        { 10, 600.0f }, // mid-countdown, down: -1600
        { 30, 500.0f }, // just before the countdown ends, held where it was
    };

    auto start = juce::Time::currentTimeMillis() + 1000;
    std::optional<int> firstTurn;

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("press after " + juce::String (c.passesBeforePress) + " passes, drag to " + juce::String (c.dragToY));
        recorder.clear();
        turn (0.05f, start += 1000);

        // Each turn after a drag starts from rest, as the first one did.
        if (! firstTurn.has_value())
            firstTurn = wheel->getTarget();

        EXPECT_EQ (wheel->getTarget(), *firstTurn);
        passes (c.passesBeforePress);
        ASSERT_GT (wheel->getStepsLeft(), 0) << "the countdown ended before the press";

        press();
        const auto pressedAt = wheel->getTarget();
        dragTo (c.dragToY);
        const auto held = pressedAt + juce::roundToInt ((500.0f - c.dragToY) / (float) height * (float) Wheel::fullRange);
        ASSERT_EQ (wheel->getTarget(), held);

        // The drag's glide arrives and the thread sleeps while the button is
        // held still: the mouse wheel's phase is over, nothing springs back.
        EXPECT_GT (runUntilAsleep(), 0) << "still stepping with the button held still";
        EXPECT_EQ (pb.get(), held);
        passes (2000);
        EXPECT_EQ (pb.get(), held);
        EXPECT_TRUE (drives.load());
        EXPECT_TRUE (wheel->holdsGesture());

        // Letting go springs back and ends the one gesture.
        release();
        EXPECT_GT (runUntilAsleep(), 0);
        EXPECT_EQ (pb.get(), 0);
        EXPECT_FALSE (drives.load());
        EXPECT_EQ (recorder.count (Kind::begin), 1);
        EXPECT_EQ (recorder.count (Kind::end), 1);
    }
}

TEST_F (WheelTest, AutomationDuringAGlideIsTheNewStartingPoint)
{
    press();
    dragTo (0.0f); // towards 8000
    passes (3);
    ASSERT_GT (pb.get(), 0);

    automate (-3000);
    recorder.clear();
    wheel->smoothingPass();

    const auto values = recorder.intValues();
    ASSERT_EQ (values.size(), 1u);
    EXPECT_EQ (values[0], -3000 + (8000 + 3000) / 10);

    runUntilAsleep();
    EXPECT_EQ (pb.get(), 8000);
}

TEST_F (WheelTest, AutomationHoldingTheValueWhenTheCountdownEndsStillEndsTheGestureAndSleeps)
{
    press();
    dragTo (300.0f);
    runUntilAsleep();
    release();

    // The host keeps the parameter at 5000 through the whole glide back.
    int passesRun = 0;

    for (; passesRun < 2000 && wheel->getWaitTime() >= 0; ++passesRun)
    {
        automate (5000);
        wheel->smoothingPass();
    }

    EXPECT_LT (passesRun, 2000);
    EXPECT_EQ (wheel->getWaitTime(), -1);
    EXPECT_FALSE (wheel->holdsGesture());
    EXPECT_FALSE (drives.load());
    EXPECT_EQ (pb.get(), 5000);
    EXPECT_EQ (recorder.count (Kind::end), 1);
}

//==============================================================================
namespace
{
/** Catches JUCE's "killing thread by force" line. */
struct LogCapture : public juce::Logger
{
    LogCapture() { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};

bool alternatesFromBegin (const std::vector<ParameterRecorder::Event>& events)
{
    auto expected = Kind::begin;

    for (auto& e : events)
    {
        if (e.kind == Kind::value)
            continue;

        if (e.kind != expected || ! e.onMessageThread)
            return false;

        expected = expected == Kind::begin ? Kind::end : Kind::begin;
    }

    return expected == Kind::begin;
}
} // namespace

TEST (PhysicalPitchWheelThread, WritesFromItsThreadWhileGesturesReachTheHostOnTheMessageThread)
{
    VeltroChordsProcessor processor;
    auto& drives = processor.state.params.performance.guiDrivesBend;
    auto& pb = *processor.state.params.pitchBend.getParameter();
    ParameterRecorder recorder { pb };

    {
        Wheel wheel (drives, processor.state.params.pitchBend);
        wheel.setSize (20, 200);
        EXPECT_TRUE (wheel.isThreadRunning());

        // A mouse-wheel flick: the thread springs back and ends the gesture itself.
        juce::MouseWheelDetails details {};
        details.deltaY = 0.2f;
        wheel.mouseWheelMove (mouseAt (wheel, { 10.0f, 100.0f }, {}, {}, juce::Time (juce::Time::currentTimeMillis() + 100)), details);

        EXPECT_TRUE (MessagePump::runUntil ([&] { return recorder.count (Kind::end) == 1 && wheel.getWaitTime() < 0; }));
        EXPECT_EQ (pb.get(), 0);
        EXPECT_FALSE (drives.load());
    }

    const auto events = recorder.getEvents();
    EXPECT_TRUE (alternatesFromBegin (events));
    EXPECT_EQ (recorder.count (Kind::begin), 1);

    int fromThread = 0;

    for (auto& e : events)
        fromThread += (e.kind == Kind::value && ! e.onMessageThread) ? 1 : 0;

    EXPECT_GT (fromThread, 0);
}

TEST (PhysicalPitchWheelThread, DestroyedMidGlideStopsItsThreadWithoutKillingItAndEndsTheGesture)
{
    VeltroChordsProcessor processor;
    auto& drives = processor.state.params.performance.guiDrivesBend;
    auto& pb = *processor.state.params.pitchBend.getParameter();
    ParameterRecorder recorder { pb };
    LogCapture log;

    for (int round = 0; round < 20; ++round)
    {
        Wheel wheel (drives, processor.state.params.pitchBend);
        wheel.setSize (20, 200);
        wheel.mouseDown (mouseAt (wheel, { 10.0f, 150.0f }));
        wheel.mouseDrag (mouseAt (wheel, { 10.0f, 50.0f }, left, juce::Point<float> { 10.0f, 150.0f }));
        EXPECT_TRUE (drives.load());
    }

    EditorTest::dispatchPendingMessages();
    EXPECT_FALSE (drives.load());
    EXPECT_TRUE (alternatesFromBegin (recorder.getEvents()));
    EXPECT_EQ (recorder.count (Kind::begin), 20);
    EXPECT_FALSE (log.lines.joinIntoString ("\n").contains ("killing"));
}

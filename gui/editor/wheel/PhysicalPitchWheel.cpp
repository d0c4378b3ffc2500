#include "gui/editor/wheel/PhysicalPitchWheel.h"

namespace VC
{

namespace
{
    // A drag glides in 90 steps, each covering a tenth of what is left; a
    // release springs back in up to 600 steps of 1/89.
    constexpr int dragSteps = 90;
    constexpr int dragDivisor = 10;
    constexpr int releaseSteps = 600;
    constexpr int releaseDivisor = 89;

    // After the glide the thread sleeps with these, until a mouse event sets its own.
    constexpr int idleSteps = 35;
    constexpr int idleDivisor = 2;

    // The mouse wheel's countdown follows how quickly the wheel turns (ms between events).
    constexpr int quickestWheelInterval = 35;
    constexpr int slowestWheelInterval = 800;

    // Snap zones reach this far from the centre and from each end.
    constexpr int snapReach = 1024;

    // Within this distance of an end a step jumps onto the end.
    constexpr int endJump = 5;

    // Within this distance of the centre a glide back ends exactly at 0.
    constexpr int centreRest = 4;

    // The mouse wheel's speed in fractions of the range; a reversal turns and damps it.
    constexpr float reversalDamping = 1.5f;
    constexpr float smallestWheelDelta = 0.001f;
    constexpr float largestSpeedRatio = 50.0f;
    constexpr int longestWheelDivision = 10;
    constexpr int shortestCountedInterval = 5;

    constexpr float rightClickMenuWidth = 1.48f;
    constexpr float rightClickItemHeight = 0.11755486f;

    int wheelDivisorFor (int countdown) noexcept
    {
        // 2 for quick scrolling up to 120 for slow.
        return (countdown - quickestWheelInterval) * 118 / (slowestWheelInterval - quickestWheelInterval) + 2;
    }

    bool isWithin (int value, int low, int high) noexcept { return value >= low && value <= high; }
}

PhysicalPitchWheel::PhysicalPitchWheel (std::atomic<bool>& guiDrivesBendFlag,
                                        Zel::Audio::ParamHolder<juce::AudioParameterInt>& pitchBendParameter,
                                        Smoothing smoothing)
    : juce::Thread ("GUIPitchWheelSmoothing")
    , guiDrivesBend (&guiDrivesBendFlag)
    , pitchBend (&pitchBendParameter)
    , lastWheelTime (juce::Time::currentTimeMillis())
{
    lastSent.store (parameterValue());
    current.store ((float) lastSent.load());
    target.store (0);

    // JUCE 7 has only named priorities; "low" is the below-normal one.
    if (smoothing == Smoothing::threaded)
        startThread (juce::Thread::Priority::low);

    toggleSnap(); // snap starts off, and the menu reads "Enable Snap"
}

PhysicalPitchWheel::~PhysicalPitchWheel()
{
    // JUCE's stopThread kills a thread that outlives its timeout: never that.
    signalThreadShouldExit();
    notify();
    waitForThreadToExit (-1);

    cancelPendingUpdate();
    releaseGesture();
    syncHostGesture();
    guiDrivesBend->store (false);
}

//==============================================================================
void PhysicalPitchWheel::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        const auto at = e.getScreenPosition();
        menu.showMenuAsync (juce::PopupMenu::Options()
                                .withTargetScreenArea ({ at.x, at.y, 0, 0 })
                                .withMinimumWidth (juce::roundToInt ((float) getWidth() * rightClickMenuWidth))
                                .withStandardItemHeight (juce::roundToInt ((float) getHeight() * rightClickItemHeight))
                                .withMaximumNumColumns (1));
    }

    if (e.mods.isCtrlDown() || e.mods.isAltDown())
    {
        releaseDrag();
        return;
    }

    // A press ends a mouse-wheel gesture: the drag holds the wheel from now on,
    // and the wheel's countdown must not spring it back.
    snapZone.store (SnapZone::none);
    dragging.store (true);
    wheelActive.store (false);
    holdGesture();
    wheelSpeed.store (0.0f);
    dragStartValue.store (target.load());
    mouseDrag (e);
}

void PhysicalPitchWheel::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isCtrlDown() || e.mods.isAltDown() || getHeight() <= 0)
        return;

    // Dragging up raises the bend: one wheel height covers the whole range.
    auto dy = (float) e.getDistanceFromDragStartY() / (float) getHeight();

    if (e.mods.isShiftDown())
        dy /= 3.0f;

    auto value = juce::jlimit (minValue, maxValue, juce::roundToInt ((float) dragStartValue.load() - dy * (float) fullRange));

    switch (snapZone.load())
    {
        case SnapZone::centre:
            if (isWithin (value, -snapReach, snapReach))
                value = 0;
            else
                snapZone.store (SnapZone::none);
            break;

        case SnapZone::top:
            if (isWithin (value, maxValue - snapReach, maxValue))
                value = maxValue;
            else
                snapZone.store (SnapZone::none);
            break;

        case SnapZone::bottom:
            if (isWithin (value, minValue, minValue + snapReach))
                value = minValue;
            else
                snapZone.store (SnapZone::none);
            break;

        case SnapZone::none:
            break;
    }

    target.store (value);
    stepsLeft.store (dragSteps);
    divisor.store (dragDivisor);
    wake();
}

void PhysicalPitchWheel::mouseUp (const juce::MouseEvent&)
{
    releaseDrag();
}

void PhysicalPitchWheel::releaseDrag()
{
    snapZone.store (SnapZone::none);
    dragging.store (false);
    target.store (0);
    stepsLeft.store (releaseSteps);
    divisor.store (releaseDivisor);
    wake();
}

void PhysicalPitchWheel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (dragging.load())
        return;

    auto d = wheel.deltaY;
    const auto t = e.eventTime.toMilliseconds();
    const auto sinceLast = t - lastWheelTime.load();

    if (sinceLast > 0)
    {
        d /= (float) juce::jmin (sinceLast, (juce::int64) longestWheelDivision);

        if (sinceLast > shortestCountedInterval)
        {
            wheelInterval.store ((int) ((wheelInterval.load() + sinceLast) / 2));

            if (std::abs (d) > smallestWheelDelta && std::abs (wheelSpeed.load() / d) < largestSpeedRatio)
                lastWheelTime.store (t);
        }
    }

    startWheelCountdown();

    // Turns in one direction accelerate; a reversal turns the speed and damps it.
    const auto speed = wheelSpeed.load();

    if (d == 0.0f || speed == 0.0f || (d > 0.0f) == (speed > 0.0f))
        wheelSpeed.store (speed + d);
    else
        wheelSpeed.store (-speed / reversalDamping);

    target.store (juce::jlimit (minValue, maxValue, juce::roundToInt (wheelSpeed.load() * (float) fullRange + (float) target.load())));

    holdGesture();
    wheelActive.store (true);
    wake();
}

void PhysicalPitchWheel::lookAndFeelChanged()
{
    menu.setLookAndFeel (&getLookAndFeel());
}

void PhysicalPitchWheel::toggleSnap()
{
    snapEnabled.store (! snapEnabled.load());
    menu.clear();
    // The menu shows asynchronously and may outlive the wheel.
    menu.addItem (snapEnabled.load() ? "Disable Snap" : "Enable Snap",
                  [safe = juce::Component::SafePointer<PhysicalPitchWheel> (this)] {
                      if (safe != nullptr)
                          safe->toggleSnap();
                  });
}

void PhysicalPitchWheel::wake()
{
    waitTime.store (stepIntervalMs);
    notify();
}

//==============================================================================
void PhysicalPitchWheel::run()
{
    while (! threadShouldExit())
    {
        smoothingPass();

        if (threadShouldExit())
            break;

        wait (waitTime.load());
    }
}

void PhysicalPitchWheel::smoothingPass()
{
    const auto value = parameterValue();

    if (wheelActive.load())
    {
        if (value == minValue || value == maxValue)
            wheelSpeed.store (0.0f);

        if (stepsLeft.load() < 1)
        {
            // The mouse wheel has been still for its countdown: spring back,
            // unless a press has taken the wheel over meanwhile.
            auto aimed = target.load();

            if (dragging.load() || ! target.compare_exchange_strong (aimed, 0))
                return;

            wheelActive.store (false);
            holdGesture();
            wheelSpeed.store (0.0f);
            startWheelCountdown();
            waitTime.store (springBackIntervalMs);
            return;
        }
    }
    else if (stepsLeft.load() < 1)
    {
        finishGlide (value);
        return;
    }

    step();
    stepsLeft.store (stepsLeft.load() - 1);
}

void PhysicalPitchWheel::finishGlide (int value)
{
    if (dragging.load())
    {
        holdGesture();
    }
    else
    {
        // The wheel rests at the centre. A glide cut short by its countdown
        // ends there, unless the host has taken the parameter over; either way
        // the gesture ends and the thread sleeps, so automation holding the
        // parameter away from the centre never keeps it spinning.
        if (target.load() == 0 && value != 0 && value == lastSent.load())
        {
            current.store (0.0f);
            writeValue (0);
        }

        releaseGesture();
    }

    waitTime.store (-1);
    stepsLeft.store (idleSteps);
    divisor.store (idleDivisor);
}

void PhysicalPitchWheel::startWheelCountdown()
{
    const auto countdown = juce::jlimit (quickestWheelInterval, slowestWheelInterval, wheelInterval.load());
    stepsLeft.store (countdown);
    divisor.store (wheelDivisorFor (countdown));
}

void PhysicalPitchWheel::step()
{
    const auto value = parameterValue();

    // The host or automation moved the parameter: glide on from there.
    if (value != lastSent.load())
    {
        lastSent.store (value);
        current.store ((float) value);
    }

    const auto aimed = target.load();
    auto position = current.load();
    const auto rounded = juce::roundToInt (position);

    if (aimed == 0 && isWithin (rounded, -centreRest, centreRest))
    {
        // The glide back ends exactly at the centre.
        current.store (0.0f);
        writeValue (0);
        stepsLeft.store (0);
        return;
    }

    const auto distance = (float) aimed - position;

    // Already there: a unit step would only overshoot and come back.
    if (distance == 0.0f)
        return;

    auto stepSize = distance / (float) divisor.load();

    if (std::abs (stepSize) < 1.0f)
        stepSize = std::copysign (juce::jmin (1.0f, std::abs (distance)), distance);

    if (position > (float) (maxValue - endJump) && stepSize > 0.0f)
    {
        auto expected = aimed;
        target.compare_exchange_strong (expected, maxValue);
        current.store ((float) maxValue);
        writeValue (maxValue);
        return;
    }

    if (position < (float) (minValue + endJump) && stepSize < 0.0f)
    {
        auto expected = aimed;
        target.compare_exchange_strong (expected, minValue);
        current.store ((float) minValue);
        writeValue (minValue);
        return;
    }

    if (snapEnabled.load() && dragging.load())
        engageSnap (aimed, rounded, stepSize);

    position += stepSize;
    current.store (position);

    // Written only when the integer value moves on, and never over a value
    // that the host set meanwhile.
    const auto next = juce::jlimit (minValue, maxValue, juce::roundToInt (position));
    const auto sent = lastSent.load();
    const auto movesOn = stepSize > 0.0f ? (next > sent && next > rounded) : (next < sent && next < rounded);

    if (movesOn && parameterValue() == sent)
    {
        current.store ((float) next);
        writeValue (next);
    }
}

void PhysicalPitchWheel::engageSnap (int aimed, int rounded, float stepSize)
{
    const auto both = [&] (int low, int high) { return isWithin (aimed, low, high) && isWithin (rounded, low, high); };
    const auto latch = [&] (SnapZone zone, int at) {
        snapZone.store (zone);
        auto expected = aimed;
        target.compare_exchange_strong (expected, at);
    };

    if ((both (-snapReach, 0) && stepSize > 0.0f) || (both (0, snapReach) && stepSize < 0.0f))
        latch (SnapZone::centre, 0);
    else if (both (maxValue - snapReach, maxValue) && stepSize > 0.0f)
        latch (SnapZone::top, maxValue);
    else if (both (minValue, minValue + snapReach) && stepSize < 0.0f)
        latch (SnapZone::bottom, minValue);
}

int PhysicalPitchWheel::parameterValue() const noexcept
{
    return pitchBend->getParameter()->get();
}

void PhysicalPitchWheel::writeValue (int value)
{
    // The destructor is waiting for the thread: no further host call.
    if (threadShouldExit())
        return;

    auto* parameter = pitchBend->getParameter();

    if (parameter->get() == value)
        return;

    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
    lastSent.store (value);
}

//==============================================================================
void PhysicalPitchWheel::holdGesture()
{
    auto expected = false;

    if (gestureHeld.compare_exchange_strong (expected, true))
    {
        publishGestureFlag();
        handOverGesture();
    }
}

void PhysicalPitchWheel::releaseGesture()
{
    auto expected = true;

    if (gestureHeld.compare_exchange_strong (expected, false))
    {
        publishGestureFlag();
        handOverGesture();
    }
}

void PhysicalPitchWheel::publishGestureFlag()
{
    // Both threads may change the gesture: whoever stores last re-reads it, so
    // the engine's flag always settles on the gesture's state.
    for (;;)
    {
        const auto held = gestureHeld.load();
        guiDrivesBend->store (held);

        if (gestureHeld.load() == held)
            return;
    }
}

void PhysicalPitchWheel::handOverGesture()
{
    // JUCE's VST3 wrapper drops gestures made on any other thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
        syncHostGesture();
    else
        triggerAsyncUpdate();
}

void PhysicalPitchWheel::handleAsyncUpdate()
{
    syncHostGesture();
}

void PhysicalPitchWheel::syncHostGesture()
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto held = gestureHeld.load();

    if (held == hostGestureOpen)
        return;

    hostGestureOpen = held;
    auto* parameter = pitchBend->getParameter();

    if (held)
        parameter->beginChangeGesture();
    else
        parameter->endChangeGesture();
}

} // namespace VC

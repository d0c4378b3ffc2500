#pragma once

#include "foundation/audio/ParamList.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace VC
{

/** The invisible input area of the on-screen pitch wheel. Mouse drags and the
    mouse wheel set a wanted value; the smoothing thread "GUIPitchWheelSmoothing"
    glides the "pbParam" parameter (-8192..8191, centre 0) towards it and springs
    it back to the centre on release, like a spring-loaded wheel.

    While the wheel holds the change gesture of "pbParam" it raises
    guiDrivesBend, so that the engine takes the bend from the parameter. The
    gesture is one atomic flag changed by compare-and-exchange, so every begin
    has exactly one end; the host hears begins and ends on the message thread
    only (through a pre-allocated async update when the thread changes the flag).

    Mouse handlers run on the message thread; every field they share with the
    thread is atomic. The thread sleeps without a timeout while idle.
*/
class PhysicalPitchWheel : public juce::Component,
                           public juce::Thread,
                           private juce::AsyncUpdater
{
public:
    static constexpr int minValue = -8192;
    static constexpr int maxValue = 8191;

    /** One wheel height covers this many steps (a third of it with Shift). */
    static constexpr int fullRange = 16384;

    /** Whether a thread steps the glide, or its owner by hand (smoothingPass). */
    enum class Smoothing
    {
        threaded,
        manual
    };

    /** Latched positions while snap is on. */
    enum class SnapZone
    {
        none,
        top,
        centre,
        bottom
    };

    /** guiDrivesBend and the parameter must outlive the wheel. */
    PhysicalPitchWheel (std::atomic<bool>& guiDrivesBend,
                        Zel::Audio::ParamHolder<juce::AudioParameterInt>& pitchBendParameter,
                        Smoothing smoothing = Smoothing::threaded);

    /** Stops the thread (signal, wake, wait: it is never killed), then ends the
        gesture when the wheel holds it and clears guiDrivesBend.
    */
    ~PhysicalPitchWheel() override;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void lookAndFeelChanged() override;

    /** Glides back to the centre: what a mouse up does. Message thread. */
    void releaseDrag();

    /** Flips snapping and rebuilds the right-click menu ("Enable Snap" / "Disable Snap"). */
    void toggleSnap();

    /** Makes the thread step again at once, every 3 ms. */
    void wake();

    /** One pass of the smoothing loop as the thread runs it; the thread then
        waits getWaitTime() ms (-1: until woken). Runs on the smoothing thread,
        or on the owner's thread with Smoothing::manual.
    */
    void smoothingPass();

    bool isDragging() const noexcept { return dragging.load(); }
    bool isSnapEnabled() const noexcept { return snapEnabled.load(); }
    bool holdsGesture() const noexcept { return gestureHeld.load(); }
    SnapZone getSnapZone() const noexcept { return snapZone.load(); }
    int getTarget() const noexcept { return target.load(); }
    int getWaitTime() const noexcept { return waitTime.load(); }
    int getStepsLeft() const noexcept { return stepsLeft.load(); }
    const juce::PopupMenu& getMenu() const noexcept { return menu; }

    /** Milliseconds between steps while gliding, and while springing back after the mouse wheel. */
    static constexpr int stepIntervalMs = 3;
    static constexpr int springBackIntervalMs = 4;

private:
    void run() override;
    void handleAsyncUpdate() override;

    void step();
    void finishGlide (int value);
    void engageSnap (int aimed, int rounded, float stepSize);
    void startWheelCountdown();
    int parameterValue() const noexcept;
    void writeValue (int value);

    void holdGesture();
    void releaseGesture();
    void publishGestureFlag();
    void handOverGesture();
    void syncHostGesture();

    std::atomic<bool> dragging { false };
    std::atomic<bool> snapEnabled { true };
    std::atomic<bool>* guiDrivesBend;
    Zel::Audio::ParamHolder<juce::AudioParameterInt>* pitchBend;
    std::atomic<int> dragStartValue { 0 };
    std::atomic<float> current { 0.0f };
    std::atomic<int> target { 0 };
    std::atomic<float> wheelSpeed { 0.0f }; ///< fractions of the full range per event
    std::atomic<int> lastSent { 0 };
    juce::PopupMenu menu;
    std::atomic<SnapZone> snapZone { SnapZone::none };
    std::atomic<bool> wheelActive { false };
    std::atomic<int> stepsLeft { 0 };
    std::atomic<int> divisor { 2 };
    std::atomic<juce::int64> lastWheelTime; ///< milliseconds since the epoch
    std::atomic<int> wheelInterval { 0 };   ///< running average of ms between wheel events
    std::atomic<int> waitTime { -1 };       ///< ms between passes; -1 until woken

    std::atomic<bool> gestureHeld { false }; ///< the wheel holds the "pbParam" gesture
    bool hostGestureOpen = false;            ///< message thread: the host has heard a begin without its end

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhysicalPitchWheel)
};

} // namespace VC

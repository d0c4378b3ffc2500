#pragma once

#include "engine/state/ModeBoxParameter.h"
#include "foundation/audio/ParamList.h"
#include "foundation/events/CallbackList.h"

#include <array>
#include <atomic>
#include <functional>

/** One play option remembered separately for each play mode (1 FIXED,
    2 VELTRO, 3 REAL TIME), so that switching the mode switches the option.

    The values are atomics: the audio thread reads them while the message thread
    toggles or loads them. onChange and the listeners run on the message thread.
*/
class ValuePerMode
{
public:
    /** Values start false, true, true. onChange is called after every toggle. */
    ValuePerMode (juce::String keyPrefix,
                  Zel::Audio::ParamHolder<ModeBoxParameter>& modeHolder,
                  std::function<void()> changeFunction);
    ~ValuePerMode();

    /** The value of mode 1, 2 or 3 (false for any other number). */
    bool get (int mode) const noexcept;

    /** The value of the mode that the "Mode" parameter currently stands for. */
    bool getForCurrentMode() const noexcept;

    /** Message thread: inverts the current mode's value, then calls onChange. */
    void toggleForCurrentMode();

    /** Bool properties prefix + "1" to prefix + "3"; a missing key keeps its value.
        A load on the message thread calls the listeners once; it never calls onChange.
    */
    void reflect (Zel::Reflector& r);

    const juce::String& getPrefix() const noexcept { return prefix; }

    /** Called after the values were loaded (message thread), so that views refresh. */
    Zel::Events::CallbackList listeners;

private:
    int currentMode() const noexcept;

    const juce::String prefix;
    Zel::Audio::ParamHolder<ModeBoxParameter>* modeSource;
    std::function<void()> onChange;
    std::array<std::atomic<bool>, 3> values;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValuePerMode)
};

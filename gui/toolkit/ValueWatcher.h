#pragma once

#include "foundation/events/SharedTimer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

/** How a ValueWatcher reads each kind of watched value. */
template <typename Watched>
struct ValueWatcherSource
{
    using Value = Watched;

    ValueWatcherSource (const Watched* v)
        : plain (v)
    {
    }

    /** Values written by the audio thread are read with atomic loads. */
    ValueWatcherSource (const std::atomic<Watched>* v)
        : atomic (v)
    {
    }

    Value read() const { return atomic != nullptr ? atomic->load (std::memory_order_acquire) : *plain; }

    const Watched* plain = nullptr;
    const std::atomic<Watched>* atomic = nullptr;
};

template <>
struct ValueWatcherSource<juce::AudioProcessorParameter>
{
    using Value = float;

    ValueWatcherSource (juce::AudioProcessorParameter& p)
        : parameter (&p)
    {
    }

    /** The normalised value (getValue does its own synchronisation). */
    Value read() const { return parameter->getValue(); }

    juce::AudioProcessorParameter* parameter;
};

template <>
struct ValueWatcherSource<juce::String>
{
    using Value = juce::String;

    ValueWatcherSource (const juce::String* s)
        : text (s)
    {
    }

    /** A reference-counted copy: no allocation. Strings are written on the message thread only. */
    Value read() const { return *text; }

    const juce::String* text;
};

/** Polls one value on every tick of the shared 10 ms timer and runs onChange
    when the value differs from the one seen at the last tick. The forms:
    ValueWatcher<juce::AudioProcessorParameter> (normalised parameter value),
    ValueWatcher<int> and ValueWatcher<bool> (plain or std::atomic values) and
    ValueWatcher<juce::String> (made with makeStringWatcher).

    A change and back again between two ticks is not seen. The watched value
    must outlive the watcher; once the watcher is destroyed onChange is never
    called again. onChange may destroy other watchers (not its own). Message
    thread only; not copyable or movable (the timer holds its address).
*/
template <typename Watched>
class ValueWatcher
{
public:
    using Source = ValueWatcherSource<Watched>;
    using Value = typename Source::Value;

    /** Starts with the current value as the last one seen; does not call onChange. */
    ValueWatcher (Source watchedValue, std::function<void()> onChangeFunction)
        : watched (watchedValue)
        , onChange (std::move (onChangeFunction))
    {
        Zel::Events::SharedTimer::addCallback (tick, [this] { poll(); });
        lastValue = watched.read();
    }

    /** One poll, as the shared timer runs it. */
    void poll()
    {
        auto value = watched.read();

        // Ordered equality: a NaN parameter value counts as a change on every tick.
        if (value == lastValue)
            return;

        lastValue = std::move (value);
        onChange(); // may destroy this watcher: nothing after it
    }

    const Value& getLastValue() const noexcept { return lastValue; }

private:
    Source watched;
    std::function<void()> onChange;
    Value lastValue {};
    Zel::Events::ScopedCallback tick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueWatcher)
};

/** Makes a string watcher on watched that runs onChange once at once (so an
    editor shows the current text) and on every later change, then replaces the
    watcher that holder held. Returns the new watcher.
*/
inline ValueWatcher<juce::String>* makeStringWatcher (std::unique_ptr<ValueWatcher<juce::String>>& holder,
                                                      const juce::String* watched,
                                                      std::function<void()> onChange)
{
    auto watcher = std::make_unique<ValueWatcher<juce::String>> (watched, onChange);
    onChange();
    holder = std::move (watcher);
    return holder.get();
}

#pragma once

#include "common/Snapshot.h"
#include "toolkit/ToolkitTestHelpers.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>
#include <mutex>
#include <vector>

namespace EditorTest
{

using ToolkitTest::dispatchPendingMessages;
using ToolkitTest::tick;

/** A mouse event on component at a point of its own, as JUCE would deliver it. */
inline juce::MouseEvent mouseAt (juce::Component& component,
                                 juce::Point<float> at,
                                 juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 std::optional<juce::Point<float>> downAt = {},
                                 juce::Time time = juce::Time::getCurrentTime())
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, time,
                             downAt.value_or (at), time, 1, downAt.has_value());
}

/** What one parameter heard: values and gestures, each with whether it came on
    the message thread. Safe to fill from any thread.
*/
class ParameterRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    enum class Kind
    {
        value,
        begin,
        end
    };

    struct Event
    {
        Kind kind;
        float value = 0.0f;
        bool onMessageThread = false;
    };

    explicit ParameterRecorder (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }

    ~ParameterRecorder() override { parameter.removeListener (this); }

    std::vector<Event> getEvents() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return events;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.clear();
    }

    int count (Kind kind) const
    {
        int n = 0;

        for (auto& e : getEvents())
            n += e.kind == kind ? 1 : 0;

        return n;
    }

    /** The values heard, as the parameter's own denormalised numbers. */
    std::vector<int> intValues() const
    {
        std::vector<int> values;
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (&parameter);

        for (auto& e : getEvents())
            if (e.kind == Kind::value)
                values.push_back (juce::roundToInt (ranged != nullptr ? ranged->convertFrom0to1 (e.value) : e.value));

        return values;
    }

private:
    void parameterValueChanged (int, float newValue) override { add ({ Kind::value, newValue, isMessageThread() }); }

    void parameterGestureChanged (int, bool starting) override
    {
        add ({ starting ? Kind::begin : Kind::end, 0.0f, isMessageThread() });
    }

    static bool isMessageThread() { return juce::MessageManager::existsAndIsCurrentThread(); }

    void add (Event e)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.push_back (e);
    }

    juce::AudioProcessorParameter& parameter;
    mutable std::mutex mutex;
    std::vector<Event> events;
};

/** The component painted over a background colour, at a scale (as the editor
    shows it on a larger window).
*/
inline juce::Image snapshot (juce::Component& component, juce::Colour background, float scale = 1.0f)
{
    auto image = component.createComponentSnapshot (component.getLocalBounds(), true, scale);
    juce::Image result (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    juce::Graphics g (result);
    g.fillAll (background);
    g.drawImageAt (image, 0, 0);
    return result;
}

/** A component shown on the desktop, so that mouse input can be fed through
    its peer exactly as the system would deliver it (mouse listeners included).
*/
class DesktopWindow
{
public:
    explicit DesktopWindow (juce::Component& content, juce::Point<int> at = { 40, 40 })
        : top (content)
    {
        top.setTopLeftPosition (at);
        top.addToDesktop (0);
        top.setVisible (true);
    }

    ~DesktopWindow()
    {
        juce::ModifierKeys::currentModifiers = {};
        top.removeFromDesktop();
    }

    /** Mouse input at p (the content's coordinates) with these buttons and keys held; none: a move or release. */
    void send (juce::Point<float> p, juce::ModifierKeys mods)
    {
        if (auto* peer = top.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    (time += 50));
    }

    void press (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        send (p, mods);
    }

    void release (juce::Point<float> p, juce::ModifierKeys keys = {}) { send (p, keys.withoutMouseButtons()); }

    void click (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        press (p, mods);
        release (p, mods);
    }

    /** The centre of a component inside the content, in the content's coordinates. */
    juce::Point<float> centreOf (juce::Component& c) const
    {
        return top.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }

private:
    juce::Component& top;
    juce::int64 time = juce::Time::currentTimeMillis();
};

} // namespace EditorTest

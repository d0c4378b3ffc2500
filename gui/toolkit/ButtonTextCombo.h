#pragma once

#include "AnimatedToggleButton.h"
#include "CustomisedLabel.h"
#include "FractionalLayout.h"
#include "ValueWatcher.h"

#include <atomic>
#include <functional>

namespace jux
{

/** A settings row: a caption on the left and an AnimatedToggleButton on the
    right, bound to a flag that lives elsewhere (in the processor state). The
    flag is the truth: the switch follows it within one shared-timer tick when
    something else changes it, and a click writes it and then runs onChange.
    Flag is bool (ButtonTextCombo) or std::atomic<bool> (ButtonTextComboSpecial).
    The flag must outlive the row. Message thread only.
*/
template <typename Flag>
class ButtonTextComboBase : public juce::Component
{
public:
    ButtonTextComboBase (juce::String captionText, Flag* flag, std::function<void()> onChangeFunction)
        : value (flag)
        , caption (captionText, juce::Justification::centredLeft)
        , onChange (std::move (onChangeFunction))
        , watcher (flag, [this] { toggle.setToggleState (read(), juce::dontSendNotification); })
    {
        setName (captionText);

        toggle.onClick = [this] {
            write (toggle.getToggleState());
            onChange();
        };

        addAndMakeVisible (caption);
        addAndMakeVisible (toggle);
        toggle.setToggleState (read(), juce::dontSendNotification);
    }

    ~ButtonTextComboBase() override = default;

    void resized() override
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        setFractionalBounds (caption, { w * 0.06329114f, h * 0.125f, w * 0.6962025f, h * 0.75f });
        setFractionalBounds (toggle, { w * 0.8037975f, h * 0.35f, w * 0.14810127f, h * 0.3f });
    }

    CustomisedLabel& getCaption() noexcept { return caption; }
    AnimatedToggleButton& getToggle() noexcept { return toggle; }

private:
    bool read() const { return static_cast<bool> (*value); }
    void write (bool state) { *value = state; } // an atomic store for the atomic flag

    Flag* value;
    CustomisedLabel caption;
    AnimatedToggleButton toggle;
    std::function<void()> onChange;
    ValueWatcher<bool> watcher; // last member: unsubscribed before anything else goes

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonTextComboBase)
};

/** The settings row bound to a plain bool flag. */
class ButtonTextCombo : public ButtonTextComboBase<bool>
{
public:
    ButtonTextCombo (juce::String caption, bool* value, std::function<void()> onChange);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonTextCombo)
};

} // namespace jux

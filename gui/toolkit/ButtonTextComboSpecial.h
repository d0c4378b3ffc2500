#pragma once

#include "ButtonTextCombo.h"

namespace jux
{

/** The settings row bound to a std::atomic<bool> that the audio thread
    reads; clicks write it with an atomic store.
*/
class ButtonTextComboSpecial : public ButtonTextComboBase<std::atomic<bool>>
{
public:
    ButtonTextComboSpecial (juce::String caption, std::atomic<bool>* value, std::function<void()> onChange);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonTextComboSpecial)
};

} // namespace jux

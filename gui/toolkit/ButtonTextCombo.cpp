/*
 * Explicitly instantiates the settings-row template for both flag types and defines the
 * constructor of the row bound to a plain bool.
 */
#include "ButtonTextCombo.h"

namespace jux
{

template class ButtonTextComboBase<bool>;
template class ButtonTextComboBase<std::atomic<bool>>;

ButtonTextCombo::ButtonTextCombo (juce::String caption, bool* value, std::function<void()> onChange)
    : ButtonTextComboBase<bool> (std::move (caption), value, std::move (onChange))
{
}

} // namespace jux

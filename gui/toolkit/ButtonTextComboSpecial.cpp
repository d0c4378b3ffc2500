/*
 * Defines the atomic-flag row's constructor, which passes every argument unchanged to the
 * std::atomic<bool> form of the row template.
 */
#include "ButtonTextComboSpecial.h"

namespace jux
{

ButtonTextComboSpecial::ButtonTextComboSpecial (juce::String caption, std::atomic<bool>* value,
                                                std::function<void()> onChange)
    : ButtonTextComboBase<std::atomic<bool>> (std::move (caption), value, std::move (onChange))
{
}

} // namespace jux

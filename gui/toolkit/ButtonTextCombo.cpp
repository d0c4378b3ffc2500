#include "ButtonTextCombo.h"

#include "FontManager.h"

namespace jux
{

template <typename Flag>
juce::Font ButtonTextComboBase<Flag>::getCaptionFont()
{
    return Fonts::fromResource (Zel::Resources::get ("Roboto-Regular.ttf", "BinaryData"), 15.0f);
}

template class ButtonTextComboBase<bool>;
template class ButtonTextComboBase<std::atomic<bool>>;

ButtonTextCombo::ButtonTextCombo (juce::String caption, bool* value, std::function<void()> onChange)
    : ButtonTextComboBase<bool> (std::move (caption), value, std::move (onChange))
{
}

} // namespace jux

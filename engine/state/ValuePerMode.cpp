/*
 * Keeps one flag per play mode in three atomics indexed by mode minus 1, reading the current mode
 * from the held mode parameter. Toggles notify through onChange, and loads notify through the
 * listener list.
 */
#include "engine/state/ValuePerMode.h"

ValuePerMode::ValuePerMode (juce::String keyPrefix,
                            Zel::Audio::ParamHolder<ModeBoxParameter>& modeHolder,
                            std::function<void()> changeFunction)
    : prefix (std::move (keyPrefix))
    , modeSource (&modeHolder)
    , onChange (changeFunction ? std::move (changeFunction) : [] {})
{
    values[0].store (false);
    values[1].store (true);
    values[2].store (true);
}

ValuePerMode::~ValuePerMode()
{
    listeners.detachAll();
}

bool ValuePerMode::get (int mode) const noexcept
{
    if (mode < 1 || mode > 3)
        return false;

    return values[(size_t) (mode - 1)].load();
}

int ValuePerMode::currentMode() const noexcept
{
    auto* parameter = modeSource->getParameter();
    // Without a parameter, mode 1 is assumed.
    return parameter != nullptr ? parameter->getCurrentValue() : 1;
}

bool ValuePerMode::getForCurrentMode() const noexcept
{
    return get (currentMode());
}

void ValuePerMode::toggleForCurrentMode()
{
    const auto mode = currentMode();

    if (mode < 1 || mode > 3)
        return;

    auto& value = values[(size_t) (mode - 1)];
    value.exchange (! value.load());
    onChange();
}

void ValuePerMode::reflect (Zel::Reflector& r)
{
    // The copies are prefilled with the current values, so a key the reflector does not set keeps
    // its value when loading.
    bool loaded[3] = { values[0].load(), values[1].load(), values[2].load() };

    for (int i = 0; i < 3; ++i)
        Zel::reflect (r, prefix + juce::String (i + 1), loaded[i]);

    if (! r.isLoading())
        return;

    for (size_t i = 0; i < 3; ++i)
        values[i].exchange (loaded[i]);

    if (juce::MessageManager::existsAndIsCurrentThread())
        listeners.callAll();
}

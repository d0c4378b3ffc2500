#pragma once

#include <optional>

/** What sounds the chords. The values are the numbers that saved states and
    sound preset files carry under "hostType".
*/
enum class HostType
{
    silence = 1,
    internalSynth = 2,
    hostedPlugin = 3
};

/** The number written for a host type. */
constexpr int toSavedNumber (HostType type) noexcept
{
    return static_cast<int> (type);
}

/** The host type a saved number stands for; nothing for a number outside 1..3. */
constexpr std::optional<HostType> hostTypeFromSavedNumber (int number) noexcept
{
    switch (number)
    {
        case 1: return HostType::silence;
        case 2: return HostType::internalSynth;
        case 3: return HostType::hostedPlugin;
        default: return std::nullopt;
    }
}

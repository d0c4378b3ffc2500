#include "engine/playing/HeldTriggers.h"

#include <algorithm>

namespace
{
constexpr std::size_t numKeys = 128;
}

HeldTriggers::HeldTriggers()
{
    pressed.reserve (numKeys);
    logged.reserve (numKeys);
}

void HeldTriggers::press (int trigger)
{
    // A re-sent note-on of a held key must not grow the list past its reserve.
    if (! contains (trigger))
        pressed.push_back (trigger);
}

void HeldTriggers::release (int trigger)
{
    pressed.erase (std::remove (pressed.begin(), pressed.end(), trigger), pressed.end());
}

bool HeldTriggers::contains (int trigger) const noexcept
{
    return std::find (pressed.begin(), pressed.end(), trigger) != pressed.end();
}

bool HeldTriggers::takeLogChange()
{
    if (logged == pressed)
        return false;

    logged.assign (pressed.begin(), pressed.end());
    return true;
}

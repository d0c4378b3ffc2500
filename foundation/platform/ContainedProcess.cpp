/*
 * Appends child output up to maxOutputBytes, flagging any excess.
 */
#include "ContainedProcess.h"

namespace Zel::Platform
{

void ContainedProcess::append (const void* data, size_t size)
{
    // The jmin keeps this unsigned subtraction from wrapping.
    const auto room = maxOutputBytes - juce::jmin (maxOutputBytes, output.getSize());

    if (size > room)
        overflowed = true;

    output.append (data, juce::jmin (size, room));
}

} // namespace Zel::Platform

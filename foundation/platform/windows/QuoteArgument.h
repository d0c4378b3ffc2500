#pragma once

#include <juce_core/juce_core.h>

namespace Zel::Platform
{
/** One argument quoted so that the started program's command-line parser
    (CommandLineToArgvW, the C runtime's) gives it back unchanged, whatever
    spaces, quotes or backslashes it holds.
*/
juce::String quoteArgument (const juce::String& argument);
} // namespace Zel::Platform

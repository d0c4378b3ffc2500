#pragma once

#include <juce_core/juce_core.h>

namespace Zel::Platform
{

/** True for a fixed "https://host..." or "mailto:..." link made only of plain
    URL characters (no quotes, "$", ";", backslashes, spaces or anything
    non-ASCII), so that no handler down the line can read more into it.
    Shared by both systems' openLinkOrFolder.
*/
bool isFixedLink (const juce::String& link);

} // namespace Zel::Platform

#pragma once

#include <juce_core/juce_core.h>

namespace Zel::Serializing
{

/** Decodes JUCE's MemoryBlock base64 form ("size.chars") from outside (a saved
    state, the clipboard), checked before anything is allocated: a plain decimal
    size within maxBytes, exactly as many characters as that size needs, all
    from the encoding's alphabet. JUCE's own decoder allocates whatever size the
    text claims, a negative one included. False (dest cleared) for anything else.
*/
bool decodeBase64Block (const juce::String& text, juce::MemoryBlock& dest, size_t maxBytes);

/** Plain decimal digits only (no sign, blanks or fraction), at most maxDigits of them. */
bool isPlainDecimal (const juce::String& text, int maxDigits);

} // namespace Zel::Serializing

#include "Base64Block.h"

namespace Zel::Serializing
{

namespace
{
    // JUCE's MemoryBlock encoding alphabet (not RFC 4648's).
    const char* const base64Alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

    // Enough for any size a block may claim; longer size texts are refused unread.
    constexpr int maxSizeDigits = 12;
}

bool isPlainDecimal (const juce::String& text, int maxDigits)
{
    return text.isNotEmpty() && text.length() <= maxDigits && text.containsOnly ("0123456789");
}

bool decodeBase64Block (const juce::String& text, juce::MemoryBlock& dest, size_t maxBytes)
{
    dest.reset();

    const auto dot = text.indexOfChar ('.');

    if (dot <= 0)
        return false;

    const auto sizeText = text.substring (0, dot);

    if (! isPlainDecimal (sizeText, maxSizeDigits))
        return false;

    const auto size = (juce::uint64) sizeText.getLargeIntValue();

    if (size > (juce::uint64) maxBytes)
        return false;

    // The encoder writes exactly ceil (size * 8 / 6) characters.
    const auto chars = text.substring (dot + 1);

    if ((juce::uint64) chars.length() != (size * 8 + 5) / 6)
        return false;

    if (! chars.containsOnly (base64Alphabet))
        return false;

    if (! dest.fromBase64Encoding (text) || dest.getSize() != (size_t) size)
    {
        dest.reset();
        return false;
    }

    return true;
}

} // namespace Zel::Serializing

#include "SavedSound.h"
#include "foundation/platform/Platform.h"

namespace
{
const char* const base64Alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

bool isPlainDecimal (const juce::String& text, int maxDigits)
{
    return text.isNotEmpty() && text.length() <= maxDigits && text.containsOnly ("0123456789");
}
}

SavedSound::SavedSound()
{
    links.fill (noLink);
}

SavedSound SavedSound::read (Zel::Reflector& r)
{
    jassert (r.isLoading());

    SavedSound s;

    auto text = [&r] (const char* name) {
        const auto v = r.getProperty (name);
        return Zel::Detail::hasValue (v) ? v.toString() : juce::String();
    };

    s.identifierString = text ("identifierString");
    s.pluginFileOrIdentifier = text ("pluginFileOrIdentifier");

    const auto type = r.getProperty ("hostType");

    if (Zel::Detail::hasValue (type))
        s.hostType = hostTypeFromSavedNumber (parseLinkIndex (type));

    s.pluginState = text ("pluginState");

    if (auto forwarding = r.getChild ("forwardingParameters"))
    {
        s.hasForwardingParameters = true;

        for (int slot = 0; slot < numLinkSlots; ++slot)
            s.links[(size_t) slot] = parseLinkIndex (forwarding->getProperty ("index_" + juce::String (slot)));
    }

    return s;
}

bool SavedSound::isUsable() const
{
    return identifierString.isNotEmpty() && hostType.has_value();
}

int SavedSound::linkFor (int slot, int parameterCount) const
{
    if (slot < 0 || slot >= numLinkSlots)
        return noLink;

    const auto index = links[(size_t) slot];
    return (index >= 0 && index < parameterCount) ? index : noLink;
}

bool SavedSound::decodePluginState (juce::MemoryBlock& dest) const
{
    return decodeBase64Block (pluginState, dest);
}

int SavedSound::parseLinkIndex (const juce::var& value)
{
    if (value.isInt() || value.isInt64())
    {
        const auto v = (juce::int64) value;
        return (v >= 0 && v <= std::numeric_limits<int>::max()) ? (int) v : noLink;
    }

    if (! value.isString())
        return noLink;

    // "12" only: no sign, blanks, fractions or trailing text, and no overflow.
    const auto text = value.toString();

    if (! isPlainDecimal (text, 10))
        return noLink;

    const auto v = text.getLargeIntValue();
    return v <= std::numeric_limits<int>::max() ? (int) v : noLink;
}

bool SavedSound::decodeBase64Block (const juce::String& text, juce::MemoryBlock& dest, size_t maxBytes)
{
    dest.reset();

    const auto dot = text.indexOfChar ('.');

    if (dot <= 0)
        return false;

    const auto sizeText = text.substring (0, dot);

    if (! isPlainDecimal (sizeText, 12))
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

bool SavedSound::isLoadablePluginFile (const juce::String& path, const juce::String& formatName)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;

    return Zel::Platform::isPluginFileOfFormat (juce::File (path), formatName);
}

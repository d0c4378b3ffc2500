/*
 * Reads and writes the host manager's keys of one saved sound through a Reflector, and checks them
 * on the way in. read always builds a new SavedSound, turns absent or malformed text into empty
 * values and parses every link index with parseLinkIndex, while write puts back the same keys,
 * leaving out unlinked slots. linkFor and isLoadablePluginFile are the checks applied before a
 * saved link or plug-in path is used.
 */
#include "SavedSound.h"
#include "foundation/platform/Platform.h"
#include "foundation/serializing/Base64Block.h"

using Zel::Serializing::isPlainDecimal;

SavedSound::SavedSound()
{
    // Every slot starts unlinked, so a slot missing from the saved element stays noLink.
    links.fill (noLink);
}

SavedSound SavedSound::read (Zel::Reflector& r)
{
    jassert (r.isLoading());

    SavedSound s;

    // An absent property gives an empty string rather than the text of a void var.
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
        // Set even when every index is malformed, so write recreates the element.
        s.hasForwardingParameters = true;

        for (int slot = 0; slot < numLinkSlots; ++slot)
            s.links[(size_t) slot] = parseLinkIndex (forwarding->getProperty ("index_" + juce::String (slot)));
    }

    return s;
}

void SavedSound::write (Zel::Reflector& r) const
{
    jassert (! r.isLoading());

    r.setProperty ("identifierString", identifierString);
    r.setProperty ("pluginFileOrIdentifier", pluginFileOrIdentifier);

    if (hostType.has_value())
        r.setProperty ("hostType", toSavedNumber (*hostType));

    // Only linked slots are written; read turns the missing ones back into noLink.
    if (hasForwardingParameters)
        if (auto forwarding = r.getChild ("forwardingParameters"))
            for (int slot = 0; slot < numLinkSlots; ++slot)
                if (links[(size_t) slot] != noLink)
                    forwarding->setProperty ("index_" + juce::String (slot), juce::String (links[(size_t) slot]));

    r.setProperty ("pluginState", pluginState);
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
    // With parameterCount 10, an index of 9 is kept and 10 gives noLink.
    return (index >= 0 && index < parameterCount) ? index : noLink;
}

bool SavedSound::decodePluginState (juce::MemoryBlock& dest) const
{
    return Zel::Serializing::decodeBase64Block (pluginState, dest, maxPluginStateBytes);
}

int SavedSound::parseLinkIndex (const juce::var& value)
{
    if (value.isInt() || value.isInt64())
    {
        const auto v = (juce::int64) value;
        // A 64-bit value such as 3000000000 gives noLink instead of wrapping into an int.
        return (v >= 0 && v <= std::numeric_limits<int>::max()) ? (int) v : noLink;
    }

    if (! value.isString())
        return noLink;

    // "12" only: no sign, blanks, fractions or trailing text, and no overflow.
    const auto text = value.toString();

    if (! isPlainDecimal (text, 10))
        return noLink;

    const auto v = text.getLargeIntValue();
    // Read as 64 bits, so a value beyond int range is refused here rather than wrapped.
    return v <= std::numeric_limits<int>::max() ? (int) v : noLink;
}

bool SavedSound::isLoadablePluginFile (const juce::String& path, const juce::String& formatName)
{
    // Empty and relative paths are refused before the file system is asked.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;

    return Zel::Platform::isPluginFileOfFormat (juce::File (path), formatName);
}

#pragma once

#include "HostType.h"
#include "foundation/serializing/Reflector.h"

#include <array>

/** The host manager's part of one loaded sound ("identifierString",
    "pluginFileOrIdentifier", "hostType", "pluginState" and the
    "forwardingParameters" links), read and checked in one go.

    Every load reads into a new object, so nothing of an earlier load can leak
    into the next one, and the scan question keeps the very object it was asked
    with: a save that happens while the question is open cannot change what is
    restored after the answer.
*/
struct SavedSound
{
    static constexpr int numLinkSlots = 32;
    static constexpr int noLink = -1;

    /** A hosted instrument's state larger than this is refused (64 MiB). */
    static constexpr size_t maxPluginStateBytes = (size_t) 64 * 1024 * 1024;

    /** Reads the keys of the element r stands on. Missing or malformed values
        give the empty defaults below; nothing else is touched.
    */
    static SavedSound read (Zel::Reflector& r);

    /** Writes the keys as read, to the element r stands on. */
    void write (Zel::Reflector& r) const;

    /** True when the saved sound names an instrument and a known host type. */
    bool isUsable() const;

    /** The hosted parameter that the slot links to, or noLink for an absent,
        malformed or out-of-range index (at or beyond parameterCount).
    */
    int linkFor (int slot, int parameterCount) const;

    /** Decodes pluginState into dest; false (dest cleared) for absent,
        malformed or oversized text.
    */
    bool decodePluginState (juce::MemoryBlock& dest) const;

    //==============================================================================
    /** A link index as saved: decimal text of a non-negative int with nothing
        else around it (or an int value); noLink for anything else.
    */
    static int parseLinkIndex (const juce::var& value);

    /** True when path is an absolute path to something that exists and that the
        format itself would load: a ".so" file for "VST" (".dll" on Windows), a
        ".vst3" bundle folder for "VST3" (on Windows also a ".vst3" file).
        Nothing else is ever loaded in-process from a saved state.
    */
    static bool isLoadablePluginFile (const juce::String& path, const juce::String& formatName);

    //==============================================================================
    juce::String identifierString;
    juce::String pluginFileOrIdentifier;
    std::optional<HostType> hostType; ///< empty when absent or not a saved host type
    juce::String pluginState;         ///< the saved base64 text; empty when absent
    bool hasForwardingParameters = false;
    std::array<int, numLinkSlots> links; ///< parsed per slot; noLink when absent or malformed

    SavedSound();
};

/*
 * Reads and writes the plug-in's own state block through each format's host-side wrapper, and
 * edits the saved XML inside it. getOwnState and setOwnState unwrap and wrap the block: the VST2
 * chunk as it is, or base64 text in the "IComponent" child of JUCE's "VST3PluginState" XML.
 * stateXml and stateBlock turn a block into JUCE's binary XML and back, and the setSaved helpers
 * edit that tree in place. The plug-in may answer or apply state later on its message thread, so
 * waitForOwnState and setOwnStateAndWait poll through waitUntil. restoreEditedState chains these
 * steps: read, edit, write, wait.
 */
#include "OwnStateAccess.h"
#include "common/MessagePump.h"

#include <cstring>

juce::MemoryBlock findOwnStateIn (const juce::MemoryBlock& hostBlock)
{
    // The copy serves VST2 chunks, which are scanned as they are.
    juce::MemoryBlock data (hostBlock);

    // JUCE's VST3 host keeps the component's state as base64 inside its own XML block.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostBlock.getData(), (int) hostBlock.getSize()))
    {
        // Binary XML means a VST3 state. Without an "IComponent" child nothing is left to scan, so
        // the result is empty.
        data.reset();

        if (auto* component = xml->getChildByName ("IComponent"))
            data.fromBase64Encoding (component->getAllSubText().trim());
    }

    const char magic[] = { 'V', 'C', '2', '!' };

    // A match needs 8 bytes from it, room for the magic and the length. The result runs from the
    // first match to the end, so any trailer is kept, unlike in getOwnState.
    for (size_t i = 0; i + 8 <= data.getSize(); ++i)
        if (std::memcmp (static_cast<const char*> (data.getData()) + i, magic, 4) == 0)
            return juce::MemoryBlock (static_cast<const char*> (data.getData()) + i, data.getSize() - i);

    return {};
}

namespace
{
constexpr juce::uint32 ownMagic = 0x21324356;

// The processor's block: magic, length, text, zero. Anything after it (the
// VST3 wrapper's private data) is not the processor's.
juce::MemoryBlock cutToOwnBlock (const juce::MemoryBlock& data)
{
    // Data that does not start with the processor's header is returned unchanged.
    if (data.getSize() < 8 || juce::ByteOrder::littleEndianInt (data.getData()) != ownMagic)
        return data;

    const auto length = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data.getData(), 4));
    // A length of 100 keeps 8 + 100 + 1 = 109 bytes. A length beyond the data is capped at its
    // size.
    return juce::MemoryBlock (data.getData(), juce::jmin (data.getSize(), 8 + length + 1));
}
}

juce::MemoryBlock getOwnState (PluginKind kind, juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock result;

    if (isVst2 (kind))
    {
        // The VST2 chunk is returned whole, without cutToOwnBlock.
        juce::VSTPluginFormat::getChunkData (&plugin, result, false);
        return result;
    }

    juce::MemoryBlock wrapped;
    plugin.getStateInformation (wrapped);

    // A failed step gives an empty block, which stateXml turns into null. The steps are: not XML,
    // no "IComponent", or bad base64.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (wrapped.getData(), (int) wrapped.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            if (result.fromBase64Encoding (component->getAllSubText()))
                return cutToOwnBlock (result);

    return {};
}

void setOwnState (PluginKind kind, juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block)
{
    if (isVst2 (kind))
    {
        juce::VSTPluginFormat::setChunkData (&plugin, block.getData(), (int) block.getSize(), false);
        return;
    }

    // Builds the same wrapper that getOwnState unwraps, with no trailer.
    juce::XmlElement wrapper ("VST3PluginState");
    wrapper.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());

    juce::MemoryBlock wrapped;
    juce::AudioProcessor::copyXmlToBinary (wrapper, wrapped);
    plugin.setStateInformation (wrapped.getData(), (int) wrapped.getSize());
}

std::unique_ptr<juce::XmlElement> stateXml (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::MemoryBlock stateBlock (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

juce::StringArray childNames (const juce::XmlElement& xml)
{
    juce::StringArray names;

    for (auto* child : xml.getChildIterator())
        names.add (child->getTagName());

    return names;
}

void setSavedChord (juce::XmlElement& state, int slot, int triggerNote, const juce::Array<int>& notes)
{
    auto* preset = state.getChildByName ("VeltroChordsPreset");
    auto* list = preset != nullptr ? preset->getChildByName ("ChordNoteList") : nullptr;
    // slot is an index among ChordNoteList's children. If any level is missing, the call does
    // nothing.
    auto* chordNotes = list != nullptr ? list->getChildElement (slot) : nullptr;

    if (chordNotes == nullptr)
        return;

    chordNotes->setAttribute ("triggerNote", triggerNote);
    // Every earlier chord is replaced with a single one, whose "notes" children follow the order
    // of notes.
    chordNotes->deleteAllChildElementsWithTagName ("chord");

    auto* chord = chordNotes->createNewChildElement ("chord");

    for (auto n : notes)
        chord->createNewChildElement ("notes")->setAttribute ("number", n);
}

void setSavedParameter (juce::XmlElement& state, const juce::String& name, const juce::String& value)
{
    // Every entry with that Name is set. If none is found, the state stays as it is.
    if (auto* params = state.getChildByName ("Params"))
        for (auto* p : params->getChildIterator())
            if (p->getStringAttribute ("Name") == name)
                p->setAttribute ("Value", value);
}

void setSavedSwitch (juce::XmlElement& state, const juce::String& name, int mode, bool on)
{
    if (auto* values = state.getChildByName (name))
        values->setAttribute (name + juce::String (mode), on ? 1 : 0);
}

bool waitUntil (const std::function<bool()>& done)
{
    return MessagePump::runUntil (done, 5000);
}

std::unique_ptr<juce::XmlElement> waitForOwnState (PluginKind kind, juce::AudioPluginInstance& plugin)
{
    std::unique_ptr<juce::XmlElement> xml;
    // Polls until a read parses. On timeout, xml holds the last failed read, which is null.
    waitUntil ([&] { return (xml = stateXml (getOwnState (kind, plugin))) != nullptr; });
    return xml;
}

std::unique_ptr<juce::XmlElement> setOwnStateAndWait (PluginKind kind, juce::AudioPluginInstance& plugin,
                                                      const juce::MemoryBlock& block)
{
    const auto before = getOwnState (kind, plugin);
    setOwnState (kind, plugin, block);

    juce::MemoryBlock after;
    // If block equals the state already held, the readback never differs, so this waits out the
    // limit and returns the unchanged state. On any timeout the last read is returned.
    waitUntil ([&] { after = getOwnState (kind, plugin); return after != before; });
    return stateXml (after);
}

std::unique_ptr<juce::XmlElement> restoreEditedState (PluginKind kind, juce::AudioPluginInstance& plugin,
                                                      const std::function<void (juce::XmlElement&)>& edit)
{
    auto xml = waitForOwnState (kind, plugin);

    if (xml == nullptr)
        return nullptr;

    // edit changes only this copy; nothing reaches the plug-in until setOwnStateAndWait.
    edit (*xml);
    return setOwnStateAndWait (kind, plugin, stateBlock (*xml));
}

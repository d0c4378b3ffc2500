#pragma once

#include "PluginLoader.h"

#include <functional>

/** The plug-in's own state block as its processor writes it, reached through
    each format's host-side wrapper: the VST2 chunk, or the VST3 component state
    inside JUCE's "VST3PluginState" XML (the JUCE wrapper's trailer cut off).
*/
juce::MemoryBlock getOwnState (PluginKind kind, juce::AudioPluginInstance& plugin);

/** Our own state block (it starts with the magic "VC2!") inside what a host saved
    from either format: a VST2 chunk, or JUCE's VST3 XML with the component state
    in base64. Empty when there is none.
*/
juce::MemoryBlock findOwnStateIn (const juce::MemoryBlock& hostBlock);

/** Hands a block to the plug-in's own setStateInformation through the format's wrapper. */
void setOwnState (PluginKind kind, juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block);

/** The XML of a state block, or null when it is not one. */
std::unique_ptr<juce::XmlElement> stateXml (const juce::MemoryBlock& block);

/** A state block of the plug-in's own form (JUCE's binary XML) for the XML. */
juce::MemoryBlock stateBlock (const juce::XmlElement& xml);

/** The names of an element's children, in order. */
juce::StringArray childNames (const juce::XmlElement& xml);

/** Sets the notes of one chord slot in a saved "VeltroChordsState" tree. */
void setSavedChord (juce::XmlElement& state, int slot, int triggerNote, const juce::Array<int>& notes);

/** Sets the "Value" of the saved parameter with that "Name". */
void setSavedParameter (juce::XmlElement& state, const juce::String& name, const juce::String& value);

/** Sets one mode's value of a per-mode switch ("noReturnBend" or "noLastBend",
    mode 1 to 3) in a saved "VeltroChordsState" tree.
*/
void setSavedSwitch (juce::XmlElement& state, const juce::String& name, int mode, bool on);

/** Lets the plug-ins' own message threads and this thread's queue run (a
    built plug-in on Linux answers state calls from a host thread with its
    message-thread copy, and applies a set state later on its message thread)
    until done() holds or timeoutMs (the hang limit unless given) have
    passed. Returns done().
*/
bool waitUntil (const std::function<bool()>& done, int timeoutMs = hangLimitMs);

/** Waits until the plug-in's own state, as the host reads it, is a state block. */
std::unique_ptr<juce::XmlElement> waitForOwnState (PluginKind kind, juce::AudioPluginInstance& plugin);

/** Sets the block and waits until the state the host reads back differs from before. */
std::unique_ptr<juce::XmlElement> setOwnStateAndWait (PluginKind kind, juce::AudioPluginInstance& plugin,
                                                      const juce::MemoryBlock& block);

/** Reads the plug-in's own state, lets edit change it, restores it and waits
    until the plug-in holds it. Returns the state the host reads back, null
    when there was none to edit or it did not take.
*/
std::unique_ptr<juce::XmlElement> restoreEditedState (PluginKind kind, juce::AudioPluginInstance& plugin,
                                                      const std::function<void (juce::XmlElement&)>& edit);

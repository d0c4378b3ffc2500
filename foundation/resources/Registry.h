#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>

namespace Zel::Resources
{

/** One embedded resource: its file name, its size in bytes and the address of
    its bytes (null for none). The bytes live in the plug-in file's read-only
    data and stay valid until the file is unloaded.
*/
struct Entry
{
    juce::String name;
    int size = 0;
    const void* data = nullptr;
};

/** Answers the data of an identifier and sets size, or null with size 0. */
using Provider = std::function<const char*(const char* identifier, int& size)>;

/** A row of the table of embedded resources: the file name that views look up
    and the identifier under which a provider knows the data.
*/
struct TableRow
{
    const char* fileName;
    const char* identifier;
};

/** The embedded resources every provider is asked for, in table order. */
const std::vector<TableRow>& getResourceTable();

/** Process-wide map from a provider name ("BinaryData") to the provider's
    resources by file name (case-sensitive).

    No lock: it is filled during static initialisation and read afterwards on
    the message thread only, since a lookup of an unknown name inserts an entry.
*/
class Registry
{
public:
    Registry() = default;

    /** The entry of name under provider. A provider or name that is not
        registered is inserted empty, and that empty entry is returned:
        callers test data or size before use.
    */
    Entry get (const juce::String& name, const juce::String& provider);

    /** Asks the provider for every resource of the table and stores what it answers. */
    void addProvider (const juce::String& providerName, const Provider& provider);

private:
    std::map<juce::String, std::map<juce::String, Entry>> providers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Registry)
};

/** The one registry, created on first use (the load-time registration of
    "BinaryData") and destroyed when the plug-in file is unloaded.
*/
Registry& getRegistry();

/** getRegistry().get (name, provider): the form the views call. */
Entry get (const juce::String& name, const juce::String& provider);

} // namespace Zel::Resources

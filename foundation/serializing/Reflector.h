#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <optional>
#include <vector>

namespace Zel
{

struct ReflectorBase
{
    virtual ~ReflectorBase() = default;
};

/** One two-way serialisation interface over a value tree: the same sequence of
    calls either fills a tree (saving) or reads one back (loading). Child
    reflectors are owned by the caller and live while their child is reflected.
*/
struct Reflector : public ReflectorBase
{
    ~Reflector() override = default;

    virtual bool isLoading() const = 0;
    virtual std::unique_ptr<Reflector> getChild (const juce::String& name) = 0;
    virtual std::unique_ptr<Reflector> getChildAt (int index) = 0;
    virtual std::unique_ptr<Reflector> arrayElement (const juce::String& name) = 0;
    virtual void setProperty (const juce::String& name, const juce::var& value) = 0;
    virtual juce::var getProperty (const juce::String& name) = 0;
    virtual juce::String getChildName (int index) = 0;
    virtual int getNumChildren() = 0;
};

namespace Serializing
{

    /** Builds a new tree whose type is the given name. */
    struct TreeSaver : public Reflector
    {
        explicit TreeSaver (const juce::String& rootType);

        bool isLoading() const override { return false; }
        std::unique_ptr<Reflector> getChild (const juce::String& name) override;
        std::unique_ptr<Reflector> getChildAt (int) override { return nullptr; }
        std::unique_ptr<Reflector> arrayElement (const juce::String& name) override { return getChild (name); }
        void setProperty (const juce::String& name, const juce::var& value) override;
        juce::var getProperty (const juce::String&) override { return {}; }
        juce::String getChildName (int) override { return {}; }
        int getNumChildren() override { return 0; }

        juce::ValueTree tree;
    };

    /** Reads a tree in place (a ValueTree shares its data with the one given). */
    struct TreeLoader : public Reflector
    {
        explicit TreeLoader (juce::ValueTree source);

        bool isLoading() const override { return true; }
        std::unique_ptr<Reflector> getChild (const juce::String& name) override;
        std::unique_ptr<Reflector> getChildAt (int index) override;
        std::unique_ptr<Reflector> arrayElement (const juce::String& name) override { return getChild (name); }
        void setProperty (const juce::String&, const juce::var&) override {}
        juce::var getProperty (const juce::String& name) override;
        juce::String getChildName (int index) override;
        int getNumChildren() override;

        juce::ValueTree tree;
    };

    //==============================================================================
    /** The host's state block: JUCE's binary XML form (magic 0x21324356, length,
        UTF-8 XML on one line, terminating zero).
    */
    void writeTreeToBinary (const juce::ValueTree& tree, juce::MemoryBlock& destData);

    /** An invalid tree for any block that fails the reader's checks or is not XML. */
    juce::ValueTree readTreeFromBinary (const void* data, int sizeInBytes);

    /** Bytes of text from outside turned into a String, or nothing when they are
        not strict UTF-8 (overlong forms, surrogates and bytes beyond U+10FFFF
        included: JUCE's string code miscounts those and writes past its buffers).
        The text ends at the first zero byte.
    */
    std::optional<juce::String> stringFromUntrustedUtf8 (const char* data, size_t size);

    /** Parses XML text that came from outside (a file, a host block, the clipboard).
        Text with a processing instruction after the XML declaration is refused:
        JUCE's parser loops for ever on one that is followed by text inside an element.
    */
    std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

    /** Preset file form: default XML text format ("\r\n" line ends, indented). */
    bool writeTreeToFile (const juce::ValueTree& tree, const juce::File& file);

    /** An invalid tree for a missing, unreadable or malformed file. */
    juce::ValueTree readTreeFromFile (const juce::File& file);

    /** Writes XML in the preset file form and then puts it in place of file in
        one step. The text is first written beside it under a name ending in
        ".partial", which no preset list reads, so a folder scan running
        meanwhile never lists or renames a half-written file. False on failure.
    */
    bool writeXmlToFile (const juce::XmlElement& xml, const juce::File& file);

} // namespace Serializing

//==============================================================================
namespace Detail
{
    inline bool hasValue (const juce::var& v) { return ! v.isVoid() && ! v.isUndefined(); }
}

void reflect (Reflector& r, const juce::String& name, int& value);
void reflect (Reflector& r, const juce::String& name, bool& value);
void reflect (Reflector& r, const juce::String& name, juce::String& value);

/** Written for information only; loading reads nothing into it. */
void reflect (Reflector& r, const juce::String& name, const juce::String& value);

/** A parameter saved as its display text (at most 50 characters) and loaded
    through its own text parser.
*/
void reflect (Reflector& r, const juce::String& name, juce::AudioProcessorParameter& parameter);

void reflectValue (Reflector& r, double& value);
void reflectValue (Reflector& r, bool& value);
void reflectValue (Reflector& r, int& value);

void reflectText (Reflector& r, juce::String& text);

void reflectValueChild (Reflector& r, const juce::String& name, bool& value);

/** The array form. Saving writes one element per item; loading resizes the
    vector to the number of children, but never beyond maxItems, so no file or
    host block can make it allocate without bound. Element types are not
    compared on load: the position decides. T needs reflect (Reflector&).
*/
template <typename T>
void reflectArray (Reflector& r, const juce::String& name, std::vector<T>& items, int maxItems)
{
    if (! r.isLoading())
    {
        for (auto& item : items)
            if (auto child = r.arrayElement (name))
                item.reflect (*child);

        return;
    }

    const auto n = juce::jlimit (0, juce::jmax (0, maxItems), r.getNumChildren());
    items.resize ((size_t) n);

    for (int i = 0; i < n && i < r.getNumChildren(); ++i)
        if (auto child = r.getChildAt (i))
            items[(size_t) i].reflect (*child);
}

} // namespace Zel

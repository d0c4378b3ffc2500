/*
 * Implements the two tree reflectors and the readers and writers for the host state block and
 * preset files. TreeSaver builds a new ValueTree and appends a child tree for every child it is
 * asked for; TreeLoader only looks children up, and returns null or an invalid tree where nothing
 * is found. Outside bytes pass through stringFromUntrustedUtf8 and then parseUntrustedXml before
 * JUCE parses them, and each step returns empty on failure. The free reflect functions write a
 * property when saving. When loading, they change the target only if the property is present, so a
 * missing one leaves its current value in place.
 */
#include "Reflector.h"

#include <limits>

namespace Zel
{
namespace Serializing
{

    TreeSaver::TreeSaver (const juce::String& rootType)
        : tree (juce::Identifier (rootType))
    {
    }

    std::unique_ptr<Reflector> TreeSaver::getChild (const juce::String& name)
    {
        // Every call appends a new child, even under a name already used. Repeated arrayElement
        // calls therefore give successive siblings, which reflectArray later reads back by
        // position.
        auto child = std::make_unique<TreeSaver> (name);
        // The child's ValueTree shares its data with the one appended here, so properties set
        // through the returned reflector land inside this tree.
        tree.appendChild (child->tree, nullptr);
        return child;
    }

    void TreeSaver::setProperty (const juce::String& name, const juce::var& value)
    {
        tree.setProperty (juce::Identifier (name), value, nullptr);
    }

    //==============================================================================
    TreeLoader::TreeLoader (juce::ValueTree source)
        : tree (std::move (source))
    {
    }

    std::unique_ptr<Reflector> TreeLoader::getChild (const juce::String& name)
    {
        // An invalid tree or an empty name gives null, so a caller's "if (auto child = ...)" skips
        // that whole section.
        if (! tree.isValid() || name.isEmpty())
            return nullptr;

        // With duplicate names, only the first matching child is ever read by name.
        auto child = tree.getChildWithName (juce::Identifier (name));

        if (! child.isValid())
            return nullptr;

        return std::make_unique<TreeLoader> (child);
    }

    std::unique_ptr<Reflector> TreeLoader::getChildAt (int index)
    {
        // Out of range gives an invalid tree, from which nothing is read.
        return std::make_unique<TreeLoader> (tree.getChild (index));
    }

    juce::var TreeLoader::getProperty (const juce::String& name)
    {
        // A void var counts as absent for Detail::hasValue, so the caller's value stays as it was.
        if (! tree.isValid() || name.isEmpty())
            return {};

        return tree.getProperty (juce::Identifier (name));
    }

    juce::String TreeLoader::getChildName (int index)
    {
        auto child = tree.getChild (index);
        // An out-of-range index gives an empty name rather than the type of an invalid tree.
        return child.isValid() ? child.getType().toString() : juce::String();
    }

    int TreeLoader::getNumChildren()
    {
        return tree.isValid() ? tree.getNumChildren() : 0;
    }

    //==============================================================================
    void writeTreeToBinary (const juce::ValueTree& tree, juce::MemoryBlock& destData)
    {
        // createXml gives null for an invalid tree, and destData is then left untouched.
        if (auto xml = tree.createXml())
            juce::AudioProcessor::copyXmlToBinary (*xml, destData);
    }

    juce::ValueTree readTreeFromBinary (const void* data, int sizeInBytes)
    {
        // The first 8 bytes are the magic and the length field, so a block needs at least one text
        // byte after them.
        if (data == nullptr || sizeInBytes <= 8)
            return {};

        // JUCE converts and parses the text without checking that it is UTF-8, and
        // steps over malformed sequences past the end of the block; refuse those first.
        const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        // The smaller of the stated length and the bytes actually present is used. For example, a
        // 20-byte block that claims 100 gives 12. A negative claim gives at most zero and is
        // refused below.
        const auto textLength = juce::jmin (sizeInBytes - 8, declaredLength);
        auto* text = static_cast<const char*> (data) + 8;

        if (textLength <= 0 || juce::ByteOrder::littleEndianInt (data) != 0x21324356)
            return {};

        if (auto checked = stringFromUntrustedUtf8 (text, (size_t) textLength))
            if (auto xml = parseUntrustedXml (*checked))
                return juce::ValueTree::fromXml (*xml);

        return {};
    }

    std::optional<juce::String> stringFromUntrustedUtf8 (const char* data, size_t size)
    {
        if (data == nullptr)
            return std::nullopt;

        auto* bytes = reinterpret_cast<const unsigned char*> (data);
        size_t i = 0;

        // Scanning stops at the first zero byte or at size, whichever comes first. Only the bytes
        // before that point are converted.
        while (i < size && bytes[i] != 0)
        {
            const auto lead = bytes[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            size_t extra = 0;
            // The first continuation byte gets its own range per lead byte. For example, E0 needs
            // A0..BF, which refuses overlong forms such as E0 80 80. ED is capped at 9F, which
            // refuses surrogates, and F4 is capped at 8F, which refuses anything past U+10FFFF.
            unsigned char low = 0x80, high = 0xbf; // allowed range of the first continuation byte

            if (lead >= 0xc2 && lead <= 0xdf)
            {
                extra = 1;
            }
            else if (lead == 0xe0)
            {
                extra = 2;
                low = 0xa0;
            }
            else if (lead >= 0xe1 && lead <= 0xec)
            {
                extra = 2;
            }
            else if (lead == 0xed)
            {
                extra = 2;
                high = 0x9f;
            }
            else if (lead >= 0xee && lead <= 0xef)
            {
                extra = 2;
            }
            else if (lead == 0xf0)
            {
                extra = 3;
                low = 0x90;
            }
            else if (lead >= 0xf1 && lead <= 0xf3)
            {
                extra = 3;
            }
            else if (lead == 0xf4)
            {
                extra = 3;
                high = 0x8f;
            }
            else
            {
                // Bare continuation bytes, C0, C1 and F5..FF all end here.
                return std::nullopt;
            }

            // The sequence's last byte, at i + extra, must lie inside the buffer. For example,
            // with size 3, i = 1 and lead E2, 3 >= 3 is refused.
            if (i + extra >= size)
                return std::nullopt;

            if (bytes[i + 1] < low || bytes[i + 1] > high)
                return std::nullopt;

            // A zero byte inside a sequence fails this test (below 0x80), so it is refused rather
            // than taken as the end.
            for (size_t k = 2; k <= extra; ++k)
                if (bytes[i + k] < 0x80 || bytes[i + k] > 0xbf)
                    return std::nullopt;

            i += extra + 1;
        }

        // Only bytes already checked are converted, up to the terminator or the end.
        return juce::String::fromUTF8 (data, (int) i);
    }

    namespace
    {
        // JUCE's parser steps past the end of the text after a hexadecimal
        // character reference that the text ends in ("&#x4"); only complete ones pass.
        bool hexReferencesAreComplete (const juce::String& text)
        {
            for (auto p = text.getCharPointer(); ! p.isEmpty();)
            {
                if (*p == '&' && p[1] == '#' && (p[2] == 'x' || p[2] == 'X'))
                {
                    p += 3;
                    int digits = 0;

                    // Counting stops at the ninth digit, so an overlong run cannot go unnoticed.
                    while (juce::CharacterFunctions::getHexDigitValue (*p) >= 0 && digits <= 8)
                    {
                        ++p;
                        ++digits;
                    }

                    // "&#x41;" passes. "&#x;", "&#x4" at the end and a nine-digit reference all
                    // return false.
                    if (*p != ';' || digits == 0 || digits > 8)
                        return false;
                }
                else
                {
                    ++p;
                }
            }

            return true;
        }
    }

    std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
    {
        const auto start = text.trimStart();
        // The XML declaration's own "<?...?>" is stepped over first, so that only later processing
        // instructions are caught.
        const auto body = start.startsWith ("<?xml") ? start.fromFirstOccurrenceOf ("?>", false, false) : start;

        // The hex check runs on the whole text and the "<?" check on what follows the declaration.
        // Either failure gives null before JUCE parses anything.
        if (body.contains ("<?") || ! hexReferencesAreComplete (text))
            return {};

        return juce::parseXML (text);
    }

    bool writeTreeToFile (const juce::ValueTree& tree, const juce::File& file)
    {
        if (auto xml = tree.createXml())
            return writeXmlToFile (*xml, file);

        return false;
    }

    bool writeXmlToFile (const juce::XmlElement& xml, const juce::File& file)
    {
        // An empty path cannot name a target, so it is refused before any file is made.
        if (file.getFullPathName().isEmpty())
            return false;

        // JUCE's own temporary file would keep the target's extension, so a
        // preset scan could list it, rename it and so make the save fail.
        const auto partial = file.getSiblingFile (file.getFileNameWithoutExtension() + "_" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()) + ".partial");
        juce::TemporaryFile temporary (file, partial);

        {
            // The stream lives in its own block, so the partial file is closed before it is moved
            // over the target.
            juce::FileOutputStream out (temporary.getFile());

            if (! out.openedOk())
                return false;

            xml.writeTo (out, juce::XmlElement::TextFormat());
            // Flushing first makes a failed write show up in the status checked next, rather than
            // only after the stream closes.
            out.flush();

            if (out.getStatus().failed())
                return false;
        }

        // On every earlier failure, the TemporaryFile destructor removes the partial file and the
        // target stays untouched.
        return temporary.overwriteTargetFileWithTemporary();
    }

    juce::ValueTree readTreeFromFile (const juce::File& file)
    {
        if (! file.existsAsFile())
            return {};

        juce::MemoryBlock data;

        // Empty files are refused, and so are files whose size would not fit the int length that
        // the UTF-8 check converts to.
        if (! file.loadFileAsData (data) || data.getSize() == 0 || data.getSize() > (size_t) std::numeric_limits<int>::max())
            return {};

        // JUCE's parser and strings read past malformed UTF-8; such files are refused first.
        if (auto checked = stringFromUntrustedUtf8 (static_cast<const char*> (data.getData()), data.getSize()))
            if (auto xml = parseUntrustedXml (*checked))
                return juce::ValueTree::fromXml (*xml);

        return {};
    }

} // namespace Serializing

//==============================================================================
void reflect (Reflector& r, const juce::String& name, int& value)
{
    // Each reflect overload below follows the same pattern. Saving writes the current value, and
    // loading assigns only a present property, so older files without it keep the default.
    if (! r.isLoading())
    {
        r.setProperty (name, juce::var (value));
        return;
    }

    auto v = r.getProperty (name);

    if (Detail::hasValue (v))
        value = (int) v;
}

void reflect (Reflector& r, const juce::String& name, bool& value)
{
    if (! r.isLoading())
    {
        r.setProperty (name, juce::var (value));
        return;
    }

    auto v = r.getProperty (name);

    if (Detail::hasValue (v))
        value = (bool) v;
}

void reflect (Reflector& r, const juce::String& name, juce::String& value)
{
    if (! r.isLoading())
    {
        r.setProperty (name, juce::var (value));
        return;
    }

    auto v = r.getProperty (name);

    if (Detail::hasValue (v))
        value = v.toString();
}

void reflect (Reflector& r, const juce::String& name, const juce::String& value)
{
    // Loading does nothing at all here, so the value passed in is never overwritten.
    if (! r.isLoading())
        r.setProperty (name, juce::var (value));
}

void reflect (Reflector& r, const juce::String& name, juce::AudioProcessorParameter& parameter)
{
    if (! r.isLoading())
    {
        // The display text is stored rather than the normalised value, and loading turns it back
        // through getValueForText.
        r.setProperty (name, juce::var (parameter.getText (parameter.getValue(), 50)));
        return;
    }

    auto v = r.getProperty (name);

    if (Detail::hasValue (v))
    {
        const auto normalised = parameter.getValueForText (v.toString());
        // setValue does not notify by itself. The next call tells the parameter's listeners about
        // the loaded value.
        parameter.setValue (normalised);
        parameter.sendValueChangedMessageToListeners (normalised);
    }
}

// Doubles are handled here directly, under the fixed property name "value".
void reflectValue (Reflector& r, double& value)
{
    if (! r.isLoading())
    {
        r.setProperty ("value", juce::var (value));
        return;
    }

    auto v = r.getProperty ("value");

    if (Detail::hasValue (v))
        value = (double) v;
}

// The bool and int forms reuse reflect under the same fixed name "value", and reflectText uses
// "text".
void reflectValue (Reflector& r, bool& value) { reflect (r, "value", value); }
void reflectValue (Reflector& r, int& value) { reflect (r, "value", value); }

void reflectText (Reflector& r, juce::String& text) { reflect (r, "text", text); }

void reflectValueChild (Reflector& r, const juce::String& name, bool& value)
{
    // When loading and the child is missing, value stays as it was. When saving, the child is
    // always created.
    if (auto child = r.getChild (name))
        reflectValue (*child, value);
}

} // namespace Zel

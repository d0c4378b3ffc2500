/*
 * Reads and writes preset files and keeps preset folders usable. Writing reflects a Base into a
 * tree and saves it under the given root type. Reading goes through readPresetXml, which caps the
 * size and checks the UTF-8 before parsing, then builds a tree and reflects it back into a Base.
 * The name helpers reduce a name to one path component and check it. The folder helpers move files
 * aside without replacing anything, and restore owner write access without following links.
 */
#include "PresetFiles.h"
#include "Base.h"
#include "../platform/Platform.h"
#include "../serializing/Reflector.h"

namespace Zel::Presets
{

namespace
{
    // A sound preset carries a hosted plug-in's whole state; anything beyond
    // this is not a preset and is not loaded into memory.
    constexpr juce::int64 maxPresetFileBytes = 64 * 1024 * 1024;
}

bool writeFile (Base& preset, const juce::File& file, const juce::String& rootType)
{
    // An empty path names no file, so nothing is reflected or written.
    if (file.getFullPathName().isEmpty())
        return false;

    Serializing::TreeSaver saver (rootType);
    preset.reflect (saver, true);

    // An absent file is created first, together with any missing parent folders, before the tree
    // is written.
    if (! file.existsAsFile())
        file.create();

    return Serializing::writeTreeToFile (saver.tree, file);
}

std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return {};

    // The size is checked before reading and again after, because the file can grow between the
    // two checks.
    if (file.getSize() > maxPresetFileBytes)
        return {};

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data) || data.getSize() > (size_t) maxPresetFileBytes)
        return {};

    // JUCE's parser steps over multi-byte sequences without looking for the
    // end of the text, so malformed UTF-8 would make it read past the buffer.
    if (auto checked = Serializing::stringFromUntrustedUtf8 (static_cast<const char*> (data.getData()), data.getSize()))
        return Serializing::parseUntrustedXml (*checked);

    return {};
}

juce::ValueTree readPresetTree (const juce::File& file)
{
    // Any failure in readPresetXml gives the default, invalid tree, which readFile then refuses.
    if (auto xml = readPresetXml (file))
        return juce::ValueTree::fromXml (*xml);

    return {};
}

bool readFile (Base& preset, const juce::File& file)
{
    auto tree = readPresetTree (file);

    if (! tree.isValid())
        return false;

    Serializing::TreeLoader loader (tree);
    // With a loading reflector, reflect returns the load's result, so a version below the minimum
    // gives false.
    return preset.reflect (loader, true);
}

bool setInfoNameFromFileName (const juce::File& file)
{
    auto xml = readPresetXml (file);

    // Only a root tagged Tree, in any letter case, is rewritten.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("Tree"))
        return false;

    auto* info = xml->getChildByName ("Info");

    if (info == nullptr)
        return false;

    info->setAttribute ("name", file.getFileNameWithoutExtension());
    return Serializing::writeXmlToFile (*xml, file);
}

juce::String makeSafeFileName (const juce::String& name)
{
    juce::String result;

    for (auto c : name)
    {
        // Separators and control characters are dropped rather than replaced, so a/b becomes ab.
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            continue;

        result += juce::String::charToString (c);
    }

    // Each pass removes pairs of dots from left to right: a.....b becomes a.b, which keeps its
    // single dot.
    while (result.contains (".."))
        result = result.replace ("..", "");

    // Leading dots are removed after the pairs, so .hidden becomes hidden.
    while (result.startsWithChar ('.'))
        result = result.substring (1);

    return result;
}

juce::File getSafeChild (const juce::File& folder, const juce::String& name)
{
    // A name that makeSafeFileName would change is refused, not altered, so the caller never gets
    // a file under a name it did not ask for.
    if (folder.getFullPathName().isEmpty() || name.isEmpty() || name != makeSafeFileName (name))
        return {};

    const auto child = folder.getChildFile (name);

    // The name is also refused when getChildFile does not place it directly under folder.
    if (child.getParentDirectory() != folder)
        return {};

    return child;
}

bool moveFileWithoutReplacing (const juce::File& source, const juce::File& target)
{
    if (! source.exists() || target.getFullPathName().isEmpty())
        return false;

    // Checking first leaves an existing target in place; moveFileTo would replace it.
    if (target.exists())
        return false;

    return source.moveFileTo (target);
}

bool ensurePresetFolder (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty())
        return false;

    if (folder.isDirectory())
        return true;

    // A file standing in the way is moved to a sibling name. If that move fails, the final
    // isDirectory check gives false.
    if (folder.exists())
        moveFileWithoutReplacing (folder, folder.getNonexistentSibling (true));

    return folder.createDirectory().wasOk() && folder.isDirectory();
}

namespace
{
    void restoreWriteAccessIn (const juce::File& folder, int depthLeft)
    {
        if (depthLeft <= 0)
            return;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto& file = entry.getFile();

            // A link is neither changed nor entered, so the walk stays below root.
            if (Platform::isLinkEntry (file))
                continue;

            Platform::makeWritableByOwner (file);

            // Each level down uses up one of depthLeft, and the walk stops at 0: maxDepth 32
            // reaches 32 levels below root.
            if (file.isDirectory())
                restoreWriteAccessIn (file, depthLeft - 1);
        }
    }
}

void restoreWriteAccessBelow (const juce::File& root, int maxDepth)
{
    // A relative path, a link, or a root that is not a directory leaves everything unchanged.
    if (! juce::File::isAbsolutePath (root.getFullPathName()) || Platform::isLinkEntry (root) || ! root.isDirectory())
        return;

    Platform::makeWritableByOwner (root);
    restoreWriteAccessIn (root, maxDepth);
}

} // namespace Zel::Presets

/*
 * Builds a preset menu of sound presets grouped per known synthesiser, and loads the preset picked
 * from it. refresh resets the counters and walks the known-plug-in list. For each listed plug-in,
 * addSynth makes a factory tree and a user tree over a folder named after it. All trees get the
 * same keyCounter and selectedKey by address, so keys keep rising from one synthesiser to the
 * next. Each sub-menu ends with an init entry keyed from initKeyCounter; getByKey searches every
 * synthesiser's trees, and selectByKey loads the found preset into the bound sound preset.
 */
#include "engine/sound/SoundPresetList.h"
#include "engine/presets/PresetListing.h"
#include "foundation/presets/PresetFiles.h"

namespace
{
// A relative or empty path gives the default File, which callers treat as no folder.
juce::File folderOrNone (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// The first entry with a matching key wins; an unknown key gives the default File, the same as a
// relative path.
juce::File folderFor (const Zel::Presets::FolderList& folders, const juce::String& key)
{
    for (auto& entry : folders)
        if (entry.first == key)
            return folderOrNone (entry.second);

    return {};
}
}

SoundPresetList::SoundPresetList (VC::SoundPreset& currentPreset, CustomKnownPluginList& knownPluginList)
    : preset (&currentPreset)
    , knownPlugins (&knownPluginList)
{
}

juce::String SoundPresetList::getFolderNameFor (const juce::PluginDescription& description)
{
    return Zel::Presets::makeSafeFileName (description.name + " (" + description.pluginFormatName + ")");
}

bool SoundPresetList::isListed (const juce::PluginDescription& description)
{
    // A name that makeSafeFileName reduces to nothing has no folder, so the plug-in gets no
    // sub-menu.
    if (getFolderNameFor (description).isEmpty())
        return false;

    // For these formats the identifier is a file path; a plug-in whose file has moved or is gone
    // is left out, while other formats are listed on their name alone.
    if (description.pluginFormatName == "VST3" || description.pluginFormatName == "VST")
        return juce::File::isAbsolutePath (description.fileOrIdentifier) && juce::File (description.fileOrIdentifier).exists();

    return true;
}

void SoundPresetList::refresh (std::function<bool()> shouldStop)
{
    // A null shouldStop never asks to stop.
    auto stopRequested = [&shouldStop] { return shouldStop != nullptr && shouldStop(); };

    selectedKey = -4;
    synths.clear();
    menu.clear();
    keyCounter = 0;
    initKeyCounter = firstInitKey;

    // Read once here so that each addSynth can match its synthesiser's suffix against the plug-in
    // now hosted.
    currentIdentifier = preset->hostManager->getIdentifierString();

    const auto types = knownPlugins->getTypes();

    for (auto& type : types)
    {
        // Stopping here leaves the menu with only the synthesisers added so far.
        if (stopRequested())
            break;

        if (! isListed (type))
        {
            // The init keys stay equal to 2000000000 plus the index in the known-plug-in list.
            ++initKeyCounter;
            continue;
        }

        addSynth (type, getFolderNameFor (type), shouldStop);
    }
}

void SoundPresetList::addSynth (const MPEPluginDescription& description, const juce::String& folderName,
                                const std::function<bool()>& shouldStop)
{
    const auto folders = preset->getFolders();
    const auto suffix = getPluginDescSuffix (description.uniqueId);
    const auto product = preset->state.getInfo().product;
    const auto company = preset->state.getInfo().company;

    SynthPresetFolder entry;
    entry.presetState = &preset->state;
    entry.description = description;
    // The loader accepts a file only if its "hostManager" identifier ends with this synthesiser's
    // suffix and its company and product equal the current preset's; otherwise it gives null.
    entry.loader = [suffix, product, company] (juce::File file) -> std::unique_ptr<Zel::Presets::Description> {
        std::unique_ptr<juce::XmlElement> xml;
        auto d = PresetListing::readInfoOfTree (file, &xml);

        if (d == nullptr)
            return nullptr;

        auto* manager = xml->getChildByName ("hostManager");

        if (manager == nullptr || ! manager->getStringAttribute ("identifierString").endsWithIgnoreCase (suffix))
            return nullptr;

        if (d->info.company != company || d->info.product != product)
            return nullptr;

        return d;
    };

    // Both trees add their sub-menus to scratch; the loop below flattens them, so factory and user
    // presets sit side by side in one sub-menu.
    Zel::Presets::Menu scratch;

    for (auto* key : { "Factory", "User" })
    {
        if (shouldStop != nullptr && shouldStop())
            break;

        const auto folder = Zel::Presets::getSafeChild (folderFor (folders, key), folderName);

        // The default File, meaning no base folder, is not created.
        if (folder != juce::File() && ! folder.isDirectory())
            folder.createDirectory();

        entry.trees.emplace_back (&preset->state, folder, &keyCounter, &selectedKey, &scratch, entry.loader, shouldStop);
    }

    for (auto& sub : scratch.items)
        for (auto& item : sub.subMenu)
            entry.menu.items.push_back (item);

    // Post-increment: with known plug-ins [A unlisted, B listed], A raises the counter to
    // 2000000001, B gets 2000000001 and the counter becomes 2000000002.
    const auto initKey = initKeyCounter++;
    entry.initKey = initKey;
    entry.menu.addItem (initKey, description.name + " - Init");

    // The init entry is selected only when the current preset is an init preset of the plug-in now
    // hosted.
    if (preset->isInitPreset() && currentIdentifier.endsWithIgnoreCase (suffix))
        selectedKey = initKey;

    menu.addSubMenu (folderName, entry.menu);
    synths.push_back (std::move (entry));
}

const MPEPluginDescription* SoundPresetList::getInitDescription (int key) const
{
    for (auto& synth : synths)
        if (synth.initKey == key)
            return &synth.description;

    return nullptr;
}

Zel::Presets::Description SoundPresetList::getByKey (int key) const
{
    for (auto& synth : synths)
    {
        // A default file means the key is not in this synthesiser's trees, so the search goes on;
        // no match anywhere gives an empty description.
        auto d = PresetListing::findByKey (synth.trees, key);

        if (d.file != juce::File())
            return d;
    }

    return {};
}

bool SoundPresetList::selectByKey (int key)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    // Init keys have no preset file; getInitDescription maps them to a plug-in instead.
    if (key >= firstInitKey)
        return false;

    if (! PresetListing::loadInto (*preset, getByKey (key)))
        return false;

    // selectedKey changes only after a successful load.
    selectedKey = key;
    return true;
}

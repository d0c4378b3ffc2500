/*
 * Tests the sound preset and the list that builds its menu from the host manager's known plug-ins,
 * all inside temporary preset roots. Each test registers instruments through the fixture, calls
 * refresh to rebuild the menu, then checks the submenus, item IDs and folders that result. Init
 * entries take keys of 2000000000 plus the instrument's index in the known-plug-in list. Preset
 * files take small keys counted from 1, tracked in keyCounter. selectByKey and getInitDescription
 * resolve those keys back to a file or an instrument.
 */
#include "engine/sound/SoundPresetList.h"
#include "foundation/PresetTestKit.h"
#include "hosting/HostManagerRig.h"

using PresetTestKit::menuTexts;
using PresetTestKit::TempRoots;

namespace
{
/** The sound preset and one of its lists over the host manager rig, in temporary preset roots. */
struct SoundRig : public TempRoots
{
    // The preset wraps the rig's host manager, and the list is built over that preset and the
    // manager's known plug-ins; the constructor body runs after rig is built, so both exist by
    // then.
    SoundRig()
    {
        preset = std::make_unique<VC::SoundPreset> (*rig.manager);
        list = std::make_unique<SoundPresetList> (*preset, rig.manager->getKnownPlugins());
    }

    // Releases the list before the preset it was built over, and both before the rig member is
    // destroyed.
    ~SoundRig() override
    {
        list.reset();
        preset.reset();
    }

    /** A known VST3 "instrument" whose bundle folder exists (or not). */
    MPEPluginDescription addSynth (const juce::String& name, int uid, bool fileExists = true)
    {
        MPEPluginDescription d;
        d.name = name;
        d.pluginFormatName = "VST3";
        d.uniqueId = uid;
        d.isInstrument = true;
        d.doesSupportMPE = true;
        // The bundle path lies under the temporary base folder; with fileExists false it is never
        // created, and refresh then skips this instrument.
        const auto bundle = base.getChildFile ("plugins").getChildFile (name + ".vst3");

        if (fileExists)
            bundle.createDirectory();

        d.fileOrIdentifier = bundle.getFullPathName();
        // The entry goes into the same known-plug-in list the fixture handed to the list, so the
        // next refresh sees it.
        rig.manager->getKnownPlugins().addType (d);
        return d;
    }

    juce::File userFolderOf (const MPEPluginDescription& d) const
    {
        // Uses the same per-instrument folder name that refresh creates, so tests can check or
        // fill that folder.
        return userRoot.getChildFile ("Presets/Sound/User").getChildFile (SoundPresetList::getFolderNameFor (d));
    }

    juce::File factoryFolderOf (const MPEPluginDescription& d) const
    {
        return factoryRoot.getChildFile ("Presets/Sound/Factory").getChildFile (SoundPresetList::getFolderNameFor (d));
    }

    /** A sound preset file for the instrument, as the sound menu would save it (internal synth, type 2). */
    static juce::File writeSoundPreset (const juce::File& file, const juce::String& name, const MPEPluginDescription& d)
    {
        // A root with an Info child, whose name is read back on load, and a hostManager child
        // naming the instrument; the stray-file test shows that a file whose hostManager data
        // names another instrument stays out of the submenu even when it sits in this folder.
        juce::XmlElement root ("Tree");
        auto* info = root.createNewChildElement ("Info");
        info->setAttribute ("name", name);
        info->setAttribute ("author", "User");
        info->setAttribute ("product", "Veltro Chords");
        info->setAttribute ("version", "1.4.0");
        info->setAttribute ("company", "Tessaro");
        info->setAttribute ("factory", "0");
        auto* host = root.createNewChildElement ("hostManager");
        host->setAttribute ("identifierString", createIdentifierString (d));
        host->setAttribute ("pluginFileOrIdentifier", d.fileOrIdentifier);
        host->setAttribute ("hostType", 1);
        host->setAttribute ("pluginState", "");
        // writeTo does not make missing folders, so the parent is created first.
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (root.writeTo (file));
        return file;
    }

    HostManagerRig rig;
    std::unique_ptr<VC::SoundPreset> preset;
    std::unique_ptr<SoundPresetList> list;
};

using SoundPresetListTest = SoundRig;
}

TEST_F (SoundPresetListTest, SoundPresetStartsAsInternalSynth)
{
    EXPECT_EQ (preset->state.getName(), "Internal Synth");
    EXPECT_EQ (preset->getFileExtension(), "VCSPreset");
    EXPECT_EQ (preset->state.getFolder ("User"), userRoot.getChildFile ("Presets/Sound/User").getFullPathName());
    // The preset is not an init preset until setInitPreset is called, and selection later depends
    // on that flag.
    EXPECT_FALSE (preset->isInitPreset());
}

TEST_F (SoundPresetListTest, EachSynthGetsASubMenuEndingWithItsInitEntry)
{
    // The known-plug-in list puts each new entry first.
    auto b = addSynth ("Beta", 0x2222);
    // Beta is added first and Alpha second, so Alpha ends up at index 0 and Beta at index 1. Their
    // init keys are therefore 2000000000 and 2000000001, and Alpha comes first in the menu.
    auto a = addSynth ("Alpha", 0x1111);
    list->refresh ([] { return false; });

    ASSERT_EQ (list->menu.getNumItems(), 2);
    EXPECT_EQ (menuTexts (list->menu.items), juce::StringArray ({ "Alpha (VST3)", "Beta (VST3)" }));
    EXPECT_EQ (list->menu.items[0].subMenu.back().text, "Alpha - Init");
    EXPECT_EQ (list->menu.items[0].subMenu.back().itemID, 2000000000);
    EXPECT_EQ (list->menu.items[1].subMenu.back().itemID, 2000000001);
    // The current preset is the internal synth with no init flag, so no menu item matches and the
    // list keeps -4.
    EXPECT_EQ (list->selectedKey, -4);

    // Refreshing creates the folders of each synthesiser.
    EXPECT_TRUE (userFolderOf (a).isDirectory());
    // Refresh makes both folder kinds for each listed instrument; here the test checks one of
    // each.
    EXPECT_TRUE (factoryFolderOf (b).isDirectory());
}

TEST_F (SoundPresetListTest, SynthWithoutItsFileIsSkippedButKeepsItsInitKey)
{
    addSynth ("Gamma", 0x3333);
    auto lost = addSynth ("Beta", 0x2222, false);
    addSynth ("Alpha", 0x1111);
    // The known order is Alpha 0, Beta 1, Gamma 2; Beta's bundle is missing, so the menu holds
    // only Alpha and Gamma.
    list->refresh ([] { return false; });

    ASSERT_EQ (list->menu.getNumItems(), 2);
    EXPECT_EQ (list->menu.items[0].subMenu.back().itemID, 2000000000);
    // Gamma keeps 2000000002 from its known-list index rather than moving up to fill Beta's gap.
    EXPECT_EQ (list->menu.items[1].subMenu.back().itemID, 2000000002);
    // A skipped instrument gets no folders either.
    EXPECT_FALSE (userFolderOf (lost).exists());

    // Init keys lead back to the listed synthesiser, and only to a listed one.
    ASSERT_NE (list->getInitDescription (2000000002), nullptr);
    EXPECT_EQ (list->getInitDescription (2000000002)->name, "Gamma");
    EXPECT_EQ (list->getInitDescription (2000000000)->name, "Alpha");
    // Beta's key lies in the init range, but Beta is not in the menu, so the lookup gives null;
    // key 1 is a preset key, not an init key.
    EXPECT_EQ (list->getInitDescription (2000000001), nullptr);
    EXPECT_EQ (list->getInitDescription (1), nullptr);
}

TEST_F (SoundPresetListTest, PresetsAreListedUnderTheirOwnSynthOnly)
{
    auto b = addSynth ("Beta", 0x2222);
    auto a = addSynth ("Alpha", 0x1111);
    writeSoundPreset (userFolderOf (a).getChildFile ("Warm.VCSPreset"), "Warm", a);
    writeSoundPreset (factoryFolderOf (a).getChildFile ("Bright.VCSPreset"), "Bright", a);
    // The file is filed in Alpha's folder but written for Beta, so neither submenu shows it.
    writeSoundPreset (userFolderOf (a).getChildFile ("Stray.VCSPreset"), "Stray", b); // belongs to Beta
    writeSoundPreset (userFolderOf (b).getChildFile ("Deep.VCSPreset"), "Deep", b);

    list->refresh ([] { return false; });

    EXPECT_EQ (menuTexts (list->menu.items[0].subMenu), juce::StringArray ({ "Bright", "Warm", "Alpha - Init" }));
    EXPECT_EQ (menuTexts (list->menu.items[1].subMenu), juce::StringArray ({ "Deep", "Beta - Init" }));
    // Three files were accepted and numbered 1 to 3; Beta's preset gets key 3, after Alpha's two.
    EXPECT_EQ (list->keyCounter, 3);
    EXPECT_EQ (list->getByKey (3).info.name, "Deep");
}

TEST_F (SoundPresetListTest, InitPresetOfTheCurrentSynthIsSelected)
{
    auto b = addSynth ("Beta", 0x2222);
    addSynth ("Alpha", 0x1111);
    // Beta sits at index 1, so with Beta current and the init flag set, refresh selects
    // 2000000001.
    rig.manager->selectKnownPlugin (createIdentifierString (b));
    preset->setInitPreset (true);

    list->refresh ([] { return false; });
    EXPECT_EQ (list->selectedKey, 2000000001);
}

TEST_F (SoundPresetListTest, SelectByKeyLoadsTheSoundAndMissingKeysChangeNothing)
{
    auto a = addSynth ("Alpha", 0x1111);
    const auto file = writeSoundPreset (userFolderOf (a).getChildFile ("Quiet.VCSPreset"), "Quiet", a);
    list->refresh ([] { return false; });
    ASSERT_EQ (list->keyCounter, 1);
    // The dirty flag shows whether a failed selection touched the preset.
    preset->setDirty (true);

    EXPECT_FALSE (list->selectByKey (7));
    // An unused key and an init key both return false and leave the preset as it was, dirty flag
    // included.
    EXPECT_FALSE (list->selectByKey (2000000000));
    EXPECT_TRUE (preset->state.isDirty());

    // Key 1 is the only preset file. Loading it clears the dirty flag, takes the name from the
    // file's Info element and records the file as current.
    ASSERT_TRUE (list->selectByKey (1));
    EXPECT_EQ (list->selectedKey, 1);
    EXPECT_FALSE (preset->state.isDirty());
    EXPECT_EQ (preset->state.getName(), "Quiet");
    EXPECT_EQ (preset->state.getCurrentFile(), file.getFullPathName());
    EXPECT_EQ (rig.manager->getHostType(), HostType::silence);

    // The file is gone: nothing changes.
    preset->setDirty (true);
    // The menu still holds key 1, but selecting it now fails on the missing file, and the preset
    // stays dirty.
    ASSERT_TRUE (file.deleteFile());
    EXPECT_FALSE (list->selectByKey (1));
    EXPECT_TRUE (preset->state.isDirty());
}

TEST_F (SoundPresetListTest, SynthNamesCannotLeaveThePresetFolder)
{
    MPEPluginDescription d;
    // The name is made of parent-folder steps. The folder that refresh creates keeps only the last
    // part plus the format, so nothing appears outside the user preset folder.
    d.name = "../../../escape";
    d.pluginFormatName = "AU";
    d.fileOrIdentifier = "au-id";
    d.uniqueId = 0x4444;
    d.doesSupportMPE = true;
    rig.manager->getKnownPlugins().addType (d);

    list->refresh ([] { return false; });

    EXPECT_FALSE (base.getChildFile ("escape (AU)").exists());
    EXPECT_TRUE (userRoot.getChildFile ("Presets/Sound/User/escape (AU)").isDirectory());
}

TEST_F (SoundPresetListTest, SoundPresetFileHasNoWindowKeysAndStateKeepsInitFlag)
{
    preset->setInitPreset (true);
    const auto file = userRoot.getChildFile ("Presets/Sound/User/x/Mine.VCSPreset");
    ASSERT_TRUE (preset->saveToFile (file.getFullPathName()));

    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    auto* host = xml->getChildByName ("hostManager");
    ASSERT_NE (host, nullptr);
    // The written file leaves out the plug-in window position, yet reflecting into a tree keeps
    // both that position and the init flag.
    EXPECT_FALSE (host->hasAttribute ("savedPluginWindowPosX"));
    // Info has to be the first child element of the saved file.
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "Info");

    Zel::Serializing::TreeSaver saver ("VeltroChordsSoundPreset");
    ASSERT_TRUE (preset->reflectState (saver));
    EXPECT_TRUE ((bool) saver.tree["isInitPreset"]);
    EXPECT_TRUE (saver.tree.getChildWithName ("hostManager").hasProperty ("savedPluginWindowPosX"));

    preset->setInitPreset (false);
    Zel::Serializing::TreeLoader loader (saver.tree);
    // Loading the reflected tree brings back the init flag that was cleared just before.
    ASSERT_TRUE (preset->reflectState (loader));
    EXPECT_TRUE (preset->isInitPreset());
}

/*
 * Exercises the preset base through CountPreset from the test kit. It covers default info, dirty
 * tracking, saving and loading preset files, the minimum-version gate and the state form kept in
 * host sessions. saveState and loadState both run the same reflect call, with a TreeSaver or a
 * TreeLoader, so the state-form tests go through that path, while the file tests go through
 * saveToFile and loadFromFile. The TempRoots fixture gives separate user and factory roots, and
 * relative names are checked against them. Many tests write broken files and check that a refused
 * load leaves the name, current file, dirty flag and count as they were.
 */
#include "PresetTestKit.h"
#include "foundation/presets/Description.h"
#include "foundation/presets/PresetFiles.h"

using namespace PresetTestKit;
using Zel::Presets::Description;
using Zel::Presets::Info;

namespace
{
// Collects attribute names in their stored order, so comparing them with a StringArray checks both
// which attributes exist and their order.
juce::StringArray attributeNames (const juce::XmlElement& e)
{
    juce::StringArray names;

    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.add (e.getAttributeName (i));

    return names;
}

// Builds the state form by reflecting the preset into a TreeSaver, with the same false flag that
// loadState passes.
juce::ValueTree saveState (CountPreset& preset)
{
    Zel::Serializing::TreeSaver saver ("VeltroChordsPreset");
    preset.reflect (saver, false);
    return saver.tree;
}

// Returns reflect's result, so a refused state, such as one below the minimum version, shows up as
// false.
bool loadState (CountPreset& preset, juce::ValueTree tree)
{
    Zel::Serializing::TreeLoader loader (tree);
    return preset.reflect (loader, false);
}
}

using PresetBaseTest = TempRoots;

TEST_F (PresetBaseTest, NewPresetIsDefaultAndClean)
{
    CountPreset preset;
    const auto info = preset.state.getInfo();

    EXPECT_EQ (info.name, "Default");
    EXPECT_EQ (info.product, "Veltro Chords");
    EXPECT_EQ (info.company, "Tessaro");
    EXPECT_EQ (info.version.toString(), "1.4.0");
    EXPECT_EQ (info.author, "User");
    EXPECT_FALSE (preset.state.isDirty());
    EXPECT_EQ (preset.state.getCurrentFile(), "");
    // A fresh preset already knows its User and Factory folders, and they match the kit's chord
    // folders under the temporary roots.
    EXPECT_EQ (preset.state.getFolder ("User"), userChordFolder().getFullPathName());
    EXPECT_EQ (preset.state.getFolder ("Factory"), factoryChordFolder().getFullPathName());
}

TEST_F (PresetBaseTest, BaseFoldersSitUnderBothRoots)
{
    // A plain Base lists Factory first and then User, each under Presets in its own root, and uses
    // the xml extension.
    Zel::Presets::Base plain;
    const auto folders = plain.getFolders();

    ASSERT_EQ (folders.size(), 2u);
    EXPECT_EQ (folders[0].first, "Factory");
    EXPECT_EQ (folders[0].second, factoryRoot.getChildFile ("Presets/Factory").getFullPathName());
    EXPECT_EQ (folders[1].first, "User");
    EXPECT_EQ (folders[1].second, userRoot.getChildFile ("Presets/User").getFullPathName());
    EXPECT_EQ (plain.getFileExtension(), "xml");
}

TEST_F (PresetBaseTest, SetDirtyCountsOnlyChanges)
{
    CountPreset preset;
    // setDirty returns the previous flag: the first call sees false and the second sees true. The
    // change count rises only on a real change, so it goes to 1 for false to true, stays 1 for the
    // repeated true, and goes to 2 for true to false.
    EXPECT_FALSE (preset.setDirty (true));
    EXPECT_TRUE (preset.setDirty (true));
    EXPECT_EQ (preset.state.getChangeCount(), 1);
    EXPECT_TRUE (preset.setDirty (false));
    EXPECT_EQ (preset.state.getChangeCount(), 2);
}

TEST_F (PresetBaseTest, SaveIntoUserFolderWritesExactFileAndTakesItsName)
{
    CountPreset preset;
    preset.count = 5;
    preset.setDirty (true);
    // The info is marked factory before saving, so the test can show that a save into the user
    // folder clears that flag.
    auto factory = preset.state.getSnapshot();
    factory.info.factory = true;
    preset.state.setSnapshot (factory);

    const auto file = userChordFolder().getChildFile ("My Pad.VCCPreset");
    // Saving into the user folder adopts the file. The name becomes the file name without its
    // extension, the current file is set and the dirty flag is cleared.
    ASSERT_TRUE (preset.saveToFile (file.getFullPathName()));

    EXPECT_EQ (preset.state.getName(), "My Pad");
    EXPECT_EQ (preset.state.getCurrentFile(), file.getFullPathName());
    EXPECT_FALSE (preset.state.isDirty());
    EXPECT_FALSE (preset.state.getInfo().factory);

    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Tree");
    ASSERT_EQ (xml->getNumChildElements(), 2);

    auto* info = xml->getChildElement (0);
    EXPECT_EQ (info->getTagName(), "Info");
    // Files hold exactly these six Info attributes in this order. The dirty and lastSelectedFile
    // properties appear only in the state form.
    EXPECT_EQ (attributeNames (*info), juce::StringArray ({ "name", "author", "product", "version", "company", "factory" }));
    EXPECT_EQ (info->getStringAttribute ("name"), "My Pad");
    EXPECT_EQ (info->getStringAttribute ("version"), "1.4.0");
    EXPECT_EQ (info->getStringAttribute ("factory"), "0");
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "Count");
    EXPECT_EQ (xml->getChildElement (1)->getIntAttribute ("value"), 5);

    // The preset-file text form: XML declaration and Windows line ends.
    const auto text = file.loadFileAsString();
    // The text starts with the XML declaration followed by CR LF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
}

TEST_F (PresetBaseTest, SaveOutsideUserFolderLeavesPresetAsItWas)
{
    CountPreset preset;
    preset.setDirty (true);
    // export under base lies outside both preset roots, so this save counts as an export.
    const auto exported = base.getChildFile ("export/My Pad.VCCPreset");

    ASSERT_TRUE (preset.saveToFile (exported.getFullPathName()));

    // The written copy still takes its name from the file name, but the live preset keeps its own
    // name, its empty current file and its dirty flag.
    EXPECT_EQ (TempRoots::infoNameIn (exported), "My Pad");
    EXPECT_EQ (preset.state.getName(), "Default");
    EXPECT_EQ (preset.state.getCurrentFile(), "");
    EXPECT_TRUE (preset.state.isDirty());
}

TEST_F (PresetBaseTest, FailedWriteIsReportedAndChangesNothing)
{
    CountPreset preset;
    preset.setDirty (true);

    // The parent "folder" is a file, so nothing can be written below it.
    const auto blocker = userChordFolder().getChildFile ("blocker");
    userChordFolder().createDirectory();
    ASSERT_TRUE (blocker.replaceWithText ("x"));

    // A path below a regular file and a relative path both fail, and neither one changes the
    // preset's state.
    EXPECT_FALSE (preset.saveToFile (blocker.getChildFile ("New.VCCPreset").getFullPathName()));
    EXPECT_FALSE (preset.saveToFile ("relative/New.VCCPreset"));
    EXPECT_EQ (preset.state.getName(), "Default");
    EXPECT_EQ (preset.state.getCurrentFile(), "");
    EXPECT_TRUE (preset.state.isDirty());
}

TEST_F (PresetBaseTest, FileLoadHonoursMinimumVersion)
{
    struct Case
    {
        const char* version;
        bool loads;
    };
    // Versions compare by number, not as text: 0.10.0 loads although it sorts before 0.2.2 as a
    // string, while 0.2.1 falls just below the minimum. An empty version is refused.
    const Case cases[] = { { "0.2.1", false }, { "0.2.2", true }, { "0.10.0", true }, { "1.4.0", true }, { "", false } };

    for (auto& c : cases)
    {
        CountPreset preset;
        preset.setDirty (true);
        // A successful load takes count 7 from the written file and leaves the preset clean. A
        // refusal keeps count 0 and the dirty flag.
        const auto file = writePresetFile (userChordFolder().getChildFile ("V.VCCPreset"), "Versioned", c.version);

        EXPECT_EQ (preset.loadFromFile (file.getFullPathName()), c.loads) << c.version;
        EXPECT_EQ (preset.count, c.loads ? 7 : 0) << c.version;
        EXPECT_EQ (preset.state.getName(), c.loads ? "Versioned" : "Default") << c.version;
        EXPECT_EQ (preset.state.isDirty(), ! c.loads) << c.version;
    }
}

TEST_F (PresetBaseTest, MissingOrBrokenFilesLoadNothing)
{
    CountPreset preset;
    preset.setDirty (true);

    const auto broken = userChordFolder().getChildFile ("Broken.VCCPreset");
    broken.getParentDirectory().createDirectory();
    // The XML is cut off, so it cannot be parsed.
    broken.replaceWithText ("<Tree><Info name=");

    const auto nameless = writePresetFile (userChordFolder().getChildFile ("Nameless.VCCPreset"), "");
    const auto noInfo = userChordFolder().getChildFile ("NoInfo.VCCPreset");
    // This file has content but no Info element.
    noInfo.replaceWithText ("<Tree><Count value=\"9\"/></Tree>");

    // A missing file, an unparsable one, one with an empty name and one without Info are all
    // refused.
    for (auto& f : { userChordFolder().getChildFile ("Gone.VCCPreset"), broken, nameless, noInfo })
        EXPECT_FALSE (preset.loadFromFile (f.getFullPathName())) << f.getFileName();

    // readFile on its own also refuses the unparsable file and the file without Info.
    EXPECT_FALSE (Zel::Presets::readFile (preset, broken));
    EXPECT_FALSE (Zel::Presets::readFile (preset, noInfo));

    // An empty path is refused too, and after all these attempts the preset is still untouched.
    EXPECT_FALSE (preset.loadFromFile (""));
    EXPECT_EQ (preset.count, 0);
    EXPECT_EQ (preset.state.getName(), "Default");
    EXPECT_TRUE (preset.state.isDirty());
}

TEST_F (PresetBaseTest, FileSaveStampsCopyButStateSaveStampsLiveInfo)
{
    CountPreset preset;
    const auto file = writePresetFile (userChordFolder().getChildFile ("Old.VCCPreset"), "Old", "0.3.0");
    ASSERT_TRUE (preset.loadFromFile (file.getFullPathName()));
    EXPECT_EQ (preset.state.getInfo().version.toString(), "0.3.0");

    const auto copy = base.getChildFile ("elsewhere/Old.VCCPreset");
    // Saving a copy outside the user folder stamps the current version only on the written file,
    // and the loaded 0.3.0 info stays in memory.
    ASSERT_TRUE (preset.saveToFile (copy.getFullPathName()));
    EXPECT_EQ (Description (copy).info.version.toString(), "1.4.0");
    EXPECT_EQ (preset.state.getInfo().version.toString(), "0.3.0");

    // Unlike a file save, saving the state form overwrites the live info's version with the
    // current one.
    saveState (preset);
    EXPECT_EQ (preset.state.getInfo().version.toString(), "1.4.0");
}

// Product and company match without regard to case, and the version must be at least 0.2.2. A
// different product fails even at the current version.
TEST_F (PresetBaseTest, CompatibilityIgnoresCaseAndChecksVersion)
{
    CountPreset preset;
    Info info;
    info.product = "VELTRO chords";
    info.company = "tessaro";
    info.version = Zel::Version ("0.2.2");
    EXPECT_TRUE (preset.isCompatible (info));

    info.version = Zel::Version ("0.2.1");
    EXPECT_FALSE (preset.isCompatible (info));

    info.version = Zel::Version ("1.4.0");
    info.product = "Other";
    EXPECT_FALSE (preset.isCompatible (info));
}

TEST_F (PresetBaseTest, StateFormCarriesDirtyAndRelativeFile)
{
    CountPreset preset;
    const auto file = writePresetFile (factoryChordFolder().getChildFile ("Sub/Warm.VCCPreset"), "Warm", "1.4.0", true);
    ASSERT_TRUE (preset.loadFromFile (file.getFullPathName()));
    // The current file is given as a full path, and the state form must store it relative to the
    // factory folder.
    preset.state.setCurrentFile (file.getFullPathName());
    preset.setDirty (true);
    preset.count = 3;

    auto tree = saveState (preset);
    auto info = tree.getChildWithName ("Info");
    ASSERT_TRUE (info.isValid());
    // In the state form, dirty and lastSelectedFile follow the six file attributes, at indexes 6
    // and 7.
    EXPECT_EQ (info.getPropertyName (6).toString(), "dirty");
    EXPECT_EQ (info.getPropertyName (7).toString(), "lastSelectedFile");
    // The stored path is relative to the factory folder and uses the platform's separator.
    EXPECT_EQ (info["lastSelectedFile"].toString(), "Sub" + juce::File::getSeparatorString() + "Warm.VCCPreset");
    EXPECT_TRUE ((bool) info["factory"]);

    CountPreset restored;
    const auto before = restored.state.getChangeCount();
    // Loading turns the relative name back into the full path and restores the dirty flag.
    // Becoming dirty adds exactly one change.
    ASSERT_TRUE (loadState (restored, tree));
    EXPECT_EQ (restored.state.getCurrentFile(), file.getFullPathName());
    EXPECT_TRUE (restored.state.isDirty());
    EXPECT_EQ (restored.state.getChangeCount(), before + 1);
    EXPECT_EQ (restored.state.getName(), "Warm");
    EXPECT_EQ (restored.count, 3);
}

TEST_F (PresetBaseTest, UserPresetFileIsRelativeToUserFolder)
{
    CountPreset preset;
    const auto file = userChordFolder().getChildFile ("Mine.VCCPreset");
    ASSERT_TRUE (preset.saveToFile (file.getFullPathName()));

    auto tree = saveState (preset);
    // A file in the user folder is stored as a bare name relative to that folder.
    EXPECT_EQ (tree.getChildWithName ("Info")["lastSelectedFile"].toString(), "Mine.VCCPreset");
}

TEST_F (PresetBaseTest, LastSelectedFileOutsideTheKindsFoldersIsRefused)
{
    // Each of these values is absolute, climbs out of the folders, has the wrong extension, is
    // empty or names a parent folder. Loading still succeeds, but it clears the current file and
    // drops the earlier /previous.
    const char* refused[] = { "../../../../../../etc/passwd", "/etc/passwd", "Mine.txt", "", "..", "Sub/../../Other/x.VCCPreset" };

    for (auto* text : refused)
    {
        CountPreset source;
        auto tree = saveState (source);
        tree.getChildWithName ("Info").setProperty ("lastSelectedFile", text, nullptr);

        CountPreset preset;
        preset.state.setCurrentFile ("/previous");
        ASSERT_TRUE (loadState (preset, tree)) << text;
        EXPECT_EQ (preset.state.getCurrentFile(), "") << text;
    }

    CountPreset source;
    auto tree = saveState (source);
    // When the property is missing, the current file is also left empty.
    tree.getChildWithName ("Info").removeProperty ("lastSelectedFile", nullptr);
    CountPreset preset;
    ASSERT_TRUE (loadState (preset, tree));
    EXPECT_EQ (preset.state.getCurrentFile(), "");

    // A backslash separator is accepted and resolves under the user folder to Deep/Mine.VCCPreset.
    tree.getChildWithName ("Info").setProperty ("lastSelectedFile", "Deep\\Mine.VCCPreset", nullptr);
    ASSERT_TRUE (loadState (preset, tree));
    EXPECT_EQ (preset.state.getCurrentFile(), userChordFolder().getChildFile ("Deep/Mine.VCCPreset").getFullPathName());
}

TEST_F (PresetBaseTest, OldStateIsIgnored)
{
    CountPreset source;
    source.count = 4;
    auto tree = saveState (source);
    // A stored version below the minimum makes the whole state load fail before any content is
    // read. The count stays 0, and contentCalls shows that the content step never ran.
    tree.getChildWithName ("Info").setProperty ("version", "0.2.1", nullptr);

    CountPreset preset;
    EXPECT_FALSE (loadState (preset, tree));
    EXPECT_EQ (preset.count, 0);
    EXPECT_EQ (preset.contentCalls, 0);
}

TEST_F (PresetBaseTest, DescriptionReadsInfoOrFallsBackToDefaults)
{
    const auto good = writePresetFile (userChordFolder().getChildFile ("Good.VCCPreset"), "Good", "0.9.1");
    const auto old = writePresetFile (userChordFolder().getChildFile ("Old.VCCPreset"), "Old", "0.1.0");

    // Description reads Info from a compatible file. An incompatible file (0.1.0) or a missing one
    // gives default info named Default.
    EXPECT_EQ (Description (good).info.name, "Good");
    EXPECT_EQ (Description (good).info.version.toString(), "0.9.1");
    EXPECT_EQ (Description (good).file, good);
    EXPECT_EQ (Description (old).info.name, "Default");
    EXPECT_EQ (Description (userChordFolder().getChildFile ("None.VCCPreset")).info.name, "Default");

    // A default-constructed Description has an empty name, the current version and key 0.
    const Description empty;
    EXPECT_EQ (empty.info.name, "");
    EXPECT_EQ (empty.info.version.toString(), "1.4.0");
    EXPECT_EQ (empty.key, 0);
}

TEST_F (PresetBaseTest, MalformedUtf8IsRefusedWithoutReadingPastTheText)
{
    // Found by the preset-reader fuzzer: an XML header with bytes that are not UTF-8.
    const char bytes[] = "<?<?xml ve\364\364\364\364\364rsion=\"1.0\" xmencoding=\"UTF\377-";
    const auto file = userChordFolder().getChildFile ("Bad.VCCPreset");
    file.getParentDirectory().createDirectory();
    // Subtracting one from sizeof drops the terminating zero, so the file ends exactly at the last
    // listed byte.
    ASSERT_TRUE (file.replaceWithData (bytes, sizeof (bytes) - 1));

    CountPreset preset;
    // Every reader rejects this file: the load, the XML read, Description (which falls back to
    // defaults) and renaming from the file name.
    EXPECT_FALSE (preset.loadFromFile (file.getFullPathName()));
    EXPECT_EQ (Zel::Presets::readPresetXml (file), nullptr);
    EXPECT_EQ (Description (file).info.name, "Default");
    EXPECT_FALSE (Zel::Presets::setInfoNameFromFileName (file));

    // Valid UTF-8 beyond ASCII still reads.
    const auto good = writePresetFile (userChordFolder().getChildFile ("Gut.VCCPreset"), juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"));
    EXPECT_EQ (Description (good).info.name, juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f")));
}

TEST_F (PresetBaseTest, ProcessingInstructionInsideAnElementIsRefusedNotParsedForEver)
{
    // Found by the preset-reader fuzzer: JUCE's parser never returns on this text.
    const char* hangs[] = { "<re>\nx<?<?>e\n", "<?xml version=\"1.0\"?>\n<Tree><Info name=\"a\"/>x<?pi?>y</Tree>" };

    for (auto* text : hangs)
    {
        const auto file = userChordFolder().getChildFile ("Hang.VCCPreset");
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text));

        CountPreset preset;
        EXPECT_FALSE (preset.loadFromFile (file.getFullPathName()));
        EXPECT_EQ (Zel::Presets::readPresetXml (file), nullptr);
        EXPECT_FALSE (Zel::Serializing::readTreeFromFile (file).isValid());

        // The same text is also wrapped in a binary block: a 32-bit header value, then the length
        // including the terminating zero, then the bytes with that zero. readTreeFromBinary must
        // refuse this block as well.
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) strlen (text) + 1);
        out.write (text, strlen (text) + 1);
        out.flush();
        EXPECT_FALSE (Zel::Serializing::readTreeFromBinary (block.getData(), (int) block.getSize()).isValid());
    }

    // The declaration itself is fine.
    const auto ok = writePresetFile (userChordFolder().getChildFile ("Fine.VCCPreset"), "Fine");
    // A file whose only processing instruction is the normal declaration still reads.
    EXPECT_NE (Zel::Presets::readPresetXml (ok), nullptr);
}

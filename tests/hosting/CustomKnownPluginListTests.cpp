#include "common/ForkedCopy.h"
#include "hosting/CustomKnownPluginList.h"
#include "hosting/KnownPluginListFile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::String pluginXml (const juce::String& name, int uid, bool mpe, const juce::String& format = "VST")
{
    return "<PLUGIN name=\"" + name + "\" format=\"" + format + "\" category=\"Synth\" manufacturer=\"M\""
                                                                " version=\"1\" file=\"/plugins/" +
           name + ".so\" uniqueId=\"" + juce::String::toHexString (uid) + "\""
                                                                          " isInstrument=\"1\" doesSupportMPE=\"" +
           (mpe ? "1" : "0") + "\" fileTime=\"0\" infoUpdateTime=\"0\""
                               " numInputs=\"0\" numOutputs=\"2\" isShell=\"0\"/>";
}

void writeListFile (const juce::File& file, const juce::String& knownPluginsChildren)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"pluginList\">"
                          "<KNOWNPLUGINS>" +
                          knownPluginsChildren + "</KNOWNPLUGINS></VALUE></PROPERTIES>\n");
}

std::unique_ptr<juce::XmlElement> readPluginList (const juce::File& file)
{
    juce::PropertiesFile props (file, CustomKnownPluginList::getPropertiesOptions (true));
    return juce::parseXML (props.getValue ("pluginList"));
}

void moveFileTime (const juce::File& file, int seconds)
{
    file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (seconds));
}

struct ListFileFixture : public ::testing::Test
{
    juce::TemporaryFile temp { ".settings" };
    juce::File file = temp.getFile();
};
} // namespace

TEST (CustomKnownPluginList, FileResolvesWhereJuceAndTheScannerPutIt)
{
    CustomKnownPluginList list;
    const auto expected = juce::File ("~/Tessaro/Veltro Chords/Plugin Scanner.settings");
    EXPECT_EQ (list.getListFile(), expected);

    const auto options = CustomKnownPluginList::getPropertiesOptions (false);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_FALSE (options.doNotSave);
    EXPECT_TRUE (CustomKnownPluginList::getPropertiesOptions (true).doNotSave);
}

TEST_F (ListFileFixture, KeepsOnlyMpeEntriesSortedNaturally)
{
    writeListFile (file, pluginXml ("Plug 10", 10, true) + pluginXml ("Plug 2", 2, true) + pluginXml ("NoMPE", 3, false) + "<BLACKLISTED id=\"/bad.so\"/>");

    CustomKnownPluginList list (file);
    int fired = 0;
    Zel::Events::ScopedCallback onList;
    onList.callback = [&fired] { ++fired; };
    list.listChanged.add (onList);

    EXPECT_EQ (list.status.load(), 0);
    EXPECT_TRUE (list.reloadIfChanged());
    EXPECT_EQ (list.status.load(), 2);
    EXPECT_EQ (fired, 1);

    const auto types = list.getTypes();
    ASSERT_EQ (types.size(), 2);
    EXPECT_EQ (types[0].name, "Plug 2");
    EXPECT_EQ (types[1].name, "Plug 10");
    EXPECT_TRUE (list.getBlacklist().isEmpty());
}

TEST_F (ListFileFixture, RereadsOnlyWhenTheTimeChanges)
{
    writeListFile (file, pluginXml ("A", 1, true));
    CustomKnownPluginList list (file);

    EXPECT_TRUE (list.reloadIfChanged());
    EXPECT_FALSE (list.reloadIfChanged());

    writeListFile (file, pluginXml ("A", 1, true) + pluginXml ("B", 2, true));
    moveFileTime (file, 5);
    EXPECT_TRUE (list.reloadIfChanged());
    EXPECT_EQ (list.getNumTypes(), 2);

    // An older time counts as a change too.
    moveFileTime (file, -50);
    EXPECT_TRUE (list.reloadIfChanged());
    EXPECT_FALSE (list.reloadIfChanged());
}

TEST_F (ListFileFixture, ARewriteWithinTheSameSecondCountsAsAChange)
{
    const auto setTime = [this] (long nanoseconds) {
        const timespec times[2] = { { 1700000000, nanoseconds }, { 1700000000, nanoseconds } };
        return ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0) == 0;
    };

    writeListFile (file, pluginXml ("A", 1, true));
    ASSERT_TRUE (setTime (300000000));
    CustomKnownPluginList list (file);
    EXPECT_TRUE (list.reloadIfChanged());

    writeListFile (file, pluginXml ("A", 1, true) + pluginXml ("B", 2, true));
    ASSERT_TRUE (setTime (700000000));
    EXPECT_TRUE (list.reloadIfChanged());
    EXPECT_EQ (list.getNumTypes(), 2);
}

TEST_F (ListFileFixture, MissingFileSetsStatusThreeAndKeepsEntries)
{
    writeListFile (file, pluginXml ("A", 1, true));
    CustomKnownPluginList list (file);
    ASSERT_TRUE (list.reloadIfChanged());

    file.deleteFile();
    EXPECT_FALSE (list.reloadIfChanged());
    EXPECT_EQ (list.status.load(), 3);
    EXPECT_EQ (list.getNumTypes(), 1);
}

TEST_F (ListFileFixture, MalformedListKeepsEntries)
{
    writeListFile (file, pluginXml ("A", 1, true));
    CustomKnownPluginList list (file);
    ASSERT_TRUE (list.reloadIfChanged());

    file.replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"pluginList\" val=\"not xml &lt;\"/></PROPERTIES>");
    moveFileTime (file, 7);
    EXPECT_TRUE (list.reloadIfChanged());
    EXPECT_EQ (list.getNumTypes(), 1);

    file.replaceWithText ("garbage that is no properties file");
    moveFileTime (file, 9);
    EXPECT_FALSE (list.reloadIfChanged());
    EXPECT_EQ (list.getNumTypes(), 1);
    EXPECT_EQ (list.status.load(), (int) CustomKnownPluginList::noListFile);
}

TEST_F (ListFileFixture, WriteAndReadBackGiveTheSameEntries)
{
    file.deleteFile();
    CustomKnownPluginList writer (file);
    MPEPluginDescription a, b;
    a.name = "Alpha";
    a.pluginFormatName = "VST3";
    a.fileOrIdentifier = "/a.vst3";
    a.uniqueId = 0x1a;
    a.doesSupportMPE = true;
    b.name = "Beta";
    b.pluginFormatName = "VST";
    b.fileOrIdentifier = "/b.so";
    b.uniqueId = -2;
    b.doesSupportMPE = true;
    writer.addType (b);
    writer.addType (a);
    ASSERT_TRUE (writer.saveToSettings());

    const auto xml = readPluginList (file);
    ASSERT_NE (xml, nullptr);
    for (auto* p : xml->getChildWithTagNameIterator ("PLUGIN"))
        EXPECT_EQ (p->getStringAttribute ("doesSupportMPE"), "1");

    CustomKnownPluginList reader (file);
    ASSERT_TRUE (reader.reloadIfChanged());
    const auto types = reader.getTypes();
    ASSERT_EQ (types.size(), 2);
    EXPECT_EQ (createIdentifierString (types[0]), "VST3-Alpha-1a");
    EXPECT_EQ (createIdentifierString (types[1]), "VST-Beta-fffffffe");
}

TEST (CustomKnownPluginList, DuplicatesShareOneEntryAndLookupsFindThem)
{
    CustomKnownPluginList list (juce::File ("/nonexistent/list.settings"));
    MPEPluginDescription first;
    first.name = "Old";
    first.fileOrIdentifier = "/x.so";
    first.uniqueId = 0xabc;
    auto second = first;
    second.name = "New";
    second.doesSupportMPE = true;

    EXPECT_TRUE (list.addType (first));
    EXPECT_FALSE (list.addType (second));
    ASSERT_EQ (list.getNumTypes(), 1);
    EXPECT_EQ (list.getType (0).name, "New");
    EXPECT_TRUE (list.getType (0).doesSupportMPE);
    EXPECT_TRUE (list.getType (5).name.isEmpty());

    EXPECT_NE (list.getTypeForFile ("/x.so"), nullptr);
    EXPECT_EQ (list.getTypeForFile ("/X.so"), nullptr);
    ASSERT_NE (list.getTypeForIdentifierString ("VST3-Whatever-ABC"), nullptr);
    EXPECT_EQ (list.getTypeForIdentifierString ("VST3-Whatever-abd"), nullptr);

    EXPECT_FALSE (list.reloadIfChanged());
    EXPECT_EQ (list.status.load(), 3);
}

TEST_F (ListFileFixture, InProcessScanMergesWithWhatTheScannerWrote)
{
    const juce::File kars ("/usr/lib/vst/Kars-vst.so");
    ASSERT_TRUE (kars.existsAsFile()) << "dpf-plugins-vst is not installed";

    writeListFile (file, pluginXml ("Plug 2", 2, true) + pluginXml ("NoMPE", 3, false) + "<BLACKLISTED id=\"/bad.so\"/>");
    CustomKnownPluginList list (file);
    ASSERT_TRUE (list.reloadIfChanged());

    juce::VSTPluginFormat format;
    juce::OwnedArray<MPEPluginDescription> found;
    auto written = juce::Result::fail ("not set");
    ASSERT_TRUE (list.scanAndAddFile (kars.getFullPathName(), found, format, written));
    EXPECT_TRUE (written.wasOk()) << written.getErrorMessage();
    ASSERT_EQ (found.size(), 1);
    EXPECT_TRUE (found[0]->doesSupportMPE);
    EXPECT_EQ (list.getNumTypes(), 2);

    const auto xml = readPluginList (file);
    ASSERT_NE (xml, nullptr);
    juce::StringArray names, blacklisted;
    for (auto* p : xml->getChildWithTagNameIterator ("PLUGIN"))
        names.add (p->getStringAttribute ("name"));
    for (auto* b : xml->getChildWithTagNameIterator ("BLACKLISTED"))
        blacklisted.add (b->getStringAttribute ("id"));

    EXPECT_TRUE (names.contains ("NoMPE"));
    EXPECT_TRUE (names.contains ("Plug 2"));
    EXPECT_TRUE (names.contains (found[0]->name));
    EXPECT_EQ (names.size(), 3);
    EXPECT_EQ (blacklisted, juce::StringArray ("/bad.so"));

    // The list re-reads its own write and keeps the scanned entry.
    moveFileTime (file, 3);
    EXPECT_TRUE (list.reloadIfChanged());
    EXPECT_NE (list.getTypeForFile (kars.getFullPathName()), nullptr);

    // Scanning the same, unchanged file again finds it in the list and writes nothing.
    juce::OwnedArray<MPEPluginDescription> again;
    EXPECT_FALSE (list.scanAndAddFile (kars.getFullPathName(), again, format, written));
    EXPECT_EQ (again.size(), 1);
}

TEST_F (ListFileFixture, ScanThatFindsNothingWritesNothing)
{
    file.deleteFile();
    CustomKnownPluginList list (file);
    juce::VSTPluginFormat format;
    juce::OwnedArray<MPEPluginDescription> found;
    auto written = juce::Result::ok();
    EXPECT_FALSE (list.scanAndAddFile ("/nonexistent/none.so", found, format, written));
    EXPECT_FALSE (file.exists());

    list.addToBlacklist ("/blocked.so");
    EXPECT_FALSE (list.scanAndAddFile ("/blocked.so", found, format, written));
}

namespace
{
struct RefusedListCase
{
    const char* name;
    std::string bytes;           // refused, also with spaces after them
    bool fileRefused = true;     // false: the file is sound XML, only its list value is refused
    juce::int64 sparseSize = 0;  // instead of bytes: a file of this many zero bytes
};

const std::string listHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>";

/** A list file's bytes with the given plug-in entries, padded with spaces to size. */
std::string listBytes (const juce::String& entries, size_t size = 0)
{
    auto bytes = (listHead + "<VALUE name=\"pluginList\"><KNOWNPLUGINS>" + entries.toStdString() + "</KNOWNPLUGINS></VALUE></PROPERTIES>\n");
    bytes.resize (std::max (bytes.size(), size), ' ');
    return bytes;
}

std::string utf16 (const std::string& ascii)
{
    std::string out = "\xff\xfe";

    for (auto c : ascii)
    {
        out += c;
        out += '\0';
    }

    return out;
}

bool setFileTime (const juce::File& file, juce::int64 seconds)
{
    const timespec times[2] = { { (time_t) seconds, 0 }, { (time_t) seconds, 0 } };
    return ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0) == 0;
}
} // namespace

// The scanner's file is outside input. A file that is refused (text that would
// make JUCE's parser read past its buffers or loop for ever, garbage, a cut
// list, another encoding, a huge file) is no list: the user is asked to scan,
// the entries read before stay, it is read once and not again until it
// changes, and writing the list replaces it.
TEST_F (ListFileFixture, RefusedListFilesCountAsNoListAreReadOnceAndReplaced)
{
    const auto validList = listBytes (pluginXml ("Kept", 1, true));

    const RefusedListCase cases[] = {
        { "garbage", "garbage that is no properties file" },
        { "cut list", validList.substr (0, validList.size() / 2) },
        { "UTF-8 byte-order mark", "\xef\xbb\xbf" + validList },
        { "UTF-16", utf16 (validList) },
        { "empty", "" },
        { "root is not PROPERTIES", "<?xml version=\"1.0\"?><KNOWNPLUGINS>" + pluginXml ("Kept", 1, true).toStdString() + "</KNOWNPLUGINS>" },
        { "overlong UTF-8", listHead + "<VALUE name=\"pluginList\" val=\"\xc0\xaf\"/></PROPERTIES>" },
        { "UTF-8 cut at the end", listHead + "<VALUE name=\"pluginList\" val=\"x\"/></PROPERTIES>\xe2\x82" },
        { "surrogate in UTF-8", listHead + "<VALUE name=\"\xed\xa0\x80\"/></PROPERTIES>" },
        { "unfinished &#x", listHead + "<VALUE name=\"pluginList\">&#x" },
        { "instruction and text", listHead + "<VALUE name=\"pluginList\"><?pi data?>text</VALUE></PROPERTIES>" },
        { "past the size limit", {}, true, KnownPluginListFile::maxFileSize + 1 },
        { "instruction in value", listHead + "<VALUE name=\"pluginList\" val=\"&lt;KNOWNPLUGINS&gt;&lt;?pi x?&gt;text&lt;/KNOWNPLUGINS&gt;\"/></PROPERTIES>", false },
    };

    juce::int64 time = 1700000000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (file.replaceWithData (validList.data(), validList.size()));
        ASSERT_TRUE (setFileTime (file, time += 10));
        CustomKnownPluginList list (file);
        ASSERT_TRUE (list.reloadIfChanged());
        ASSERT_EQ (list.getNumTypes(), 1);

        // Another list of the same size, read only if the file is looked at again.
        auto refused = c.bytes;
        const auto other = listBytes (pluginXml ("Other", 2, true), refused.size());
        refused.resize (other.size(), ' ');

        if (c.sparseSize > 0)
        {
            file.deleteFile();
            ASSERT_TRUE (file.create());
            ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) c.sparseSize), 0);
        }
        else
        {
            ASSERT_TRUE (file.replaceWithData (refused.data(), refused.size()));
        }

        ASSERT_TRUE (setFileTime (file, time += 10));
        EXPECT_EQ (list.reloadIfChanged(), ! c.fileRefused);
        EXPECT_EQ (list.getNumTypes(), 1);
        EXPECT_EQ (list.getType (0).name, "Kept");
        EXPECT_EQ (list.status.load(), c.fileRefused ? (int) CustomKnownPluginList::noListFile : (int) CustomKnownPluginList::listRead);

        if (c.fileRefused && c.sparseSize == 0)
        {
            ASSERT_TRUE (file.replaceWithData (other.data(), other.size()));
            ASSERT_TRUE (setFileTime (file, time));
            EXPECT_FALSE (list.reloadIfChanged()) << "an unchanged file was read again";
            EXPECT_EQ (list.getType (0).name, "Kept");
            EXPECT_EQ (list.status.load(), (int) CustomKnownPluginList::noListFile);

            // A new list (a scan) is read as soon as it is there.
            ASSERT_TRUE (setFileTime (file, time += 10));
            EXPECT_TRUE (list.reloadIfChanged());
            ASSERT_EQ (list.getNumTypes(), 1);
            EXPECT_EQ (list.getType (0).name, "Other");
            EXPECT_EQ (list.status.load(), (int) CustomKnownPluginList::listRead);
            continue;
        }

        // Writing the list replaces a refused file, or keeps the sound one's entries.
        EXPECT_TRUE (list.saveToSettings());
        const auto written = readPluginList (file);
        ASSERT_NE (written, nullptr);
        EXPECT_EQ (written->getNumChildElements(), 1);
        EXPECT_TRUE (list.reloadIfChanged());
        EXPECT_EQ (list.status.load(), (int) CustomKnownPluginList::listRead);
    }
}

// A list larger than the plug-in reads is not written (the scanner's and the
// plug-in's own writes alike): the write says why and the earlier list stays
// as it was; one well within the limit is written and read back whole.
TEST_F (ListFileFixture, AListLargerThanThePluginReadsIsNotWritten)
{
    const auto listOf = [] (int count) {
        juce::Array<MPEPluginDescription> plugins;

        for (int i = 0; i < count; ++i)
        {
            MPEPluginDescription d;
            d.name = "Instrument " + juce::String (i);
            d.pluginFormatName = "VST3";
            d.manufacturerName = "Some Maker";
            d.fileOrIdentifier = "/home/musician/.vst3/Some Maker/Instrument " + juce::String (i) + ".vst3";
            d.uniqueId = i + 1;
            d.isInstrument = true;
            d.doesSupportMPE = true;
            plugins.add (d);
        }

        return KnownPluginListFile::createXml (plugins, {});
    };

    writeListFile (file, pluginXml ("Earlier", 1, true));
    juce::MemoryBlock earlier;
    ASSERT_TRUE (file.loadFileAsData (earlier));

    // Each entry takes well over a hundred bytes.
    const auto tooMany = (int) (KnownPluginListFile::maxFileSize / 100);
    const auto refused = KnownPluginListFile::write (file, *listOf (tooMany));
    EXPECT_TRUE (refused.failed());
    EXPECT_TRUE (refused.getErrorMessage().contains ("not saved")) << refused.getErrorMessage();
    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_EQ (after, earlier);
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, file.getFileNameWithoutExtension() + "_temp*").size(), 0);

    // A few hundred instruments, as a large collection has them.
    const auto many = 500;
    ASSERT_TRUE (KnownPluginListFile::write (file, *listOf (many)).wasOk());
    CustomKnownPluginList list (file);
    ASSERT_TRUE (list.reloadIfChanged());
    EXPECT_EQ (list.getNumTypes(), many);
}

TEST_F (ListFileFixture, AListRefusedAtTheFirstReadCountsAsNoList)
{
    file.replaceWithText ("\xef\xbb\xbf" + listBytes (pluginXml ("A", 1, true)));
    CustomKnownPluginList list (file);
    EXPECT_EQ (list.status.load(), (int) CustomKnownPluginList::neverExamined);
    EXPECT_FALSE (list.reloadIfChanged());
    EXPECT_EQ (list.status.load(), (int) CustomKnownPluginList::noListFile);
    EXPECT_EQ (list.getNumTypes(), 0);
}

TEST_F (ListFileFixture, RepeatedEntriesKeepTheFirstPlaceAndTheLastFields)
{
    // Equal names keep the order of first appearance, reversed; a repeated entry
    // (same file and IDs) takes the later fields in the earlier place.
    juce::String entries;
    entries << pluginXml ("Same", 1, true) << pluginXml ("Same", 2, true) << pluginXml ("Same", 3, true);
    entries << pluginXml ("Same", 1, true).replace ("version=\"1\"", "version=\"9\"");
    writeListFile (file, entries);
    CustomKnownPluginList list (file);
    ASSERT_TRUE (list.reloadIfChanged());

    const auto types = list.getTypes();
    ASSERT_EQ (types.size(), 3);
    EXPECT_EQ (types[0].uniqueId, 3);
    EXPECT_EQ (types[1].uniqueId, 2);
    EXPECT_EQ (types[2].uniqueId, 1);
    EXPECT_EQ (types[2].version, "9");
}

// The plug-in reads the list on its message thread: an entry in the list's
// place that is no regular file (a named pipe nobody writes to, a link to a
// device that never ends) must neither hold that thread nor be read. It counts
// as no list, the entries read before stay, and a save replaces it. Each read
// runs in a copy of the test program with little memory to spare and the hang
// limit, so that a reader that waits or reads on ends there.
TEST_F (ListFileFixture, AnEntryThatIsNoRegularFileIsNeitherWaitedForNorRead)
{
    struct Case
    {
        const char* name;
        std::function<bool (const juce::File&)> make;
    };

    const Case cases[] = {
        { "a named pipe", [] (const juce::File& f) { return ::mkfifo (f.getFullPathName().toRawUTF8(), 0600) == 0; } },
        { "a link to /dev/zero", [] (const juce::File& f) { return ::symlink ("/dev/zero", f.getFullPathName().toRawUTF8()) == 0; } },
    };

    // Below the size limit of a list: reading from the entry up to the limit would exceed it.
    constexpr size_t spareMemory = (size_t) KnownPluginListFile::maxFileSize / 4;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeListFile (file, pluginXml ("Kept", 1, true));
        CustomKnownPluginList list (file);
        ASSERT_TRUE (list.reloadIfChanged());

        ASSERT_TRUE (file.deleteFile());
        ASSERT_TRUE (c.make (file));

        const auto problems = runInForkedCopy ([&list] {
            juce::StringArray found;

            if (list.reloadIfChanged())
                found.add ("it was taken for a list");

            if (list.status.load() != (int) CustomKnownPluginList::noListFile)
                found.add ("status " + juce::String (list.status.load()));

            if (list.getNumTypes() != 1 || list.getType (0).name != "Kept")
                found.add ("the entries read before were lost");

            if (list.reloadIfChanged())
                found.add ("it was read again unchanged");

            if (! list.saveToSettings())
                found.add ("the save failed");

            return found.joinIntoString ("; ");
        }, spareMemory);

        EXPECT_EQ (problems, "");

        // Only a copy that finished saved: this process must not read the entry itself.
        if (problems.isNotEmpty())
        {
            file.deleteFile();
            continue;
        }

        // The copy's save put a list in its place.
        EXPECT_FALSE (file.isSymbolicLink());
        EXPECT_EQ (KnownPluginListFile::readPlugins (file).size(), 1);
        file.deleteFile();
    }
}

#include "common/FixtureInstrument.h"
#include "hosting/KnownPluginListFile.h"
#include "plugin/OwnStateAccess.h"
#include "plugin/PluginLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The Windows scanner program under Wine: it scans a folder holding the
// Windows build of the tests' fixture instrument (VST2 DLL and VST3 bundle)
// and renamed copies of the product's own plug-ins into the known-plug-in list in the user's application-data folder, and the
// built Windows plug-in, given a state that names the scanned VST3 instrument,
// finds it in that list and plays it. The list lies in the Wine prefix that
// every test program shares, so this test runs alone and removes it again.
namespace
{
/** A copy of the fixture's files in a folder of their own, named by VST_PATH and VST3_PATH. */
struct ScanFolder
{
    ScanFolder()
    {
        folder.createDirectory();
        getFixtureFile (false).copyFileTo (folder.getChildFile ("Veltro Fixture.dll"));
        getFixtureFile (true).copyDirectoryTo (folder.getChildFile ("Veltro Fixture.vst3"));
        // The product's own plug-ins under other names: left out all the same.
        juce::File (VELTRO_VST2_FILE).copyFileTo (folder.getChildFile ("VC renamed.dll"));
        juce::File (VELTRO_MFX_FILE).copyFileTo (folder.getChildFile ("Chord Helper.dll"));
        juce::File (VELTRO_VST3_FILE).copyFileTo (folder.getChildFile ("Other Name.vst3"));
        _putenv_s ("VST_PATH", folder.getFullPathName().toRawUTF8());
        _putenv_s ("VST3_PATH", folder.getFullPathName().toRawUTF8());
    }

    ~ScanFolder()
    {
        _putenv_s ("VST_PATH", "");
        _putenv_s ("VST3_PATH", "");
        folder.deleteRecursively();
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("veltro-scan", {}, false);
};
} // namespace

TEST (WindowsScanner, ScansTheFixtureIntoAListThatThePluginReads)
{
    ScanFolder scanned;
    const auto listFile = KnownPluginListFile::getDefaultFile();
    listFile.deleteFile();

    juce::ChildProcess scanner;
    ASSERT_TRUE (scanner.start (juce::StringArray { VELTRO_SCANNER_FILE, "--headless" }));
    const auto output = scanner.readAllProcessOutput();
    ASSERT_TRUE (scanner.waitForProcessToFinish (120000));
    ASSERT_EQ (scanner.getExitCode(), 0u) << output;

    // Both formats of the fixture, as instruments supporting MPE.
    std::unique_ptr<juce::XmlElement> known;

    if (auto document = juce::parseXML (listFile))
        if (auto* value = document->getChildByName ("VALUE"))
            if (auto* list = value->getChildByName ("KNOWNPLUGINS"))
                known = std::make_unique<juce::XmlElement> (*list);

    ASSERT_NE (known, nullptr) << listFile.getFullPathName() << "\n" << output;
    juce::StringArray formats;
    MPEPluginDescription vst3;

    for (auto* element : known->getChildWithTagNameIterator ("PLUGIN"))
    {
        MPEPluginDescription d;
        ASSERT_TRUE (pluginDescriptionFromXml (d, *element));

        if (! juce::File (d.fileOrIdentifier).isAChildOf (scanned.folder))
            continue;

        EXPECT_EQ (d.name, "Veltro Fixture");
        EXPECT_TRUE (d.isInstrument);
        EXPECT_TRUE (d.doesSupportMPE);
        formats.add (d.pluginFormatName);

        if (d.pluginFormatName == "VST3")
            vst3 = d;
    }

    // Only the fixture: the renamed copies of the product are known by their identity.
    formats.sort (false);
    EXPECT_EQ (formats, juce::StringArray ("VST", "VST3")) << known->toString();

    for (auto* element : known->getChildWithTagNameIterator ("BLACKLISTED"))
        EXPECT_FALSE (juce::File (element->getStringAttribute ("id")).isAChildOf (scanned.folder)) << known->toString();
    ASSERT_TRUE (vst3.name.isNotEmpty());

    // The built plug-in, given a sound that names the scanned instrument,
    // looks it up in the list and hosts it: its trigger sounds.
    auto loaded = loadPlugin (PluginKind::vst3, 48000.0, 512);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;
    auto state = waitForOwnState (PluginKind::vst3, plugin);
    ASSERT_NE (state, nullptr);
    setSavedChord (*state, 0, 36, { 60, 64, 67 });
    auto* manager = state->getChildByName ("VeltroChordsSoundPreset")->getChildByName ("hostManager");
    ASSERT_NE (manager, nullptr);
    manager->setAttribute ("identifierString", createIdentifierString (vst3));
    manager->setAttribute ("pluginFileOrIdentifier", vst3.fileOrIdentifier);
    manager->setAttribute ("hostType", 3);
    ASSERT_NE (setOwnStateAndWait (PluginKind::vst3, plugin, stateBlock (*state)), nullptr);

    plugin.prepareToPlay (48000.0, 512);
    EXPECT_GT (peakAfterNote (plugin, 36), 0.001f);
    loaded.instance.reset();
    listFile.deleteFile();
}

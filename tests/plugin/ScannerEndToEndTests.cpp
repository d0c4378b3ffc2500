#include "HostWindow.h"
#include "common/FixtureInstrument.h"
#include "common/MessagePump.h"
#include "common/PluginFolder.h"
#include "common/PrivateXServer.h"

#include "engine/sound/SoundPresetList.h"
#include "foundation/platform/Platform.h"
#include "foundation/presets/PresetRoots.h"
#include "gui/hosted/LinkParametersStyle.h"
#include "gui/scanner/ScannerWindow.h"
#include "hosting/KnownPluginListFile.h"

#include <gtest/gtest.h>

// Last: Xlib's macros would clash with the headers above.
#include "XInput.h"

// A musician's first steps, through the installed VST3 in a host window: with
// no known-plug-in list the editor asks to scan, "Scan" starts the installed
// scanner with "STARTSCAN", its "Save" writes the list, the open editor's sound
// menu picks it up, and choosing Nekobi there hosts it so that a chord sounds.
// Clicks and keys are real X input, on an X server of this program's own.
namespace
{
/** The program's own display. */
const OwnDisplay ownDisplay { "1280x1024x24" };

// Where the sound menu's synth box lies in the editor at its design size: the
// strip { 222, 24, 147, 30 }, the box its 6/49 to 32/49.
const juce::Point<int> synthMenuCentre { 222 + 147 * 19 / 49, 24 + 15 };
// A quiet spot of the panel's header, for the pointer while keys go to the menu.
const juce::Point<int> restingPlace { 900, 8 };

constexpr juce::uint32 clickIntervalMs = 500;
constexpr int firstSubMenuWaitMs = 2000;

/** Within a few steps per channel: a look-and-feel shades its fills slightly. */
bool near (juce::Colour a, juce::Colour b)
{
    constexpr int tolerance = 24;
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** A process's arguments, joined by " | ". */
juce::String commandLineOf (long pid)
{
    juce::MemoryBlock data;
    juce::File ("/proc/" + juce::String (pid) + "/cmdline").loadFileAsData (data);
    juce::StringArray arguments;
    const auto* bytes = static_cast<const char*> (data.getData());

    for (size_t start = 0, i = 0; i < data.getSize(); ++i)
    {
        if (bytes[i] == 0)
        {
            arguments.add (juce::String::fromUTF8 (bytes + start, (int) (i - start)));
            start = i + 1;
        }
    }

    return arguments.joinIntoString (" | ");
}

/** Keeps what the screen shows in the build folder, when a step fails. */
::testing::AssertionResult seen (bool ok, XInput& x, const char* step)
{
    if (ok)
        return ::testing::AssertionSuccess();

    const auto file = juce::File (VELTRO_BINARY_DIR).getChildFile ("snapshots/plugin_scanner").getChildFile (juce::String (step) + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (x.grabScreen(), out);
    return ::testing::AssertionFailure() << step << " did not happen; the screen is in " << file.getFullPathName();
}

juce::File userSoundFolderFor (const juce::File& plugin, bool vst3)
{
    return Zel::Presets::getUserPresetRoot().getChildFile ("Presets/Sound/User")
        .getChildFile (SoundPresetList::getFolderNameFor (describePlugin (plugin, vst3)));
}

juce::String hostedIdentifier (juce::AudioPluginInstance& plugin)
{
    if (auto state = stateXml (getOwnState (PluginKind::vst3, plugin)))
        if (auto* sound = state->getChildByName ("VeltroChordsSoundPreset"))
            if (auto* manager = sound->getChildByName ("hostManager"))
                return manager->getStringAttribute ("identifierString");

    return {};
}
} // namespace

TEST (ScannerEndToEnd, WelcomeScanSaveThenNekobiFromTheOpenMenuSounds)
{
    XInput x;
    ASSERT_TRUE (x.isUsable()) << "no private X server with XTEST";

    PluginFolder folder;
    const juce::File nekobi ("/usr/lib/vst/Nekobi-vst.so");
    folder.add (nekobi);
    folder.add (getFixtureFile (true));

    // The set-up's install step, into this program's temporary home (also for
    // the scanner, which an XDG_DATA_HOME of the machine would send elsewhere).
    ::unsetenv ("XDG_DATA_HOME");
    juce::ChildProcess install;
    ASSERT_TRUE (install.start (juce::StringArray { "bash", VELTRO_SOURCE_DIR "/scripts/install.sh", VELTRO_BINARY_DIR }));
    const auto installOutput = install.readAllProcessOutput();
    ASSERT_EQ (install.getExitCode(), 0u) << installOutput;

    const auto scanner = Zel::Platform::getDefaultInstallFolder().getChildFile (Zel::Platform::getScannerProgramFileName());
    ASSERT_TRUE (scanner.existsAsFile()) << installOutput;
    const auto listFile = KnownPluginListFile::getDefaultFile();
    ASSERT_FALSE (listFile.exists());

    auto loaded = loadPluginFile (juce::File ("~/.vst3/Veltro Chords.vst3"), true);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;
    plugin.prepareToPlay (48000.0, 512);

    // One note on trigger 36, for the mono Nekobi.
    auto state = waitForOwnState (PluginKind::vst3, plugin);
    ASSERT_NE (state, nullptr);
    setSavedChord (*state, 0, 36, { 48 });
    ASSERT_NE (setOwnStateAndWait (PluginKind::vst3, plugin, stateBlock (*state)), nullptr);

    auto window = openEditor (plugin, { 0, 0 }, { 942, 430 });
    ASSERT_NE (window, nullptr);
    const auto hostWindow = (Window) nativeWindow (*window);

    // The welcome question: "Scan" is its Return key.
    Window question = 0;
    ASSERT_TRUE (seen (MessagePump::runUntil ([&] { return (question = x.findWindow ("Welcome to Veltro Chords!")) != 0; }), x, "welcome"));
    x.focus (question);
    x.press (XK_Return);

    Window scannerWindow = 0;
    ASSERT_TRUE (seen (MessagePump::runUntil ([&] { return (scannerWindow = x.findWindow (ScannerWindow::title)) != 0; }), x, "scanner"));
    EXPECT_EQ (commandLineOf (x.getProcess (scannerWindow)), scanner.getFullPathName() + " | STARTSCAN");

    // "Save" turns from faded to full orange once the scan is done; then a
    // click saves the list and closes the scanner.
    const auto saveButton = [&] {
        return x.getScreenBounds (x.findWindow (ScannerWindow::title)).getBottomRight()
             - juce::Point<int> (ScannerComponent::margin + ScannerComponent::buttonWidth / 2 + 4,
                                 ScannerComponent::margin + ScannerComponent::buttonHeight / 2 + 4);
    };
    ASSERT_TRUE (seen (MessagePump::runUntil ([&] { return near (x.getPixel (saveButton()), LinkParametersStyle::orange); }),
                       x, "scanned"))
        << x.getPixel (saveButton()).toDisplayString (true);
    // A click that arrives while the new window is still settling can be lost
    // (rarely): until the scanner has saved, a click follows every so often.
    juce::uint32 lastClick = 0;
    ASSERT_TRUE (seen (MessagePump::runUntil ([&] {
                           const auto now = juce::Time::getMillisecondCounter();

                           if (! listFile.exists() && now - lastClick > clickIntervalMs)
                           {
                               lastClick = now;
                               x.click (saveButton());
                           }

                           return listFile.exists() && x.findWindow (ScannerWindow::title) == 0;
                       }),
                       x, "save"))
        << "list written: " << (int) listFile.exists();

    // Without reopening the editor, the sound list is rebuilt with the
    // instruments (each gets its user preset folder then).
    ASSERT_TRUE (MessagePump::runUntil ([&] { return userSoundFolderFor (nekobi, false).isDirectory(); }));
    ASSERT_TRUE (MessagePump::runUntil ([&] { return userSoundFolderFor (getFixtureFile (true), true).isDirectory(); }));

    // The synth box's list: "Internal Synth" is selected, Nekobi's sub-menu is
    // the next entry, and its first item is "Nekobi-vst - Init". The rebuilt
    // list reaches the box a moment after the folders: opened before that, the
    // entry after "Internal Synth" is a command with no sub-menu, so the list
    // is closed and opened again until Right opens a sub-menu. Each try waits
    // twice as long for it as the one before, until the hang limit.
    const auto origin = x.getScreenBounds (hostWindow).getPosition();
    bool picked = false;

    for (int subMenuWaitMs = firstSubMenuWaitMs, waited = 0; waited < hangLimitMs && ! picked;
         waited += subMenuWaitMs, subMenuWaitMs *= 2)
    {
        // The pointer leaves before the list opens (it opens on a later message),
        // so that no item is highlighted by hovering instead of by the keys.
        x.click (origin + synthMenuCentre);
        x.moveTo (origin + restingPlace);
        ASSERT_TRUE (seen (MessagePump::runUntil ([&] { return x.countWindows ("menu") == 1; }), x, "menu"));
        x.focus (x.getInnermostChild (hostWindow));
        x.press (XK_Down);
        x.press (XK_Right);
        picked = MessagePump::runUntil ([&] { return x.countWindows ("menu") == 2; }, subMenuWaitMs);
        x.press (picked ? XK_Return : XK_Escape);
        ASSERT_TRUE (MessagePump::runUntil ([&] { return x.countWindows ("menu") == 0; }));
    }

    ASSERT_TRUE (picked) << "Nekobi's sub-menu never opened";
    ASSERT_TRUE (seen (MessagePump::runUntil ([&] { return hostedIdentifier (plugin).startsWith ("VST-Nekobi-vst-"); }), x, "nekobi"))
        << hostedIdentifier (plugin);

    EXPECT_GT (peakAfterNote (plugin, 36), 0.001f);
    window.reset();
}

#include "HostWindow.h"
#include "OwnStateAccess.h"
#include "PluginLoader.h"

#include <gtest/gtest.h>

#if JUCE_LINUX
#include "common/MessagePump.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/keysym.h>
#include <sys/stat.h>

#include "common/PrivateXServer.h"
#include "common/XPixels.h"
#include "common/XWindowProperties.h"
#include "engine/VeltroChordsProcessor.h"
#include "gui/editor/VeltroChordsEditor.h"
#endif

#if JUCE_WINDOWS
#include <windows.h>
#endif

// The built plug-ins' editors, opened in a desktop window as a host opens them.
// createComponentSnapshot cannot look into the plug-in's own native window, so on
// Linux the pixels come from the X server's copy of the host window.

namespace
{
#if JUCE_LINUX
/** The program's own display. On a display shared with other test programs,
    one of their windows taking the keyboard focus closes the plug-in's open
    menu (JUCE closes its menus when the application loses the focus), and the
    keys meant for it go nowhere: the more likely, the busier the machine.
*/
const OwnDisplay ownDisplay { "1920x1080x24" };

/** The host window's pixels as the X server holds them, the plug-in's own child
    window included. The window is redirected off screen (Composite), so that other
    programs' windows on the shared virtual display cannot cover what is read.
*/
class WindowPixels
{
public:
    explicit WindowPixels (juce::Component& hostWindow)
        : display (XOpenDisplay (nullptr))
        , window ((::Window) nativeWindow (hostWindow))
    {
        int eventBase = 0, errorBase = 0;
        composite = display != nullptr && XCompositeQueryExtension (display, &eventBase, &errorBase);

        if (composite)
        {
            XCompositeRedirectWindow (display, window, CompositeRedirectAutomatic);
            XSync (display, False);
        }
    }

    ~WindowPixels()
    {
        if (display == nullptr)
            return;

        if (composite)
            XCompositeUnredirectWindow (display, window, CompositeRedirectAutomatic);

        XCloseDisplay (display);
    }

    juce::Image grab()
    {
        XWindowAttributes attributes {};

        if (display == nullptr || ! XGetWindowAttributes (display, window, &attributes))
            return {};

        Drawable source = window;
        Pixmap pixmap = 0;

        if (composite)
            source = pixmap = XCompositeNameWindowPixmap (display, window);

        auto image = readXPixels (display, source, { attributes.width, attributes.height });

        if (pixmap != 0)
            XFreePixmap (display, pixmap);

        return image;
    }

private:
    Display* display;
    ::Window window;
    bool composite = false;
};

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** Waits until the window shows our panel: the dark header, the selected "FIXED"
    button, and below the panel the help tray (or, without it, the panel's own bottom).
*/
::testing::AssertionResult showsThePanel (HostWindow& window, bool withTray)
{
    WindowPixels pixels (window);
    juce::String seen;

    const auto ok = waitUntil ([&] {
        const auto image = pixels.grab();

        if (image.getWidth() < 942 || image.getHeight() < 390)
            return false;

        const auto header = image.getPixelAt (400, 8);
        const auto fixedButton = image.getPixelAt (871, 109);
        const auto bottom = image.getPixelAt (5, withTray ? 415 : 385);
        seen = header.toDisplayString (false) + " " + fixedButton.toDisplayString (false) + " " + bottom.toDisplayString (false);

        return near (header, juce::Colour (0xff10171f), 6) && near (fixedButton, juce::Colour (0xffec9d3e), 12) && near (bottom, juce::Colour (0xffcbcbcb), 6) == withTray;
    });

    return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "pixels seen: " << seen;
}
#else
/** True once the window holds a window of the plug-in's and no part of the
    window, or of any window inside it, is still waiting to be painted.
*/
bool hasDrawnItsEditor (HWND window)
{
    struct Search
    {
        int shown = 0;
        bool waiting = false;
    } search;

    EnumChildWindows (
        window,
        [] (HWND child, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*> (data);

            if (IsWindowVisible (child))
            {
                ++s.shown;
                s.waiting = s.waiting || GetUpdateRect (child, nullptr, FALSE);
            }

            return TRUE;
        },
        reinterpret_cast<LPARAM> (&search));

    return IsWindowVisible (window) && ! GetUpdateRect (window, nullptr, FALSE) && search.shown > 0 && ! search.waiting;
}

::testing::AssertionResult showsThePanel (HostWindow& window, bool)
{
    // Under Wine the editor only opens and closes; its pixels are not read. It
    // draws itself first: the wait ends once nothing in the window waits to be painted.
    auto* peer = window.getPeer();

    if (peer == nullptr)
        return ::testing::AssertionFailure() << "the host window is not on the desktop";

    const auto handle = static_cast<HWND> (peer->getNativeHandle());

    if (! waitUntil ([&] { return hasDrawnItsEditor (handle); }))
        return ::testing::AssertionFailure() << "the editor never drew itself";

    return window.getWidth() > 0 ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
}
#endif

/** A fresh state with the help tray off. */
juce::MemoryBlock stateWithTrayOff (PluginKind kind, juce::AudioPluginInstance& plugin)
{
    auto xml = waitForOwnState (kind, plugin);

    if (xml == nullptr)
        return {};

    xml->getChildByName ("helpTrayVisiblity")->setAttribute ("value", 0);
    return stateBlock (*xml);
}

#if JUCE_LINUX
juce::PropertiesFile::Options knownListOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Plugin Scanner";
    options.filenameSuffix = "settings";
    options.folderName = "Tessaro/Veltro Chords";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

/** Writes a known-plug-in list with one MPE instrument, as the scanner leaves it. */
void writeScannedList()
{
    juce::PluginDescription d;
    d.name = "Scanned Instrument";
    d.pluginFormatName = "VST3";
    // The sound list keeps only instruments whose file exists.
    d.fileOrIdentifier = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    d.isInstrument = true;
    d.uniqueId = 0x56434831; // saved sounds name an instrument by its unique ID
    auto plugin = d.createXml();
    plugin->setAttribute ("doesSupportMPE", true);

    juce::XmlElement known ("KNOWNPLUGINS");
    known.addChildElement (plugin.release());

    juce::PropertiesFile list (knownListOptions());
    list.setValue ("pluginList", &known);
    ASSERT_TRUE (list.save());
}

void removeScannedList()
{
    knownListOptions().getDefaultFile().deleteFile();
}

double savedMultiplier (PluginKind kind, juce::AudioPluginInstance& plugin)
{
    if (auto xml = stateXml (getOwnState (kind, plugin)))
        if (auto* element = xml->getChildByName ("pluginGUIWidthMultiplier"))
            return element->getDoubleAttribute ("value", -1.0);

    return -1.0;
}

/** The keyboard under the chord slots (its place on the 942 x 390 panel at design size). */
const juce::Rectangle<int> keyboardArea { 80, 293, 698, 76 };

/** Pixels of two pictures that differ by more than a shade, in an area. */
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    if (! a.getBounds().contains (area) || ! b.getBounds().contains (area))
        return area.getWidth() * area.getHeight();

    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += near (a.getPixelAt (x, y), b.getPixelAt (x, y), 8) ? 0 : 1;

    return count;
}

/** The editor of this source tree, opened in this program: what the built files must draw. */
struct ReferenceEditor
{
    ReferenceEditor()
    {
        window = std::make_unique<HostWindow> (new VC::VeltroChordsEditor (processor), juce::Point<int> { 960, 600 });
        showsThePanel (*window, true);
    }

    VeltroChordsProcessor processor;
    std::unique_ptr<HostWindow> window;
};

/** A stand-in for the desktop's file dialog, on PATH while it lives (JUCE's
    dialogs on Linux run "zenity" when there is one): it answers with a file of
    this name in the folder that the dialog opens in, and notes the answer.
*/
struct ScopedFileDialogAnswer
{
    explicit ScopedFileDialogAnswer (const juce::String& fileName)
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("veltro-dialog", {}, false);
        folder.createDirectory();
        const auto script = folder.getChildFile ("zenity");
        const auto note = folder.getChildFile ("answer.txt").getFullPathName();
        script.replaceWithText ("#!/bin/sh\nprintf '%s' \"$PWD/" + fileName + "\" > '" + note + "'\ncat '" + note + "'\n",
                                false, false, "\n");
        chmod (script.getFullPathName().toRawUTF8(), 0755);

        if (const auto* path = std::getenv ("PATH"))
            previousPath = path;

        ::setenv ("PATH", (folder.getFullPathName().toStdString() + ":" + previousPath).c_str(), 1);
    }

    ~ScopedFileDialogAnswer()
    {
        ::setenv ("PATH", previousPath.c_str(), 1);
        folder.deleteRecursively();
    }

    /** The file it answered with; none before it was asked. */
    juce::File answer() const
    {
        const auto text = folder.getChildFile ("answer.txt").loadFileAsString();
        return juce::File::isAbsolutePath (text) ? juce::File (text) : juce::File();
    }

    juce::File folder;
    std::string previousPath;
};

/** The plug-in's own state as a host takes it from a thread other than the
    plug-in's message thread: a worker thread for the VST2 files; JUCE's VST3
    host makes state calls on its own message thread only, which is another
    one while the plug-in's editor is closed (an open editor runs the plug-in's
    messages on the host's thread).
*/
std::unique_ptr<juce::XmlElement> savedFromHostThread (PluginKind kind, juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;

    if (isVst2 (kind))
        MessagePump::runElsewhere ([&] { block = getOwnState (kind, plugin); });
    else
        block = getOwnState (kind, plugin);

    return stateXml (block);
}

/** Restores a block as a host does from a thread of its own. */
void restoreFromHostThread (PluginKind kind, juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block)
{
    if (isVst2 (kind))
        MessagePump::runElsewhere ([&] { setOwnState (kind, plugin, block); });
    else
        setOwnState (kind, plugin, block);
}

/** The chord preset's name, "*" when modified, and its file as a saved state names them. */
juce::String chordPresetIn (const juce::XmlElement* state)
{
    auto* preset = state != nullptr ? state->getChildByName ("VeltroChordsPreset") : nullptr;
    auto* info = preset != nullptr ? preset->getChildByName ("Info") : nullptr;

    if (info == nullptr)
        return {};

    return info->getStringAttribute ("name") + (info->getBoolAttribute ("dirty") ? "*" : "") + " [" + info->getStringAttribute ("lastSelectedFile") + "]";
}

/** Counts the host's notifications of one parameter that change its value, as
    a host marks its project changed when the "dummy" parameter is toggled.
    Called on the plug-in's threads.
*/
struct ToggleRecorder : public juce::AudioProcessorListener
{
    explicit ToggleRecorder (juce::AudioProcessorParameter& p)
        : index (p.getParameterIndex())
        , last (p.getValue())
    {
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float value) override
    {
        if (i == index && value != last.exchange (value))
            ++toggles;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    const int index;
    std::atomic<float> last;
    std::atomic<int> toggles { 0 };
};

/** The middle of the chord-preset strip on the editor at design size. */
juce::Point<int> chordPresetStrip (PluginKind kind)
{
    return kind == PluginKind::mfx ? juce::Point<int> { 409 + 179 / 2, 24 + 15 } : juce::Point<int> { 457 + 147 / 2, 24 + 15 };
}

/** Opens the plug-in's editor at a place on the screen as a host does, and
    waits until it shows the panel with the help tray.
*/
::testing::AssertionResult opensWithThePanel (juce::AudioPluginInstance& plugin, juce::Point<int> position,
                                              std::unique_ptr<HostWindow>& window)
{
    window = openEditor (plugin, position, { 942, 430 });

    if (window == nullptr)
        return ::testing::AssertionFailure() << "no editor opened";

    return showsThePanel (*window, true);
}
#endif
} // namespace

// On Linux the musician has scanned once. With an empty list the sound strip
// asks to scan as the editor opens, and a VST2 editor closed while that question
// is up is only deleted later by JUCE's wrapper, after the host has destroyed
// its window. Each Linux test program has a HOME of its own; under Wine the
// list would land in the prefix that every test program shares.
class BuiltPluginEditor : public ::testing::TestWithParam<PluginKind>
{
protected:
#if JUCE_LINUX
    static void SetUpTestSuite()
    {
        writeScannedList();
    }
    static void TearDownTestSuite() { removeScannedList(); }
#endif
};

TEST_P (BuiltPluginEditor, OpensAtDesignSizeClosesAndReopens)
{
    auto loaded = loadPlugin (GetParam());
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;
    EXPECT_TRUE (plugin.hasEditor());

#if JUCE_LINUX
    const int openings = 2; // open, close, open again
#else
    const int openings = 1;
#endif

    for (int opening = 0; opening < openings; ++opening)
    {
        auto window = openEditor (plugin, { 80, 60 }, { 942, 430 });
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getWidth(), 942);
        EXPECT_EQ (window->getHeight(), 430);
        EXPECT_TRUE (showsThePanel (*window, true)) << "opening " << opening;
    }
}

#if JUCE_LINUX
TEST_P (BuiltPluginEditor, OpensWithoutTheTrayFromAStateWithItOff)
{
    auto loaded = loadPlugin (GetParam());
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;

    const auto block = stateWithTrayOff (GetParam(), plugin);
    ASSERT_GT (block.getSize(), 0u);
    ASSERT_NE (setOwnStateAndWait (GetParam(), plugin, block), nullptr);

    auto window = openEditor (plugin, { 80, 60 }, { 942, 390 });
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getWidth(), 942);
    EXPECT_EQ (window->getHeight(), 390);
    EXPECT_TRUE (showsThePanel (*window, false));
}

TEST_P (BuiltPluginEditor, TwoInstancesShowTheirEditorsAtOnce)
{
    auto first = loadPlugin (GetParam());
    auto second = loadPlugin (GetParam());
    ASSERT_NE (first.instance, nullptr) << first.error;
    ASSERT_NE (second.instance, nullptr) << second.error;

    auto firstWindow = openEditor (*first.instance, { 20, 20 }, { 942, 430 });
    auto secondWindow = openEditor (*second.instance, { 960, 600 }, { 942, 430 });
    ASSERT_NE (firstWindow, nullptr);
    ASSERT_NE (secondWindow, nullptr);

    EXPECT_TRUE (showsThePanel (*firstWindow, true));
    EXPECT_TRUE (showsThePanel (*secondWindow, true));

    // Closing one leaves the other working.
    firstWindow.reset();
    EXPECT_TRUE (showsThePanel (*secondWindow, true));
}

TEST_P (BuiltPluginEditor, AStateLoadedWhileTheEditorIsOpenBringsItsTrayAndSize)
{
    auto loaded = loadPlugin (GetParam());
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;
    const auto fresh = waitForOwnState (GetParam(), plugin);
    ASSERT_NE (fresh, nullptr);

    auto window = openEditor (plugin, { 80, 60 }, { 942, 430 });
    ASSERT_NE (window, nullptr);
    ASSERT_TRUE (showsThePanel (*window, true));

    /** A saved tray setting and scale, and the size the host's window takes for them. */
    struct Load
    {
        bool tray;
        double multiplier;
        bool fromHostThread;
        juce::Point<int> size;
    };

    const Load loads[] = {
        { false, 1.5, false, { 1413, 585 } },
        { true, 1.0, true, { 942, 430 } },
        { false, 1.0, true, { 942, 390 } },
        { true, 1.5, false, { 1413, 645 } },
    };

    for (const auto& load : loads)
    {
        auto state = std::make_unique<juce::XmlElement> (*fresh);
        state->getChildByName ("helpTrayVisiblity")->setAttribute ("value", load.tray ? 1 : 0);
        state->getChildByName ("pluginGUIWidthMultiplier")->setAttribute ("value", load.multiplier);

        if (load.fromHostThread)
            restoreFromHostThread (GetParam(), plugin, stateBlock (*state));
        else
            setOwnState (GetParam(), plugin, stateBlock (*state));

        EXPECT_TRUE (waitUntil ([&] { return window->getWidth() == load.size.x && window->getHeight() == load.size.y; }))
            << "hang: still " << window->getWidth() << " x " << window->getHeight() << " after a load with the tray "
            << (load.tray ? "on" : "off") << " at " << load.multiplier;
    }
}

TEST_P (BuiltPluginEditor, AChordPresetSavedAsReopensOnItsNameFromAHostThreadsSave)
{
    // Named after the format: the instances of this program share one home.
    const auto kind = GetParam();
    const auto name = "Pad " + kindName (kind);
    ScopedFileDialogAnswer dialog (name + ".VCCPreset");
    const auto workingDirectory = juce::File::getCurrentWorkingDirectory();
    auto loaded = loadPlugin (kind);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;

    std::unique_ptr<HostWindow> window;
    ASSERT_TRUE (opensWithThePanel (plugin, { 80, 60 }, window));
    ASSERT_EQ (chordPresetIn (savedFromHostThread (kind, plugin).get()), "Default []");

    // The strip's command menu with a right click, then "Save as a new Chord
    // Preset", fifth from the bottom, with the keys.
    // The input goes to the plug-in's own window, as the server delivers it.
    const auto editorWindow = XWindowProperties::deepestWindowAt (nativeWindow (*window), chordPresetStrip (kind));
    ASSERT_NE (editorWindow, nativeWindow (*window));
    const auto windowsBefore = XWindowProperties::countShownWindowsOfThisProcess();
    XWindowProperties::clickAt (nativeWindow (*window), chordPresetStrip (kind), true);
    ASSERT_TRUE (waitUntil ([&] { return XWindowProperties::countShownWindowsOfThisProcess() > windowsBefore; })) << "no menu opened";

    for (int i = 0; i < 5; ++i)
        XWindowProperties::pressKey (editorWindow, XK_Up);

    XWindowProperties::pressKey (editorWindow, XK_Return);

    // The preset is written once the plug-in has taken the file's name; the
    // host saves when the editor is closed. The dialog left the host's working
    // directory as it was.
    ASSERT_TRUE (waitUntil ([&] { return dialog.answer().existsAsFile(); })) << "nothing was saved";
    EXPECT_EQ (dialog.answer().getFileName(), name + ".VCCPreset");
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory().getFullPathName(), workingDirectory.getFullPathName());
    window.reset();

    // A save from a host thread holds the change once the plug-in's message
    // thread has answered it; a busy machine may first get the copy from
    // before, and the host's next save then holds it.
    std::unique_ptr<juce::XmlElement> saved;
    EXPECT_TRUE (waitUntil ([&] {
        saved = savedFromHostThread (kind, plugin);
        return chordPresetIn (saved.get()) == name + " [" + name + ".VCCPreset]";
    })) << chordPresetIn (saved.get());
    ASSERT_NE (saved, nullptr);

    // The project reopened: a new instance restored with that state from a host thread.
    auto reopened = loadPlugin (kind);
    ASSERT_NE (reopened.instance, nullptr) << reopened.error;
    ASSERT_NE (waitForOwnState (kind, *reopened.instance), nullptr);
    restoreFromHostThread (kind, *reopened.instance, stateBlock (*saved));
    EXPECT_EQ (chordPresetIn (savedFromHostThread (kind, *reopened.instance).get()), name + " [" + name + ".VCCPreset]");
    dialog.answer().deleteFile();
}

TEST (BuiltMidiEffectEditor, TellsTheHostOfAChordEditAndASwitchOnceEachAndOfALoadNever)
{
    auto loaded = loadPlugin (PluginKind::mfx);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;
    auto* dummy = findParameter (plugin, "Save State Change");
    ASSERT_NE (dummy, nullptr);

    std::unique_ptr<HostWindow> window;
    ASSERT_TRUE (opensWithThePanel (plugin, { 80, 60 }, window));

    // A state to load later: another chord and switch. Its "dummy" is the one
    // the two toggles below come back to (a load tells the host every
    // parameter's value, which is no toggle when the value stays).
    auto project = waitForOwnState (PluginKind::mfx, plugin);
    ASSERT_NE (project, nullptr);
    setSavedChord (*project, 0, 36, { 48, 52, 55 });
    project->getChildByName ("noReturnBend")->setAttribute ("noReturnBend1", 1);

    ToggleRecorder host (*dummy);
    plugin.addListener (&host);

    // A key of the on-screen keyboard (in its upper row) edits the chord; NO
    // RETURN toggles the switch.
    XWindowProperties::clickAt (nativeWindow (*window), { 300, 300 });
    EXPECT_TRUE (waitUntil ([&] { return host.toggles.load() >= 1; })) << "no report of the chord edit";
    XWindowProperties::clickAt (nativeWindow (*window), { 871, 315 });
    EXPECT_TRUE (waitUntil ([&] { return host.toggles.load() >= 2; })) << "no report of the switch";

    // With the editor closed the plug-in's message thread is its own again, and
    // a restore from the host's thread returns once that thread has loaded it,
    // behind everything queued before: a late second report of the edits, or a
    // report of the first load, has reached the host when the second returns.
    window.reset();

    for (int load = 0; load < 2; ++load)
        restoreFromHostThread (PluginKind::mfx, plugin, stateBlock (*project));

    EXPECT_EQ (host.toggles.load(), 2);
    const auto restored = savedFromHostThread (PluginKind::mfx, plugin);
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (restored->getChildByName ("noReturnBend")->getBoolAttribute ("noReturnBend1"));
    plugin.removeListener (&host);
}
#endif

#if JUCE_LINUX
// The full product's editor in both formats: what the musician sees stays
// true in a host.
class BuiltProductEditor : public BuiltPluginEditor
{
};

TEST_P (BuiltProductEditor, KeyboardNamesAndStartMatchThisTreesEditorAlsoAfterATinyLayout)
{
    auto loaded = loadPlugin (GetParam());
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;

    std::unique_ptr<HostWindow> window;
    ASSERT_TRUE (opensWithThePanel (plugin, { 40, 40 }, window));

    // Octave names ("C1" for note 36) and the start position are those of the
    // editor that the editor tests check.
    ReferenceEditor reference;
    WindowPixels pixels (*window), referencePixels (*reference.window);
    juce::Image expected, shown;

    // Both settle on the same picture, once the keys (0xffdbdbdb) are drawn.
    const auto keysDrawn = [] (const juce::Image& image) {
        int keys = 0;

        for (int y = keyboardArea.getY(); y < keyboardArea.getBottom(); y += 2)
            for (int x = keyboardArea.getX(); x < keyboardArea.getRight(); x += 2)
                keys += image.getBounds().contains (x, y) && near (image.getPixelAt (x, y), juce::Colour (0xffdbdbdb), 4) ? 1 : 0;

        return keys > 1000;
    };

    EXPECT_TRUE (waitUntil ([&] {
        expected = referencePixels.grab();
        shown = pixels.grab();
        return keysDrawn (shown) && differingPixels (shown, expected, keyboardArea) == 0;
    })) << differingPixels (shown, expected, keyboardArea)
        << " pixels of the keyboard differ";

    // A host lays the plug-in's window out at 1 x 1 while it embeds it, then
    // at its real size: the keyboard is still at its start. A VST2 host sizes
    // the plug-in's window directly. The plug-in reads the window's size when
    // it gets to the news of a resize, so two layouts before it does are one;
    // it lays its editor out, then asks the host to take the editor's size:
    // the host's window at 1 x 1 shows that the tiny layout was the editor's.
    // A tiny layout leaves the saved scale alone, which then follows the real
    // one. A VST3 host sizes its own frame and asks the view: this view may
    // not be resized by the host, so the frame's embedding and the plug-in's
    // window keep the editor's size, and so does the saved scale.
    const auto pluginWindow = XWindowProperties::deepestWindowAt (nativeWindow (*window), { 471, 200 });
    ASSERT_NE (pluginWindow, nativeWindow (*window));

    const auto layOutAt = [&] (int w, int h) {
        if (GetParam() == PluginKind::vst3)
            window->getEditor().setSize (w, h);
        else
            XWindowProperties::resize (pluginWindow, w, h);
    };

    // The embedding that the plug-in's window sits in, and that window, are of one size.
    const auto embeddedAt = [&] (juce::Point<int> size) {
        const auto* embedding = window->getEditor().getChildComponent (0);
        return embedding != nullptr && embedding->getWidth() == size.x && embedding->getHeight() == size.y
               && XWindowProperties::windowSize (pluginWindow) == size;
    };

    layOutAt (1, 1);

    if (GetParam() != PluginKind::vst3)
        ASSERT_TRUE (waitUntil ([&] { return window->getWidth() == 1 && window->getHeight() == 1; }))
            << "the tiny layout never reached the editor: the host's window is " << window->getWidth() << " x "
            << window->getHeight();

    layOutAt (754, 344);

    if (GetParam() == PluginKind::vst3)
    {
        ASSERT_TRUE (embeddedAt ({ 942, 430 })) << "the host's layout sized the plug-in's window behind its back";
        EXPECT_EQ (savedMultiplier (GetParam(), plugin), 1.0);
    }
    else
    {
        ASSERT_TRUE (waitUntil ([&] { return savedMultiplier (GetParam(), plugin) == 754.0 / 942.0; })) << "the layouts reached the editor";
    }

    layOutAt (942, 430);
    ASSERT_TRUE (waitUntil ([&] { return savedMultiplier (GetParam(), plugin) == 1.0; }));

    if (GetParam() == PluginKind::vst3)
        EXPECT_TRUE (embeddedAt ({ 942, 430 }));

    ASSERT_TRUE (showsThePanel (*window, true));

    // Against the reference as it is now: the picture taken when both first
    // matched may have caught both on the way to their settled one.
    juce::Image after;
    EXPECT_TRUE (waitUntil ([&] {
        expected = referencePixels.grab();
        after = pixels.grab();
        return keysDrawn (after) && differingPixels (after, expected, keyboardArea) == 0;
    })) << differingPixels (after, expected, keyboardArea)
        << " pixels of the keyboard differ";
}

TEST_P (BuiltProductEditor, ACornerDragStopsAtTheScreensRightEdge)
{
    auto loaded = loadPlugin (GetParam());
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;

    // At x 900 on the 1920 x 1080 display, dragged 400 pixels down by its corner.
    std::unique_ptr<HostWindow> window;
    ASSERT_TRUE (opensWithThePanel (plugin, { 900, 100 }, window));

    const auto corner = juce::Point<int> { 942 - 5, 430 - 5 };
    const auto pluginWindow = XWindowProperties::deepestWindowAt (nativeWindow (*window), corner);
    ASSERT_NE (pluginWindow, nativeWindow (*window));
    XWindowProperties::sendLeftDrag (pluginWindow, corner, { corner + juce::Point<int> { 0, 200 }, corner + juce::Point<int> { 0, 400 } });

    // The room right of the editor is 1020 pixels: the ratio gives 466 high.
    EXPECT_TRUE (waitUntil ([&] { return window->getWidth() == 1020; })) << window->getWidth() << " x " << window->getHeight();
    EXPECT_EQ (window->getHeight(), 466);
    EXPECT_TRUE (waitUntil ([&] { return std::abs (savedMultiplier (GetParam(), plugin) - 1020.0 / 942.0) < 1.0e-9; }));
}

TEST_P (BuiltProductEditor, TheWelcomeQuestionOpensAsADialogOfTheHostsWindow)
{
    // No instrument scanned yet: the sound strip asks to scan as the editor
    // opens. It is answered ("Cancel", by Escape) before the editor closes.
    removeScannedList();
    auto loaded = loadPlugin (GetParam());
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;

    {
        auto window = openEditor (*loaded.instance, { 60, 60 }, { 942, 430 });
        ASSERT_NE (window, nullptr);
        const auto host = nativeWindow (*window);

        std::vector<unsigned long> dialogs;
        EXPECT_TRUE (waitUntil ([&] { return ! (dialogs = XWindowProperties::windowsTransientFor (host)).empty(); }));
        ASSERT_EQ (dialogs.size(), 1u);
        EXPECT_TRUE (XWindowProperties::windowTypes (dialogs[0]).contains ("_NET_WM_WINDOW_TYPE_DIALOG"));

        XWindowProperties::pressEscape (dialogs[0]);
        EXPECT_TRUE (waitUntil ([&] { return XWindowProperties::windowsTransientFor (host).empty(); }));
    }

    writeScannedList();
}

INSTANTIATE_TEST_SUITE_P (Formats, BuiltProductEditor, ::testing::Values (PluginKind::vst2, PluginKind::vst3),
                          [] (const auto& info) { return kindName (info.param).toStdString(); });
#endif

INSTANTIATE_TEST_SUITE_P (Formats, BuiltPluginEditor, ::testing::Values (PluginKind::vst2, PluginKind::vst3, PluginKind::mfx),
                          [] (const auto& info) { return kindName (info.param).toStdString(); });

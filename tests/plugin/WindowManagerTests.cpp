#include "HostWindow.h"
#include "HostedState.h"
#include "OwnStateAccess.h"
#include "PluginLoader.h"
#include "common/FixtureInstrument.h"
#include "common/PrivateXServer.h"
#include "hosting/KnownPluginListFile.h"

#include <gtest/gtest.h>

#include "XInput.h"

#include <unistd.h>

// The built plug-ins' windows among a real window manager's (openbox), which
// frames, places, stacks and focuses them as on a musician's desktop; input is
// real X input, on an X server of this program's own.
namespace
{
/** The program's own display, with its window manager. */
const OwnDisplay ownDisplay { "1280x1024x24", OwnDisplay::WindowManager::openbox };

const juce::String welcomeTitle = "Welcome to Veltro Chords!";
const juce::String scanTitle = "Plugin Scan needed";

// Where the sound menu's synth box lies in the editor at its design size: the
// strip { 222, 24, 147, 30 }, the box its 6/49 to 32/49.
const juce::Point<int> synthMenuCentre { 222 + 147 * 19 / 49, 24 + 15 };

/** Everything a window test needs before it starts. */
::testing::AssertionResult displayReady (XInput& x)
{
    if (! ownDisplay.isReady (OwnDisplay::WindowManager::openbox))
        return ::testing::AssertionFailure() << "no private X server with openbox running on it";

    if (! x.isUsable())
        return ::testing::AssertionFailure() << "no XTEST on the private X server";

    return ::testing::AssertionSuccess();
}
} // namespace

class WindowManager : public ::testing::TestWithParam<PluginKind>
{
};

TEST_P (WindowManager, TheWelcomeQuestionStandsInFrontOfTheEditorAndGoesAndComesWithItsWindow)
{
    XInput x;
    ASSERT_TRUE (displayReady (x));

    // Nothing scanned in this program's home (another test may have written a list).
    KnownPluginListFile::getDefaultFile().deleteFile();
    auto loaded = loadPlugin (GetParam());
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;

    // As Ardour does, the host shows its editor window only after the plug-in
    // has made its editor in it, and by then the plug-in's own question is
    // under way: a dialog of the editor's window.
    const auto host = x.makeHostWindow ("Host's editor window", { 100, 100, 942, 430 });
    auto editor = openEditor (*loaded.instance, { 0, 0 }, { 942, 430 }, (void*) host);
    ASSERT_NE (editor, nullptr);
    Window question = 0;
    ASSERT_TRUE (waitUntil ([&] { return (question = x.findWindowShownOrNot (welcomeTitle)) != 0 && x.getTransientFor (question) != 0; }));

    x.show (host);
    ASSERT_TRUE (waitUntil ([&] { return x.isManaged (host) && x.isViewable (host); }));
    EXPECT_TRUE (waitUntil ([&] { return x.isViewable (question) && x.standsAbove (question, host); }))
        << "hang: the question stays behind the editor";

    // The host brings its editor window to the front: the question stays in front of it.
    x.askToActivate (host);
    EXPECT_TRUE (waitUntil ([&] { return x.isViewable (question) && x.standsAbove (question, host); }));

    // The host hides its editor window and keeps the editor: the question goes
    // with it, and comes back in front of it.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        x.hide (host);
        EXPECT_TRUE (waitUntil ([&] { return ! x.isViewable (host) && ! x.isViewable (question); }))
            << "hang: the question stays alone on the screen";

        x.show (host);
        EXPECT_TRUE (waitUntil ([&] { return x.isViewable (host) && x.isViewable (question) && x.standsAbove (question, host); }))
            << "hang: the question did not come back in front of the editor";
    }

    // Still the musician's to answer.
    x.focus (question);
    x.press (XK_Escape);
    EXPECT_TRUE (waitUntil ([&] { return x.findWindowShownOrNot (welcomeTitle) == 0; }));
    editor.reset();
}

TEST_P (WindowManager, TheQuestionStandsOverTheEditorWhereTheHostPutsItAndFollowsItWhenItComesBackElsewhere)
{
    XInput x;
    ASSERT_TRUE (displayReady (x));

    KnownPluginListFile::getDefaultFile().deleteFile();
    auto loaded = loadPlugin (GetParam());
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;

    // As Ardour and Qtractor do when they reopen a project, the host makes its
    // window, lets the plug-in make its editor in it and only then puts the
    // window where the project had it, and shows it.
    const auto host = x.makeHostWindow ("Host's editor window", { 0, 0, 942, 430 });
    auto editor = openEditor (*loaded.instance, { 0, 0 }, { 942, 430 }, (void*) host);
    ASSERT_NE (editor, nullptr);
    Window question = 0;
    ASSERT_TRUE (waitUntil ([&] { return (question = x.findWindowShownOrNot (welcomeTitle)) != 0; }));

    const auto editorArea = [&] { return x.getScreenBounds (x.getInnermostChild (host)); };

    // Centred over the editor where the musician sees it (within a pixel of
    // rounding), and so wholly in front of it.
    const auto standsOverTheEditor = [&] {
        const auto area = editorArea();
        const auto asked = x.getScreenBounds (question);
        return x.isViewable (question) && area.contains (asked)
            && asked.getCentre().getDistanceFrom (area.getCentre()) <= 1;
    };

    x.placeWindow (host, { 420, 300 });
    x.show (host);
    ASSERT_TRUE (waitUntil ([&] { return x.isManaged (host) && x.isViewable (host); }));
    EXPECT_TRUE (waitUntil (standsOverTheEditor))
        << "hang: the question stands at " << x.getScreenBounds (question).toString()
        << ", the editor at " << editorArea().toString();

    // The host hides the editor and shows it elsewhere: the question comes back over it.
    x.hide (host);
    ASSERT_TRUE (waitUntil ([&] { return ! x.isViewable (question); }));
    x.placeWindow (host, { 150, 520 });
    x.show (host);
    EXPECT_TRUE (waitUntil (standsOverTheEditor))
        << "hang: the question came back at " << x.getScreenBounds (question).toString()
        << ", the editor stands at " << editorArea().toString();

    // The musician moves the question aside: it stays there while the editor
    // stays, also when the editor goes and comes back at the same place.
    const auto aside = editorArea().getTopLeft() + juce::Point<int> (40, 30);
    x.moveWindow (question, aside);
    ASSERT_TRUE (waitUntil ([&] { return x.getScreenBounds (question).getTopLeft() == aside; }));
    x.hide (host);
    ASSERT_TRUE (waitUntil ([&] { return ! x.isViewable (question); }));
    x.show (host);
    ASSERT_TRUE (waitUntil ([&] { return x.isViewable (host) && x.isViewable (question); }));
    EXPECT_EQ (x.getScreenBounds (question).getTopLeft(), aside);

    // The host moves the shown editor: the question goes along.
    x.moveWindow (host, { 300, 100 });
    EXPECT_TRUE (waitUntil (standsOverTheEditor))
        << "hang: the question stays at " << x.getScreenBounds (question).toString()
        << ", the editor moved to " << editorArea().toString();

    x.focus (question);
    x.press (XK_Escape);
    EXPECT_TRUE (waitUntil ([&] { return x.findWindowShownOrNot (welcomeTitle) == 0; }));
    editor.reset();
}

TEST_P (WindowManager, AReloadWithNoListAsksOneQuestionAtATimeTheOneNamingTheInstrumentFirst)
{
    XInput x;
    ASSERT_TRUE (displayReady (x));

    // A project that hosts the fixture, reopened where no list was ever written.
    bool listRemoved = false;
    auto project = openProjectHostingTheFixture (GetParam(), false, [&] {
        listRemoved = KnownPluginListFile::getDefaultFile().deleteFile();
    });
    ASSERT_NE (project.loaded.instance, nullptr) << project.error;
    ASSERT_TRUE (listRemoved);
    auto& plugin = *project.loaded.instance;

    auto window = openEditor (plugin, { 100, 100 }, { 942, 430 });
    ASSERT_NE (window, nullptr);

    // How many of the two questions are on the screen, at most, at any look.
    int mostAtOnce = 0;
    const auto questionsShown = [&] {
        const auto shown = x.countWindows (welcomeTitle) + x.countWindows (scanTitle);
        mostAtOnce = std::max (mostAtOnce, shown);
        return shown;
    };

    // The question that names the instrument's file comes first.
    Window scanQuestion = 0;
    ASSERT_TRUE (waitUntil ([&] { questionsShown(); return (scanQuestion = x.findWindow (scanTitle)) != 0; }));
    EXPECT_EQ (x.countWindows (welcomeTitle), 0);

    // Cancelled, it leaves the list empty: the welcome question follows it.
    x.focus (scanQuestion);
    x.press (XK_Escape);
    Window welcome = 0;
    ASSERT_TRUE (waitUntil ([&] { questionsShown(); return (welcome = x.findWindow (welcomeTitle)) != 0; }));
    EXPECT_EQ (x.countWindows (scanTitle), 0);
    questionsShown();
    EXPECT_EQ (mostAtOnce, 1);

    x.focus (welcome);
    x.press (XK_Escape);
    EXPECT_TRUE (waitUntil ([&] { return questionsShown() == 0; }));
    EXPECT_EQ (mostAtOnce, 1);
}

TEST_P (WindowManager, TheClickThatBringsTheHostBackOpensTheSoundMenuAndEscapeClosesIt)
{
    XInput x;
    ASSERT_TRUE (displayReady (x));

    // A project hosting the fixture, whose window opens with the editor.
    auto project = openProjectHostingTheFixture (GetParam(), true);
    ASSERT_NE (project.loaded.instance, nullptr) << project.error;
    auto& plugin = *project.loaded.instance;
    const auto& fixture = project.fixture;

    auto window = openEditor (plugin, { 100, 100 }, { 942, 430 });
    ASSERT_NE (window, nullptr);
    const auto host = (Window) nativeWindow (*window);
    Window hosted = 0;
    ASSERT_TRUE (waitUntil ([&] { return (hosted = x.findWindow (fixture.name + " (VST3)")) != 0; }));

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);

        // Another application comes to the front: the hosted window steps aside.
        const auto other = x.makeOtherApplicationsWindow ((long) getpid() + 1);
        x.askToActivate (other);
        ASSERT_TRUE (waitUntil ([&] { return x.getActiveWindow() == other && ! x.isViewable (hosted); }));

        // One click on the sound strip brings the host back and opens the
        // menu: it is not taken from the editor by the hosted window.
        x.click (x.getScreenBounds (host).getPosition() + synthMenuCentre);
        EXPECT_TRUE (waitUntil ([&] { return x.countWindows ("menu") == 1; }))
            << "hang: the click that brought the host back opened no menu";

        // Escape closes the menu, not the hosted window, which is back above
        // the host's windows by then.
        x.press (XK_Escape);
        EXPECT_TRUE (waitUntil ([&] { return x.countWindows ("menu") == 0; }));
        EXPECT_TRUE (waitUntil ([&] { return x.isViewable (hosted) && x.isKeptAbove (hosted); }))
            << "hang: the hosted window did not come back";
        x.destroyWindow (other);
    }

    // An Escape that went to the hosted window would have closed it a message
    // later: long before it steps aside for another application once more.
    const auto other = x.makeOtherApplicationsWindow ((long) getpid() + 1);
    x.askToActivate (other);
    ASSERT_TRUE (waitUntil ([&] { return x.getActiveWindow() == other && ! x.isViewable (hosted); }));

    // Read once the window manager has let go of it: while it withdraws the
    // window, a walk of the window tree can miss it.
    EXPECT_TRUE (waitUntil ([&] { return x.findWindowShownOrNot (fixture.name + " (VST3)") == hosted; }))
        << "hang: Escape closed the hosted window";
    x.destroyWindow (other);
}

TEST_P (WindowManager, AHostedEditorWithAnXConnectionOfItsOwnStepsAsideWithoutAnXError)
{
    // Nekobi draws through an X connection of its own and destroys its window
    // when its editor closes, as the hosted window steps aside. A request of
    // the plug-in's still on its way to that window would meet it destroyed:
    // an X error, which a host's error handler (GTK's, say) ends the host for.
    const juce::File nekobi ("/usr/lib/vst/Nekobi-vst.so");

    if (! nekobi.existsAsFile())
        GTEST_SKIP() << "Nekobi (dpf-plugins-vst) is not installed";

    recordXErrors();
    XInput x;
    ASSERT_TRUE (displayReady (x));

    auto project = openProjectHosting (GetParam(), describePlugin (nekobi, false));
    ASSERT_NE (project.loaded.instance, nullptr) << project.error;

    auto window = openEditor (*project.loaded.instance, { 0, 0 }, { 942, 430 });
    ASSERT_NE (window, nullptr);
    const auto host = (Window) nativeWindow (*window);

    Window hosted = 0;
    ASSERT_TRUE (waitUntil ([&] { return (hosted = x.findWindow ("Nekobi (VST)")) != 0 && x.isViewable (hosted); }));

    const auto other = x.makeOtherApplicationsWindow ((long) getpid() + 1);

    for (int round = 0; round < 30; ++round)
    {
        SCOPED_TRACE (round);
        x.askToActivate (other);
        ASSERT_TRUE (waitUntil ([&] { return x.getActiveWindow() == other && ! x.isViewable (hosted); }));
        x.askToActivate (host);
        ASSERT_TRUE (waitUntil ([&] { return x.getActiveWindow() == host && x.isViewable (hosted); }));
    }

    x.destroyWindow (other);
    window.reset();
    project.loaded.instance.reset();
    const auto errors = takeRecordedXErrors();
    EXPECT_TRUE (errors.isEmpty()) << errors.size() << " X errors, the first " << errors[0];
}

INSTANTIATE_TEST_SUITE_P (Formats, WindowManager, ::testing::Values (PluginKind::vst2, PluginKind::vst3),
                          [] (const auto& info) { return kindName (info.param).toStdString(); });


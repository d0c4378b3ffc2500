#include "HostWindow.h"
#include "HostedState.h"
#include "OwnStateAccess.h"
#include "common/FixtureInstrument.h"
#include "PluginLoader.h"
#include "common/PrivateXServer.h"

#include <gtest/gtest.h>

#include "XInput.h"

#include <unistd.h>

// The built plug-ins' own desktop windows and the other applications of the
// desktop: real X input and a made-up active window, on an X server of this
// program's own, so that no other test's windows or focus are touched.
namespace
{
/** The program's own display. */
const OwnDisplay ownDisplay { "1280x1024x24" };

// The hosted instrument's window: narrower windows show short button texts;
// the title bar's height as its look-and-feel draws it.
constexpr int narrowTitleWidth = 619;
constexpr int titleBarHeight = 26;

// Where the panel takes Alt + right clicks for the MIDI monitor (design { 19, 20, 122, 37 }).
const juce::Point<int> monitorSpot { 19 + 61, 20 + 18 };
} // namespace

class BuiltWindows : public ::testing::TestWithParam<PluginKind>
{
};

TEST_P (BuiltWindows, TheMidiMonitorHidesWhileAnotherApplicationIsInFrontAndComesBack)
{
    XInput x;
    ASSERT_TRUE (x.isUsable()) << "no private X server with XTEST";

    auto loaded = loadPlugin (GetParam());
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto window = openEditor (*loaded.instance, { 0, 0 }, { 942, 430 });
    ASSERT_NE (window, nullptr);
    const auto host = (Window) nativeWindow (*window);
    x.makeActive (host);

    // Nothing scanned in this program's home: the welcome question comes first.
    Window question = 0;
    ASSERT_TRUE (waitUntil ([&] { return (question = x.findWindow ("Welcome to Veltro Chords!")) != 0 && x.isViewable (question); }));
    x.focus (question);
    x.press (XK_Escape);
    ASSERT_TRUE (waitUntil ([&] { return x.findWindow ("Welcome to Veltro Chords!") == 0; }));

    Window monitor = 0;
    ASSERT_TRUE (waitUntil ([&] {
        if ((monitor = x.findWindow ("Veltro Chords - MIDI I/O")) != 0)
            return x.isViewable (monitor);

        x.clickHolding (XK_Alt_L, 3, monitorSpot);
        return false;
    })) << "Alt + right click opens the monitor";

    // Another application comes to the front: the monitor, always on top of
    // the host, steps aside within a tick; it comes back with the host.
    const auto other = x.makeOtherApplicationsWindow ((long) getpid() + 1);
    x.makeActive (other);
    EXPECT_TRUE (waitUntil ([&] { return ! x.isViewable (monitor); }));

    x.makeActive (host);
    EXPECT_TRUE (waitUntil ([&] { return x.isViewable (monitor); }));
}

TEST_P (BuiltWindows, TheHostedInstrumentsWindowAndItsLinkingWindowStepAsideForAnotherApplication)
{
    XInput x;
    ASSERT_TRUE (x.isUsable()) << "no private X server with XTEST";

    // A state hosting the fixture, its window open: it opens with the editor.
    auto project = openProjectHostingTheFixture (GetParam(), true);
    ASSERT_NE (project.loaded.instance, nullptr) << project.error;
    auto& plugin = *project.loaded.instance;
    const auto& fixture = project.fixture;

    auto window = openEditor (plugin, { 0, 0 }, { 942, 430 });
    ASSERT_NE (window, nullptr);
    const auto host = (Window) nativeWindow (*window);
    x.makeActive (host);

    Window hosted = 0;
    ASSERT_TRUE (waitUntil ([&] { return (hosted = x.findWindow (fixture.name + " (VST3)")) != 0 && x.isViewable (hosted); }));

    // "Link Parameters" in the hosted window's title bar ("Link" in a narrow
    // window, beside "?"): a toggle, clicked once.
    const auto bounds = x.getScreenBounds (hosted);
    const auto linkButton = bounds.getWidth() < narrowTitleWidth ? juce::Point<int> { titleBarHeight + 2 + 20, 12 }
                                                                 : juce::Point<int> { 86 + 52, 12 };
    x.click (bounds.getTopLeft() + linkButton);

    const auto linkTitle = "Choose which " + fixture.name + " parameters to forward";
    Window link = 0;
    ASSERT_TRUE (waitUntil ([&] { return (link = x.findWindow (linkTitle)) != 0 && x.isViewable (link); }))
        << "the title bar's button opens the linking window";

    // Each time the host comes back, they are above other windows again,
    // although a window manager forgets that of a window it withdraws.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        const auto other = x.makeOtherApplicationsWindow ((long) getpid() + 1);
        x.makeActive (other);
        EXPECT_TRUE (waitUntil ([&] { return ! x.isViewable (hosted) && ! x.isViewable (link); }));
        x.forgetStates (hosted);
        x.forgetStates (link);

        x.makeActive (host);
        EXPECT_TRUE (waitUntil ([&] { return x.isViewable (hosted) && x.isViewable (link); }));
        EXPECT_TRUE (waitUntil ([&] { return x.isKeptAbove (hosted) && x.isKeptAbove (link); })) << "hang: not above other windows again";
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, BuiltWindows, ::testing::Values (PluginKind::vst2, PluginKind::vst3),
                          [] (const auto& info) { return kindName (info.param).toStdString(); });

#include "HostWindow.h"
#include "OwnStateAccess.h"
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
    const auto host = (Window) (juce::pointer_sized_uint) window->getPeer()->getNativeHandle();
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

INSTANTIATE_TEST_SUITE_P (Formats, BuiltWindows, ::testing::Values (PluginKind::vst2, PluginKind::vst3),
                          [] (const auto& info) { return kindName (info.param).toStdString(); });

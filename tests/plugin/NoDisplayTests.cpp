#include "OwnStateAccess.h"
#include "PluginLoader.h"
#include "common/HangLimit.h"
#include "common/MessagePump.h"
#include "common/PrivateXServer.h"
#include "common/UniqueFolder.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <thread>

// A host without a display (a headless render, a script) loads, plays, saves
// and restores each plug-in: nothing may connect to an X server, not even to
// ":0", where JUCE looks when DISPLAY is unset. The test runs itself again in
// a namespace of its own (user, network and mount: its own X socket folder and
// abstract sockets, so its own ":0"; the rest of the file system, this
// program's folder included, stays as it is), with DISPLAY unset, and there
// starts an X server on ":0" that notes every client that connects.
namespace
{
const char* const childVariable = "VELTRO_NO_DISPLAY_CHILD";

/** The clients that the server's audit log has seen connect so far. */
int connectionsIn (const juce::File& auditLog)
{
    int count = 0;

    for (auto& line : juce::StringArray::fromLines (auditLog.loadFileAsString()))
        count += line.contains (" connected from ") ? 1 : 0;

    return count;
}

/** Plays a note into the plug-in and returns whether anything came out (sound, or MIDI for the edition). */
bool plays (PluginKind kind, juce::AudioPluginInstance& plugin)
{
    if (kind == PluginKind::mfx)
    {
        juce::MidiBuffer in;
        in.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
        return ! runBlock (plugin, in, 512).isEmpty();
    }

    return waitUntilItSounds (plugin, 36, 512, hangLimitMs);
}

/** What the namespace's own process does. */
void loadPlaySaveAndRestoreEachPluginWithoutADisplay()
{
    ASSERT_EQ (std::getenv ("DISPLAY"), nullptr);

    // The temporary folder is the machine's own here, shared with other runs.
    const auto logFolder = makeUniqueTemporaryFolder ("veltro-no-display");
    ASSERT_TRUE (logFolder.isDirectory());
    const juce::ScopeGuard removeLog { [&] { logFolder.deleteRecursively(); } };
    const auto auditLog = logFolder.getChildFile ("x-audit.log");
    const PrivateXServer server ("64x64x24", ":0", auditLog.getFullPathName().toRawUTF8());
    ASSERT_EQ (server.getDisplayName(), ":0") << "no X server on :0 in the namespace";

    for (auto kind : { PluginKind::vst2, PluginKind::vst3, PluginKind::mfx })
    {
        SCOPED_TRACE (kindName (kind));
        auto loaded = loadPlugin (kind);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        auto& plugin = *loaded.instance;
        plugin.prepareToPlay (48000.0, 512);

        EXPECT_TRUE (plays (kind, plugin));
        ASSERT_NE (waitForOwnState (kind, plugin), nullptr);
        const auto restored = restoreEditedState (kind, plugin, [] (juce::XmlElement& state) {
            setSavedChord (state, 2, 40, { 52, 55, 59 });
        });
        EXPECT_NE (restored, nullptr);
        EXPECT_TRUE (plays (kind, plugin));

        loaded.instance.reset();
        MessagePump::runPending();
    }

    EXPECT_EQ (connectionsIn (auditLog), 0) << auditLog.loadFileAsString();

    // The watch itself: a connection of this test's is noted.
    auto* own = xcb_connect (":0", nullptr);
    EXPECT_EQ (xcb_connection_has_error (own), 0);
    EXPECT_TRUE (MessagePump::runUntil ([&] { return connectionsIn (auditLog) == 1; }, hangLimitMs))
        << "the server notes no connections: " << auditLog.loadFileAsString();
    xcb_disconnect (own);
}
} // namespace

TEST (NoDisplay, LoadingPlayingSavingAndRestoringEachPluginOpensNoXConnection)
{
    if (std::getenv (childVariable) != nullptr)
    {
        loadPlaySaveAndRestoreEachPluginWithoutADisplay();
        return;
    }

    if (juce::ChildProcess probe; ! probe.start (juce::StringArray { "unshare", "-rnm", "true" }) || ! probe.waitForProcessToFinish (hangLimitMs) || probe.getExitCode() != 0)
        GTEST_SKIP() << "no user namespaces here: the test needs a \":0\" of its own";

    // Only the X socket folder is hidden (an empty one mounted over it; made
    // first where no X server ever has): the program, its plug-ins and its home
    // may lie anywhere, under /tmp too.
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto* const hideXSockets = "mkdir -p -m 1777 /tmp/.X11-unix && "
                                     "mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix && exec \"$0\" \"$1\"";
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { "unshare", "-rnm", "env", "-u", "DISPLAY", juce::String (childVariable) + "=1",
                                                  "sh", "-c", hideXSockets, self, "--gtest_filter=NoDisplay.*" }));

    // A run that hangs is ended after the limit, so that its output can be read.
    juce::WaitableEvent finished;
    std::atomic<bool> hung { false };
    std::thread watchdog ([&] {
        if (! finished.wait (hangLimitMs))
        {
            hung = true;
            child.kill();
        }
    });

    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (hangLimitMs);
    finished.signal();
    watchdog.join();

    ASSERT_FALSE (hung.load()) << "the namespace's run hung:\n" << output;
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
}

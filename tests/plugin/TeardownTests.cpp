// GoogleTest before the X headers, whose macros (None) it would meet.
#include <gtest/gtest.h>

// This host's own JUCE display is looked at too: JUCE declares its X11 window
// system only along with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "HostWindow.h"
#include "OwnStateAccess.h"
#include "PluginLoader.h"
#include "RawVst2Host.h"
#include "common/HangLimit.h"
#include "common/MessagePump.h"
#include "common/PrivateXServer.h"

#include "XInput.h"

#include <atomic>
#include <cstdio>
#include <thread>

// A host may close the editor and delete the plug-in at any moment: right
// after opening it, while the welcome question comes up or stands, while the
// plug-in's message thread is busy painting. On an X server of this
// program's own, as fresh as a display without a window manager can be (no
// window-manager atoms yet), and with an empty home (nothing scanned, so the
// full product asks its welcome question). Every X error that the plug-in's
// own connection meets is noted and fails the test.
namespace
{
const OwnDisplay ownDisplay { "1280x1024x24" };

struct NoteXErrors : ::testing::Environment
{
    void SetUp() override { recordXErrors(); }
};

[[maybe_unused]] auto* const noteXErrors = ::testing::AddGlobalTestEnvironment (new NoteXErrors());

const juce::String welcomeTitle = "Welcome to Veltro Chords!";

/** Runs job on a thread of its own while this thread keeps running its
    queue; a job still running after the limit ends the program, as a hang.
*/
void runElsewhereOrEndAsHang (const char* what, const std::function<void()>& job)
{
    std::atomic<bool> finished { false };
    std::thread thread ([&] {
        job();
        finished = true;
    });

    if (! MessagePump::runUntil ([&] { return finished.load(); }, hangLimitMs))
    {
        std::fprintf (stderr, "%s hung for %d s\n", what, hangLimitMs / 1000);
        std::abort();
    }

    thread.join();
}

/** The windows below window (children first), through a connection of the caller's. */
std::vector<Window> windowsBelow (Display* display, Window window)
{
    std::vector<Window> found;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return found;

    for (unsigned int i = 0; i < count; ++i)
    {
        found.push_back (children[i]);

        for (auto w : windowsBelow (display, children[i]))
            found.push_back (w);
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

/** Keeps the plug-in's message thread painting: exposes every window below the
    host's window, again and again, from a thread and connection of its own.
*/
class Painter
{
public:
    explicit Painter (Window hostWindow)
        : display (XOpenDisplay (nullptr))
        , host (hostWindow)
    {
        if (display == nullptr)
            return;

        // The plug-in's windows go while this runs: its errors are expected.
        tolerateXErrorsOn (display);
        thread = std::thread ([this] {
            while (! stopping)
            {
                for (auto w : windowsBelow (display, host))
                    XClearArea (display, w, 0, 0, 0, 0, True);

                XSync (display, False);
                ++rounds;
            }
        });
    }

    ~Painter()
    {
        stopping = true;

        if (thread.joinable())
            thread.join();

        if (display != nullptr)
        {
            XSync (display, False);
            stopToleratingXErrorsOn (display);
            XCloseDisplay (display);
        }
    }

    /** Waits until it has exposed everything a few times, while the host idles. */
    bool waitUntilPainting (const std::function<void()>& idle)
    {
        return waitUntil ([&] {
            idle();
            return rounds.load() > 3;
        }, hangLimitMs);
    }

private:
    Display* display;
    Window host;
    std::atomic<bool> stopping { false };
    std::atomic<int> rounds { 0 };
    std::thread thread;
};

/** When the host closes: at once, after a pause, or once the welcome question (or, without one, the editor) shows. */
enum class Moment
{
    rightAway,
    afterAPause,
    onceShown
};

const char* nameOf (Moment m)
{
    switch (m)
    {
        case Moment::rightAway: return "right away";
        case Moment::afterAPause: return "after a pause";
        case Moment::onceShown: return "once shown";
    }

    return "";
}

struct Case
{
    PluginKind kind;
    bool busyPainting;
};

std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    return kindName (info.param.kind).toStdString() + (info.param.busyPainting ? "_BusyPainting" : "_Idle");
}

constexpr int roundsPerCase = 8;

/** Waits for the moment while the host idles (a VST2 host calls effEditIdle
    from its GUI thread while an editor is open: JUCE's Linux wrapper runs the
    plug-in's messages and paints in it). Random pauses stand for a host that
    closes at any time.
*/
void waitFor (Moment moment, juce::Random& random, XInput& x, Display* display, Window host, bool hasWelcomeQuestion,
              const std::function<void()>& idle)
{
    if (moment == Moment::rightAway)
        return;

    if (moment == Moment::onceShown)
    {
        const auto shown = waitUntil ([&] {
            idle();
            return hasWelcomeQuestion ? x.findWindow (welcomeTitle) != 0 : ! windowsBelow (display, host).empty();
        }, hangLimitMs);
        ASSERT_TRUE (shown) << (hasWelcomeQuestion ? "the welcome question never came" : "the editor never showed");
    }

    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) random.nextInt (moment == Moment::afterAPause ? 400 : 60);
    waitUntil ([&] {
        idle();
        return juce::Time::getMillisecondCounter() >= until;
    }, hangLimitMs);
}
} // namespace

//==============================================================================
/** The VST2 files through a host that closes the editor and deletes the
    plug-in from a thread other than the one that opened them.
*/
class Vst2Teardown : public ::testing::TestWithParam<Case>
{
};

TEST_P (Vst2Teardown, TheHostMayCloseTheEditorAndDeleteThePluginFromAnotherThreadAtAnyMoment)
{
    const auto [kind, busy] = GetParam();
    XInput x;
    ASSERT_TRUE (x.isUsable()) << "no private X server";

    RawVst2::Library library (getBuiltPluginFile (kind).getFullPathName().toStdString());
    ASSERT_TRUE (library.isLoaded());

    // The host's window, through a connection of the host's own.
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    tolerateXErrorsOn (display);

    const auto seed = juce::Random::getSystemRandom().nextInt64();
    juce::Random random (seed);
    SCOPED_TRACE ("seed " + juce::String (seed));

    for (int round = 0; round < roundsPerCase; ++round)
    {
        const auto moment = (Moment) (round % 3);
        SCOPED_TRACE (juce::String ("round ") + juce::String (round) + ", " + nameOf (moment));

        const auto host = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1000, 500, 0, 0, 0);
        XMapWindow (display, host);
        XSync (display, False);

        auto* effect = library.create();
        ASSERT_NE (effect, nullptr);
        RawVst2::Rect* rect = nullptr;
        RawVst2::Library::call (effect, RawVst2::editGetRect, 0, 0, &rect);
        RawVst2::Library::call (effect, RawVst2::editOpen, 0, 0, (void*) host);

        const auto idle = [effect] { RawVst2::Library::call (effect, RawVst2::editIdle); };
        waitFor (moment, random, x, display, host, kind == PluginKind::vst2, idle);

        // Busy: exposures keep coming and paints are pending when the host closes.
        std::unique_ptr<Painter> painter;

        if (busy)
        {
            painter = std::make_unique<Painter> (host);
            ASSERT_TRUE (painter->waitUntilPainting (idle)) << "nothing was painted: a hang";
        }

        runElsewhereOrEndAsHang ("closing the editor and deleting the plug-in", [effect] {
            RawVst2::Library::call (effect, RawVst2::editClose);
            RawVst2::Library::call (effect, RawVst2::mainsChanged, 0, 0);
            RawVst2::Library::call (effect, RawVst2::close);
        });

        painter.reset();

        // No window of the plug-in's outlives it: neither the editor's nor an alert.
        EXPECT_TRUE (waitUntil ([&] { return windowsBelow (display, host).empty() && x.countWindows (welcomeTitle) == 0; },
                                hangLimitMs));

        XDestroyWindow (display, host);
        XSync (display, False);

        const auto errors = takeRecordedXErrors();
        EXPECT_TRUE (errors.isEmpty()) << errors.joinIntoString ("\n");
    }

    stopToleratingXErrorsOn (display);
    XCloseDisplay (display);
}

INSTANTIATE_TEST_SUITE_P (Files, Vst2Teardown,
                          ::testing::Values (Case { PluginKind::vst2, false }, Case { PluginKind::vst2, true },
                                             Case { PluginKind::mfx, false }, Case { PluginKind::mfx, true }),
                          caseName);

//==============================================================================
/** The VST3 through JUCE's host: the editor is closed on the host's message
    thread (as JUCE's VST3 host needs), the plug-in deleted from another
    thread straight after.
*/
class Vst3Teardown : public ::testing::TestWithParam<bool>
{
};

TEST_P (Vst3Teardown, TheHostMayCloseTheEditorAndDeleteThePluginAtAnyMoment)
{
    const auto busy = GetParam();
    XInput x;
    ASSERT_TRUE (x.isUsable()) << "no private X server";

    // This host's own JUCE names atoms that nobody has made on this display:
    // its connection's errors are its own, not the plug-in's.
    auto* ownJuceDisplay = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE (ownJuceDisplay, nullptr);
    tolerateXErrorsOn (ownJuceDisplay);

    const auto seed = juce::Random::getSystemRandom().nextInt64();
    juce::Random random (seed);
    SCOPED_TRACE ("seed " + juce::String (seed));

    for (int round = 0; round < roundsPerCase; ++round)
    {
        const auto moment = (Moment) (round % 3);
        SCOPED_TRACE (juce::String ("round ") + juce::String (round) + ", " + nameOf (moment));

        auto loaded = loadPlugin (PluginKind::vst3);
        ASSERT_NE (loaded.instance, nullptr) << loaded.error;
        auto* editor = loaded.instance->createEditorIfNeeded();
        ASSERT_NE (editor, nullptr);
        auto window = std::make_unique<HostWindow> (editor, juce::Point<int> { 0, 0 });
        const auto host = (Window) nativeWindow (*window);

        // JUCE's host runs the plug-in's run loop in this thread's queue.
        const auto idle = [] {};
        waitFor (moment, random, x, ownJuceDisplay, host, true, idle);

        std::unique_ptr<Painter> painter;

        if (busy)
        {
            painter = std::make_unique<Painter> (host);
            ASSERT_TRUE (painter->waitUntilPainting (idle)) << "nothing was painted: a hang";
        }

        window.reset();
        runElsewhereOrEndAsHang ("deleting the plug-in", [&] { loaded.instance.reset(); });
        painter.reset();

        EXPECT_TRUE (waitUntil ([&] { return x.countWindows (welcomeTitle) == 0; }, hangLimitMs));

        const auto errors = takeRecordedXErrors();
        EXPECT_TRUE (errors.isEmpty()) << errors.joinIntoString ("\n");
    }

    stopToleratingXErrorsOn (ownJuceDisplay);
}

INSTANTIATE_TEST_SUITE_P (File, Vst3Teardown, ::testing::Values (false, true),
                          [] (const auto& info) { return std::string (info.param ? "BusyPainting" : "Idle"); });

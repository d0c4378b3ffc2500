#include <gtest/gtest.h>

#include "common/MessagePump.h"
#include "common/XErrorFilter.h"

// JUCE's X declarations after the test framework's, whose names they would clash with.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/toolkit/StaleWindowErrors.h"

TEST (StaleWindowErrors, OnlyAGoneWindowMetOnThePlugInsOwnConnectionIsKeptFromTheHost)
{
    // The program's handler stands for the host's: it notes what reaches it.
    recordXErrors();

    juce::Component window;
    window.setSize (10, 10);
    window.addToDesktop (0);
    auto* x = juce::X11Symbols::getInstance();
    auto* ours = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE (ours, nullptr);
    auto* hosts = x->xOpenDisplay (nullptr);
    ASSERT_NE (hosts, nullptr);

    // A window that another client has destroyed.
    const auto root = x->xRootWindow (hosts, x->xDefaultScreen (hosts));
    XSetWindowAttributes attributes {};
    const auto gone = x->xCreateWindow (hosts, root, 0, 0, 10, 10, 0, CopyFromParent, InputOutput, nullptr, 0, &attributes);
    x->xDestroyWindow (hosts, gone);
    x->xSync (hosts, False);

    StaleWindowErrors::ignoreFromNowOn();
    takeRecordedXErrors();

    x->xClearArea (ours, gone, 0, 0, 1, 1, True);
    x->xSync (ours, False);
    EXPECT_EQ (takeRecordedXErrors(), juce::StringArray {}) << "a gone window on the plug-in's connection";

    // Anything else still reaches the handler that was in place before.
    x->xClearArea (hosts, gone, 0, 0, 1, 1, True);
    x->xSync (hosts, False);
    auto* noName = x->xGetAtomName (ours, (Atom) 0x7ffffff);
    EXPECT_EQ (noName, nullptr);
    x->xSync (ours, False);

    const auto errors = takeRecordedXErrors();
    ASSERT_EQ (errors.size(), 2) << errors.joinIntoString ("\n");
    EXPECT_TRUE (errors[0].startsWith ("X error 3 on request 61")) << "a gone window on another connection: " << errors[0];
    EXPECT_TRUE (errors[1].startsWith ("X error 5 on request 17")) << "another error on the plug-in's connection: " << errors[1];

    x->xCloseDisplay (hosts);
}

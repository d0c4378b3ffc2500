#pragma once

#include <juce_core/juce_core.h>

/** Lets a program on the bare virtual display survive the X errors that JUCE
    provokes there and checks for itself; any other X error still ends it.
    Call before the first window opens.
*/
void installXErrorFilter();

/** Ignores every X error on this connection, whose owner checks each of its
    calls' results itself (a test's own connection that looks at other
    programs' windows, which may close at any time). A few connections at once.
*/
void tolerateXErrorsOn (void* display);

/** Ends tolerateXErrorsOn for the connection (before it is closed). */
void stopToleratingXErrorsOn (void* display);

/** For a program that checks that nothing it loads raises an X error: from
    now on every error on a connection not tolerated is noted, not ignored and
    not the end of the program. Call before the first window opens.
*/
void recordXErrors();

/** The errors noted since the last call ("X error <code> on request <code>"). */
juce::StringArray takeRecordedXErrors();

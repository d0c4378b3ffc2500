#pragma once

/** Lets a program on the bare virtual display survive the X errors that JUCE
    provokes there and checks for itself; any other X error still ends it.
    Call before the first window opens.
*/
void installXErrorFilter();

/** Ignores every X error on this connection, whose owner checks each of its
    calls' results itself (a test's own connection that looks at other
    programs' windows, which may close at any time).
*/
void tolerateXErrorsOn (void* display);

#pragma once

/** Lets a program on the bare virtual display survive the X errors that JUCE
    provokes there and checks for itself; any other X error still ends it.
    Call before the first window opens.
*/
void installXErrorFilter();

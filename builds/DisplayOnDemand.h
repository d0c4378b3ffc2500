#pragma once

/** The plug-in file's X display, opened only for an editor.

    JUCE's Linux plug-in wrappers open their X display connection as soon as a
    host loads the file (falling back to ":0.0" when DISPLAY is unset), so a
    plug-in that only processes and saves would depend on an X server, and the
    host's process would end with that server. The plug-in file keeps JUCE's
    display closed until the first editor is about to be built.
*/
namespace DisplayOnDemand
{

/** Lets JUCE open its display (again, if it tried before) and makes sure the
    window-manager atoms that it relies on exist there. Call on the message
    thread before an editor is built; later calls do nothing. No-op on Windows.
*/
void openForEditor();

} // namespace DisplayOnDemand

#pragma once

/** Ignores an X error about a window that no longer exists (BadWindow) when it
    is raised on this plug-in's own X connection, instead of letting it reach
    the host's error handler, which (GTK's, say) ends the host.

    JUCE meets such windows in the ordinary course of events it cannot order:
    it walks up from its windows through a window manager's frames or a
    host's windows that are being destroyed, and its VST2 host view clears a
    hosted editor's window that the instrument has just destroyed through an
    X connection of its own. JUCE checks what those requests return; only the
    error report would end the host. Errors on other connections, and other
    errors, go on to the handler that was in place before.

    The first call puts the filter in front of the process's X error handler,
    until JUCE's GUI shuts down in this plug-in; then it takes it out again if
    nothing has been put in front of it meanwhile, and otherwise keeps this
    library loaded, since the handler in front may still pass errors on to it.
    Message thread only; nothing where there is no X.
*/
namespace StaleWindowErrors
{
void ignoreFromNowOn();
}

// JUCE declares its X11 window system only along with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "../DisplayOnDemand.h"
#include "foundation/platform/Platform.h"

#include <atomic>
#include <cstring>
#include <unistd.h>

namespace
{
std::atomic<bool> displayOpenedForEditor { false };

/** A display name that Xlib refuses without connecting anywhere (not empty,
    which JUCE would replace with ":0.0").
*/
char noDisplay[] = "no-display-without-an-editor";

/** The process's environment value, read as the C library reads it. */
char* environmentValue (const char* name)
{
    const auto length = std::strlen (name);

    for (auto** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        if (std::strncmp (*entry, name, length) == 0 && (*entry)[length] == '=')
            return *entry + length + 1;

    return nullptr;
}
} // namespace

/** This plug-in file's own getenv (hidden: the host and other libraries keep
    the C library's). JUCE reads DISPLAY only to open its display connection,
    which the plug-in's message thread does when the host loads the file; until
    an editor is wanted it gets a name that opens nothing.
*/
extern "C" __attribute__ ((visibility ("hidden"))) char* getenv (const char* name) noexcept
{
    if (name == nullptr)
        return nullptr;

    if (std::strcmp (name, "DISPLAY") == 0 && ! displayOpenedForEditor.load())
        return noDisplay;

    return environmentValue (name);
}

namespace DisplayOnDemand
{

void openForEditor()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (displayOpenedForEditor.exchange (true))
        return;

    // Before JUCE's connection reads them: none of its requests may then name atom 0.
    Zel::Platform::createWindowManagerAtoms();

    // The instance made at load time has no display; the next one opens it.
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        if (windowSystem->getDisplay() == nullptr)
            juce::XWindowSystem::deleteInstance();

    juce::XWindowSystem::getInstance();

    // Screens found without a display were none.
    const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).refresh();
}

} // namespace DisplayOnDemand

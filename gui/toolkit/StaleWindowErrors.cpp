// JUCE's X declarations, where there is X (it reads this only there).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "StaleWindowErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
 #include <atomic>
 #include <dlfcn.h>

namespace
{
using ErrorHandler = int (*) (::Display*, ::XErrorEvent*);

std::atomic<ErrorHandler> previousHandler { nullptr };

int filterStaleWindowErrors (::Display* display, ::XErrorEvent* event)
{
    if (event->error_code == BadWindow)
        if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
            if (display == windowSystem->getDisplay())
                return 0;

    if (auto previous = previousHandler.load())
        return previous (display, event);

    return 0;
}

/** Keeps this library in memory for the rest of the process. */
void stayLoaded()
{
    Dl_info info {};

    if (::dladdr (reinterpret_cast<void*> (&filterStaleWindowErrors), &info) != 0 && info.dli_fname != nullptr)
        ::dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// Once another handler went in front of the filter, the filter stays where it
// is: put in front again, it would pass errors on to a handler that passes
// them back to it.
bool behindAnother = false;

/** The filter's place in front of the handler, for as long as JUCE's GUI lives. */
struct Installed : private juce::DeletedAtShutdown
{
    Installed()
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        previousHandler = juce::X11Symbols::getInstance()->xSetErrorHandler (filterStaleWindowErrors);
    }

    ~Installed() override
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        auto* symbols = juce::X11Symbols::getInstance();
        const auto current = symbols->xSetErrorHandler (previousHandler.load());

        if (current != filterStaleWindowErrors)
        {
            symbols->xSetErrorHandler (current);
            behindAnother = true;
            stayLoaded();
        }

        instance = nullptr;
    }

    static inline Installed* instance = nullptr;
};
} // namespace

void StaleWindowErrors::ignoreFromNowOn()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (Installed::instance == nullptr && ! behindAnother)
        Installed::instance = new Installed();
}
#else
void StaleWindowErrors::ignoreFromNowOn() {}
#endif

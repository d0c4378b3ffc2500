/*
 * Maps a mouse press onto the three callbacks given at construction, chosen by the held modifier
 * keys.
 */
#include "OpenHostWindowSwitch.h"

OpenHostWindowSwitch::OpenHostWindowSwitch (std::function<void()> openPlainToUse,
                                            std::function<void()> openShiftToUse,
                                            std::function<void()> forgetPositionToUse)
    : openPlain (std::move (openPlainToUse))
    , openShift (std::move (openShiftToUse))
    , forgetPosition (std::move (forgetPositionToUse))
{
    setName ("OpenHostWindowSwitch");
}

void OpenHostWindowSwitch::mouseDown (const juce::MouseEvent& e)
{
    // Alt is tested before Shift, so Alt+Shift forgets the position and then opens plainly.
    if (e.mods.isAltDown())
    {
        forgetPosition();
        openPlain();
    }
    else if (e.mods.isShiftDown())
    {
        openShift();
    }
    else
    {
        openPlain();
    }
}

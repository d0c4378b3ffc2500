/*
 * A transparent click area whose mouse presses go straight to the stored callback.
 */
#include "CallbackSwitch.h"

CallbackSwitch::CallbackSwitch (std::function<void (const juce::MouseEvent&)> onMouseDownFunction)
    : onMouseDown (std::move (onMouseDownFunction))
{
    setOpaque (false);
}

void CallbackSwitch::mouseDown (const juce::MouseEvent& e)
{
    onMouseDown (e);
}

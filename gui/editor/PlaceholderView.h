#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VC
{

/** Holds the place of a view of the main panel that is not in this build yet:
    a named, empty component at the view's rectangle (the panel's background
    shows there). Message thread only.
*/
class PlaceholderView : public juce::Component
{
public:
    explicit PlaceholderView (const juce::String& name) { setName (name); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaceholderView)
};

} // namespace VC

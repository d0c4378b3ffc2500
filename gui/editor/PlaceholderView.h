#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VC
{

/** Holds the place of a view of the main panel that is not in this build yet:
    a named, empty component at the view's rectangle (the panel's background
    shows there). A click runs onClick when one is given. Message thread only.
*/
class PlaceholderView : public juce::Component
{
public:
    explicit PlaceholderView (const juce::String& name, std::function<void()> onClickFunction = {})
        : onClick (std::move (onClickFunction))
    {
        setName (name);
    }

    void mouseDown (const juce::MouseEvent&) override
    {
        if (onClick != nullptr)
            onClick(); // may retire this view: nothing after it
    }

private:
    std::function<void()> onClick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaceholderView)
};

} // namespace VC

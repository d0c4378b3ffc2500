#pragma once

#include "OptionalComp.h"
#include "PopupContainer.h"

namespace Zel::GUI
{

/** A holder whose content is drawn above everything else of the nearest
    enclosing PopupContainer: when it shows content it moves itself into that
    container, and its anchor lays it out. The owner opens it with
    setContent (new T (...)) and closes it with clearContent(). Without a
    container among its ancestors the pop-up stays where it is. Message thread only.
*/
template <typename T>
class Popup : public OptionalComp
{
public:
    /** anchor (not owned, may be null) is the component whose resized places the pop-up. */
    explicit Popup (juce::Component* anchorComponent)
        : anchor (anchorComponent)
    {
    }

    /** The content as its own type, null for none. */
    T* getTypedContent() const noexcept { return dynamic_cast<T*> (getContent()); }

    void showContent() override
    {
        OptionalComp::showContent();

        if (getContent() != nullptr)
        {
            for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
            {
                if (dynamic_cast<PopupContainer*> (p) != nullptr)
                {
                    p->addAndMakeVisible (this);
                    break;
                }
            }
        }

        if (anchor != nullptr)
            anchor->resized();
    }

private:
    juce::Component* anchor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Popup)
};

} // namespace Zel::GUI

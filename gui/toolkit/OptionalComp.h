#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Zel::GUI
{

/** Holds at most one owned content component and fills itself with it. The
    holder itself takes no mouse clicks; its content does.

    Content that is replaced or cleared is hidden and detached at once but
    deleted on the next pass of the message loop (or with the holder), so that
    content may close itself from inside one of its own callbacks. Message
    thread only.
*/
class OptionalComp : public juce::Component
{
public:
    OptionalComp();
    ~OptionalComp() override;

    /** Takes newContent over (null for none), retires the old content, then showContent. */
    void setContent (juce::Component* newContent);

    /** Retires the content, leaving none, then showContent. */
    void clearContent();

    /** The content shown, null for none. */
    juce::Component* getContent() const noexcept { return content.get(); }

    /** Shows the content (if any) as a visible child, then lays it out. */
    virtual void showContent();

    void resized() override;

private:
    void retire (std::unique_ptr<juce::Component> old);

    std::unique_ptr<juce::Component> content;
    std::vector<std::unique_ptr<juce::Component>> retired;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OptionalComp)
};

} // namespace Zel::GUI

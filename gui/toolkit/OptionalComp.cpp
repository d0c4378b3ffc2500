#include "OptionalComp.h"

namespace Zel::GUI
{

OptionalComp::OptionalComp()
{
    setInterceptsMouseClicks (false, true);
}

OptionalComp::~OptionalComp()
{
    content.reset();
    retired.clear();
}

void OptionalComp::setContent (juce::Component* newContent)
{
    auto old = std::move (content);
    content.reset (newContent);
    retire (std::move (old));
    showContent();
}

void OptionalComp::clearContent()
{
    retire (std::move (content));
    showContent();
}

void OptionalComp::showContent()
{
    if (content != nullptr)
        addAndMakeVisible (*content);

    resized();
}

void OptionalComp::resized()
{
    if (content != nullptr)
        content->setBounds (getLocalBounds());
}

void OptionalComp::retire (std::unique_ptr<juce::Component> old)
{
    if (old == nullptr)
        return;

    // The old content may be running one of its own callbacks right now (a
    // "close" button), so it only leaves the screen here.
    old->setVisible (false);

    if (auto* parent = old->getParentComponent())
        parent->removeChildComponent (old.get());

    retired.push_back (std::move (old));

    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<OptionalComp> (this)] {
        if (safeThis != nullptr)
        {
            // Moved out first: a destructor that changes the holder's content must not disturb this pass.
            auto doomed = std::move (safeThis->retired);
            safeThis->retired.clear();
        }
    });
}

} // namespace Zel::GUI

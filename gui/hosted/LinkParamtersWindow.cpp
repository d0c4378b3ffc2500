#include "LinkParamtersWindow.h"

#include "gui/toolkit/Palette.h"

namespace
{
const juce::Colour windowColour (Palette::dark);

// The window is 562 pixels wide; it goes to the left of the hosted window when that fits.
constexpr int roomOnTheLeft = 567;
constexpr int roomAbove = 40;
constexpr int offsetRight = 200;
constexpr int offsetUp = 30;
} // namespace

LinkParamtersWindow::LinkParamtersWindow (ForwardingSlots* forwarding,
                                          const juce::Array<juce::AudioProcessorParameter*>& parameters,
                                          juce::String synthName,
                                          juce::Point<int> pluginWindowPosition,
                                          std::function<void()> closeFunction)
    : juce::DocumentWindow ("Choose which " + synthName + " parameters to forward", windowColour,
                            juce::DocumentWindow::closeButton, false)
    , onClose (std::move (closeFunction))
{
    // Set before the window reaches the desktop: on Linux changing it later makes the native window anew.
    setAlwaysOnTop (true);

    content = std::make_unique<LinkParametersComp> (forwarding, parameters);
    setLookAndFeel (&lnf);
    content->setLookAndFeel (&lnf);

    content->setOpaque (true);
    content->setWantsKeyboardFocus (true);
    content->setAlwaysOnTop (false);
    setContentNonOwned (content.get(), true);
    content->setTopLeftPosition (1, getTitleBarHeight() + 1);

    setWantsKeyboardFocus (true);
    setTopLeftPosition (positionBeside (pluginWindowPosition));
    addToDesktop();
    setVisible (true);
}

LinkParamtersWindow::~LinkParamtersWindow()
{
    clearContentComponent();
    content->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

juce::Point<int> LinkParamtersWindow::positionBeside (juce::Point<int> p)
{
    if (p.x > roomOnTheLeft)
        return { p.x - roomOnTheLeft, p.y };

    if (p.y > roomAbove)
        return { p.x + offsetRight, p.y - offsetUp };

    return p;
}

bool LinkParamtersWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        postClose();
        return true;
    }

    return false;
}

void LinkParamtersWindow::closeButtonPressed()
{
    postClose();
}

void LinkParamtersWindow::postClose()
{
    // Posted, so that the key or button handler has finished before the owner
    // deletes this window; a window already gone is left alone.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<LinkParamtersWindow> (this)] {
        if (safe == nullptr || safe->onClose == nullptr)
            return;

        auto close = safe->onClose; // the function must outlive the window it deletes
        close();
    });
}

void LinkParamtersWindow::visibilityChanged()
{
    // Shown again when the host comes back, it does not take the keyboard
    // from the window the user came back to.
    if (! foreground.isShowingAgain())
        juce::DocumentWindow::visibilityChanged();
}

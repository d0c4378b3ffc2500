#include "PluginWindow.h"

#include "MPEGuideComp.h"
#include "gui/toolkit/Palette.h"

const juce::Colour PluginWindow::keptBackground (Palette::peach);
const juce::Colour PluginWindow::normalBackground (Palette::dark);

namespace
{
juce::String makeTitle (const juce::AudioProcessor& instance)
{
    return instance.getName() + " (" + juce::AudioProcessor::getWrapperTypeDescription (instance.wrapperType) + ")";
}

constexpr int buttonTop = 2;
constexpr int buttonLeft = 3;
constexpr int wideGuideWidth = 80;
constexpr int wideLinkLeft = 86;
constexpr int wideLinkWidth = 105;
constexpr int narrowLinkWidth = 40;
} // namespace

PluginWindow::PluginWindow (juce::AudioProcessor& instanceToShow,
                            juce::Point<int>* windowPosition,
                            bool* lastOpenFlag,
                            bool* keepFlag,
                            ForwardingSlots* slots,
                            std::function<bool()> editorShowing,
                            std::function<std::optional<bool>()> editorInFront,
                            std::function<void()> focusFunction,
                            std::function<void()> closeFunction,
                            bool showGuide)
    : juce::DocumentWindow (makeTitle (instanceToShow), *keepFlag ? keptBackground : normalBackground,
                            juce::DocumentWindow::closeButton, false)
    , instance (&instanceToShow)
    , position (windowPosition)
    , windowLastOpen (lastOpenFlag)
    , keepWindow (keepFlag)
    , forwarding (slots)
    , onFocusGained (std::move (focusFunction))
    , onClose (std::move (closeFunction))
    , isEditorShowing (std::move (editorShowing))
    , isEditorInFront (std::move (editorInFront))
{
    // Set before the window reaches the desktop: on Linux changing it later
    // makes the native window anew, closing and reopening a native editor inside.
    setAlwaysOnTop (true);

    // In the title bar: children of the window itself, not of its content.
    for (auto* button : { &guideButton, &linkButton })
    {
        button->setWantsKeyboardFocus (false);
        button->setMouseClickGrabsKeyboardFocus (false);
        juce::Component::addAndMakeVisible (button);
    }

    guideButton.onClick = [this] { toggleGuide(); };
    linkButton.onClick = [this] { toggleLinkWindow(); };
    setLookAndFeel (&lnf);

    editor.reset (instance->createEditorIfNeeded());

    if (editor == nullptr)
    {
        // JUCE's stock look: under the window's own scheme its labels would be
        // dark on dark.
        editor = std::make_unique<juce::GenericAudioProcessorEditor> (*instance);
        editor->setLookAndFeel (&genericEditorLnf);
    }

    editor->setOpaque (true);
    editor->setWantsKeyboardFocus (true);
    editor->setAlwaysOnTop (false);
    setContentNonOwned (editor.get(), true);
    editor->setTopLeftPosition (1, getTitleBarHeight() + 1);

    setWantsKeyboardFocus (true);
    placeOnScreen (*position);
    addToDesktop();
    setVisible (true);
    *windowLastOpen = true;

    // triggerClick posts the click, and drops it if the button is gone by then.
    if (showGuide)
        guideButton.triggerClick();
}

std::unique_ptr<juce::DocumentWindow> PluginWindow::create (const HostManager::PluginWindowSetup& setup)
{
    return std::make_unique<PluginWindow> (setup.instance, setup.position, setup.windowLastOpen, setup.keepWindow,
                                           setup.forwarding, setup.isEditorShowing, setup.isEditorInFront,
                                           setup.onFocusGained, setup.onClose,
                                           setup.showGuide);
}

PluginWindow::~PluginWindow()
{
    // The call-out belongs to JUCE's modal manager, which deletes it once dismissed.
    if (auto* box = getGuideCallout())
        box->exitModalState (0);

    setLookAndFeel (nullptr);
    linkWindow.reset();
    clearContentComponent();
    editor->setLookAndFeel (nullptr);
    editor.reset();
}

void PluginWindow::placeOnScreen (juce::Point<int> topLeft)
{
    // A saved position on a display that is no longer there would leave the
    // window out of reach: it is then moved onto the nearest display.
    auto bounds = getBounds().withPosition (topLeft);

    if (const auto* nearest = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (topLeft))
        if (! nearest->userArea.contains (topLeft))
            bounds = bounds.constrainedWithin (nearest->userArea);

    setTopLeftPosition (bounds.getPosition());
}

juce::CallOutBox* PluginWindow::getGuideCallout() const
{
    return dynamic_cast<juce::CallOutBox*> (guideCallout.getComponent());
}

//==============================================================================
bool PluginWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    // Posted, so that the key handling has finished before the window goes.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<PluginWindow> (this)] {
        if (safe != nullptr)
            safe->closeButtonPressed();
    });

    return true;
}

ForegroundFollower::Focus PluginWindow::focusOnReturn() const
{
    // The host came back with the window holding the plug-in's editor (a
    // click into the editor brings it): the editor keeps the keyboard, and
    // the click whatever it opened.
    const auto editorInFront = isEditorInFront != nullptr ? isEditorInFront() : std::optional<bool> (false);

    if (! editorInFront.has_value())
        return ForegroundFollower::Focus::notYet;

    return *editorInFront ? ForegroundFollower::Focus::leave : ForegroundFollower::Focus::take;
}

void PluginWindow::focusGained (FocusChangeType)
{
    if (onFocusGained != nullptr)
        onFocusGained();
}

void PluginWindow::visibilityChanged()
{
    // Shown again when the host comes back, it takes the keyboard only as
    // focusOnReturn decides, not as a window that opens does.
    if (! foreground.isShowingAgain())
        juce::DocumentWindow::visibilityChanged();
}

void PluginWindow::closeButtonPressed()
{
    if (isEditorShowing != nullptr && isEditorShowing())
        *windowLastOpen = false;

    *keepWindow = false;

    // onClose deletes this window, and with it the stored function: run a copy.
    if (auto close = onClose)
        close();
}

void PluginWindow::resized()
{
    const auto h = getTitleBarHeight();
    const auto a = h - 4;

    if (getWidth() < narrowTitleWidth)
    {
        guideButton.setButtonText ("?");
        guideButton.setBounds (buttonLeft, buttonTop, a, a);
        linkButton.setButtonText ("Link");
        linkButton.setBounds (h + 2, buttonTop, narrowLinkWidth, a);
    }
    else
    {
        guideButton.setButtonText ("MPE Guide");
        guideButton.setBounds (buttonLeft, buttonTop, wideGuideWidth, a);
        linkButton.setButtonText ("Link Parameters");
        linkButton.setBounds (wideLinkLeft, buttonTop, wideLinkWidth, a);
    }

    juce::DocumentWindow::resized();
}

//==============================================================================
void PluginWindow::toggleGuide()
{
    if (auto* box = getGuideCallout())
    {
        box->dismiss();
        return;
    }

    // The box does not exist yet when the guide is made: the guide's dismiss
    // function finds it through this shared, self-clearing pointer.
    auto boxRef = std::make_shared<juce::Component::SafePointer<juce::Component>>();

    auto guide = std::make_unique<MPEGuideComp> (instance->getName(), [boxRef] {
        if (auto* box = dynamic_cast<juce::CallOutBox*> (boxRef->getComponent()))
            box->dismiss();
    });

    auto& box = juce::CallOutBox::launchAsynchronously (std::move (guide), guideButton.getScreenBounds(), nullptr);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);
    *boxRef = &box;
    guideCallout = &box;
}

void PluginWindow::toggleLinkWindow()
{
    if (linkWindow != nullptr)
    {
        linkWindow.reset();
        return;
    }

    linkWindow = std::make_unique<LinkParamtersWindow> (forwarding, instance->getParameters(), instance->getName(),
                                                        getScreenPosition(),
                                                        [this] { linkWindow.reset(); });
}

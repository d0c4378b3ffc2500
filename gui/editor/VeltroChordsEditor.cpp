#include "VeltroChordsEditor.h"

#include "EditorDesign.h"
#include "EditorSizing.h"
#include "MainGUI.h"
#include "engine/VeltroChordsProcessor.h"
#include "gui/toolkit/QueuedXEvents.h"
#include "gui/toolkit/StaleWindowErrors.h"

//==============================================================================
void BorderBoundsConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                           const juce::Rectangle<int>& limits, bool isStretchingTop,
                                           bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);

    auto area = getScreenArea != nullptr ? getScreenArea() : VC::EditorSizing::getScreenArea();
    juce::BorderSize<int> frame;

    if (getWindowFrame != nullptr)
        frame = getWindowFrame();
    else if (auto* peer = editor != nullptr ? editor->getPeer() : nullptr)
        if (auto size = peer->getFrameSizeIfPresent())
            frame = *size;

    if (! area.isEmpty())
        area = frame.subtractedFrom (area);

    const auto ratio = getFixedAspectRatio();
    bounds = VC::EditorSizing::fitToArea (bounds, area, ratio);

    // A corner drag grows the editor from where it stands: it may take only the
    // room between its top-left corner and the screen's right and bottom edges,
    // so that the corner and the controls stay reachable. The minimum size
    // still holds where that room is smaller.
    std::optional<juce::Point<int>> topLeft;

    if (getEditorScreenPosition != nullptr)
        topLeft = getEditorScreenPosition();
    else if (editor != nullptr && editor->isShowing())
        topLeft = editor->getScreenPosition();

    if (! topLeft.has_value() || area.isEmpty())
        return;

    const auto room = juce::Rectangle<int>::leftTopRightBottom (juce::jmax (area.getX(), topLeft->x),
                                                                juce::jmax (area.getY(), topLeft->y),
                                                                area.getRight(), area.getBottom());
    const auto smallest = VC::EditorSizing::smallestSizeFor (getMinimumWidth(), getMinimumHeight(), ratio);
    const auto fitted = VC::EditorSizing::fitToArea (bounds, room.isEmpty() ? juce::Rectangle<int>() : room, ratio);

    if (fitted.getWidth() >= smallest.x && fitted.getHeight() >= smallest.y)
        bounds = fitted;
    else if (bounds.getWidth() > smallest.x)
        bounds.setSize (smallest.x, smallest.y);
}

void BorderBoundsConstrainer::resizeStart()
{
    if (onLiveResize != nullptr)
        onLiveResize (true);
}

void BorderBoundsConstrainer::resizeEnd()
{
    if (onLiveResize != nullptr)
        onLiveResize (false);
}

//==============================================================================
namespace VC
{

int VeltroChordsEditor::liveEditorCount = 0;

VeltroChordsEditor::VeltroChordsEditor (VeltroChordsProcessor& p)
    : juce::AudioProcessorEditor (p)
    , owner (p)
{
    JUCE_ASSERT_MESSAGE_THREAD
    ++liveEditorCount;

    // From here on the plug-in has windows among the host's: the X errors its
    // windows meet there in the ordinary course must not end the host.
    StaleWindowErrors::ignoreFromNowOn();

    // Events of its windows that a host's timing leaves waiting in the queue
    // are read at once (a menu closed over the editor is drawn away).
    QueuedXEvents::handOnFromNowOn();

    setName ("VeltroChordsEditor");
    setLookAndFeel (&lookAndFeel);
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (false, true);

    helpTray = std::make_unique<HelpDisplay>();
    addAndMakeVisible (*helpTray);
    resizeSnapshot.setName ("resizeSnapshot");
    addChildComponent (resizeSnapshot);
    buildMainGUI();

    constrainer.setMinimumSize (EditorDesign::minimumWidth, EditorDesign::minimumHeight);
    constrainer.setEditor (this);
    constrainer.onLiveResize = [this] (bool isResizing) { showResizeSnapshot (isResizing); };
    setConstrainer (&constrainer);

    // A state loaded while the editor shows brings its own tray setting and size.
    owner.state.refreshEditorAfterLoad = [this] { applyHelpTrayState(); };
#if VELTRO_MFX_EDITION
    // Without a host manager to register with, the editor itself answers
    // whether it shows, however the host made it.
    owner.state.setEditorShowingCheck ([this] { return isShowing(); });
#endif

    applyHelpTrayState();
    showHostAlerts();

    setOpaque (true);
    // The host may not resize the editor; the corner resizer is the only way.
    setResizable (false, true);
}

VeltroChordsEditor::~VeltroChordsEditor()
{
    JUCE_ASSERT_MESSAGE_THREAD
    cancelPendingUpdate();
    owner.state.refreshEditorAfterLoad = nullptr;
#if VELTRO_MFX_EDITION
    owner.state.setEditorShowingCheck (nullptr);
#else
    // Alerts raised from now on wait for the next editor; an open one closes unanswered.
    owner.hostManager.setAlertFunction (nullptr);
    owner.hostManager.setQuestionFunction (nullptr);
    hostAlert.close();
    owner.hostManager.closePluginWindowUnlessKept();
#endif

    setLookAndFeel (nullptr);
    --liveEditorCount;

    helpTray.reset();
    resizeSnapshot.setImage ({});
    mainGUI.reset();
}

//==============================================================================
void VeltroChordsEditor::resizeForDesignHeight (int designHeight)
{
    constrainer.setFixedAspectRatio (juce::jmax (0.0, EditorSizing::aspectRatioFor (designHeight)));

    const auto area = constrainer.getScreenArea != nullptr ? constrainer.getScreenArea() : EditorSizing::getScreenArea();
    const auto size = EditorSizing::sizeForDesignHeight (designHeight, area, owner.state.pluginGUIWidthMultiplier);

    if (size.x == getWidth() && size.y == getHeight())
        resized(); // the tray may have changed at the same size
    else
        setSize (size.x, size.y);
}

void VeltroChordsEditor::applyHelpTrayState()
{
    const auto trayShown = owner.state.helpTrayVisiblity;
    helpTray->setVisible (trayShown);
    resizeForDesignHeight (trayShown ? EditorDesign::heightWithHelpTray : EditorDesign::panelHeight);
}

void VeltroChordsEditor::buildMainGUI()
{
    auto fresh = std::make_unique<MainGUI> (owner, [this] { applyHelpTrayState(); });

    if (mainGUI != nullptr)
        removeChildComponent (mainGUI.get());

    mainGUI = std::move (fresh);
    addAndMakeVisible (*mainGUI);

    if (! getLocalBounds().isEmpty())
        resized();

    // Views built since get the editor's look-and-feel once they are all in place.
    triggerAsyncUpdate();
}

void VeltroChordsEditor::handleAsyncUpdate()
{
    sendLookAndFeelChange();
}

void VeltroChordsEditor::showHostAlerts()
{
#if ! VELTRO_MFX_EDITION
    // The host manager's alerts show in front of this editor and close with
    // it; those raised while no editor was open come now. They are about the
    // project's own instrument, so they go before the preset strips' alerts
    // (the welcome question among them), one at a time.
    const OwnedAlert::Turn first { true, {} };

    owner.hostManager.setAlertFunction ([this, first] (const juce::String& title, const juce::String& message,
                                                       std::function<void()> seen) {
        hostAlert.show (std::unique_ptr<juce::AlertWindow> (lookAndFeel.createAlertWindow (
                            title, message, TRANS ("OK"), {}, {}, juce::MessageBoxIconType::WarningIcon, 1, this)),
                        this,
                        [seen = std::move (seen)] (int) {
                            if (seen != nullptr)
                                seen();
                        },
                        first);
    });

    owner.hostManager.setQuestionFunction ([this, first] (const juce::String& title, const juce::String& message,
                                                          std::function<void (bool)> answer) {
        hostAlert.show (std::unique_ptr<juce::AlertWindow> (lookAndFeel.createAlertWindow (
                            title, message, TRANS ("OK"), TRANS ("Cancel"), {}, juce::MessageBoxIconType::QuestionIcon, 2, this)),
                        this,
                        [answer = std::move (answer)] (int result) {
                            if (answer != nullptr)
                                answer (result == 1);
                        },
                        first);
    });
#endif
}

void VeltroChordsEditor::showResizeSnapshot (bool show)
{
    if (show)
    {
        resizeSnapshot.setImage (createComponentSnapshot (getLocalBounds(), true, 1.0f),
                                 juce::RectanglePlacement::centred);
        resizeSnapshot.repaint();
        resizeSnapshot.setVisible (true);
        mainGUI->setVisible (false);
    }
    else
    {
        resizeSnapshot.setVisible (false);
        resizeSnapshot.setImage ({}); // a picture of a large editor is many megabytes
        mainGUI->setVisible (true);
    }

    resized();
}

//==============================================================================
void VeltroChordsEditor::parentHierarchyChanged()
{
#if ! VELTRO_MFX_EDITION
    auto& hostManager = owner.hostManager;

    if (isVisible() && isShowing())
        hostManager.setEditor (this);
    else
        hostManager.closePluginWindowUnlessKept();
#endif
}

void VeltroChordsEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void VeltroChordsEditor::focusGained (FocusChangeType)
{
#if ! VELTRO_MFX_EDITION
    // With several editors open, the one clicked into brings its own instrument forward.
    if (liveEditorCount >= 2)
        owner.hostManager.bringPluginWindowToFront();
#endif
}

void VeltroChordsEditor::resized()
{
    const auto w = getWidth(), h = getHeight();

    // Set before the children are laid out, so that they measure text at the new size.
    lookAndFeel.setUIScale (EditorSizing::lookAndFeelScaleFor (w));

    if (mainGUI != nullptr && mainGUI->isVisible())
    {
        if (helpTray->isVisible())
        {
            const auto t = EditorSizing::helpTrayHeightFor (w);
            mainGUI->setBounds (0, 0, w, h - t);
            helpTray->setBounds (0, h - t, w, t);
        }
        else
        {
            mainGUI->setBounds (0, 0, w, h);
        }
    }

    if (resizeSnapshot.isVisible())
        resizeSnapshot.setBounds (getLocalBounds());

    // The saved scale follows the last size, also one that the screen forced;
    // a layout below the minimum (a host embedding the editor at 1 x 1 for a
    // moment) is no size the musician chose.
    const auto multiplier = w / (double) EditorDesign::width;

    if (w >= EditorDesign::minimumWidth && multiplier != owner.state.pluginGUIWidthMultiplier)
    {
        owner.state.pluginGUIWidthMultiplier = multiplier;
        owner.savedState.markChanged();
    }
}

} // namespace VC

#include "MainGUI.h"

#include "CreditsWindow.h"
#include "PluginGUI.h"
#include "engine/VeltroChordsProcessor.h"

namespace VC
{

MainGUI::MainGUI (VeltroChordsProcessor& p, std::function<void()> helpTrayCallback)
    : processor (p)
    , onHelpTrayChanged (std::move (helpTrayCallback))
{
    setInterceptsMouseClicks (false, true);
    rebuildPluginGUI();
    setName ("MainGUI");
    setOpaque (false);
}

MainGUI::~MainGUI() = default;

void MainGUI::rebuildPluginGUI()
{
    replaceContent (new PluginGUI (
        processor, [this] (const juce::MouseEvent& e) { openCredits (e); },
        onHelpTrayChanged));
}

void MainGUI::openCredits (const juce::MouseEvent&)
{
    replaceContent (new CreditsWindow (processor.wrapperTypeName, [this] { rebuildPluginGUI(); }));
}

void MainGUI::replaceContent (juce::Component* newContent)
{
    // The old content is retired, not deleted: it may be running the callback that got us here.
    setContent (newContent);
    newContent->setVisible (isVisible());
    sendLookAndFeelChange();
    resized();
}

void MainGUI::visibilityChanged()
{
    // Hiding the main GUI for a live resize hides the panel too.
    if (auto* content = getContent())
        content->setVisible (isVisible());
}

} // namespace VC

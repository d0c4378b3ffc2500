#pragma once

#include "gui/toolkit/OptionalComp.h"

#include <functional>

class VeltroChordsProcessor;

namespace VC
{

/** The editor's area above the help tray: shows the main panel or, while it is
    open, the credits view, never both. Replaced content leaves the screen at
    once but is deleted on the next pass of the message loop, so that the view
    whose own callback asked for the change (the credits hot spot, the credits
    view's close) is never deleted under it. Message thread only.
*/
class MainGUI : public Zel::GUI::OptionalComp
{
public:
    /** onHelpTrayChanged: the editor's help-tray callback, handed on to each panel. */
    MainGUI (VeltroChordsProcessor& processor, std::function<void()> onHelpTrayChanged);
    ~MainGUI() override;

    /** Shows a freshly built main panel. */
    void rebuildPluginGUI();

    /** Shows the credits view in place of the main panel; closing it builds a fresh panel. */
    void openCredits (const juce::MouseEvent&);

    void visibilityChanged() override;
    void paint (juce::Graphics&) override {}

private:
    void replaceContent (juce::Component* newContent);

    VeltroChordsProcessor& processor;
    std::function<void()> onHelpTrayChanged;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainGUI)
};

} // namespace VC

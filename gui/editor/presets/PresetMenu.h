#pragma once

#include "foundation/presets/Menu.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace VC
{

/** The combo box of a preset strip: its list is the strip's preset entries
    followed by the strip's command items. It shows "Refreshing..." while
    nothing is selected and never takes the keyboard focus. Message thread.
*/
class PresetMenu : public juce::ComboBox
{
public:
    explicit PresetMenu (const juce::String& componentName);
    ~PresetMenu() override = default;

    /** Appends a preset list's menu (items and nested sub-menus) to a popup menu. */
    static void appendMenu (juce::PopupMenu& target, const Zel::Presets::Menu& source);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetMenu)
};

} // namespace VC

/** The sound strip's combo box: a plain preset menu whose list starts with
    "No Sound" and "Internal Synth".
*/
class SynthMenu : public VC::PresetMenu
{
public:
    SynthMenu();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthMenu)
};

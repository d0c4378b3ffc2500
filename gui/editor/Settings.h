#pragma once

#include "TargetRange.h"
#include "engine/state/Parameters.h"
#include "gui/toolkit/ButtonTextComboSpecial.h"
#include "gui/toolkit/InstantImage.h"
#include "gui/toolkit/PluginLnF.h"

#include <atomic>
#include <functional>

/** The settings pop-up's content: the rows "Show Chord Names", "Show
    Transpose", "Show Help Tray", "Distribute Notes", the global transpose
    counter (adopted from the main panel while open) and the MPE bend-range box
    (the MIDI-effect edition's panel carries that box itself, so its pop-up is
    shorter and keeps the parameters unused).
    Each row writes its flag, then runs its callback. The pop-up closes itself
    (through onClose) once a window of another process comes to the front.

    Exists only while the pop-up is open; its holder deletes it. Message thread only.
*/
class Settings : public juce::Component
{
public:
    /** The flags belong to the processor state and the panel, which outlive the
        pop-up; globalTranspose belongs to the panel and is only shown here.
    */
    Settings (juce::Component* globalTranspose,
              std::atomic<bool>* duplicateNotesNearby, std::function<void()> onDistributeChanged,
              bool* showTranspose, std::function<void()> onShowTransposeChanged,
              bool* helpTrayVisible, std::function<void()> onHelpTrayChanged,
              bool* chordNamesVisible, std::function<void()> onChordNamesChanged,
              Parameters* parameters, std::function<void()> onClose);
    ~Settings() override;

    void resized() override;

    /** Whether the foreground window is this process's (or unknown); tests replace it. */
    std::function<bool()> isForegroundOurs;

    /** The tick's check: closes the pop-up when another process is in front. */
    void checkForeground();

    jux::ButtonTextCombo& getShowTransposeRow() noexcept { return showTransposeRow; }
    jux::ButtonTextCombo& getHelpTrayRow() noexcept { return helpTrayRow; }
    jux::ButtonTextCombo& getChordNamesRow() noexcept { return chordNamesRow; }
    jux::ButtonTextComboSpecial& getDistributeRow() noexcept { return distributeRow; }
#if ! VELTRO_MFX_EDITION
    TargetRange& getBendRangeBox() noexcept
    {
        return bendRangeBox;
    }
#endif

private:
    PluginLnF lookAndFeel;
    jux::ButtonTextCombo showTransposeRow;
    juce::Component* globalTranspose;
    jux::ButtonTextCombo helpTrayRow;
    jux::ButtonTextCombo chordNamesRow;
    jux::ButtonTextComboSpecial distributeRow;
    Parameters* parameters;
    std::function<void()> onClose;
#if ! VELTRO_MFX_EDITION
    TargetRange bendRangeBox;
#endif
    InstantImage background;
    bool closing = false;
    Zel::Events::ScopedCallback focusCheck; // last: unsubscribed first

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Settings)
};

#pragma once

#include "gui/editor/PanelGeometry.h"
#include "gui/editor/RTmodeMessageBox.h"
#include "gui/editor/slots/ChordHolderComp.h"
#include "gui/editor/slots/RTchordHolderComp.h"
#include "engine/state/EditedSlot.h"

/** The row of chord slots in the middle of the main panel: eight chord holders
    ordered by trigger note, lowest on the left, with the clipboard they share.
    In REAL TIME mode two display-only faces (the home and the target chord)
    and the REAL TIME message box take their place. Message thread only.
*/
class ChordHoldersWindow : public juce::Component
{
public:
    /** Design size in the main panel's units: eight columns of 93 x 92. */
    static constexpr float designWidth = (float) VC::PanelGeometry::areaOf (VC::PanelGeometry::Control::chordSlots).width;
    static constexpr float designHeight = (float) VC::PanelGeometry::areaOf (VC::PanelGeometry::Control::chordSlots).height;
    static constexpr float columnWidth = (float) VC::PanelGeometry::slotColumnWidth;

    /** Every argument outlives the window: editedSlot is currentEditorKeyboardIdx,
        showChordNames the "Show Chord Names" setting.
    */
    ChordHoldersWindow (EditedSlot* editedSlot, ChordTable& table, LearnState& learn, Parameters& parameters,
                        ChordDisplayModel& model, VC::PhysicalPitchWheel& wheel, const bool* showChordNames);
    ~ChordHoldersWindow() override = default;

    /** REAL TIME mode shows the two faces and the message box, every other mode the holders. */
    void updateRealTimeLayout();

    /** REAL TIME mode: the faces follow the display model's home and target lists. */
    void updateRealTimeSlots();

    /** Shows or hides every holder's transpose counter to match showTranspose. */
    void applyShowTranspose();

    /** The "Show Transpose" setting: false in every new window, never saved. */
    bool showTranspose = false;

    int getNumHolders() const noexcept { return holders.size(); }
    ChordHolderComp& getHolder (int slotIndex) noexcept { return *holders[slotIndex]; }
    RTchordHolderComp& getHomeFace() noexcept { return homeFace; }
    RTchordHolderComp& getTargetFace() noexcept { return targetFace; }
    RTmodeMessageBox& getMessageBox() noexcept { return messageBox; }
    const ChordSlot& getClipboard() const noexcept { return chordClipboard; }

    /** The column each holder takes, in slot order. */
    std::vector<int> getColumns() const;

    void resized() override;

private:
    ChordSlot chordClipboard;
    ChordTable* table;
    Parameters* parameters;
    ChordDisplayModel* model;
    juce::OwnedArray<ChordHolderComp> holders;
    RTchordHolderComp homeFace { true };
    RTchordHolderComp targetFace { false };
    RTmodeMessageBox messageBox;
    ValueWatcher<int> triggerListWatcher;
    ValueWatcher<bool> pedalWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordHoldersWindow)
};

/*
 * Builds one chord holder per slot of the table, plus the two REAL TIME faces and the message box,
 * and lays them all out in columns scaled from the design size. The trigger-list watcher reruns
 * resized, so any change to the trigger list can reorder the columns. The pedal watcher repaints
 * the message box. updateRealTimeLayout chooses between the holders and the REAL TIME widgets by
 * play mode, and updateRealTimeSlots fills the faces from the display model.
 */
#include "gui/editor/slots/ChordHoldersWindow.h"

#include "gui/toolkit/FractionalLayout.h"

#include <numeric>

ChordHoldersWindow::ChordHoldersWindow (EditedSlot* editedSlot, ChordTable& chordTable, LearnState& learn, Parameters& params,
                                        ChordDisplayModel& displayModel, VC::PhysicalPitchWheel& wheel,
                                        const bool* showChordNames)
    : table (&chordTable)
    , parameters (&params)
    , model (&displayModel)
    , messageBox (&displayModel)
    , triggerListWatcher (&chordTable.triggerListCount, [this] { resized(); })
    , pedalWatcher (displayModel.getSustainPedalFlag(), [this] { messageBox.repaint(); })
{
    setName ("ChordHoldersWindow");
    // The window takes no clicks itself but its children do, so the gaps between holders pass
    // clicks to whatever lies behind.
    setInterceptsMouseClicks (false, true);
    addAndMakeVisible (messageBox);

    // Holders are added in the table's slot order, and getColumns and resized index them in that
    // order.
    for (auto& slot : chordTable.getSlots())
        addAndMakeVisible (holders.add (new ChordHolderComp (editedSlot, &slot, &chordClipboard, &learn, &chordTable,
                                                             &params, &displayModel, &wheel, showChordNames)));

    addAndMakeVisible (homeFace);
    addAndMakeVisible (targetFace);

    // The model is refreshed before its mode is read to decide what is visible.
    model->refresh();
    updateRealTimeLayout();
}

void ChordHoldersWindow::updateRealTimeLayout()
{
    const auto realTime = model->getMode() == PlayMode::realTime;
    messageBox.setVisible (realTime);
    homeFace.setVisible (realTime);
    targetFace.setVisible (realTime);

    for (auto* holder : holders)
        holder->setVisible (! realTime);
}

void ChordHoldersWindow::updateRealTimeSlots()
{
    // The home face stays empty while the home chord is still being collected, even if some notes
    // are already there.
    homeFace.setEmpty (model->getHomeNotes().empty() || model->isCollectingHome());
    targetFace.setEmpty (model->getTargetNotes().empty());
    messageBox.repaint();
}

void ChordHoldersWindow::applyShowTranspose()
{
    for (auto* holder : holders)
        holder->getTransposeComp().setVisible (showTranspose);
}

std::vector<int> ChordHoldersWindow::getColumns() const
{
    // By trigger note, each holder in a column of its own: slots that share a
    // trigger note (possible in a loaded table) stand side by side in slot order.
    std::vector<int> order ((size_t) holders.size());
    std::iota (order.begin(), order.end(), 0);
    // For example, trigger notes 60, 48, 60 give the order 1, 0, 2 and the columns 1, 0, 2. The
    // stable sort keeps the two 60s in slot order.
    std::stable_sort (order.begin(), order.end(), [this] (int a, int b) {
        return holders[a]->getSlot().triggerNote < holders[b]->getSlot().triggerNote;
    });

    std::vector<int> columns ((size_t) holders.size());

    for (size_t column = 0; column < order.size(); ++column)
        columns[(size_t) order[column]] = (int) column;

    return columns;
}

void ChordHoldersWindow::resized()
{
    // The scale factors map design units to pixels, and column i starts at columnWidth * i * sx.
    // At design size sx is 1.
    const auto sx = (float) getWidth() / designWidth;
    const auto sy = (float) getHeight() / designHeight;
    const auto column = [&] (int i) { return juce::Rectangle<float> (columnWidth * (float) i * sx, 0.0f, columnWidth * sx, designHeight * sy); };

    const auto columns = getColumns();

    for (int i = 0; i < holders.size(); ++i)
        setFractionalBounds (*holders[i], column (columns[(size_t) i]));

    // In REAL TIME mode the home and target faces take the first two columns, where the hidden
    // holders would be.
    setFractionalBounds (homeFace, column (0));
    setFractionalBounds (targetFace, column (1));
    setFractionalBounds (messageBox, { 205.0f * sx, 15.0f * sy, 536.0f * sx, 61.0f * sy });
}

/*
 * One chord slot of the panel: a face (ChordHitBox), a shadow, an active indicator and a transpose
 * control, plus an optional chord name drawn above them. The holder owns the ChordFaceState that
 * the face reads and keeps it current from watchers on the slot, the edited-slot index, the learn
 * target and the display model's change counter. A mouse press sets the trigger velocity and
 * pushes the slot's trigger parameter in a host gesture, a release ends it, and the drag in
 * between goes to the pitch wheel. The right-click menu runs learn, clipboard and transpose
 * actions and then reports each edit through the chord table.
 */
#include "gui/editor/slots/ChordHolderComp.h"

#include "gui/editor/PanelGeometry.h"
#include "gui/editor/slots/MidiFileChord.h"
#include "gui/toolkit/FontManager.h"
#include "gui/toolkit/FractionalLayout.h"
#include "gui/toolkit/Palette.h"

namespace
{

// The holder's design box: one column of the chord slots.
constexpr auto designWidth = (float) VC::PanelGeometry::slotColumnWidth;
// Every position in this file is in design units and is turned into pixels by dividing by these
// sizes.
constexpr auto designHeight = (float) VC::PanelGeometry::areaOf (VC::PanelGeometry::Control::chordSlots).height;
constexpr float nameFontHeight = 11.5f;
constexpr float nameBaseline = 73.0f;

constexpr int dragRepeatMs = 300;
constexpr int blinkMs = 500;

// Click velocity: 21 at the rim up to 128 at the centre.
constexpr int rimVelocity = 21;
// 21 + 107 = 128, the velocity of a click at the exact centre.
constexpr int velocitySpan = 107;

constexpr float menuWidthPerHolder = 1.48f;
constexpr float menuItemPerHolderHeight = 6.0f / 23.0f;

// Trigger-note learn targets are the slot index plus 1000, so learning slot 5's trigger is 1005,
// and chord learning of slot 5 is just 5.
constexpr int triggerLearnOffset = 1000;

// Maps a design rectangle onto the current size. For example, x = 10 in a design width of 100
// becomes 20 at w = 200.
juce::Rectangle<float> scaled (VC::PanelGeometry::Rect<float> design, float w, float h)
{
    return { design.x / designWidth * w, design.y / designHeight * h, design.width / designWidth * w,
             design.height / designHeight * h };
}

// Both ranges accept 0..128, the second shifted by the trigger offset; retargetLearning uses them
// to tell the two learn kinds apart.
bool isChordLearnTarget (int target) noexcept { return target >= 0 && target <= 128; }
bool isTriggerLearnTarget (int target) noexcept { return target >= triggerLearnOffset && target <= triggerLearnOffset + 128; }
}

// All the pointers must outlive the holder, because the face, the transpose control and the
// watchers keep addresses into the slot and state they point to.
ChordHolderComp::ChordHolderComp (EditedSlot* edited, ChordSlot* chordSlot, ChordSlot* rowClipboard, LearnState* learnState,
                                  ChordTable* chordTable, Parameters* params, ChordDisplayModel* displayModel,
                                  VC::PhysicalPitchWheel* pitchWheel, const bool* chordNamesShown)
    : editedSlot (edited)
    , slot (chordSlot)
    , clipboard (rowClipboard)
    , learn (learnState)
    , table (chordTable)
    , parameters (params)
    , model (displayModel)
    , wheel (pitchWheel)
    , showChordNames (chordNamesShown)
    , hitBox (&chordSlot->triggerNote, &chordSlot->slotIndex, &face)
    , transposeComp (&chordSlot->slotIndex, *chordTable, edited)
    , nameFont (Fonts::embedded (Palette::slotNameFont, nameFontHeight))
    , learnTargetWatcher (&learnState->learnTarget, [this] { refreshLearnState(); })
    , seenModelChange (displayModel->getChangeCounter())
    , editedSlotWatcher (edited->getAddress(), [this] {
        // While the slot is learned its blink owns the look.
        if (! face.isLearning)
            setActive (isEditedSlot());
    })
    , slotChangeWatcher (&chordSlot->changeCount, [this] { refreshChordName(); })
    , chordNameWatcher (&chordSlot->chordName, [this] { refreshChordName(); })
{
    // While the slot is learning, the timer toggles the active outline every 500 ms.
    blinkTimer.function = [this] {
        blinkOn = ! blinkOn;
        setActive (blinkOn);
    };

    // The model is polled on every shared-timer tick, and only a new change counter leads to a
    // refresh.
    Zel::Events::SharedTimer::addCallback (modelWatcher, [this] {
        if (model->getChangeCounter() == seenModelChange)
            return;

        seenModelChange = model->getChangeCounter();
        refreshPlayState();
    });

    addAndMakeVisible (shadow);
    addChildComponent (activeIndicator);
    addAndMakeVisible (hitBox);
    addChildComponent (transposeComp);
    // The shadow goes behind the face so that it stays visible only around it.
    shadow.toBehind (&hitBox);

    setInterceptsMouseClicks (false, true);
    // Non-recursive: only clicks on the face itself reach the holder's mouse handlers.
    hitBox.addMouseListener (this, false);
    // The first sync runs asynchronously, once construction has finished.
    triggerAsyncUpdate();
}

ChordHolderComp::~ChordHolderComp()
{
    hitBox.removeMouseListener (this);

    // Closed while a click still holds the chord: it must not hang.
    if (face.triggeredByClick)
    {
        // Also ends the host gestures that the press began.
        releaseTrigger();

        if (wheel != nullptr && wheel->isDragging())
            wheel->releaseDrag();
    }
}

juce::AudioParameterBool& ChordHolderComp::triggerParameter() const
{
    // A slot index out of range is clamped to the nearest trigger, so the array is never read
    // outside its bounds.
    const auto index = juce::jlimit (0, Parameters::numChordTriggers - 1, slot->slotIndex);
    return *parameters->chordTrigger[(size_t) index].getParameter();
}

//==============================================================================
void ChordHolderComp::handleAsyncUpdate()
{
    // Brings the outline, the play highlight and the name in line with the current state.
    setActive (isEditedSlot());
    refreshPlayState();
    refreshChordName();
}

void ChordHolderComp::setActive (bool on)
{
    face.isActive = on;
    activeIndicator.setVisible (on);
    blinkOn = on;
    hitBox.repaint();
    repaint();
}

void ChordHolderComp::refreshLearnState()
{
    const auto target = learn->learnTarget.load();
    const auto index = slot->slotIndex;

    // Both learn kinds target this slot: the chord at its index or its trigger at the index plus
    // 1000. The learned slot also becomes the edited one.
    if (learn->isLearning() && (target == index || target == triggerLearnOffset + index))
    {
        face.isLearning = true;
        editedSlot->set (index);
        blinkTimer.startTimer (blinkMs);
        // The blink starts from the off state and toggles from there.
        setActive (false);
    }
    else
    {
        face.isLearning = false;
        blinkTimer.stopTimer();
        setActive (isEditedSlot());
    }
}

void ChordHolderComp::refreshPlayState()
{
    using Highlight = ChordFaceState::Highlight;

    const auto mode = model->getMode();
    // Fixed mode marks the current slot and veltro mode the sounding one. Other modes mark none
    // (-1), so only the bend marks can apply.
    const auto current = mode == PlayMode::fixed ? model->getCurrentSlot() : mode == PlayMode::veltro ? model->getSoundingSlot()
                                                                                                      : -1;
    const auto index = slot->slotIndex;
    const auto sounding = model->isChordSounding();

    bool pressed = false;

    if (current >= 0 && index == current)
    {
        // The current slot shows the house and glows only while its chord sounds.
        face.highlight = sounding ? Highlight::sounding : Highlight::none;
        pressed = sounding;
    }
    else
    {
        face.highlight = index == model->getUpSlot()     ? Highlight::bendUp
                         : index == model->getDownSlot() ? Highlight::bendDown
                                                         : Highlight::none;

        // In veltro mode another slot looks pressed while its trigger note is the held target.
        if (mode == PlayMode::veltro && slot->triggerNote == model->getTargetTrigger())
            pressed = model->isTargetHeld();
    }

    // A chord that starts playing becomes the edited chord.
    if (pressed && ! face.isPressed)
        editedSlot->set (index);

    // Saves the new pressed state, so only the change from not pressed to pressed selects the slot
    // above.
    face.isPressed = pressed;
    hitBox.updateHighlight();
    repaint();
}

void ChordHolderComp::refreshChordName()
{
    face.isEmpty = ! slot->hasNotes();
    // Strips the "^" and ">" characters from the name before it is drawn.
    displayedName = slot->chordName.removeCharacters ("^>");
    hitBox.repaint();
    repaint();
}

//==============================================================================
int ChordHolderComp::clickVelocity (juce::Point<float> at, int faceWidth) noexcept
{
    // The radius is at least 1, which avoids dividing by zero. Example: faceWidth 100 gives r =
    // 50. A click at (50, 50) gives d = 0, k = 107 and velocity 128. At (50, 10), d = 40 gives k =
    // 10 * 107 / 50 = 21, so velocity 42. From d = 50 onward it is 21.
    const auto r = juce::jmax (1, juce::roundToInt ((float) faceWidth / 2.0f));
    const auto dx = (double) (juce::roundToInt (at.x) - r);
    const auto dy = (double) (juce::roundToInt (at.y) - r);
    const auto d = (int) std::sqrt (dx * dx + dy * dy);
    const auto k = (r - juce::jmin (d, r)) * velocitySpan / r;
    return k + rimVelocity;
}

float ChordHolderComp::pressBrightnessFor (int velocity) noexcept
{
    // Velocity 128 gives brightness 1, and 21 gives about 0.40. The square root brightens softer
    // clicks more than a straight line would.
    return std::sqrt ((float) (velocity - 1) / 127.0f);
}

void ChordHolderComp::mouseDown (const juce::MouseEvent& e)
{
    // Auto-repeat keeps drag events coming every 300 ms while the button is held still.
    juce::Desktop::getInstance().beginDragAutoRepeat (dragRepeatMs);
    shadow.setVisible (false);
    editedSlot->set (slot->slotIndex);

    // A right click selects the slot and opens its menu without sounding anything.
    if (e.mods.isRightButtonDown())
    {
        rebuildMenu();
        showMenu (e.getScreenPosition());
        retargetLearning();
        repaint();
        return;
    }

    // In REAL TIME mode a click only chooses the edited slot.
    if (model->getMode() == PlayMode::realTime)
    {
        repaint();
        return;
    }

    const auto chordSounding = parameters->performance.chordSounding.load();

    // Veltro mode always presses. Fixed mode presses only when no chord is sounding. An empty slot
    // still looks pressed but sends nothing.
    if (model->getMode() == PlayMode::veltro || ! chordSounding)
    {
        if (slot->hasNotes())
        {
            pressTrigger (e);

            // The drag that follows bends the new chord.
            if (! chordSounding && wheel != nullptr)
                wheel->mouseDown (e);
        }

        face.isPressed = true;
    }

    retargetLearning();
    hitBox.repaint();
    repaint();
}

void ChordHolderComp::pressTrigger (const juce::MouseEvent& e)
{
    const auto velocity = clickVelocity (e.position, hitBox.getWidth());
    // The glow is set from the same velocity that is sent to the host.
    face.pressBrightness = pressBrightnessFor (velocity);

    auto& velocityParameter = *parameters->triggerVelocity.getParameter();
    // The velocity gesture begins here and ends in releaseTrigger.
    velocityParameter.beginChangeGesture();
    velocityParameter = velocity;

    auto& trigger = triggerParameter();
    trigger.beginChangeGesture();

    // An already-on trigger is not set again, so only a change is sent to the host.
    if (! trigger.get())
        trigger.setValueNotifyingHost (1.0f);

    // This flag tells mouseUp and the destructor that the trigger gestures are open and need
    // releasing.
    face.triggeredByClick = true;
}

void ChordHolderComp::releaseTrigger()
{
    auto& trigger = triggerParameter();

    // Switches the trigger off only if it is on, then closes both gestures that pressTrigger
    // opened.
    if (trigger.get())
        trigger.setValueNotifyingHost (0.0f);

    parameters->triggerVelocity.getParameter()->endChangeGesture();
    trigger.endChangeGesture();
    face.triggeredByClick = false;
}

void ChordHolderComp::retargetLearning()
{
    if (! learn->isLearning())
        return;

    const auto target = learn->learnTarget.load();

    // Chord learning follows the click to the newly edited slot, while a click during trigger
    // learning cancels it.
    if (isChordLearnTarget (target))
    {
        // Chord learning moves to this slot.
        learn->startChordLearn (editedSlot->get());
    }
    else if (isTriggerLearnTarget (target))
    {
        // A click cancels a trigger-note learn.
        learn->stopLearn();
    }
}

void ChordHolderComp::mouseDrag (const juce::MouseEvent& e)
{
    // The pitch wheel only takes the drag if a press started a drag on it.
    if (wheel != nullptr && wheel->isDragging())
        wheel->mouseDrag (e);
}

void ChordHolderComp::mouseUp (const juce::MouseEvent& e)
{
    if (face.triggeredByClick)
    {
        releaseTrigger();

        if (wheel != nullptr && wheel->isDragging())
            wheel->mouseUp (e);
    }

    // The pressed look ends on every release, including releases after clicks that triggered
    // nothing.
    face.isPressed = false;

    // If the slot isn't the edited one when the right button is released, mouseDown is run again,
    // which selects it and opens its menu.
    if (! isEditedSlot() && e.mods.isRightButtonDown())
        mouseDown (e);

    shadow.setVisible (true);
    hitBox.repaint();
    repaint();
}

void ChordHolderComp::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details)
{
    if (wheel != nullptr)
        wheel->mouseWheelMove (e, details);
}

//==============================================================================
void ChordHolderComp::rebuildMenu()
{
    menu.clear();
    const juce::Component::SafePointer<ChordHolderComp> safe (this);
    // Menu actions run after the menu closes, so each one reaches the holder through a SafePointer
    // and is skipped if the holder is gone.
    const auto act = [safe] (auto action) {
        return [safe, action] {
            if (auto* holder = safe.getComponent())
                action (*holder);
        };
    };

    if (learn->isChordLearn())
        menu.addItem ("Finish Chord Learn", act ([] (ChordHolderComp& h) { h.learn->stopLearn(); }));
    else
        menu.addItem ("Learn Chord", act ([] (ChordHolderComp& h) { h.learn->startChordLearn (h.slot->slotIndex); }));

    menu.addItem ("Learn Trigger Note", act ([] (ChordHolderComp& h) { h.learn->startTriggerLearn (h.slot->slotIndex); }));
    menu.addSeparator();

    const auto hasNotes = slot->hasNotes();

    // Cut and copy fill the row clipboard with the notes and the transpose count; cut also clears
    // the slot and reports the edit.
    menu.addItem ("Cut Chord", hasNotes, false, act ([] (ChordHolderComp& h) {
                      h.clipboard->notes = h.slot->notes;
                      h.clipboard->transposeCount = h.slot->transposeCount;
                      h.stopLearning();
                      h.slot->clearNotes();
                      h.table->notifyChanged (true);
                  }));

    menu.addItem ("Copy Chord", hasNotes, false, act ([] (ChordHolderComp& h) {
                      h.clipboard->notes = h.slot->notes;
                      h.clipboard->transposeCount = h.slot->transposeCount;
                  }));

    menu.addItem ("Paste Chord", clipboard->hasNotes(), false, act ([] (ChordHolderComp& h) {
                      h.stopLearning();
                      h.slot->notes = h.clipboard->notes;
                      h.slot->transposeCount = h.clipboard->transposeCount;
                      h.clipboard->notes.clear(); // one paste per cut or copy
                      h.slot->bumpChangeCounters();
                      h.table->notifyChanged (true);
                  }));

    menu.addSeparator();

    // Octave steps come first, then semitone steps. Each label carries its sign, for example
    // "Transpose +12".
    for (const auto k : { 12, -12, 1, -1 })
    {
        menu.addItem ("Transpose " + juce::String (k > 0 ? "+" : "") + juce::String (k), act ([k] (ChordHolderComp& h) {
                          h.stopLearning();
                          h.slot->transpose (k);
                          h.table->notifyChanged (true);
                      }));
    }
}

void ChordHolderComp::showMenu (juce::Point<int> at)
{
    // The menu is sized from the holder: 1.48 holder widths wide, with items 6/23 of its height.
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetScreenArea ({ at.x, at.y, 0, 0 })
                            .withMinimumWidth (juce::roundToInt ((float) getWidth() * menuWidthPerHolder))
                            .withStandardItemHeight (juce::roundToInt ((float) getHeight() * menuItemPerHolderHeight))
                            .withMaximumNumColumns (1));
}

void ChordHolderComp::stopLearning()
{
    if (! learn->isLearning())
        return;

    // Learning is stopped before any menu edit, so the learn does not overwrite the edit.
    learn->stopLearn();

    // The edit that follows is announced and renames: the "LEARN" button need not.
    learn->skipRename = true;
}

//==============================================================================
void ChordHolderComp::filesDropped (const juce::StringArray& files, int, int)
{
    // A dropped MIDI file replaces the slot's notes only when a chord could be read from it.
    const auto notes = MidiFileChord::readChord (files);

    if (notes.empty())
        return;

    slot->setNotes (notes);
    table->notifyChanged (true);
    editedSlot->set (slot->slotIndex);
}

//==============================================================================
void ChordHolderComp::lookAndFeelChanged()
{
    // The menu is a member of its own, so it has to follow the holder's look and feel.
    menu.setLookAndFeel (&getLookAndFeel());
}

void ChordHolderComp::paintOverChildren (juce::Graphics& g)
{
    if (showChordNames == nullptr || ! *showChordNames)
        return;

    g.setColour (juce::Colour (Palette::grey));
    g.setFont (nameFont);
    // The name's baseline is the design position scaled to the height, plus one font height.
    const auto baseline = juce::roundToInt (nameBaseline / designHeight * (float) getHeight() + nameFont.getHeight());
    g.drawMultiLineText (displayedName, 0, baseline, getWidth(), juce::Justification::centred);
}

void ChordHolderComp::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The name font scales with the holder's height, so the name keeps its proportion to the face.
    nameFont.setHeight (nameFontHeight / designHeight * h);

    setFractionalBounds (activeIndicator, scaled (VC::PanelGeometry::slotIndicator, w, h));
    setFractionalBounds (shadow, scaled (VC::PanelGeometry::slotShadow, w, h));
    setFractionalBounds (hitBox, scaled (VC::PanelGeometry::slotFace, w, h));
    setFractionalBounds (transposeComp, scaled (VC::PanelGeometry::slotTranspose, w, h));
}

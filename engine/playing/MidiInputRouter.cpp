#include "engine/playing/MidiInputRouter.h"

namespace
{
constexpr int allNotesOffController = 123;
constexpr int sustainController = 64;
constexpr int panicController = 114; // at panicValue: All Notes Off on every channel first
constexpr int panicValue = 127;

bool isDroppedMessage (const juce::MidiMessage& m)
{
    if (m.isProgramChange())
        return true;

    switch (m.getRawData()[0])
    {
        case 0xF0: // system exclusive
        case 0xFE: // active sensing
        case 0xFA: // start
        case 0xF8: // timing clock
        case 0xFC: // stop
        case 0xFB: // continue
        case 0xFF: // meta event
            return true;
        default:
            return false;
    }
}

// A damaged data byte must not index past the 128 keys.
int noteNumberOf (const juce::MidiMessage& m) noexcept
{
    return m.getNoteNumber() & 0x7f;
}
}

MidiInputRouter::MidiInputRouter (LearnState* learnState)
    : learn (learnState)
{
    jassert (learn != nullptr);
    mergeScratch.ensureSize (2 * MidiOutputWriter::defaultReservedBytes);
}

void MidiInputRouter::clear() noexcept
{
    toEngine.clear();
    passThrough.clear();
}

void MidiInputRouter::process (juce::MidiBuffer& midi)
{
    clear();

    for (const auto metadata : midi)
    {
        // System exclusive and meta events are dropped before a message object
        // is made of them, which could allocate for their length.
        if (metadata.numBytes <= 0 || metadata.data[0] == 0xF0 || metadata.data[0] == 0xFF)
            continue;

        route (metadata.getMessage(), metadata.samplePosition);
    }

    toEngine.getBuffer().swapWith (midi);
}

void MidiInputRouter::route (const juce::MidiMessage& m, int position)
{
    samplePosition = position;
    toEngine.setTime (position);
    passThrough.setTime (position);

    if (m.getRawDataSize() <= 0)
        return;

    if (m.isNoteOn()) // velocity above 0
    {
        if (learn->isChordLearn())
        {
            learnNote (m);
        }
        else if (learn->isTriggerLearn())
        {
            const auto note = noteNumberOf (m);
            capturedTrigger[(size_t) note] = true;
            learn->recordTrigger (note);
        }
        else
        {
            toEngine.add (m);
        }

        return;
    }

    if (m.isNoteOff()) // includes a note-on with velocity 0
    {
        noteOff (m);
        return;
    }

    if (m.isPitchWheel() || m.isControllerOfType (sustainController))
    {
        toEngine.add (m);
        return;
    }

    if (! m.isController() && ! m.isAftertouch())
    {
        if (! isDroppedMessage (m))
            passThrough.add (m);

        return;
    }

    if (m.isControllerOfType (panicController) && m.getControllerValue() == panicValue)
        sendAllNotesOff();

    passThrough.add (m);
}

void MidiInputRouter::learnNote (const juce::MidiMessage& m)
{
    const auto note = noteNumberOf (m);

    if (! heldLearnNotes[(size_t) note])
    {
        heldLearnNotes[(size_t) note] = true;
        ++numHeldLearnNotes;
    }

    learn->toggleLearnedNote (note);

    // The player hears the notes being learned.
    passThrough.add (m);
}

void MidiInputRouter::noteOff (const juce::MidiMessage& m)
{
    const auto note = (size_t) noteNumberOf (m);

    if (capturedTrigger[note])
    {
        capturedTrigger[note] = false;
        return;
    }

    if (heldLearnNotes[note])
    {
        heldLearnNotes[note] = false;
        --numHeldLearnNotes;
        passThrough.add (m);

        // The learned chord has been released.
        if (numHeldLearnNotes == 0 && learn->isChordLearn())
            learn->finishChord();

        return;
    }

    toEngine.add (m);
}

void MidiInputRouter::appendPassThrough (juce::MidiBuffer& midi)
{
    passThrough.mergeInto (midi, mergeScratch);
}

void MidiInputRouter::sendAllNotesOff()
{
    passThrough.setTime (samplePosition);

    for (int channel = 1; channel <= 16; ++channel)
        passThrough.controller (channel, allNotesOffController, 0);
}

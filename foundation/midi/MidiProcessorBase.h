#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Zel::Midi
{

/** Something that looks at each block of MIDI on the audio thread. */
class MidiProcessorBase
{
public:
    virtual ~MidiProcessorBase() = default;

    /** Audio thread. */
    virtual void process (const juce::MidiBuffer& buffer) = 0;
};

} // namespace Zel::Midi

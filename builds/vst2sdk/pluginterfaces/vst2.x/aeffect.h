// Forwards JUCE's VST2 includes to FST, the free VST2 interface header.
// FST declares VstSpeakerArrangement with a flexible speakers[] array, but JUCE's
// VST2 wrapper and hosting size that struct as if it held eight entries, so we
// rename FST's type and give JUCE one with eight built-in entries.
#pragma once

#define FST2VST 1
#define VstSpeakerArrangement VeltroFstFlexibleSpeakerArrangement
#include <fst/fst.h>
#undef VstSpeakerArrangement

struct VstSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
};

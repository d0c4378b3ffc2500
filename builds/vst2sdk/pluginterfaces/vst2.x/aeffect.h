// Forwards JUCE's VST2 includes to FST, the free VST2 interface header.
// FST declares VstSpeakerArrangement with a flexible speakers[] array, but JUCE's
// VST2 wrapper and hosting size that struct as if it held eight entries, so we
// rename FST's type and give JUCE one with eight built-in entries.
// FST also leaves the output-pin flags at 0, so a host would read a stereo
// output as two mono buses (and so would our own hosting of a VST2 instrument);
// they get the values every VST2 host reads.
#pragma once

#define FST2VST 1
#define VstSpeakerArrangement VeltroFstFlexibleSpeakerArrangement
#define kVstPinIsActive veltroFstUnknownPinIsActive
#define kVstPinUseSpeaker veltroFstUnknownPinUseSpeaker
#define kVstPinIsStereo veltroFstUnknownPinIsStereo
#include <fst/fst.h>
#undef VstSpeakerArrangement
#undef kVstPinIsActive
#undef kVstPinUseSpeaker
#undef kVstPinIsStereo

enum
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

struct VstSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
};

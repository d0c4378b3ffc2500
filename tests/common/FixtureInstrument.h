#pragma once

#include "hosting/MPEPluginDescription.h"

#include <juce_audio_processors/juce_audio_processors.h>

#ifdef VELTRO_FIXTURE_VST2_FILE
/** The fixture instrument built by the tests, as VST2 or VST3 (the bundle
    folder), in programs built with its file names.
*/
inline juce::File getFixtureFile (bool vst3)
{
    if (! vst3)
        return juce::File (VELTRO_FIXTURE_VST2_FILE);

    // .../Veltro Fixture.vst3/Contents/<arch>/Veltro Fixture.so -> the bundle.
    return juce::File (VELTRO_FIXTURE_VST3_FILE).getParentDirectory().getParentDirectory().getParentDirectory();
}
#endif

/** The scanned description of a plug-in file, marked as supporting MPE; an
    empty description when the file holds no plug-in.
*/
inline MPEPluginDescription describePlugin (const juce::File& file, bool vst3)
{
    std::unique_ptr<juce::AudioPluginFormat> format;

    if (vst3)
        format = std::make_unique<juce::VST3PluginFormat>();
    else
        format = std::make_unique<juce::VSTPluginFormat>();

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, file.getFullPathName());

    MPEPluginDescription d;

    if (! found.isEmpty())
    {
        d = MPEPluginDescription (*found[0]);
        d.doesSupportMPE = true;
    }

    return d;
}

/*
 * Builds preset descriptions, either stamped with this build's defaults or taken from a file by
 * loading it into a throwaway Base.
 */
#include "Description.h"
#include "Base.h"
#include "PresetFiles.h"

namespace Zel::Presets
{

Description::Description()
{
    info.version = getCurrentPresetVersion();
    info.product = getPresetProductName();
    info.company = getPresetMakerName();
}

Description::Description (const juce::File& presetFile)
    : file (presetFile)
{
    Base scratch;
    readFile (scratch, presetFile);
    info = scratch.state.getInfo();
}

} // namespace Zel::Presets

/*
 * Tells whether a file has the on-disk shape of a plug-in format here: "VST" a .so file, "VST3" a
 * .vst3 folder; any other format name gives false.
 */
#include "../Platform.h"

namespace Zel::Platform
{

bool isPluginFileOfFormat (const juce::File& file, const juce::String& formatName)
{
    if (formatName == "VST")
        return file.existsAsFile() && file.hasFileExtension (".so");

    if (formatName == "VST3")
        return file.isDirectory() && file.hasFileExtension (".vst3");

    return false;
}

} // namespace Zel::Platform

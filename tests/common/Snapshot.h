#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Pictures of views for a person to look at: when VELTRO_SNAPSHOT_DIR is set,
    saveSnapshot writes the component (createComponentSnapshot) as
    <name>.png into that folder; otherwise it does nothing. Message thread.
*/
namespace Snapshot
{
inline juce::File getFolder()
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VELTRO_SNAPSHOT_DIR", {});
    return folder.isNotEmpty() ? juce::File (folder) : juce::File();
}

/** Writes image as <name>.png into folder (nothing for no folder); returns the file. */
inline juce::File saveImageTo (const juce::File& folder, const juce::Image& image, const juce::String& name)
{
    if (folder == juce::File() || ! image.isValid() || ! folder.createDirectory())
        return {};

    auto file = folder.getChildFile (name + ".png");
    file.deleteFile();

    if (auto out = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *out);

    return file;
}

inline void saveImage (const juce::Image& image, const juce::String& name)
{
    saveImageTo (getFolder(), image, name);
}

inline void saveSnapshot (juce::Component& component, const juce::String& name)
{
    if (getFolder() != juce::File())
        saveImage (component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f), name);
}
} // namespace Snapshot

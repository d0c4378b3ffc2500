#pragma once

#include "Info.h"

namespace Zel::Presets
{

/** What a preset list knows of one file without loading its content: the
    Info, the file and the menu key that the list gave it.
*/
struct Description
{
    /** Stamped with the current version, product and maker; no name, no file, key 0. */
    Description();

    /** The file's Info when the file is readable and not older than the
        minimum version, else the defaults of a new preset (name "Default").
        Safe on a background thread.
    */
    explicit Description (const juce::File& presetFile);

    Info info;
    juce::File file;
    int key = 0;
};

} // namespace Zel::Presets

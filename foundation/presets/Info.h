#pragma once

#include "Version.h"
#include "../serializing/Reflector.h"

namespace Zel::Presets
{

/** The version, product and maker with which this build stamps its presets. */
Version getCurrentPresetVersion();
juce::String getPresetProductName();
juce::String getPresetMakerName();

/** The description of one preset: who made it, for which product and version,
    and whether it belongs to the factory folder.
*/
struct Info
{
    /** Saving first stamps this Info with the current version, product and
        maker; loading leaves a field unchanged when its property is absent.
    */
    void reflect (Reflector& r);

    /** Name, company and product are all non-empty. */
    bool isValid() const;

    bool factory = false;
    juce::String company;
    juce::String product;
    juce::String name;
    juce::String author { "User" };
    Version version;
};

} // namespace Zel::Presets

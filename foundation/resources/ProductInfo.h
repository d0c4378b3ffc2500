#pragma once

#include <juce_core/juce_core.h>

namespace Zel
{

/** "Veltro Chords": stamped into presets and answered by ProcessorBase::getName. */
juce::String getProductName();

/** "Tessaro". */
juce::String getMakerName();

} // namespace Zel

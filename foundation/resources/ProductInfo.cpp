/*
 * Returns fixed product and maker names and the version string the build defines.
 */
#include "ProductInfo.h"

namespace Zel
{

juce::String getProductName() { return "Veltro Chords"; }
juce::String getMakerName() { return "Tessaro"; }
juce::String getProductVersion() { return VELTRO_VERSION_STRING; }

} // namespace Zel

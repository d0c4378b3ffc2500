#include "ProductInfo.h"

namespace Zel
{

juce::String getProductName() { return "Veltro Chords"; }
juce::String getMakerName() { return "Tessaro"; }

} // namespace Zel

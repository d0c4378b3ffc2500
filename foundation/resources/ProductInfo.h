#pragma once

#include <juce_core/juce_core.h>

namespace Zel
{

/** "Veltro Chords": stamped into presets and answered by ProcessorBase::getName. */
juce::String getProductName();

/** "Tessaro". */
juce::String getMakerName();

/** The product's version as three dot-separated numbers ("1.4.0"), as the build sets it. */
juce::String getProductVersion();

/** The maker's addresses, defined once for every view and message that names
    them. They sit under the reserved ".invalid" domain until the maker's own
    are settled, so nothing ever reaches a stranger's site or mailbox.
*/
namespace ProductLinks
{
    /** The user manual's download page. */
    constexpr const char* manualPage = "https://tessaro.invalid/veltro-chords/manual";

    /** The product's learning page. */
    constexpr const char* learnPage = "https://tessaro.invalid/veltro-chords/learn";

    /** The maker's home page. */
    constexpr const char* website = "https://tessaro.invalid";

    /** The technical support e-mail address (without "mailto:"). */
    constexpr const char* supportAddress = "support@tessaro.invalid";
} // namespace ProductLinks

} // namespace Zel

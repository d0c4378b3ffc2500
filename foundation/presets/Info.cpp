/*
 * Defines this build's preset stamp and how an Info is read from and written to a reflector's
 * properties.
 */
#include "Info.h"

namespace Zel::Presets
{

Version getCurrentPresetVersion() { return Version (1, 4, 0); }
juce::String getPresetProductName() { return "Veltro Chords"; }
juce::String getPresetMakerName() { return "Tessaro"; }

void Info::reflect (Reflector& r)
{
    if (! r.isLoading())
    {
        // Saving stamps the object itself, so after a save this Info carries the current version,
        // product and maker, not the ones it was loaded with.
        version = getCurrentPresetVersion();
        product = getPresetProductName();
        company = getPresetMakerName();
    }

    Zel::reflect (r, "name", name);
    Zel::reflect (r, "author", author);
    Zel::reflect (r, "product", product);

    if (r.isLoading())
    {
        auto v = r.getProperty ("version");

        // An absent version property leaves the current version unchanged.
        if (Detail::hasValue (v))
            version = Version::fromVar (v);
    }
    else
    {
        r.setProperty ("version", version.toVar());
    }

    Zel::reflect (r, "company", company);
    Zel::reflect (r, "factory", factory);
}

bool Info::isValid() const
{
    return name.isNotEmpty() && company.isNotEmpty() && product.isNotEmpty();
}

} // namespace Zel::Presets

/*
 * Maps provider names to resource entries keyed by file name, filled from a fixed table, and
 * registers the linked embedded data set at load time. addProvider asks the provider function for
 * each identifier in the table and records the pointer and size it returns. Views then look
 * entries up by file name through get.
 */
#include "Registry.h"

#include "foundation/resources/EmbeddedData.h"

namespace Zel::Resources
{

const std::vector<TableRow>& getResourceTable()
{
    // Built once, on the first call; its order only sets the order in which providers are asked.
    static const std::vector<TableRow> table {
        { "MainFrameStaticVeltroW942.png", "MainFrameStaticVeltroW942_png" },
        { "MainFrameStaticVeltroW1884.png", "MainFrameStaticVeltroW1884_png" },
        { "MainFrameStaticVeltroW2826.png", "MainFrameStaticVeltroW2826_png" },
        { "MainFrameStaticVeltroW3768.png", "MainFrameStaticVeltroW3768_png" },
        { "MainFrameStaticW942.png", "MainFrameStaticW942_png" },
        { "MainFrameStaticW1884.png", "MainFrameStaticW1884_png" },
        { "MainFrameStaticW2826.png", "MainFrameStaticW2826_png" },
        { "MainFrameStaticW3768.png", "MainFrameStaticW3768_png" },
        { "Roboto-Bold.ttf", "RobotoBold_ttf" },
        { "Lato-Regular.ttf", "LatoRegular_ttf" },
        { "NotoSans-Regular.ttf", "NotoSansRegular_ttf" },
        { "Roboto-Medium.ttf", "RobotoMedium_ttf" },
        { "Roboto-Regular.ttf", "RobotoRegular_ttf" },
        { "RobotoMono-Light.ttf", "RobotoMonoLight_ttf" },
        { "ActiveIndicator.svg", "ActiveIndicator_svg" },
        { "GlobalTransposeCounter.svg", "GlobalTransposeCounter_svg" },
        { "MainFrameCredits.svg", "MainFrameCredits_svg" },
        { "Slider.svg", "Slider_svg" },
        { "TransposeCompVert.svg", "TransposeCompVert_svg" },
        { "iconLarge.png", "iconLarge_png" },
        { "iconSmall.png", "iconSmall_png" },
        { "SettingsDropUpMenu.png", "SettingsDropUpMenu_png" },
        { "ChordBoxShadow.png", "ChordBoxShadow_png" },
        { "Slider.png", "Slider_png" },
    };

    return table;
}

Entry Registry::get (const juce::String& name, const juce::String& provider)
{
    // operator[] inserts missing keys, and the Entry is returned by value: a copy of the pointer
    // and size.
    return providers[provider][name];
}

void Registry::addProvider (const juce::String& providerName, const Provider& provider)
{
    // Calling again for the same provider overwrites each table entry in place.
    auto& entries = providers[providerName];

    for (auto& row : getResourceTable())
    {
        auto& entry = entries[row.fileName];
        int size = 0;
        // An empty provider function yields null data for every row, and size is then forced to 0
        // whatever was written to it.
        const char* data = provider ? provider (row.identifier, size) : nullptr;

        entry.name = row.fileName;
        entry.data = data;
        entry.size = data != nullptr ? size : 0;
    }
}

Registry& getRegistry()
{
    // A function-local static is built on first call, so the registration below works whatever
    // order other files' static objects are initialised in.
    static Registry registry;
    return registry;
}

Entry get (const juce::String& name, const juce::String& provider)
{
    return getRegistry().get (name, provider);
}

namespace
{
    // Registers the embedded data when the library is loaded, before any view
    // exists; which set that is was chosen when the plug-in file was linked.
    struct BinaryDataRegistration
    {
        BinaryDataRegistration() { getRegistry().addProvider ("BinaryData", BinaryData::getNamedResource); }
    };

    // Its constructor runs during this file's static initialisation.
    const BinaryDataRegistration binaryDataRegistration;
}

} // namespace Zel::Resources

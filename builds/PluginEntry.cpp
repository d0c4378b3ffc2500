#include "DisplayOnDemand.h"
#include "engine/VeltroChordsProcessor.h"
#include "foundation/resources/Registry.h"
#include "gui/editor/VeltroChordsEditor.h"

#if ! VELTRO_MFX_EDITION
#include "gui/hosted/PluginWindow.h"
#endif

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The registry's load-time registration carries the embedded art and fonts;
    // naming it here keeps it in the plug-in file whatever the views link.
    Zel::Resources::getRegistry();

    // The engine knows no GUI: the plug-in file brings the editor along.
    VeltroChordsProcessor::setEditorFactory ([] (VeltroChordsProcessor& p) -> juce::AudioProcessorEditor* {
#if ! JUCE_WINDOWS
        DisplayOnDemand::openForEditor();
#endif
        return new VC::VeltroChordsEditor (p);
    });

    auto* processor = new VeltroChordsProcessor();

#if ! VELTRO_MFX_EDITION
    // The host manager knows no GUI: the plug-in file brings the hosted window along.
    processor->hostManager.setPluginWindowFactory (PluginWindow::create);
#endif

    return processor;
}

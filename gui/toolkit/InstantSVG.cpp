#include "InstantSVG.h"

#include "foundation/resources/Registry.h"

InstantSVG::InstantSVG (const juce::String& resourceName)
{
    setName (resourceName);
    auto entry = Zel::Resources::get (resourceName, "BinaryData");
    setSVG (entry.data, entry.size);
}

InstantSVG::~InstantSVG() = default;

void InstantSVG::setSVG (const void* data, int size)
{
    setInterceptsMouseClicks (false, false);

    std::unique_ptr<juce::Drawable> newDrawing;

    if (data != nullptr && size > 0)
    {
        juce::MemoryBlock bytes (data, (size_t) size);
        juce::XmlDocument document (bytes.toString());
        auto xml = document.getDocumentElement();

        // A truncated document can still give an element; only a clean parse counts.
        // createFromSVG gives null for a document whose root is not <svg>.
        if (xml != nullptr && document.getLastParseError().isEmpty())
            newDrawing = juce::Drawable::createFromSVG (*xml);
    }

    if (drawing != nullptr)
        removeChildComponent (drawing.get());

    drawing = std::move (newDrawing);

    if (drawing != nullptr)
    {
        addAndMakeVisible (*drawing);
        resized();
    }
}

void InstantSVG::resized()
{
    // An empty area has no transform that fits; the drawing keeps its last one until the component has a size.
    if (drawing != nullptr && getWidth() > 0 && getHeight() > 0)
        drawing->setTransformToFit (getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

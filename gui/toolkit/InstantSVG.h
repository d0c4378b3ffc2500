#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Shows an embedded SVG drawing ("BinaryData" provider) by its file name,
    stretched to the component's bounds (the drawing's proportions are not
    kept). Never takes mouse clicks. Message thread only.
*/
class InstantSVG : public juce::Component
{
public:
    /** A name that is not embedded, or data that is not an SVG document, leaves no drawing. */
    explicit InstantSVG (const juce::String& resourceName);
    ~InstantSVG() override;

    /** Replaces the drawing by the one parsed from data (size bytes of SVG
        text); data that does not parse leaves the component without a drawing.
    */
    void setSVG (const void* data, int size);

    /** The drawing shown, null for none. */
    juce::Drawable* getDrawable() const noexcept { return drawing.get(); }

    void resized() override;

private:
    std::unique_ptr<juce::Drawable> drawing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstantSVG)
};

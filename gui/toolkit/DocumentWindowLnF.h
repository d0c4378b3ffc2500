#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The colour scheme of the separate windows (hosted-instrument window,
    parameter-linking window, MIDI monitor): a dark title bar, light menus and
    every font the palette's regular font at a fixed height of 13. The owner holds it
    by value; it must outlive the components that use it. Message thread only.
*/
class DocumentWindowLnF : public juce::LookAndFeel_V4
{
public:
    DocumentWindowLnF();
    ~DocumentWindowLnF() override = default;

    /** One entry of a look-and-feel's colour table: a JUCE colour id and its ARGB value. */
    struct ColourEntry
    {
        int colourId;
        juce::uint32 argb;
    };

    /** Height of every font of this scheme, in pixels. */
    static constexpr float fixedFontHeight = 13.0f;

    // Fonts
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    juce::Font getPopupMenuFont() override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getLabelFont (juce::Label&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    juce::Font getTabButtonFont (juce::TabBarButton&, float height) override;
    juce::Font getSidePanelTitleFont (juce::SidePanel&) override;

    /** Items left-aligned, no tick mark: a ticked item shows by its darker text. */
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    /** The stock title bar in the scheme's dark widget background, with the window name in Roboto. */
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h,
                                     int titleSpaceX, int titleSpaceW,
                                     const juce::Image* icon, bool drawTitleTextOnLeft) override;

    /** The popup-menu highlight: the palette's amber at saturation 0.6. */
    static juce::Colour getMenuHighlightColour();

protected:
    /** Sets every colour of the table, in its order. */
    template <size_t numEntries>
    void setColours (const ColourEntry (&entries)[numEntries])
    {
        for (const auto& entry : entries)
            setColour (entry.colourId, juce::Colour (entry.argb));
    }

    /** Steps shared by every menu item drawing of the family: the separator
        line (returns true, nothing else to draw) or the highlight fill.
    */
    static bool drawMenuItemBackground (juce::Graphics&, juce::Rectangle<int> area, bool isSeparator, bool isHighlighted);

    /** The sub-menu triangle on the right of an item, in the graphics' current colour. */
    void drawSubMenuArrow (juce::Graphics&, juce::Rectangle<int> area);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DocumentWindowLnF)
};

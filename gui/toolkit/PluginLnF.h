#pragma once

#include "DocumentWindowLnF.h"

/** The colour scheme of the editor and of the settings pop-up. Its fonts
    follow uiScale, a height in pixels that the owner sets from its own size in
    its resized, so that text grows with the editor. Until it is set (-1) every
    scaled font comes out at JUCE's smallest height. Message thread only.
*/
class PluginLnF : public DocumentWindowLnF
{
public:
    PluginLnF();
    ~PluginLnF() override = default;

    /** Font height in pixels; set by the owner in its resized. */
    void setUIScale (float newScale) noexcept { uiScale = newScale; }
    float getUIScale() const noexcept { return uiScale; }

    // Fonts
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    juce::Font getPopupMenuFont() override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    /** The label's own typeface at height uiScale. */
    juce::Font getLabelFont (juce::Label&) override;

    // Alert windows
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;

    // Popup menus
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    // Combo boxes: only the centred text is drawn, by drawComboBox.
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

protected:
    /** Item text colour shared by the editor's menus. */
    static juce::Colour getItemTextColour (bool isActive, bool isTicked);

    /** Steps of drawPopupMenuItem after the text: subclasses change only the text. */
    void drawCentredMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                              bool isHighlighted, bool hasSubMenu, const juce::String& text,
                              const juce::Font& font, juce::Colour colour);

private:
    float uiScale = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginLnF)
};

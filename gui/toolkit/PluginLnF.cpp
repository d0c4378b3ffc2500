/*
 * Gives the plug-in editor its look. It lays the Palette colours over the inherited scheme and
 * takes its fonts from the embedded Roboto files, sized from uiScale. Alert windows are enlarged
 * by a margin taken from their associated component, their buttons are shifted, and they are
 * painted as a rounded box with a cut-out icon. Popup-menu items are drawn centred and sized to
 * their text. A combo box shows only its centred text, drawn here in place of its label, and opens
 * a single-column menu on the selected item.
 */
#include "PluginLnF.h"

#include "AnimatedToggleButton.h"
#include "FontManager.h"
#include "Palette.h"

#include <cmath>

namespace
{
/** The editor's colours over the separate windows' scheme. */
constexpr DocumentWindowLnF::ColourEntry editorColours[] = {
    { juce::PopupMenu::backgroundColourId, Palette::light },
    { juce::PopupMenu::textColourId, Palette::grey },
    { juce::PopupMenu::highlightedTextColourId, Palette::grey },
    { juce::TextButton::textColourOnId, Palette::grey },
    { juce::TextButton::textColourOffId, Palette::grey },
    { juce::TextEditor::textColourId, Palette::softGrey },
    { juce::TextEditor::highlightedTextColourId, Palette::softGrey },
    { juce::TextEditor::backgroundColourId, Palette::white },
    { juce::TextEditor::highlightColourId, 0xffb7d8ff },
    { juce::TextEditor::outlineColourId, Palette::paleGrey },
    { juce::TextEditor::focusedOutlineColourId, Palette::amber },
    { jux::AnimatedToggleButton::circleColourId, Palette::white },
    { jux::AnimatedToggleButton::offColourId, 0xffd3d3d3 },
    { jux::AnimatedToggleButton::onColourId, Palette::amber },
};
} // namespace

PluginLnF::PluginLnF()
{
    // Applies the editorColours table: light menus with grey text, grey button texts, white text
    // editors with amber focus outlines, and white and amber toggles.
    setColours (editorColours);
}

//==============================================================================
juce::Font PluginLnF::getTextButtonFont (juce::TextButton&, int) { return Fonts::embedded (Palette::regularFont, uiScale); }
juce::Font PluginLnF::getPopupMenuFont() { return Fonts::embedded (Palette::regularFont, uiScale); }
juce::Font PluginLnF::getComboBoxFont (juce::ComboBox&) { return Fonts::embedded (Palette::regularFont, uiScale); }
// The three alert fonts are 95% of the size used by buttons, menus and combo boxes.
juce::Font PluginLnF::getAlertWindowTitleFont() { return Fonts::embedded (Palette::boldFont, uiScale * 0.95f); }
juce::Font PluginLnF::getAlertWindowMessageFont() { return Fonts::embedded (Palette::regularFont, uiScale * 0.95f); }
juce::Font PluginLnF::getAlertWindowFont() { return Fonts::embedded (Palette::regularFont, uiScale * 0.95f); }

juce::Font PluginLnF::getLabelFont (juce::Label& label)
{
    // The label keeps its own typeface and style; only its height is replaced by uiScale.
    auto font = label.getFont();
    font.setHeight (uiScale); // setHeight keeps the height within JUCE's limits
    return font;
}

//==============================================================================
juce::AlertWindow* PluginLnF::createAlertWindow (const juce::String& title, const juce::String& message,
                                                 const juce::String& button1, const juce::String& button2,
                                                 const juce::String& button3, juce::MessageBoxIconType iconType,
                                                 int numButtons, juce::Component* associatedComponent)
{
    // The base class builds the window and lays out its texts and buttons. The code below only
    // enlarges the window and moves the buttons.
    auto* window = juce::LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3,
                                                            iconType, numButtons, associatedComponent);

    // If the window does not already use this look-and-feel, it is given this one, so that
    // drawAlertBox and the alert fonts here apply to it.
    if (&window->getLookAndFeel() != this)
        window->setLookAndFeel (this);

    // The margin follows the window the alert belongs to; without one there is nothing to measure.
    const auto margin = associatedComponent != nullptr ? (int) (associatedComponent->getWidth() * 0.0625) : 0;
    // Example: an associated component 800 wide gives a margin of 50, so a 400 by 200 alert
    // becomes 450 by 250 around the same centre.
    const auto bounds = window->getBounds();
    window->setBounds (bounds.withSizeKeepingCentre (bounds.getWidth() + margin, bounds.getHeight() + margin));

    // Every TextButton child moves 25 right and 40 down from where the base layout put it. Other
    // children keep their places.
    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->setBounds (button->getBounds() + juce::Point<int> (25, 40));

    return window;
}

void PluginLnF::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                              const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    constexpr float cornerSize = 4.0f;

    // The 2-pixel outline is stroked along the full bounds first. The fill is then clipped one
    // pixel inside, so the outer part of the stroke stays visible.
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), cornerSize, 2.0f);

    const auto bounds = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);

    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);

    // Example: a 300-high alert gets an 80-pixel icon. With extra components or more than two
    // buttons, and a text area 20 high, the icon shrinks to 70.
    auto iconSize = juce::jmin (80, bounds.getHeight() + 20);

    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);

    // The icon starts a tenth of its size above and left of the origin, so the clip cuts off its
    // top-left part. An 80-pixel icon starts at (-8, -8).
    const juce::Rectangle<int> iconRect (iconSize / -10, iconSize / -10, iconSize, iconSize);
    auto reserved = 0;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        juce::Path icon;
        juce::juce_wchar glyph;
        juce::uint32 colour;

        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            glyph = '!';
            // A triangle with its apex at the top centre of the icon rectangle; its corners are
            // then rounded by 5.
            icon.addTriangle ((float) iconRect.getX() + (float) iconRect.getWidth() * 0.5f, (float) iconRect.getY(),
                              (float) iconRect.getRight(), (float) iconRect.getBottom(),
                              (float) iconRect.getX(), (float) iconRect.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
            colour = 0x66ff2a00;
        }
        else
        {
            // Any icon type other than warning or info gets a question mark.
            glyph = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            icon.addEllipse (iconRect.toFloat());
            colour = 0x4000b0b9;
        }

        juce::GlyphArrangement glyphs;
        // The glyph is fitted, bold and at 90% of the icon height, into the same rectangle, and
        // its outline is added to the icon path.
        glyphs.addFittedText ({ (float) iconRect.getHeight() * 0.9f, juce::Font::bold },
                              juce::String::charToString (glyph),
                              (float) iconRect.getX(), (float) iconRect.getY(),
                              (float) iconRect.getWidth(), (float) iconRect.getHeight(),
                              juce::Justification::centred, false);
        glyphs.createPath (icon);

        // The glyph is cut out of the shape.
        icon.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (colour));
        g.fillPath (icon);

        // The text moves 80 pixels right whenever an icon is drawn, whatever the icon's computed
        // size.
        reserved = 80;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The text starts at y = 30 and ends the button height plus 20 above the bottom. Say a
    // 28-pixel button height and a 198-high inner box: the text area is 150 high.
    const juce::Rectangle<int> textBounds (bounds.getX() + reserved, 30, bounds.getWidth(),
                                           bounds.getHeight() - getAlertWindowButtonHeight() - 20);
    textLayout.draw (g, textBounds.toFloat());
}

//==============================================================================
juce::Colour PluginLnF::getItemTextColour (bool isActive, bool isTicked)
{
    // A ticked item is dark whether it is active or not. An inactive, unticked item is grey at
    // alpha 0x80.
    if (isTicked)
        return juce::Colour (Palette::dark);

    return isActive ? juce::Colour (Palette::grey) : juce::Colour (Palette::grey).withAlpha ((juce::uint8) 0x80);
}

void PluginLnF::drawCentredMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isHighlighted, bool hasSubMenu, const juce::String& text,
                                     const juce::Font& font, juce::Colour colour)
{
    // Nothing more is drawn when drawMenuItemBackground returns true. Otherwise the text is
    // centred on one line and fitted to the area, and the submenu arrow is added.
    if (drawMenuItemBackground (g, area, isSeparator, isHighlighted))
        return;

    if (text.isNotEmpty())
    {
        g.setFont (font);
        g.setColour (colour);
        g.drawFittedText (text, area, juce::Justification::centred, 1);
    }

    if (hasSubMenu)
        drawSubMenuArrow (g, area);
}

void PluginLnF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                   bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                   bool hasSubMenu, const juce::String& text, const juce::String&,
                                   const juce::Drawable*, const juce::Colour*)
{
    // Shortcut text, icon and custom colour are ignored: every item is drawn centred in the menu
    // font.
    drawCentredMenuItem (g, area, isSeparator, isHighlighted, hasSubMenu, text,
                         getPopupMenuFont(), getItemTextColour (isActive, isTicked));
}

void PluginLnF::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                           int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        // Example: a standard height of 24 gives a 12-high separator. Below 1 it is 10. The width
        // is left as the caller passed it.
        idealHeight = standardMenuItemHeight >= 1 ? juce::roundToInt (standardMenuItemHeight * 0.5) : 10;
        return;
    }

    const auto font = getPopupMenuFont();
    // Example: with no standard height and a 16-high font, h = round(20.8) = 21, and the width is
    // the text width rounded up plus round(29.4) = 29.
    const auto h = standardMenuItemHeight >= 1 ? standardMenuItemHeight
                                               : juce::roundToInt (font.getHeight() * 1.3f);
    idealHeight = h;
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + juce::roundToInt (h * 1.4);
}

//==============================================================================
void PluginLnF::drawComboBox (juce::Graphics& g, int, int, bool, int buttonX, int buttonY, int buttonW, int buttonH,
                              juce::ComboBox& box)
{
    // Only the box's text is drawn, grey and centred; no background, outline or arrow is painted.
    g.setColour (juce::Colour (Palette::grey));
    g.setFont (getComboBoxFont (box));
    g.drawText (box.getText(), juce::Rectangle<int> (buttonX, buttonY, buttonW - buttonX, buttonH),
                juce::Justification::centred, true);
}

void PluginLnF::positionComboBoxText (juce::ComboBox&, juce::Label&)
{
    // The box's own label stays at empty bounds: drawComboBox draws the text.
}

juce::PopupMenu::Options PluginLnF::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    // Example: a 30-high box gives items (int) 26.7 = 26 high. The menu also opens scrolled to the
    // selected id and is at least as wide as the box.
    const auto selected = box.getSelectedId();

    return juce::PopupMenu::Options().withTargetComponent (&box).withItemThatMustBeVisible (selected).withInitiallySelectedItem (selected).withMinimumWidth (box.getWidth()).withMaximumNumColumns (1).withStandardItemHeight ((int) (box.getHeight() * 0.89)).withTargetScreenArea (box.localAreaToGlobal (box.getLocalBounds()));
}

void PluginLnF::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    // While it is being dragged, the resizer draws nothing.
    if (isMouseDragging)
        return;

    g.setColour (isMouseOver ? juce::Colour (Palette::grey).withAlpha ((juce::uint8) 0x80) : juce::Colour (Palette::grey));

    // Three diagonal strokes run from the bottom edge to the right edge, each starting at 0, 40%
    // or 80% of the size and ending one pixel past the edge. With w = h = 20, the middle stroke
    // goes from (8, 21) to (21, 8).
    for (auto f : { 0.0f, 0.4f, 0.8f })
        g.drawLine ((float) w * f, (float) h + 1.0f, (float) w + 1.0f, (float) h * f, uiScale * 0.08f);
}

/*
 * Gives the separate windows their shared look. The constructor adjusts the LookAndFeel_V4 scheme,
 * loads a table of per-id colours and sets the menu highlight from the helper that menu drawing
 * also uses. Every font getter returns the same fixed-height embedded font. Pop-up items go
 * through drawMenuItemBackground, then text and an optional arrow. The title bar fits the name and
 * icon into the title space.
 */
#include "DocumentWindowLnF.h"

#include "FontManager.h"
#include "Palette.h"

#include <cmath>

using ColourScheme = juce::LookAndFeel_V4::ColourScheme;

namespace
{
/** The scheme's own colour ids; the menu highlight follows them. */
constexpr DocumentWindowLnF::ColourEntry windowColours[] = {
    { juce::ResizableWindow::backgroundColourId, Palette::dark },
    { juce::ComboBox::backgroundColourId, Palette::white },
    { juce::ComboBox::textColourId, Palette::charcoal },
    { juce::ComboBox::outlineColourId, Palette::charcoal },
    { juce::ComboBox::arrowColourId, Palette::amber },
    { juce::PopupMenu::backgroundColourId, Palette::light },
    { juce::PopupMenu::textColourId, Palette::charcoal },
    { juce::PopupMenu::highlightedTextColourId, Palette::charcoal },
    { juce::ListBox::backgroundColourId, Palette::white },
    { juce::ListBox::outlineColourId, Palette::charcoal },
    { juce::ListBox::textColourId, Palette::charcoal },
    { juce::ToggleButton::tickDisabledColourId, Palette::charcoal },
    { juce::ToggleButton::tickColourId, Palette::charcoal },
    { juce::ToggleButton::textColourId, Palette::charcoal },
    { juce::Label::textColourId, Palette::dark },
    { juce::Label::backgroundColourId, 0 },
    { juce::Label::outlineColourId, 0 },
    { juce::TextButton::buttonColourId, Palette::light },
    { juce::TextButton::buttonOnColourId, Palette::light },
    { juce::TextButton::textColourOnId, Palette::dark },
    { juce::TextButton::textColourOffId, Palette::dark },
    { juce::DocumentWindow::textColourId, Palette::light },
};
} // namespace

DocumentWindowLnF::DocumentWindowLnF()
{
    // The scheme entries are changed without re-applying the scheme, so only
    // the drawing code that reads the scheme directly sees them.
    auto& scheme = getCurrentColourScheme();
    scheme.setUIColour (ColourScheme::widgetBackground, juce::Colour (Palette::dark));
    scheme.setUIColour (ColourScheme::windowBackground, juce::Colour (Palette::red));
    scheme.setUIColour (ColourScheme::menuBackground, juce::Colour (0xffffa500));
    scheme.setUIColour (ColourScheme::outline, juce::Colour (Palette::red));
    scheme.setUIColour (ColourScheme::defaultFill, juce::Colour (Palette::dark));
    scheme.setUIColour (ColourScheme::menuText, juce::Colour (Palette::dark));

    // The table's per-id colours, which components read through findColour, are set after the
    // scheme has been edited.
    setColours (windowColours);
    // Set outside the table because the value is computed; drawMenuItemBackground fills with the
    // same colour, so the colour id and the custom drawing agree.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, getMenuHighlightColour());
}

juce::Colour DocumentWindowLnF::getMenuHighlightColour()
{
    return juce::Colour (Palette::amber).withSaturation (0.6f);
}

//==============================================================================
juce::Font DocumentWindowLnF::getTextButtonFont (juce::TextButton&, int) { return Fonts::embedded (Palette::regularFont, fixedFontHeight); }
juce::Font DocumentWindowLnF::getAlertWindowTitleFont() { return Fonts::embedded (Palette::regularFont, fixedFontHeight); }
juce::Font DocumentWindowLnF::getAlertWindowMessageFont() { return Fonts::embedded (Palette::regularFont, fixedFontHeight); }
juce::Font DocumentWindowLnF::getAlertWindowFont() { return Fonts::embedded (Palette::regularFont, fixedFontHeight); }
juce::Font DocumentWindowLnF::getPopupMenuFont() { return Fonts::embedded (Palette::regularFont, fixedFontHeight); }
juce::Font DocumentWindowLnF::getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&) { return Fonts::embedded (Palette::regularFont, fixedFontHeight); }
juce::Font DocumentWindowLnF::getComboBoxFont (juce::ComboBox&) { return Fonts::embedded (Palette::regularFont, fixedFontHeight); }
juce::Font DocumentWindowLnF::getLabelFont (juce::Label&) { return Fonts::embedded (Palette::regularFont, fixedFontHeight); }
juce::Font DocumentWindowLnF::getSliderPopupFont (juce::Slider&) { return Fonts::embedded (Palette::regularFont, fixedFontHeight); }
juce::Font DocumentWindowLnF::getTabButtonFont (juce::TabBarButton&, float) { return Fonts::embedded (Palette::regularFont, fixedFontHeight); }
juce::Font DocumentWindowLnF::getSidePanelTitleFont (juce::SidePanel&) { return Fonts::embedded (Palette::regularFont, fixedFontHeight); }

//==============================================================================
bool DocumentWindowLnF::drawMenuItemBackground (juce::Graphics& g, juce::Rectangle<int> area,
                                                bool isSeparator, bool isHighlighted)
{
    // A separator is a faint line across the middle of the row: a 10-pixel row at y 40 gets its
    // line at y 45.
    if (isSeparator)
    {
        g.setColour (juce::Colour (Palette::charcoal).withAlpha (0.3f));
        const auto y = (float) area.getHeight() * 0.5f;
        g.drawLine ((float) area.getX(), (float) area.getY() + y,
                    (float) area.getRight(), (float) area.getY() + y);
        return true;
    }

    if (isHighlighted)
    {
        g.setColour (getMenuHighlightColour());
        // The highlight is inset two pixels on every side, leaving a margin inside the row.
        g.fillRect (area.reduced (2));
    }

    return false;
}

void DocumentWindowLnF::drawSubMenuArrow (juce::Graphics& g, juce::Rectangle<int> area)
{
    // The arrow's size comes from the menu font, not from the row: 45% of its ascent.
    const auto a = getPopupMenuFont().getAscent() * 0.45f;
    // The triangle's left edge sits one arrow-width in from the right edge and is then scaled by
    // 0.96; with x 0, width 200 and a 5 this gives 195 * 0.96 = 187.2.
    const auto x = ((float) area.getX() + (float) area.getWidth() - juce::jmin ((float) area.getWidth(), a)) * 0.96f;
    const auto y = (float) (area.getY() + area.getHeight() / 2);

    juce::Path arrow;
    // The arrow points right: an upright edge of height a at x, and its tip 0.6a further right at
    // mid-height.
    arrow.addTriangle (x, y - a * 0.5f, x + a * 0.6f, y, x, y + a * 0.5f);
    g.fillPath (arrow);
}

void DocumentWindowLnF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                           bool hasSubMenu, const juce::String& text, const juce::String&,
                                           const juce::Drawable*, const juce::Colour*)
{
    if (drawMenuItemBackground (g, area, isSeparator, isHighlighted))
        return;

    if (text.isNotEmpty())
    {
        g.setFont (getPopupMenuFont());
        // Ticked items have dark text, active ones grey, and inactive ones grey at alpha 0xb2
        // (about 70%).
        g.setColour (isTicked ? juce::Colour (Palette::dark)
                              : (isActive ? juce::Colour (Palette::grey) : juce::Colour (Palette::grey).withAlpha ((juce::uint8) 0xb2)));

        // The horizontal inset is a twentieth of the width, capped at 5: 60 pixels gives 3 and 200
        // gives 5. Three more pixels come off the right.
        auto r = area.reduced (juce::jmin (5, area.getWidth() / 20), 0);
        r.removeFromRight (3);
        // Fitted to a single line, so a long name is squashed or shortened rather than wrapped.
        g.drawFittedText (text, r, juce::Justification::centredLeft, 1);
    }

    if (hasSubMenu)
        drawSubMenuArrow (g, area);
}

void DocumentWindowLnF::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g,
                                                    int w, int h, int titleSpaceX, int titleSpaceW,
                                                    const juce::Image* icon, bool drawTitleTextOnLeft)
{
    if (w * h == 0)
        return;

    g.setColour (getCurrentColourScheme().getUIColour (ColourScheme::widgetBackground));
    g.fillAll();

    // The title font scales with the bar: a 30-pixel bar gives a 19.5-pixel font.
    const auto font = Fonts::embedded (Palette::regularFont, (float) h * 0.65f).withStyle (juce::Font::plain);
    g.setFont (font);

    // Rounded up so that the integer width covers the whole measured string.
    auto textW = (int) std::ceil (font.getStringWidthFloat (window.getName()));
    auto iconW = 0;
    auto iconH = 0;

    // A zero-height icon is skipped, which also keeps the division below from dividing by zero.
    if (icon != nullptr && icon->getHeight() > 0)
    {
        iconH = (int) font.getHeight();
        // The icon keeps its aspect ratio at font height, plus 4 pixels of spacing: a 32x16 icon
        // with a 20-pixel font takes 40 + 4 = 44.
        iconW = icon->getWidth() * iconH / icon->getHeight() + 4;
    }

    textW = juce::jmin (titleSpaceW, textW + iconW);
    // Centred in the whole bar's width, but never left of the title space.
    auto textX = drawTitleTextOnLeft ? titleSpaceX
                                     : juce::jmax (titleSpaceX, (w - textW) / 2);

    // Pulled back to the left if it would run past the right end of the title space.
    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (iconW > 0)
    {
        // An inactive window shows the icon at 60% opacity.
        g.setOpacity (window.isActiveWindow() ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
        textX += iconW;
        textW -= iconW;
    }

    // A text colour set explicitly, on the window or on this look-and-feel, takes precedence over
    // the scheme's default text. The table sets one, so the table's title colour is used.
    if (window.isColourSpecified (juce::DocumentWindow::textColourId) || isColourSpecified (juce::DocumentWindow::textColourId))
        g.setColour (window.findColour (juce::DocumentWindow::textColourId));
    else
        g.setColour (getCurrentColourScheme().getUIColour (ColourScheme::defaultText));

    // Clipped to textW, with an ellipsis when the name is too long.
    g.drawText (window.getName(), textX, 0, textW, h, juce::Justification::centredLeft, true);
}

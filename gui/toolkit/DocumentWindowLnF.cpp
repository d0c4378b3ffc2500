#include "DocumentWindowLnF.h"

#include "FontManager.h"

#include <cmath>

using ColourScheme = juce::LookAndFeel_V4::ColourScheme;

DocumentWindowLnF::DocumentWindowLnF()
{
    // The scheme entries are changed without re-applying the scheme, so only
    // the drawing code that reads the scheme directly sees them.
    auto& scheme = getCurrentColourScheme();
    scheme.setUIColour (ColourScheme::widgetBackground, juce::Colour (0xff10171f));
    scheme.setUIColour (ColourScheme::windowBackground, juce::Colour (0xffeb4145));
    scheme.setUIColour (ColourScheme::menuBackground, juce::Colour (0xffffa500));
    scheme.setUIColour (ColourScheme::outline, juce::Colour (0xffeb4145));
    scheme.setUIColour (ColourScheme::defaultFill, juce::Colour (0xff10171f));
    scheme.setUIColour (ColourScheme::menuText, juce::Colour (0xff10171f));

    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff10171f));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xffffffff));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xff323232));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff323232));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (0xfffba742));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xfff0f0f0));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xff323232));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, getMenuHighlightColour());
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff323232));
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0xffffffff));
    setColour (juce::ListBox::outlineColourId, juce::Colour (0xff323232));
    setColour (juce::ListBox::textColourId, juce::Colour (0xff323232));
    setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (0xff323232));
    setColour (juce::ToggleButton::tickColourId, juce::Colour (0xff323232));
    setColour (juce::ToggleButton::textColourId, juce::Colour (0xff323232));
    setColour (juce::Label::textColourId, juce::Colour (0xff10171f));
    setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xfff0f0f0));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xfff0f0f0));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xff10171f));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xff10171f));
    setColour (juce::DocumentWindow::textColourId, juce::Colour (0xfff0f0f0));
}

juce::Colour DocumentWindowLnF::getMenuHighlightColour()
{
    return juce::Colour (0xfffba742).withSaturation (0.6f);
}

juce::Font DocumentWindowLnF::getEmbeddedFont (const juce::String& fileName, float height)
{
    return Fonts::fromResource (Zel::Resources::get (fileName, "BinaryData"), height);
}

//==============================================================================
juce::Font DocumentWindowLnF::getTextButtonFont (juce::TextButton&, int) { return getEmbeddedFont ("Roboto-Regular.ttf", fixedFontHeight); }
juce::Font DocumentWindowLnF::getAlertWindowTitleFont() { return getEmbeddedFont ("Roboto-Regular.ttf", fixedFontHeight); }
juce::Font DocumentWindowLnF::getAlertWindowMessageFont() { return getEmbeddedFont ("Roboto-Regular.ttf", fixedFontHeight); }
juce::Font DocumentWindowLnF::getAlertWindowFont() { return getEmbeddedFont ("Roboto-Regular.ttf", fixedFontHeight); }
juce::Font DocumentWindowLnF::getPopupMenuFont() { return getEmbeddedFont ("Roboto-Regular.ttf", fixedFontHeight); }
juce::Font DocumentWindowLnF::getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&) { return getEmbeddedFont ("Roboto-Regular.ttf", fixedFontHeight); }
juce::Font DocumentWindowLnF::getComboBoxFont (juce::ComboBox&) { return getEmbeddedFont ("Roboto-Regular.ttf", fixedFontHeight); }
juce::Font DocumentWindowLnF::getLabelFont (juce::Label&) { return getEmbeddedFont ("Roboto-Regular.ttf", fixedFontHeight); }
juce::Font DocumentWindowLnF::getSliderPopupFont (juce::Slider&) { return getEmbeddedFont ("Roboto-Regular.ttf", fixedFontHeight); }
juce::Font DocumentWindowLnF::getTabButtonFont (juce::TabBarButton&, float) { return getEmbeddedFont ("Roboto-Regular.ttf", fixedFontHeight); }
juce::Font DocumentWindowLnF::getSidePanelTitleFont (juce::SidePanel&) { return getEmbeddedFont ("Roboto-Regular.ttf", fixedFontHeight); }

//==============================================================================
bool DocumentWindowLnF::drawMenuItemBackground (juce::Graphics& g, juce::Rectangle<int> area,
                                                bool isSeparator, bool isHighlighted)
{
    if (isSeparator)
    {
        g.setColour (juce::Colour (0xff323232).withAlpha (0.3f));
        const auto y = (float) area.getHeight() * 0.5f;
        g.drawLine ((float) area.getX(), (float) area.getY() + y,
                    (float) area.getRight(), (float) area.getY() + y);
        return true;
    }

    if (isHighlighted)
    {
        g.setColour (getMenuHighlightColour());
        g.fillRect (area.reduced (2));
    }

    return false;
}

void DocumentWindowLnF::drawSubMenuArrow (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto a = getPopupMenuFont().getAscent() * 0.45f;
    const auto x = ((float) area.getX() + (float) area.getWidth() - juce::jmin ((float) area.getWidth(), a)) * 0.96f;
    const auto y = (float) (area.getY() + area.getHeight() / 2);

    juce::Path arrow;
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
        g.setColour (isTicked ? juce::Colour (0xff10171f)
                              : (isActive ? juce::Colour (0xff6f6f6f) : juce::Colour (0xb26f6f6f)));

        auto r = area.reduced (juce::jmin (5, area.getWidth() / 20), 0);
        r.removeFromRight (3);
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

    const auto font = getEmbeddedFont ("Roboto-Regular.ttf", (float) h * 0.65f).withStyle (juce::Font::plain);
    g.setFont (font);

    auto textW = (int) std::ceil (font.getStringWidthFloat (window.getName()));
    auto iconW = 0;
    auto iconH = 0;

    if (icon != nullptr && icon->getHeight() > 0)
    {
        iconH = (int) font.getHeight();
        iconW = icon->getWidth() * iconH / icon->getHeight() + 4;
    }

    textW = juce::jmin (titleSpaceW, textW + iconW);
    auto textX = drawTitleTextOnLeft ? titleSpaceX
                                     : juce::jmax (titleSpaceX, (w - textW) / 2);

    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    if (iconW > 0)
    {
        g.setOpacity (window.isActiveWindow() ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
        textX += iconW;
        textW -= iconW;
    }

    if (window.isColourSpecified (juce::DocumentWindow::textColourId) || isColourSpecified (juce::DocumentWindow::textColourId))
        g.setColour (window.findColour (juce::DocumentWindow::textColourId));
    else
        g.setColour (getCurrentColourScheme().getUIColour (ColourScheme::defaultText));

    g.drawText (window.getName(), textX, 0, textW, h, juce::Justification::centredLeft, true);
}

/*
 * Follows the mouse on every shared-timer tick and shows the help text of the component under it.
 * update finds the text through findHelpText, drops repeats and unusable cases, and renders the
 * markup into an attributed string. paint draws that string. resized rescales the fonts and clears
 * the shown text, so the next tick renders it again.
 */
#include "HelpDisplay.h"

#include "FontManager.h"
#include "Palette.h"
#include "foundation/platform/Platform.h"

HelpDisplay::HelpDisplay()
    : fonts { Fonts::embedded (Palette::boldFont, Palette::textHeight),
              Fonts::embedded (Palette::mediumFont, Palette::textHeight) }
    , colours { juce::Colour (Palette::grey), juce::Colour (Palette::red) }
{
    Zel::Events::SharedTimer::addCallback (tick, [this] { update(); });

    setWantsKeyboardFocus (false);
    setOpaque (false);
    setName ("Veltro Chords Help");
    setTitle ("Veltro Chords Help");
    setHelpText (ownHelpText);
    rendered.setJustification (juce::Justification::centred);
    rendered.setWordWrap (juce::AttributedString::byWord);

    // The first render happens at once, so the tray is not blank until the first tick.
    update();
}

void HelpDisplay::findHelpText (juce::Component& component, juce::String& text, juce::String& name)
{
    // The name is overwritten at each step, so it ends as the name of the component that gave the
    // text.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        text = c->getHelpText();
        name = c->getName();

        if (text.isNotEmpty())
            return;
    }

    text = failedText;
}

void HelpDisplay::appendMarkup (juce::AttributedString& out, const juce::String& markup,
                                const std::vector<juce::Font>& fontsToUse, const std::vector<juce::Colour>& coloursToUse,
                                int& fontIndex, int& colourIndex)
{
    for (auto p = markup.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == '^' || c == '>')
        {
            // A marker with nothing after it is dropped.
            if (p.isEmpty())
                break;

            // Only '2' picks the second entry, so '1' and every other character pick the first.
            const auto choice = p.getAndAdvance() == '2' ? 1 : 0;
            (c == '^' ? fontIndex : colourIndex) = choice;
            continue;
        }

        // One run per character, each with the font and colour in force at that point.
        out.append (juce::String::charToString (c), fontsToUse[(size_t) fontIndex], coloursToUse[(size_t) colourIndex]);
    }
}

void HelpDisplay::update()
{
    // Nothing changes while a button is held or the input is touch, so a drag or tap does not swap
    // the text.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;

    auto source = juce::Desktop::getInstance().getMainMouseSource();

    if (source.isTouch())
        return;

    auto* hovered = source.getComponentUnderMouse();

    if (hovered == nullptr)
        return;

    juce::String text, name;
    findHelpText (*hovered, text, name);

    if (text == failedText)
        return;

    // The same text again does nothing, so an unchanged hover costs no repaint.
    if (text == shownText)
        return;

    // Only while the host with the plug-in is in front. Asked last: the system
    // answers over a round trip (X11), and most ticks change nothing.
    if (! Zel::Platform::isForegroundWindowOursOrUnknown())
        return;

    shownText = text;
    repaint();
    rendered.clear();
    // fontIndex and colourIndex are members, so a text without markers takes the last font and
    // colour chosen.
    appendMarkup (rendered, shownText, fonts, colours, fontIndex, colourIndex);
}

void HelpDisplay::resized()
{
    for (auto& font : fonts)
    {
        // The font height is a fixed fraction of the tray's height.
        font.setHeight ((float) getHeight() * 0.30769232f);
        font.setExtraKerningFactor (0.05f);
    }

    // Rendered again at the new size on the next tick.
    shownText.clear();
    rendered.clear();
}

void HelpDisplay::paint (juce::Graphics& g)
{
    rendered.draw (g, getLocalBounds().toFloat());
}

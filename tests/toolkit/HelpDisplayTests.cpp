/*
 * Tests HelpDisplay, the tray that shows the help text of the component under the mouse. The
 * markup table drives appendMarkup directly: '^' followed by a character picks the font (2 gives
 * medium, any other character bold), and '>' followed by 1 or 2 picks grey or red. The chosen
 * indices go in and come out by reference, so one text's choices carry on into the next.
 * findHelpText is then checked walking up parent components. A HelpWindow fixture feeds made-up
 * mouse moves through a desktop peer and advances the timer with tick(), covering hover following,
 * freezing while a button is held, re-rendering on resize, pixel colours, and removal of the
 * polling timer on destruction.
 */
#include "WidgetTestHelpers.h"

#include "gui/toolkit/HelpDisplay.h"

#include <gtest/gtest.h>

using namespace WidgetTest;

namespace
{
/** The attributed text in a compact form: "[Br]title [Mr]body", B/M bold or medium, g/r grey or red. */
juce::String describe (const juce::AttributedString& text, const std::vector<juce::Font>& fonts,
                       const std::vector<juce::Colour>& colours)
{
    juce::String out;

    for (int i = 0; i < text.getNumAttributes(); ++i)
    {
        auto& a = text.getAttribute (i);
        // A font or colour outside the two markup choices shows as '?', so a stray attribute is
        // visible in the expected string.
        const auto font = a.font == fonts[0] ? "B" : (a.font == fonts[1] ? "M" : "?");
        const auto colour = a.colour == colours[0] ? "g" : (a.colour == colours[1] ? "r" : "?");
        // Each attribute adds its two-letter tag followed by the exact slice of text its range
        // covers.
        out << "[" << font << colour << "]" << text.getText().substring (a.range.getStart(), a.range.getEnd());
    }

    return out;
}

std::vector<juce::Font> markupFonts()
{
    // Bold comes first and medium second, matching the indices 0 and 1 that the '^' choice
    // selects.
    return { Fonts::fromResource (Zel::Resources::get ("Roboto-Bold.ttf", "BinaryData"), 15.0f),
             Fonts::fromResource (Zel::Resources::get ("Roboto-Medium.ttf", "BinaryData"), 15.0f) };
}

// Grey is at index 0 and red at index 1, the same ARGB values the SetUp test expects from a
// HelpDisplay.
const std::vector<juce::Colour> markupColours { juce::Colour (0xff6f6f6f), juce::Colour (0xffeb4145) };
}

TEST (HelpMarkup, TableOfTexts)
{
    struct Case
    {
        const char* markup;
        int startFont, startColour;
        const char* shown;
        int endFont, endColour;
    };

    // Each row gives the font and colour indices going in, the expected compact rendering, and the
    // indices left afterwards; for example, the ownHelpText row starts medium red, opens bold grey
    // and ends medium grey.
    const Case cases[] = {
        { ">2^1Title ^2body", 0, 0, "[Br]Title [Mr]body", 1, 1 },
        { HelpDisplay::ownHelpText, 1, 1,
          "[Bg]HELP TEXT [Mg]- Hover over any component to learn what it does. Turn it ON/OFF in the settings menu", 1, 0 },
        { "^3three", 1, 0, "[Bg]three", 0, 0 }, // any character but "2" picks bold and is not shown
        { "^xletter", 1, 0, "[Bg]letter", 0, 0 },
        { "^^caret", 1, 0, "[Bg]caret", 0, 0 }, // a marker after a marker is its choice character
        { ">2red>1grey", 0, 0, "[Br]red[Bg]grey", 0, 0 },
        { "^2^1last wins", 0, 0, "[Bg]last wins", 0, 0 },
        { "carried over", 1, 1, "[Mr]carried over", 1, 1 }, // no selection: the previous text's choices stay
        { "end^", 0, 1, "[Br]end", 0, 1 },                  // a marker as the last character is ignored
        { "end>", 1, 0, "[Mg]end", 1, 0 },
        { "^2Caf\xc3\xa9 \xe2\x9c\x93", 0, 0, "[Mg]Caf\xc3\xa9 \xe2\x9c\x93", 1, 0 },
        { "", 1, 1, "", 1, 1 },
        { ">2", 0, 0, "", 0, 1 },
    };

    const auto fonts = markupFonts();

    for (auto& c : cases)
    {
        juce::AttributedString out;
        int fontIndex = c.startFont, colourIndex = c.startColour;
        // The indices are passed by reference, so they both style the first run and report the
        // last selection made.
        HelpDisplay::appendMarkup (out, juce::CharPointer_UTF8 (c.markup), fonts, markupColours, fontIndex, colourIndex);

        EXPECT_EQ (describe (out, fonts, markupColours), juce::String (juce::CharPointer_UTF8 (c.shown))) << c.markup;
        EXPECT_EQ (fontIndex, c.endFont) << c.markup;
        EXPECT_EQ (colourIndex, c.endColour) << c.markup;
    }
}

TEST (HelpMarkup, FindHelpTextWalksUpToTheFirstText)
{
    juce::Component top, middle, leaf;
    top.addChildComponent (middle);
    middle.addChildComponent (leaf);
    top.setName ("top");
    middle.setName ("middle");
    leaf.setName ("leaf");

    juce::String text, name;
    // With no help text anywhere up the chain, the text comes back as the literal FAILED, and the
    // name is not checked.
    HelpDisplay::findHelpText (leaf, text, name);
    EXPECT_EQ (text, "FAILED");

    top.setHelpText ("top help");
    HelpDisplay::findHelpText (leaf, text, name);
    EXPECT_EQ (text, "top help");
    EXPECT_EQ (name, "top");

    // The nearest ancestor with text wins, and the name reported is that ancestor's, not the
    // leaf's.
    middle.setHelpText ("middle help");
    HelpDisplay::findHelpText (leaf, text, name);
    EXPECT_EQ (text, "middle help");
    EXPECT_EQ (name, "middle");

    leaf.setHelpText ("leaf help");
    HelpDisplay::findHelpText (leaf, text, name);
    EXPECT_EQ (text, "leaf help");
    EXPECT_EQ (name, "leaf");
}

namespace
{
/** A desktop window with hoverable children and the tray at the bottom. Mouse
    moves are made up and fed through the window's peer, as the system would.
*/
struct HelpWindow
{
    // alpha, group and bare sit under top, inGroup sits inside group, and the help tray runs along
    // the bottom. Only alpha and group carry text, so hovering inGroup shows group's text and
    // hovering bare finds none.
    HelpWindow()
    {
        top.addAndMakeVisible (alpha);
        top.addAndMakeVisible (group);
        group.addAndMakeVisible (inGroup);
        top.addAndMakeVisible (bare);
        top.addAndMakeVisible (help);

        alpha.setHelpText (">2^1ALPHA ^2first control");
        group.setHelpText (">1^1GROUP ^2shared text");

        alpha.setBounds (0, 0, 100, 50);
        group.setBounds (100, 0, 200, 100);
        inGroup.setBounds (10, 10, 50, 50);
        bare.setBounds (0, 200, 100, 40);
        help.setBounds (0, 260, 400, 52);

        // Adding to the desktop creates the peer that moveTo feeds; points passed to moveTo are
        // relative to that peer, so {20, 20} lands on alpha.
        top.setBounds (40, 40, 400, 320);
        top.addToDesktop (0);
        top.setVisible (true);
    }

    ~HelpWindow()
    {
        // Resets the global button state so a test that leaves a button held does not affect the
        // next test.
        juce::ModifierKeys::currentModifiers = {};
        top.removeFromDesktop();
    }

    void moveTo (juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        auto* peer = top.getPeer();
        ASSERT_NE (peer, nullptr);
        // The event enters through the peer as a plain mouse with default pressure and
        // orientation, so JUCE's own hit testing decides which component is under the point.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }

    // shown gives the raw markup, while rendered gives the text with its markers removed, e.g.
    // ">2^1ALPHA ^2first control" against "ALPHA first control".
    juce::String shown() const { return help.getShownText(); }
    juce::String rendered() const { return help.getRenderedText().getText(); }

    juce::Component top, alpha, group, inGroup, bare;
    HelpDisplay help;
};
}

TEST (HelpDisplay, SetUp)
{
    HelpDisplay help;
    EXPECT_EQ (help.getName(), "Veltro Chords Help");
    EXPECT_EQ (help.getTitle(), "Veltro Chords Help");
    EXPECT_EQ (help.getHelpText(), HelpDisplay::ownHelpText);
    EXPECT_FALSE (help.getWantsKeyboardFocus());
    EXPECT_FALSE (help.isOpaque());
    // The rendered text is centred; the tray draws no background and takes no keyboard focus.
    EXPECT_EQ (help.getRenderedText().getJustification(), juce::Justification (juce::Justification::centred));

    ASSERT_EQ (help.getFonts().size(), 2u);
    EXPECT_EQ (help.getFonts()[0].getTypefacePtr().get(), typefaceOf ("Roboto-Bold.ttf"));
    EXPECT_EQ (help.getFonts()[1].getTypefacePtr().get(), typefaceOf ("Roboto-Medium.ttf"));
    EXPECT_FLOAT_EQ (help.getFonts()[0].getHeight(), 15.0f);
    EXPECT_EQ (help.getColours()[0].getARGB(), 0xff6f6f6fu);
    EXPECT_EQ (help.getColours()[1].getARGB(), 0xffeb4145u);

    // 4/13 of the height, with a little extra kerning.
    help.setSize (300, 65);
    // Worked: 65 * 4 / 13 = 20.
    EXPECT_NEAR (help.getFonts()[0].getHeight(), 20.0f, 1.0e-4f);
    EXPECT_NEAR (help.getFonts()[1].getExtraKerningFactor(), 0.05f, 1.0e-6f);
}

TEST (HelpDisplay, FollowsTheComponentUnderTheMouse)
{
    HelpWindow w;

    w.moveTo ({ 20, 20 });
    // The display polls on a timer, so a move only takes effect after a tick.
    tick();
    EXPECT_EQ (w.shown(), ">2^1ALPHA ^2first control");
    EXPECT_EQ (w.rendered(), "ALPHA first control");

    // A child without text shows its parent's.
    w.moveTo ({ 130, 30 });
    tick();
    EXPECT_EQ (w.shown(), ">1^1GROUP ^2shared text");
    // Group's text selects colour 1 with '>1', so both runs are grey: a bold title, then a medium
    // body.
    EXPECT_EQ (describe (w.help.getRenderedText(), w.help.getFonts(), w.help.getColours()), "[Bg]GROUP [Mg]shared text");

    // Nothing anywhere up to the top: the old text stays.
    w.moveTo ({ 20, 220 });
    tick();
    EXPECT_EQ (w.shown(), ">1^1GROUP ^2shared text");

    // The tray explains itself.
    w.moveTo ({ 200, 280 });
    tick();
    // Over the tray itself, the shown text becomes the tray's own ownHelpText.
    EXPECT_EQ (w.shown(), HelpDisplay::ownHelpText);
}

TEST (HelpDisplay, HeldMouseButtonFreezesTheText)
{
    HelpWindow w;
    w.moveTo ({ 20, 20 });
    tick();
    ASSERT_EQ (w.shown(), ">2^1ALPHA ^2first control");

    w.moveTo ({ 130, 30 });
    // The pointer has already moved to the group, but with the left button flagged the next ticks
    // keep alpha's text.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags (juce::ModifierKeys::leftButtonModifier);
    tick (3);
    EXPECT_EQ (w.shown(), ">2^1ALPHA ^2first control");

    // Right and middle buttons freeze the text in the same way.
    for (auto button : { juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::middleButtonModifier })
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (button);
        tick();
        EXPECT_EQ (w.shown(), ">2^1ALPHA ^2first control");
    }

    juce::ModifierKeys::currentModifiers = {};
    tick();
    // Once no button is held, the next tick picks up the component that has been under the pointer
    // all along.
    EXPECT_EQ (w.shown(), ">1^1GROUP ^2shared text");
}

TEST (HelpDisplay, ResizeRendersTheSameTextAgainAtTheNewHeight)
{
    HelpWindow w;
    w.moveTo ({ 20, 20 });
    tick();
    ASSERT_EQ (w.rendered(), "ALPHA first control");

    // Worked: 39 * 4 / 13 = 12. The resize clears both the raw and the rendered text until the
    // next poll fills them in again.
    w.help.setSize (400, 39); // fonts 12 high
    EXPECT_TRUE (w.shown().isEmpty());
    EXPECT_TRUE (w.rendered().isEmpty());

    tick();
    EXPECT_EQ (w.rendered(), "ALPHA first control");
    // The refilled text is rendered with the new font height, not the old one.
    EXPECT_NEAR (w.help.getRenderedText().getAttribute (0).font.getHeight(), 12.0f, 1.0e-4f);
}

TEST (HelpDisplay, SnapshotShowsTheTextInItsColours)
{
    HelpWindow w;
    w.moveTo ({ 20, 20 });
    tick();

    auto image = render (w.help);
    const juce::Rectangle<int> all (0, 0, w.help.getWidth(), w.help.getHeight());
    // Alpha's text selects red with '>2', so red pixels appear and no grey ones do.
    EXPECT_GT (countPixels (image, all, juce::Colour (0xffeb4145), 12), 20);
    EXPECT_EQ (countPixels (image, all, juce::Colour (0xff6f6f6f), 12), 0);
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0); // no background, centred text

    w.moveTo ({ 130, 30 });
    tick();
    image = render (w.help);
    EXPECT_GT (countPixels (image, all, juce::Colour (0xff6f6f6f), 12), 20);
    EXPECT_EQ (countPixels (image, all, juce::Colour (0xffeb4145), 12), 0);
}

TEST (HelpDisplay, StopsPollingWhenDestroyed)
{
    // Counts records in the shared timer's list: building a HelpDisplay adds exactly one, and
    // destroying it must remove that one.
    auto& timerList = Zel::Events::SharedTimer::getInstance()->getList();
    const auto before = timerList.getNumRecords();

    auto help = std::make_unique<HelpDisplay>();
    EXPECT_EQ (timerList.getNumRecords(), before + 1);

    help.reset();
    EXPECT_EQ (timerList.getNumRecords(), before);
    // Ticking after destruction runs the remaining timers with the display gone.
    tick (2); // and a tick after it is gone touches nothing of it
}

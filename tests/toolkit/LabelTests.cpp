/*
 * Tests the small label components. LockedLabel takes its font height as a fixed fraction of its
 * own height whatever the look-and-feel. HyperlinkLabel changes colour on hover and hands only
 * https and mailto links to its openLink callback, while LambdaLinkLabel runs an action instead of
 * opening a URL. CustomisedLabel keeps fixed colours but takes its font size from the
 * look-and-feel. IDLabel colours a credit line's role and names, and IDLabels stacks one IDLabel
 * per line. Snapshots render each component to an image and count matching pixels.
 */
#include "WidgetTestHelpers.h"

#include "gui/toolkit/CustomisedLabel.h"
#include "gui/toolkit/IDLabels.h"
#include "gui/toolkit/LambdaLinkLabel.h"
#include "gui/toolkit/PluginLnF.h"

#include <gtest/gtest.h>

using namespace WidgetTest;

namespace
{
// The default 10 has no effect where a label sets its own height from its bounds.
juce::Font roboto (float height = 10.0f)
{
    return Fonts::fromResource (Zel::Resources::get ("Roboto-Regular.ttf", "BinaryData"), height);
}

// Both flags start true, so only a component that clears both self and child clicks passes.
bool ignoresClicks (juce::Component& c)
{
    bool self = true, children = true;
    c.getInterceptsMouseClicks (self, children);
    return ! self && ! children;
}
}

TEST (LockedLabel, FontHeightFollowsTheComponentHeight)
{
    // Each case is factor, component height and expected font height, e.g. 0.3 * 100 = 30.
    const std::tuple<float, int, float> cases[] = { { 0.5f, 40, 20.0f }, { 0.3f, 100, 30.0f }, { 1.0f, 12, 12.0f } };

    for (auto [factor, height, expected] : cases)
    {
        LockedLabel label ("FIXED", factor, juce::Justification::centred, juce::Colours::red, roboto());
        label.setBounds (0, 0, 100, height);
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), expected) << factor << " x " << height;
    }
}

TEST (LockedLabel, IgnoresClicksAndKeepsItsLookAndFeelIndependentFont)
{
    LockedLabel label ("FIXED", 0.5f, juce::Justification::centred, juce::Colours::red, roboto());
    EXPECT_TRUE (ignoresClicks (label));
    EXPECT_EQ (label.getName(), "FIXED");

    PluginLnF lnf;
    // The UI scale of 30 is ignored: height 40 times factor 0.5 still gives 20.
    lnf.setUIScale (30.0f);
    label.setBounds (0, 0, 100, 40);
    label.setLookAndFeel (&lnf);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 20.0f);
    label.setLookAndFeel (nullptr);
}

TEST (LockedLabel, SnapshotDrawsTextOnlyWithNoBackground)
{
    LockedLabel label ("FIXED", 0.8f, juce::Justification::centredLeft, juce::Colour (0xffeb4145), roboto());
    label.setBounds (0, 0, 200, 30);
    auto image = render (label);

    EXPECT_GT (countPixels (image, { 0, 0, 60, 30 }, juce::Colour (0xffeb4145), 10), 10);
    // The right 80 by 30 block of the 200-wide label holds no text, and every pixel there is fully
    // transparent.
    EXPECT_EQ (countPixels (image, { 120, 0, 80, 30 }, juce::Colours::transparentBlack, 0), 80 * 30);
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);
}

TEST (HyperlinkLabel, ChangesColourOnHoverAndTakesClicks)
{
    const auto normal = juce::Colour (0xff6f6f6f), hover = juce::Colour (0xffeb4145);
    HyperlinkLabel link ("Website", "https://example.com/veltro", 0.5f, juce::Justification::centred, roboto(),
                         normal, hover);
    link.setBounds (0, 0, 120, 20);

    // The flags start opposite to the expected answers, so the check fails if the call writes
    // nothing.
    bool self = false, children = true;
    link.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_FALSE (children);
    EXPECT_EQ (link.getURL().toString (true), "https://example.com/veltro");

    EXPECT_EQ (link.getColour(), normal);
    link.mouseEnter (mouseEventFor (link));
    EXPECT_EQ (link.getColour(), hover);
    // The hover colour is used when drawing, not only reported by getColour.
    EXPECT_TRUE (countPixels (render (link), { 0, 0, 120, 20 }, hover, 10) > 3);
    link.mouseExit (mouseEventFor (link));
    EXPECT_EQ (link.getColour(), normal);
}

TEST (HyperlinkLabel, OpensOnlyFixedWebAndMailLinks)
{
    struct Case
    {
        const char* link;
        bool opened;
    };

    // https and mailto links pass; file URLs, bare paths and javascript do not, and an https link
    // holding ';' and spaces is refused as well.
    const Case cases[] = { { "https://www.tessaro.invalid/manual", true },
                           { "mailto:support@tessaro.invalid", true },
                           { "file:///etc/passwd", false },
                           { "/etc", false },
                           { "https://host/a;rm -rf ~", false },
                           { "javascript:alert(1)", false } };

    for (const auto& c : cases)
    {
        HyperlinkLabel label ("Link", c.link, 0.5f, juce::Justification::centred, roboto(),
                              juce::Colours::grey, juce::Colours::red);
        juce::StringArray opened;
        // Replacing openLink records the link instead of opening it; returning true reports that
        // it was opened.
        label.openLink = [&] (const juce::String& l) { opened.add (l); return true; };

        // A mouse press alone triggers opening.
        label.mouseDown (mouseEventFor (label));

        EXPECT_EQ (opened.size(), c.opened ? 1 : 0) << c.link;

        if (c.opened)
            EXPECT_EQ (opened[0], juce::String (c.link));
    }
}

TEST (LambdaLinkLabel, RunsItsActionInsteadOfABrowser)
{
    int clicks = 0;
    LambdaLinkLabel link (
        "Credits", [&] { ++clicks; }, 0.5f, juce::Justification::centred, roboto(),
        juce::Colours::grey, juce::Colours::red);

    // A LambdaLinkLabel has no URL at all; its action takes the place of one.
    EXPECT_TRUE (link.getURL().isEmpty());
    link.mouseEnter (mouseEventFor (link));
    EXPECT_EQ (link.getColour(), juce::Colours::red);
    link.mouseDown (mouseEventFor (link));
    link.mouseDown (mouseEventFor (link));
    // Each press runs the action once, so two presses give two calls.
    EXPECT_EQ (clicks, 2);
    link.mouseExit (mouseEventFor (link));
    EXPECT_EQ (link.getColour(), juce::Colours::grey);
}

TEST (CustomisedLabel, KeepsItsColoursAndTakesItsSizeFromTheLookAndFeel)
{
    const auto lato = Fonts::fromResource (Zel::Resources::get ("Lato-Regular.ttf", "BinaryData"), 15.0f);
    CustomisedLabel label ("Show Help Tray", juce::Justification::centredLeft, juce::Colour (0xff6f6f6f), lato,
                           juce::Colour (0xff102030), juce::Colour (0xff405060));

    EXPECT_EQ (label.getName(), "Show Help Tray");
    EXPECT_EQ (label.getText(), "Show Help Tray");
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    EXPECT_TRUE (ignoresClicks (label));
    // The colours are set on the label itself, so they stay the same under any look-and-feel, as
    // the PluginLnF check below shows.
    EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), 0xff6f6f6fu);
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId).getARGB(), 0xff102030u);
    EXPECT_EQ (label.findColour (juce::Label::outlineColourId).getARGB(), 0xff405060u);

    PluginLnF plugin;
    plugin.setUIScale (22.0f);
    label.setLookAndFeel (&plugin);
    EXPECT_EQ (label.findColour (juce::Label::textColourId).getARGB(), 0xff6f6f6fu);
    // PluginLnF uses the label's own Lato typeface at the UI scale, here 22.
    EXPECT_FLOAT_EQ (plugin.getLabelFont (label).getHeight(), 22.0f);
    EXPECT_EQ (plugin.getLabelFont (label).getTypefacePtr().get(), typefaceOf ("Lato-Regular.ttf"));

    DocumentWindowLnF document;
    label.setLookAndFeel (&document);
    // DocumentWindowLnF ignores the label's font and gives Roboto Regular at 13.
    EXPECT_FLOAT_EQ (document.getLabelFont (label).getHeight(), 13.0f);
    EXPECT_EQ (document.getLabelFont (label).getTypefacePtr().get(), typefaceOf ("Roboto-Regular.ttf"));

    // Snapshot: background fill and grey text.
    label.setBounds (0, 0, 200, 30);
    auto image = render (label);
    // x 195 lies at the far right, away from the left-justified text, so it shows the background
    // fill.
    EXPECT_TRUE (pixelNear (image, 195, 15, juce::Colour (0xff102030)));
    label.setLookAndFeel (nullptr);
}

TEST (IDLabel, RoleWithColonInOrangeNamesInGrey)
{
    struct Case
    {
        const char* line;
        const char* role;  // shown in orange
        const char* names; // shown in grey
    };

    // Each case gives the full line, the part expected in the role colour, and the rest expected
    // in the names colour; with no colon the role is empty and the whole line takes the names
    // colour.
    const Case cases[] = {
        { "Programming: Ann Example, Bo Sample", "Programming:", " Ann Example, Bo Sample" },
        { "Design:Cy", "Design:", "Cy" },
        { "A: b: c", "A:", " c" }, // up to the first colon, then after the last
        { "No colon here", "", "No colon here" },
    };

    for (auto& c : cases)
    {
        IDLabel label (c.line);
        auto& text = label.getAttributedText();
        EXPECT_EQ (text.getText(), juce::String (c.role) + c.names) << c.line;

        const auto roleLength = (int) strlen (c.role);

        for (int i = 0; i < text.getNumAttributes(); ++i)
        {
            auto& a = text.getAttribute (i);
            // Any run starting inside the role's length must use the role colour, and any other
            // run the names colour.
            const auto expected = a.range.getStart() < roleLength ? IDLabel::roleColour : IDLabel::namesColour;
            EXPECT_EQ (a.colour.getARGB(), expected) << c.line;
            // No run may cross the boundary between role and names.
            EXPECT_TRUE (a.range.getStart() >= roleLength || a.range.getEnd() <= roleLength) << c.line;
            EXPECT_EQ (a.font.getTypefacePtr().get(), typefaceOf ("Roboto-Medium.ttf"));
        }

        EXPECT_EQ (text.getJustification(), juce::Justification (juce::Justification::centred));
    }
}

TEST (IDLabel, FontFollowsHeightAndSnapshotShowsBothColours)
{
    IDLabel label ("Sound: Ann");
    EXPECT_TRUE (ignoresClicks (label));
    // Before any bounds are set, the font starts 30 high.
    EXPECT_FLOAT_EQ (label.getAttributedText().getAttribute (0).font.getHeight(), 30.0f);

    label.setBounds (0, 0, 300, 40);

    for (int i = 0; i < label.getAttributedText().getNumAttributes(); ++i)
        EXPECT_FLOAT_EQ (label.getAttributedText().getAttribute (i).font.getHeight(), 26.0f);

    auto image = render (label);
    EXPECT_GT (countPixels (image, { 0, 0, 300, 40 }, juce::Colour (IDLabel::roleColour), 12), 10);
    EXPECT_GT (countPixels (image, { 0, 0, 300, 40 }, juce::Colour (IDLabel::namesColour), 12), 10);
    // Centred: nothing drawn at the edges.
    EXPECT_EQ (countPixels (image, { 0, 0, 40, 40 }, juce::Colours::transparentBlack, 0), 1600);
}

TEST (IDLabels, StacksOneRowPerLine)
{
    IDLabels labels ({ "Code: A", "Art: B", "Sound: C" });
    EXPECT_TRUE (ignoresClicks (labels));
    ASSERT_EQ (labels.getNumRows(), 3);
    labels.setBounds (0, 0, 200, 90);

    for (int i = 0; i < 3; ++i)
    {
        auto& row = labels.getRow (i);
        const auto placed = row.getBounds().toFloat().transformedBy (row.getTransform());
        EXPECT_NEAR (placed.getX(), 0.0f, 1.0e-3f) << i;
        // Worked: a height of 90 over three rows gives rows 30 high, at y 0, 30 and 60.
        EXPECT_NEAR (placed.getY(), 30.0f * (float) i, 1.0e-3f) << i;
        EXPECT_NEAR (placed.getWidth(), 200.0f, 1.0e-3f) << i;
        EXPECT_NEAR (placed.getHeight(), 30.0f, 1.0e-3f) << i;
        EXPECT_TRUE (row.isVisible());
    }

    EXPECT_TRUE (labels.getRow (2).getAttributedText().getText().startsWith ("Sound:"));

    // An empty list makes no rows, and laying it out has nothing to place.
    IDLabels none ({});
    none.setBounds (0, 0, 100, 100); // nothing to lay out
    EXPECT_EQ (none.getNumRows(), 0);
}

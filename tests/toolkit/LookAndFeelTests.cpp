/*
 * Tests the colour tables, fonts, popup-menu sizing and option placement, alert-window layout and
 * the drawing of DocumentWindowLnF, PluginLnF and its combo-box subclasses. Colour and font checks
 * are table-driven: expectColours layers pluginColours over documentWindowColours for any
 * PluginLnF, and everyFont maps a label to a getter lambda that the scaled-font test looks up by
 * that label. Drawing tests render into images with the WidgetTestHelpers functions and count or
 * sample pixels within colour tolerances instead of comparing whole images. Tests that set a
 * look-and-feel on a component clear it again before the component or look-and-feel is destroyed.
 */
#include "WidgetTestHelpers.h"

#include "gui/toolkit/AnimatedToggleButton.h"
#include "gui/toolkit/ArrowedComboBoxLnF.h"
#include "gui/toolkit/SynthSelectionComboBoxLnF.h"

#include <gtest/gtest.h>

#include <functional>

using namespace WidgetTest;

namespace
{
// One expected colour: the colour id to look up, the exact ARGB value it must resolve to, and a
// label printed when the check fails.
struct ColourCase
{
    // A JUCE colour id; the same id may appear in both tables, and then the pluginColours entry
    // wins for PluginLnF.
    int id;
    // Compared exactly with getARGB(), so alpha counts: the label entries with zero alpha must
    // resolve to fully transparent.
    juce::uint32 argb;
    // Printed after the look-and-feel name in failure messages.
    const char* what;
};

// The editor and settings scheme on top of the separate windows' one.
const ColourCase pluginColours[] = {
    { juce::PopupMenu::backgroundColourId, 0xfff0f0f0, "menu background" },
    { juce::PopupMenu::textColourId, 0xff6f6f6f, "menu text" },
    { juce::PopupMenu::highlightedTextColourId, 0xff6f6f6f, "menu highlighted text" },
    { juce::TextButton::textColourOnId, 0xff6f6f6f, "button text on" },
    { juce::TextButton::textColourOffId, 0xff6f6f6f, "button text off" },
    { juce::TextEditor::textColourId, 0xff666666, "editor text" },
    { juce::TextEditor::highlightedTextColourId, 0xff666666, "editor highlighted text" },
    { juce::TextEditor::backgroundColourId, 0xffffffff, "editor background" },
    { juce::TextEditor::highlightColourId, 0xffb7d8ff, "editor highlight" },
    { juce::TextEditor::outlineColourId, 0xffdbdbdb, "editor outline" },
    { juce::TextEditor::focusedOutlineColourId, 0xfffba742, "editor focused outline" },
    { jux::AnimatedToggleButton::circleColourId, 0xffffffff, "switch knob" },
    { jux::AnimatedToggleButton::offColourId, 0xffd3d3d3, "switch off" },
    { jux::AnimatedToggleButton::onColourId, 0xfffba742, "switch on" },
};

// Expected colours of DocumentWindowLnF, which also hold for PluginLnF wherever pluginColours has
// no entry with the same id.
const ColourCase documentWindowColours[] = {
    { juce::ResizableWindow::backgroundColourId, 0xff10171f, "window background" },
    { juce::ComboBox::backgroundColourId, 0xffffffff, "combo background" },
    { juce::ComboBox::textColourId, 0xff323232, "combo text" },
    { juce::ComboBox::outlineColourId, 0xff323232, "combo outline" },
    { juce::ComboBox::arrowColourId, 0xfffba742, "combo arrow" },
    { juce::PopupMenu::backgroundColourId, 0xfff0f0f0, "menu background" },
    { juce::PopupMenu::textColourId, 0xff323232, "menu text" },
    { juce::PopupMenu::highlightedBackgroundColourId, 0xfffbb764, "menu highlight" },
    { juce::PopupMenu::highlightedTextColourId, 0xff323232, "menu highlighted text" },
    { juce::ListBox::backgroundColourId, 0xffffffff, "list background" },
    { juce::ListBox::outlineColourId, 0xff323232, "list outline" },
    { juce::ListBox::textColourId, 0xff323232, "list text" },
    { juce::ToggleButton::tickDisabledColourId, 0xff323232, "tick disabled" },
    { juce::ToggleButton::tickColourId, 0xff323232, "tick" },
    { juce::ToggleButton::textColourId, 0xff323232, "toggle text" },
    { juce::Label::textColourId, 0xff10171f, "label text" },
    { juce::Label::backgroundColourId, 0x00000000, "label background" },
    { juce::Label::outlineColourId, 0x00000000, "label outline" },
    { juce::TextButton::buttonColourId, 0xfff0f0f0, "button" },
    { juce::TextButton::buttonOnColourId, 0xfff0f0f0, "button on" },
    { juce::TextButton::textColourOnId, 0xff10171f, "button text on" },
    { juce::TextButton::textColourOffId, 0xff10171f, "button text off" },
    { juce::DocumentWindow::textColourId, 0xfff0f0f0, "title text" },
};

// Linear search by id only, so an id is treated as overridden however many times it appears in
// pluginColours.
bool isPluginOverride (int id)
{
    // Only the id is compared here. The ARGB value in the plugin table is checked separately by
    // expectColours.
    for (auto& c : pluginColours)
        if (c.id == id)
            return true;

    // For example, ListBox::textColourId is not in pluginColours, so PluginLnF must still give the
    // document-window value for it.
    return false;
}

// The dynamic_cast means every subclass of PluginLnF is checked against the layered tables, while
// a plain DocumentWindowLnF is checked against documentWindowColours alone.
void expectColours (juce::LookAndFeel& lnf, const char* lnfName)
{
    // For a PluginLnF, ids it overrides are skipped here. Otherwise PopupMenu::textColourId would
    // be checked against both 0xff323232 and 0xff6f6f6f and could never pass.
    for (auto& c : documentWindowColours)
        if (dynamic_cast<PluginLnF*> (&lnf) == nullptr || ! isPluginOverride (c.id))
            EXPECT_EQ (lnf.findColour (c.id).getARGB(), c.argb) << lnfName << ": " << c.what;

    // The override table is checked in full on every PluginLnF subclass, including ids that the
    // document-window table never mentions, such as the toggle switch colours.
    if (dynamic_cast<PluginLnF*> (&lnf) != nullptr)
        for (auto& c : pluginColours)
            EXPECT_EQ (lnf.findColour (c.id).getARGB(), c.argb) << lnfName << ": " << c.what;
}

/** Something to hang a combo box or label font query on. */
struct FontProbe
{
    // Default-constructed components, used only as arguments to font getters that take a
    // component. None of them is shown or laid out.
    juce::TextButton button;
    juce::ComboBox combo;
    juce::Label label;
    juce::Slider slider;
    juce::MenuBarComponent menuBar;
    // TabbedButtonBar and SidePanel have no default constructors, so they get fixed arguments
    // here. The tab bar is later needed to build a TabBarButton.
    juce::TabbedButtonBar tabs { juce::TabbedButtonBar::TabsAtTop };
    juce::SidePanel sidePanel { "panel", 100, true };
};

// A named font getter. The name doubles as the lookup key in PluginFontsFollowTheScale, so the
// names in both tables must match exactly.
struct FontCase
{
    // Used as the failure label and, in the scaled test, compared with juce::String equality
    // against Case::what.
    const char* what;
    // Takes DocumentWindowLnF&, so the same table can be used for PluginLnF and
    // SynthSelectionComboBoxLnF through a base reference.
    std::function<juce::Font (DocumentWindowLnF&, FontProbe&)> get;
};

// Arguments such as the text button height of 30 and the menu bar item "File" are arbitrary
// inputs. The tests expect the returned size not to depend on them.
const FontCase everyFont[] = {
    { "text button", [] (DocumentWindowLnF& l, FontProbe& p) { return l.getTextButtonFont (p.button, 30); } },
    { "alert title", [] (DocumentWindowLnF& l, FontProbe&) { return l.getAlertWindowTitleFont(); } },
    { "alert message", [] (DocumentWindowLnF& l, FontProbe&) { return l.getAlertWindowMessageFont(); } },
    { "alert", [] (DocumentWindowLnF& l, FontProbe&) { return l.getAlertWindowFont(); } },
    { "popup menu", [] (DocumentWindowLnF& l, FontProbe&) { return l.getPopupMenuFont(); } },
    { "menu bar", [] (DocumentWindowLnF& l, FontProbe& p) { return l.getMenuBarFont (p.menuBar, 0, "File"); } },
    { "combo box", [] (DocumentWindowLnF& l, FontProbe& p) { return l.getComboBoxFont (p.combo); } },
    { "label", [] (DocumentWindowLnF& l, FontProbe& p) { return l.getLabelFont (p.label); } },
    { "slider popup", [] (DocumentWindowLnF& l, FontProbe& p) { return l.getSliderPopupFont (p.slider); } },
    { "side panel", [] (DocumentWindowLnF& l, FontProbe& p) { return l.getSidePanelTitleFont (p.sidePanel); } },
};
}

// Besides the per-id colours, pins the LookAndFeel_V4 colour scheme itself, which JUCE uses for
// any id not set explicitly.
TEST (LookAndFeels, DocumentWindowColourTable)
{
    // Constructed directly, so it has its own fresh colour scheme with no earlier state.
    DocumentWindowLnF lnf;
    expectColours (lnf, "DocumentWindowLnF");

    // getCurrentColourScheme returns a reference, so these checks read the live scheme held by
    // lnf.
    auto& scheme = lnf.getCurrentColourScheme();
    using S = juce::LookAndFeel_V4::ColourScheme;
    EXPECT_EQ (scheme.getUIColour (S::widgetBackground).getARGB(), 0xff10171fu);
    EXPECT_EQ (scheme.getUIColour (S::windowBackground).getARGB(), 0xffeb4145u);
    EXPECT_EQ (scheme.getUIColour (S::menuBackground).getARGB(), 0xffffa500u);
    EXPECT_EQ (scheme.getUIColour (S::outline).getARGB(), 0xffeb4145u);
    EXPECT_EQ (scheme.getUIColour (S::defaultFill).getARGB(), 0xff10171fu);
    EXPECT_EQ (scheme.getUIColour (S::menuText).getARGB(), 0xff10171fu);
}

// All three are checked against the same layered tables, so the subclasses must not change any
// colour that PluginLnF sets.
TEST (LookAndFeels, PluginColourTableOverDocumentWindowsOnEverySubclass)
{
    PluginLnF plugin;
    ArrowedComboBoxLnF arrowed;
    SynthSelectionComboBoxLnF synth;

    expectColours (plugin, "PluginLnF");
    expectColours (arrowed, "ArrowedComboBoxLnF");
    expectColours (synth, "SynthSelectionComboBoxLnF");
}

// Compared exactly with the document table's menu highlight entry, so the static getter and the
// colour id must stay in step.
TEST (LookAndFeels, MenuHighlightIsOrangeAtSaturationSixTenths)
{
    EXPECT_EQ (DocumentWindowLnF::getMenuHighlightColour().getARGB(), 0xfffbb764u);
}

// DocumentWindowLnF ignores component fonts and scale: every getter must give Roboto Regular at
// height 13.
TEST (LookAndFeels, DocumentWindowFontsAreRobotoRegularAt13)
{
    DocumentWindowLnF lnf;
    FontProbe probe;
    // The label is given a different typeface at height 40, so a getter that returned the label's
    // own font would fail both checks.
    probe.label.setFont (Fonts::fromResource (Zel::Resources::get ("Lato-Regular.ttf", "BinaryData"), 40.0f));

    // The probe is shared across cases. This is harmless because no getter here is expected to
    // change the probe's components.
    for (auto& c : everyFont)
    {
        // typefaceOf comes from the helpers and is compared by pointer, so the getter must return
        // the cached typeface object, not just a font with the same name.
        auto font = c.get (lnf, probe);
        EXPECT_FLOAT_EQ (font.getHeight(), 13.0f) << c.what;
        EXPECT_EQ (font.getTypefacePtr().get(), typefaceOf ("Roboto-Regular.ttf")) << c.what;
    }

    // The tab button needs a parent bar, which is why FontProbe owns one. It is built here rather
    // than in the table because it cannot be default-constructed.
    juce::TabBarButton tab ("tab", probe.tabs);
    // The 40.0f passed in is the height JUCE suggests, and it must be ignored in favour of 13.
    EXPECT_FLOAT_EQ (lnf.getTabButtonFont (tab, 40.0f).getHeight(), 13.0f);
}

// With a UI scale of 20, most fonts take the scale as their height; the alert fonts, menu bar,
// slider popup and side panel use the fixed heights listed.
TEST (LookAndFeels, PluginFontsFollowTheScale)
{
    // One expectation per everyFont entry, matched by name rather than position.
    struct Case
    {
        const char* what;
        float height;
        // A null file name means the label keeps its own typeface (Lato here) and only its height
        // follows the scale.
        const char* fileName; // null: the label's own typeface
    };

    const Case cases[] = {
        { "text button", 20.0f, "Roboto-Regular.ttf" },
        { "alert title", 19.0f, "Roboto-Bold.ttf" },
        { "alert message", 19.0f, "Roboto-Regular.ttf" },
        { "alert", 19.0f, "Roboto-Regular.ttf" },
        { "popup menu", 20.0f, "Roboto-Regular.ttf" },
        { "menu bar", 13.0f, "Roboto-Regular.ttf" },
        { "combo box", 20.0f, "Roboto-Regular.ttf" },
        { "label", 20.0f, nullptr },
        { "slider popup", 13.0f, "Roboto-Regular.ttf" },
        { "side panel", 13.0f, "Roboto-Regular.ttf" },
    };

    // As in the document test, the label carries a Lato font at 40, but here its typeface must
    // survive while its height becomes 20.
    FontProbe probe;
    probe.label.setFont (Fonts::fromResource (Zel::Resources::get ("Lato-Regular.ttf", "BinaryData"), 40.0f));

    PluginLnF plugin;
    SynthSelectionComboBoxLnF synth;

    // Both objects are driven through PluginLnF pointers, so one loop covers the base class and
    // the synth subclass with the same expectations.
    for (auto* lnf : { (PluginLnF*) &plugin, (PluginLnF*) &synth })
    {
        // Each object's scale is set separately, since the scale is held per look-and-feel object.
        lnf->setUIScale (20.0f);

        for (auto& c : cases)
        {
            // Finds the getter whose name equals the case's name, so the order of cases does not
            // have to match everyFont.
            const auto& get = std::find_if (std::begin (everyFont), std::end (everyFont),
                                            [&] (const FontCase& f) { return juce::String (f.what) == c.what; })
                                  ->get;
            auto font = get (*lnf, probe);
            // The tolerance allows for float rounding in the scaled heights; a getter that
            // returned 13 instead of 20 would still fail.
            EXPECT_NEAR (font.getHeight(), c.height, 1.0e-4f) << c.what;
            // For the label case this expects Lato: the label's own font file passed through with
            // a new height.
            EXPECT_EQ (font.getTypefacePtr().get(), typefaceOf (c.fileName != nullptr ? c.fileName : "Lato-Regular.ttf")) << c.what;
        }
    }
}

// Before setUIScale is called the scale reads -1, and the scaled fonts fall back to a height of
// 0.1 rather than zero or a negative height.
TEST (LookAndFeels, ScaledFontsAreAtTheSmallestHeightUntilTheScaleIsSet)
{
    PluginLnF lnf;
    FontProbe probe;

    EXPECT_FLOAT_EQ (lnf.getUIScale(), -1.0f);
    EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), 0.1f);
    EXPECT_FLOAT_EQ (lnf.getComboBoxFont (probe.combo).getHeight(), 0.1f);
    EXPECT_FLOAT_EQ (lnf.getLabelFont (probe.label).getHeight(), 0.1f);
}

// Checks the width and height that getIdealPopupMenuItemSize writes for separators and text items,
// with and without a standard item height, at scale 20.
TEST (LookAndFeels, IdealPopupMenuItemSizes)
{
    PluginLnF lnf;
    lnf.setUIScale (20.0f);
    // The expected text-item widths are written relative to this measured, rounded-up string
    // width, so the test does not depend on font metrics.
    const auto textWidth = (int) std::ceil (lnf.getPopupMenuFont().getStringWidthFloat ("Grand Piano"));

    // One call's inputs and the width and height expected back; -7 means a value the method must
    // not write.
    struct Case
    {
        const char* text;
        bool separator;
        int standardHeight, expectedWidth, expectedHeight;
    };

    // Separators take half the standard height, or 10 when it is zero, and leave the width alone.
    // Text items add round(height x 1.4) to the text width, where height is the standard height,
    // or the scale x 1.3 when that is zero.
    const Case cases[] = {
        { "", true, 0, -7, 10 }, // width left as the caller set it
        { "", true, 30, -7, 15 },
        { "", true, 25, -7, 12 },                         // roundToInt (12.5) rounds to even
        { "Grand Piano", false, 24, textWidth + 34, 24 }, // 24 x 1.4 = 33.6
        { "Grand Piano", false, 0, textWidth + 36, 26 },  // 20 x 1.3 = 26, 26 x 1.4 = 36.4
    };

    for (auto& c : cases)
    {
        // Both outputs start at a sentinel, so a branch that skips writing one of them shows up as
        // -7.
        int w = -7, h = -7;
        lnf.getIdealPopupMenuItemSize (c.text, c.separator, c.standardHeight, w, h);
        EXPECT_EQ (w, c.expectedWidth) << c.text << " " << c.standardHeight;
        EXPECT_EQ (h, c.expectedHeight) << c.text << " " << c.standardHeight;
    }
}

// getDisplayedItemText removes plugin-format suffixes. The first suffix in its fixed search order
// that occurs is stripped everywhere it appears, and later suffixes are left alone.
TEST (LookAndFeels, SynthMenuStripsOnlyTheFirstFormatSuffixFound)
{
    // Text given to the combo box, paired with the text it should show.
    const std::pair<const char*, const char*> cases[] = {
        { "Surge XT (VST3)", "Surge XT" },
        { "Surge XT (VST)", "Surge XT" },
        { "Pianoteq (AudioUnit)", "Pianoteq" },
        { "A (VST) B (VST3)", "A B (VST3)" }, // " (VST)" is tried first and wins
        { "X (VST) Y (VST)", "X Y" },         // every occurrence of the winning suffix
        { "Synth (vst3)", "Synth (vst3)" },   // exact case only
        { "Internal Synth", "Internal Synth" },
        { "", "" },
    };

    // The empty string must come back empty rather than fail.
    for (auto& [text, shown] : cases)
        EXPECT_EQ (SynthSelectionComboBoxLnF::getDisplayedItemText (text), juce::String (shown)) << text;
}

// PluginLnF hangs the popup from the box itself; ArrowedComboBoxLnF hangs it from the box's
// parent, using the parent's width and height.
TEST (LookAndFeels, ComboPopupOptionsHangFromTheBoxOrTheStrip)
{
    // The strip sits at (100, 50) in an unparented coordinate space, so "screen" areas here are
    // the strip's origin plus the box's position.
    juce::Component strip;
    strip.setBounds (100, 50, 400, 40);
    juce::ComboBox box;
    box.addItem ("One", 1);
    box.addItem ("Two", 2);
    // dontSendNotification keeps the selection change from calling listeners. The selected id, 2,
    // is then expected as both the visible item and the initially selected item.
    box.setSelectedId (2, juce::dontSendNotification);
    strip.addAndMakeVisible (box);
    box.setBounds (10, 5, 200, 30);

    // An unused label passed because the method signature takes one; none of the checks depend on
    // it.
    juce::Label label;
    PluginLnF plugin;
    auto options = plugin.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 2);
    EXPECT_EQ (options.getInitiallySelectedItemId(), 2);
    EXPECT_EQ (options.getMinimumWidth(), 200);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    EXPECT_EQ (options.getStandardItemHeight(), 26); // trunc (30 x 0.89)
    // Compared with the box's own global area, so any transform on the parent is taken into
    // account.
    EXPECT_EQ (options.getTargetScreenArea(), box.localAreaToGlobal (box.getLocalBounds()));

    // A scaled strip: the screen area follows the transform.
    strip.setTransform (juce::AffineTransform::scale (2.0f));
    // The box's top-left in the parent is (100 + 10, 50 + 5) = (110, 55). Scaled by 2 this becomes
    // (220, 110), and the 200 x 30 box becomes 400 x 60.
    EXPECT_EQ (plugin.getOptionsForComboBoxPopupMenu (box, label).getTargetScreenArea(),
               juce::Rectangle<int> (220, 110, 400, 60));
    // The transform is removed so the arrowed checks below measure the strip at its plain 400 x 40
    // size.
    strip.setTransform ({});

    // The same box is reused, so the differences below come only from the look-and-feel.
    ArrowedComboBoxLnF arrowed;
    options = arrowed.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getTargetComponent(), &strip);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 2);
    EXPECT_EQ (options.getInitiallySelectedItemId(), 2);
    EXPECT_EQ (options.getMinimumWidth(), 400);
    // Five columns for the arrowed style, against one for PluginLnF.
    EXPECT_EQ (options.getMaximumNumColumns(), 5);
    EXPECT_EQ (options.getStandardItemHeight(), 32); // trunc (40 x 0.8)

    // Without a strip the box itself is measured, not a null parent.
    juce::ComboBox loose;
    // Given a size but no parent, so the parent-based branch has nothing to measure.
    loose.setSize (100, 20);
    EXPECT_EQ (arrowed.getOptionsForComboBoxPopupMenu (loose, label).getTargetComponent(), &loose);
}

// Builds the same alert with the overriding createAlertWindow and with the LookAndFeel_V2 base
// version, then compares sizes, positions and button placement.
TEST (LookAndFeels, AlertWindowGrowsBySixteenthOfItsOwnerAndMovesItsButtons)
{
    PluginLnF lnf;
    // Scale 14 sets the font sizes, so both windows lay out text with the same metrics.
    lnf.setUIScale (14.0f);
    juce::Component owner;
    owner.setSize (600, 400);

    // The stock window with the same look-and-feel, for comparison.
    std::unique_ptr<juce::AlertWindow> plain (lnf.juce::LookAndFeel_V2::createAlertWindow (
        "Plugin Scan needed", "Scan now?", "Yes", "No", {}, juce::MessageBoxIconType::QuestionIcon, 2, &owner));
    // The plain window gets the same look-and-feel afterwards so that both measure with identical
    // fonts and colours.
    plain->setLookAndFeel (&lnf);

    std::unique_ptr<juce::AlertWindow> alert (lnf.createAlertWindow (
        "Plugin Scan needed", "Scan now?", "Yes", "No", {}, juce::MessageBoxIconType::QuestionIcon, 2, &owner));

    // The override must attach lnf to the window it returns; otherwise it would draw with the
    // default look-and-feel.
    EXPECT_EQ (&alert->getLookAndFeel(), &lnf);
    EXPECT_EQ (alert->getWidth(), plain->getWidth() + 37);
    EXPECT_EQ (alert->getHeight(), plain->getHeight() + 37);
    // Moving up and left by 18, about half of the 37-pixel growth, keeps the larger window roughly
    // where the stock one is centred.
    EXPECT_EQ (alert->getX(), plain->getX() - 18);
    EXPECT_EQ (alert->getY(), plain->getY() - 18);

    int buttons = 0;

    // Children are paired by index, which relies on both windows adding their children in the same
    // order.
    for (int i = 0; i < alert->getNumChildComponents(); ++i)
        if (auto* b = dynamic_cast<juce::TextButton*> (alert->getChildComponent (i)))
        {
            auto* original = dynamic_cast<juce::TextButton*> (plain->getChildComponent (i));
            ASSERT_NE (original, nullptr);
            // Each button is shifted by a fixed (25, 40) from where the stock layout puts it.
            EXPECT_EQ (b->getBounds(), original->getBounds() + juce::Point<int> (25, 40));
            ++buttons;
        }

    // Two buttons, "Yes" and "No", so both must have been found and moved.
    EXPECT_EQ (buttons, 2);

    // No owner to measure: no growth.
    std::unique_ptr<juce::AlertWindow> orphan (lnf.createAlertWindow ("T", "M", "OK", {}, {},
                                                                      juce::MessageBoxIconType::NoIcon, 1, nullptr));
    // The stock version is again reached by qualifying the base class, bypassing the override.
    std::unique_ptr<juce::AlertWindow> orphanPlain (lnf.juce::LookAndFeel_V2::createAlertWindow (
        "T", "M", "OK", {}, {}, juce::MessageBoxIconType::NoIcon, 1, nullptr));
    orphanPlain->setLookAndFeel (&lnf);
    EXPECT_EQ (orphan->getWidth(), orphanPlain->getWidth());

    // Each window drops its reference to lnf before the end of the test, ahead of the objects
    // being destroyed.
    alert->setLookAndFeel (nullptr);
    plain->setLookAndFeel (nullptr);
    orphan->setLookAndFeel (nullptr);
    orphanPlain->setLookAndFeel (nullptr);
}

// Renders drawAlertBox into a 300 x 200 image and samples the outline, the background and the
// warning icon's tint.
TEST (LookAndFeels, AlertBoxSnapshot)
{
    PluginLnF lnf;
    lnf.setUIScale (14.0f);
    juce::AlertWindow alert ("Title", "Message", juce::MessageBoxIconType::WarningIcon);
    alert.setLookAndFeel (&lnf);
    // The colours are set on the window, so the checks follow these values and not the
    // look-and-feel's scheme.
    alert.setColour (juce::AlertWindow::backgroundColourId, juce::Colours::white);
    alert.setColour (juce::AlertWindow::outlineColourId, juce::Colours::blue);
    // Sized to match the rendered image, so the outline and background cover the whole picture.
    alert.setSize (300, 200);

    juce::TextLayout layout;
    const auto image = renderWith (300, 200, [&] (juce::Graphics& g) {
        // The text area passed in covers only the top half and the layout is empty, so no text
        // pixels land where the background is sampled.
        lnf.drawAlertBox (g, alert, { 0, 0, 300, 100 }, layout);
    });

    // The larger tolerance of 40 allows for antialiasing on the one-pixel outline.
    EXPECT_TRUE (pixelNear (image, 150, 0, juce::Colours::blue, 40)); // outline
    EXPECT_TRUE (pixelNear (image, 150, 150, juce::Colours::white));  // background
    // The warning triangle's orange tint near the top-left corner (inside the 80-pixel icon).
    const auto tinted = juce::Colours::white.overlaidWith (juce::Colour (0x66ff2a00));
    // The expected colour is the icon's translucent fill laid over the white background. Over 50
    // matching pixels in that strip shows the icon was drawn there.
    EXPECT_GT (countPixels (image, { 0, 40, 60, 25 }, tinted, 8), 50);
    alert.setLookAndFeel (nullptr);
}

// Draws single popup menu items with each state flag and checks separators, highlight insets, text
// colour by state and text alignment.
TEST (LookAndFeels, MenuItemSnapshots)
{
    PluginLnF plugin;
    plugin.setUIScale (16.0f);
    DocumentWindowLnF document;
    const juce::Rectangle<int> area (0, 0, 200, 24);
    const auto highlight = DocumentWindowLnF::getMenuHighlightColour();

    // Wraps drawPopupMenuItem into a 200 x 24 image, with no shortcut text, icon or text colour
    // given.
    auto draw = [&] (DocumentWindowLnF& lnf, bool separator, bool active, bool highlighted, bool ticked,
                     bool subMenu, const char* text) {
        return renderWith (200, 24, [&] (juce::Graphics& g) {
            lnf.drawPopupMenuItem (g, area, separator, active, highlighted, ticked, subMenu, text, {}, nullptr, nullptr);
        });
    };

    // Separator: one faint line across the middle, nothing else.
    auto separator = draw (plugin, true, true, true, false, false, "ignored");
    // (a one-pixel line on y = 12 covers half of rows 11 and 12)
    for (int y : { 11, 12 })
    {
        const auto p = separator.getPixelAt (100, y);
        // The line's alpha is split across the two rows, so each row carries about half of 0x4c.
        EXPECT_NEAR (p.getAlpha(), 0x4c / 2, 8) << y;
        EXPECT_NEAR (p.getRed(), 0x32, 8) << y;
    }

    // countInk over the whole item counting exactly 400 means the two rows of 200 pixels are the
    // only inked pixels, so the highlight flag adds nothing to a separator.
    EXPECT_EQ (countInk (separator, area), 2 * 200);

    // Highlight fill 2 pixels in from every edge.
    auto highlighted = draw (plugin, false, true, true, false, false, "");
    // Pixels 2 in from the top-left and bottom-right corners carry the highlight; pixels 1 in are
    // empty.
    EXPECT_TRUE (pixelNear (highlighted, 2, 2, highlight, 2));
    EXPECT_TRUE (pixelNear (highlighted, 197, 21, highlight, 2));
    EXPECT_EQ (highlighted.getPixelAt (1, 1).getAlpha(), 0);
    EXPECT_EQ (highlighted.getPixelAt (198, 22).getAlpha(), 0);

    // Ticked items show by darker text only; active grey; inactive half-transparent grey.
    auto ticked = draw (plugin, false, true, false, true, false, "Chords");
    auto active = draw (plugin, false, true, false, false, false, "Chords");
    auto inactive = draw (plugin, false, false, false, false, false, "Chords");
    // The tolerance of 10 per channel keeps antialiased edge pixels out of these counts. More than
    // five matching pixels means the text really uses that colour.
    EXPECT_GT (countPixels (ticked, area, juce::Colour (0xff10171f), 10), 5);
    EXPECT_EQ (countPixels (ticked, area, juce::Colour (0xff6f6f6f), 10), 0);
    EXPECT_GT (countPixels (active, area, juce::Colour (0xff6f6f6f), 10), 5);
    EXPECT_GT (countPixels (inactive, area, juce::Colour (0x806f6f6f), 10), 5);
    EXPECT_EQ (countPixels (inactive, area, juce::Colour (0xff6f6f6f), 10), 0);

    // PluginLnF centres the text; DocumentWindowLnF puts it on the left.
    auto inkColumns = [] (const juce::Image& image) {
        juce::Range<int> columns;
        // The flag keeps the first inked column from being joined with the default empty range at
        // 0, which would pull the start of the span to 0.
        bool any = false;

        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getAlpha() > 0x40)
                {
                    columns = any ? columns.getUnionWith (juce::Range<int> (x, x + 1)) : juce::Range<int> (x, x + 1);
                    any = true;
                }

        return columns;
    };

    const auto centred = inkColumns (active);
    // Centred text leaves about the same margin on each side, within 3 pixels.
    EXPECT_NEAR (centred.getStart(), 200 - centred.getEnd(), 3);

    const auto left = inkColumns (draw (document, false, true, false, false, false, "Chords"));
    // DocumentWindowLnF starts its text a few pixels in from the left, between 5 and 8.
    EXPECT_GE (left.getStart(), 5);
    EXPECT_LE (left.getStart(), 8);
    // Inactive text in DocumentWindowLnF uses alpha 0xb2, unlike the 0x80 that PluginLnF uses.
    EXPECT_GT (countPixels (draw (document, false, false, false, false, false, "Chords"), area,
                            juce::Colour (0xb26f6f6f), 10),
               5);

    // A sub-menu arrow sits at the right edge.
    auto sub = draw (plugin, false, true, false, false, true, "");
    EXPECT_GT (countInk (sub, { 180, 0, 20, 24 }), 0);
    // Empty item text, so the arrow is the only ink, and all of it lies right of x = 180.
    EXPECT_GT (inkColumns (sub).getStart(), 180);
}

// The synth look-and-feel must draw a plugin name with its format suffix exactly as PluginLnF
// draws the stripped name, and must treat the scanner entry specially.
TEST (LookAndFeels, SynthMenuItemSnapshots)
{
    PluginLnF plugin;
    SynthSelectionComboBoxLnF synth;
    plugin.setUIScale (16.0f);
    // Both objects get the same scale, so a pixel-exact comparison is meaningful.
    synth.setUIScale (16.0f);
    const juce::Rectangle<int> area (0, 0, 240, 24);

    auto draw = [&] (PluginLnF& lnf, bool ticked, const char* text) {
        return renderWith (240, 24, [&] (juce::Graphics& g) {
            lnf.drawPopupMenuItem (g, area, false, true, false, ticked, false, text, {}, nullptr, nullptr);
        });
    };

    // An exact pixel comparison. Both images come from draw, so they always have the same size.
    auto sameImage = [] (const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    };

    // The suffix is stripped before drawing, so the image matches PluginLnF drawing the short
    // name.
    EXPECT_TRUE (sameImage (draw (synth, false, "Surge XT (VST3)"), draw (plugin, false, "Surge XT")));
    EXPECT_TRUE (sameImage (draw (synth, true, "Surge XT (VST)"), draw (plugin, true, "Surge XT")));

    // "Open Plugin Scanner": bold and grey, even when ticked.
    auto scanner = draw (synth, true, "Open Plugin Scanner");
    // No dark pixels even though it is ticked, where PluginLnF shows a ticked item with dark text.
    EXPECT_EQ (countPixels (scanner, area, juce::Colour (0xff10171f), 10), 0);
    // More grey pixels than the regular-weight PluginLnF drawing of the same text shows that the
    // bold weight is used.
    EXPECT_GT (countPixels (scanner, area, juce::Colour (0xff6f6f6f), 10),
               countPixels (draw (plugin, false, "Open Plugin Scanner"), area, juce::Colour (0xff6f6f6f), 10));
}

// PluginLnF leaves the combo box's label where it is and draws only the selected item's text,
// centred and grey, with no visible box background or outline.
TEST (LookAndFeels, ComboBoxDrawsOnlyItsCentredGreyText)
{
    PluginLnF lnf;
    lnf.setUIScale (16.0f);
    juce::ComboBox box;
    box.setLookAndFeel (&lnf);
    box.addItem ("Jazz", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    box.setBounds (0, 0, 200, 30);

    // The box's own label is never placed.
    juce::Label label;
    label.setBounds (1, 2, 3, 4);
    // The label's odd bounds must come back unchanged, which proves positionComboBoxText does
    // nothing.
    lnf.positionComboBoxText (box, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));

    // render draws the whole component through its look-and-feel, so this covers the real paint
    // path rather than one drawing method.
    auto image = render (box);
    // Transparent pixels near two opposite corners mean no background or border is painted.
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (197, 27).getAlpha(), 0);
    EXPECT_GT (countPixels (image, { 80, 0, 40, 30 }, juce::Colour (0xff6f6f6f), 10), 5);
    // Nothing at all in the left 60 columns, so the short text is centred rather than
    // left-aligned.
    EXPECT_EQ (countInk (image, { 0, 0, 60, 30 }), 0);
    box.setLookAndFeel (nullptr);
}

// Checks the resize corner at scale 25: nothing while dragging, opaque grey lines at rest, and
// half-transparent grey lines while the mouse is over it.
TEST (LookAndFeels, CornerResizerDrawsThreeLinesUnlessDragging)
{
    PluginLnF lnf;
    lnf.setUIScale (25.0f); // two-pixel lines

    auto draw = [&] (bool over, bool dragging) {
        return renderWith (20, 20, [&] (juce::Graphics& g) { lnf.drawCornerResizer (g, 20, 20, over, dragging); });
    };

    const juce::Rectangle<int> all (0, 0, 20, 20);
    // A 20 x 20 image has 400 pixels, and all of them must stay fully transparent when dragging.
    EXPECT_EQ (countPixels (draw (false, true), all, juce::Colours::transparentBlack, 0), 400);
    EXPECT_GT (countPixels (draw (false, false), all, juce::Colour (0xff6f6f6f), 10), 10);
    // The hover check is done twice: some half-transparent grey pixels, and no opaque grey pixels
    // at all.
    EXPECT_GT (countPixels (draw (true, false), all, juce::Colour (0x806f6f6f), 10), 10);
    EXPECT_EQ (countPixels (draw (true, false), all, juce::Colour (0xff6f6f6f), 10), 0);
}

// Draws the title bar with different title-space widths, alignments and an icon, checking the dark
// fill and where the light title text lands.
TEST (LookAndFeels, DocumentWindowTitleBarSnapshots)
{
    DocumentWindowLnF lnf;
    juce::DocumentWindow window ("Veltro Chords - a rather long hosted instrument window name",
                                 juce::Colours::black, juce::DocumentWindow::closeButton, false);
    window.setLookAndFeel (&lnf);

    // The tolerance of 120 used with this colour counts any fairly light pixel as title text.
    const auto light = juce::Colour (0xfff0f0f0);
    const auto dark = juce::Colour (0xff10171f);

    // Draws a 400 x 30 bar with no icon. The last argument asks for left-aligned rather than
    // centred text.
    auto draw = [&] (int titleSpaceX, int titleSpaceW, bool left) {
        return renderWith (400, 30, [&] (juce::Graphics& g) {
            lnf.drawDocumentWindowTitleBar (window, g, 400, 30, titleSpaceX, titleSpaceW, nullptr, left);
        });
    };

    // A name wider than the title space stays inside it, starting at titleSpaceX.
    auto cut = draw (40, 200, true);
    EXPECT_TRUE (pixelNear (cut, 2, 2, dark, 0));
    EXPECT_TRUE (pixelNear (cut, 397, 27, dark, 0));
    EXPECT_EQ (countPixels (cut, { 0, 0, 40, 30 }, light, 120), 0);
    EXPECT_EQ (countPixels (cut, { 240, 0, 160, 30 }, light, 120), 0);
    EXPECT_GT (countPixels (cut, { 40, 0, 20, 30 }, light, 120), 3);

    // A short name on the left starts at titleSpaceX; centred, it sits in the middle.
    window.setName ("MIDI");
    auto onLeft = draw (10, 380, true);
    EXPECT_GT (countPixels (onLeft, { 10, 0, 20, 30 }, light, 120), 3);
    EXPECT_EQ (countPixels (onLeft, { 100, 0, 300, 30 }, light, 120), 0);

    auto centred = draw (10, 380, false);
    // Centred in 10 to 390, the short name sits well to the right of column 150.
    EXPECT_EQ (countPixels (centred, { 0, 0, 150, 30 }, light, 120), 0);
    EXPECT_GT (countPixels (centred, { 170, 0, 60, 30 }, light, 120), 3);

    // An icon goes first, at the font's height, faded while the window is inactive; the name follows it.
    juce::Image icon (juce::Image::ARGB, 10, 10, true);
    icon.clear (icon.getBounds(), juce::Colours::lime);
    auto withIcon = renderWith (400, 30, [&] (juce::Graphics& g) {
        lnf.drawDocumentWindowTitleBar (window, g, 400, 30, 10, 380, &icon, true);
    });
    // The window is never on the desktop or active, so the icon is drawn at 0.6 opacity over the
    // dark fill.
    const auto faded = dark.overlaidWith (juce::Colours::lime.withAlpha (0.6f));
    EXPECT_TRUE (pixelNear (withIcon, 20, 15, faded, 8)); // icon 19 x 19 from x = 10, width 19 + 4
    EXPECT_EQ (countPixels (withIcon, { 0, 0, 10, 30 }, faded, 8), 0);
    // Columns 10 to 33 hold the icon and a 4-pixel gap, with no text, so the name begins only
    // after the icon.
    EXPECT_EQ (countPixels (withIcon, { 10, 0, 23, 30 }, light, 120), 0);
    EXPECT_GT (countPixels (withIcon, { 33, 0, 30, 30 }, light, 120), 3);

    // Nothing at all for an empty bar.
    auto empty = renderWith (10, 10, [&] (juce::Graphics& g) {
        // A bar width of 0 must draw nothing, not even the background fill, inside the 10 x 10
        // image.
        lnf.drawDocumentWindowTitleBar (window, g, 0, 30, 0, 0, nullptr, true);
    });
    EXPECT_EQ (countPixels (empty, { 0, 0, 10, 10 }, juce::Colours::transparentBlack, 0), 100);

    window.setLookAndFeel (nullptr);
}

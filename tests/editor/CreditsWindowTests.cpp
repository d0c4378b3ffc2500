/*
 * Checks the credits view: its version text, its credit rows, its links and where clicks on it go.
 * A rig builds the view at its 942 x 390 design size, counts calls of the click action passed to
 * the constructor, and replaces the view's openLink with a recorder, so no link leaves the test.
 * Clicks are faked by building mouse events and calling the handlers directly, while hit asks the
 * view which child a point reaches. The last test measures children through their transforms at
 * three sizes.
 */
#include "gui/editor/CreditsWindow.h"

#include "common/Snapshot.h"
#include "foundation/platform/LinkRules.h"
#include "foundation/resources/ProductInfo.h"

#include <gtest/gtest.h>

namespace
{
juce::MouseEvent clickOn (juce::Component& c)
{
    const auto now = juce::Time::getCurrentTime();
    // The event names c as both its component and its origin, at position zero with zero pressure
    // and one click, stamped with the current time; that is enough for handlers that only look at
    // who was clicked.
    return { juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, {}, now, 1, false };
}

/** A credits view at its design size that records its clicks and opened links. */
struct CreditsRig
{
    // The format is appended to the version label; the default "VST" serves every test that does
    // not check it.
    explicit CreditsRig (const juce::String& format = "VST")
        : view (format, [this] { ++clicks; })
    {
        // The recorder reports every link as opened and keeps each one in order so the tests can
        // compare the whole list.
        view.openLink = [this] (const juce::String& link) {
            opened.add (link);
            return true;
        };
        view.setSize (942, 390);
        view.setVisible (true);
    }

    /** The component that a click at the centre of target reaches. */
    juce::Component* hit (juce::Component& target)
    {
        // The centre of target is mapped into the view's space so getComponentAt answers as a real
        // click would; a child that lets clicks through yields the view instead of itself.
        return view.getComponentAt (view.getLocalPoint (&target, target.getLocalBounds().getCentre()));
    }

    // clicks and opened are declared before view, so in declaration order they already exist when
    // the view is built with lambdas that write to them.
    int clicks = 0;
    juce::StringArray opened;
    VC::CreditsWindow view;
};
} // namespace

TEST (CreditsWindow, ShowsTheVersionWithThePluginFormat)
{
    for (auto* format : { "VST", "VST3" })
    {
        CreditsRig rig (format);
        // The version text must end with a space and then the format passed in.
        EXPECT_EQ (rig.view.getVersionLabel().getText(), juce::String ("Version : 1.4.0 ") + format);
    }

    CreditsRig rig;
    EXPECT_EQ (rig.view.getName(), "CreditsWindow");
    EXPECT_TRUE (rig.view.getHelpText().isEmpty());
    EXPECT_NE (rig.view.getBackground().getDrawable(), nullptr);
}

TEST (CreditsWindow, CreditsEveryRoleToTheMaker)
{
    CreditsRig rig;
    const auto& list = rig.view.getCreditList();
    // Asserting the row count first keeps the loop from reading past the rows.
    ASSERT_EQ (list.getNumRows(), 5);

    const char* roles[] = { "Concept & Design :", "Software Developers :", "Technical Consultant :", "GUI Design :", "Presets Design :" };

    for (int i = 0; i < 5; ++i)
    {
        const auto text = list.getRow (i).getAttributedText().getText();
        // The rows must list the roles in exactly this order, and each must end with the same
        // maker's name.
        EXPECT_TRUE (text.startsWith (roles[i])) << text;
        EXPECT_TRUE (text.endsWith ("Tessaro")) << text;
    }
}

TEST (CreditsWindow, LinksPointAtTheMakersFixedAddresses)
{
    CreditsRig rig;
    const juce::String support (Zel::ProductLinks::supportAddress);

    EXPECT_EQ (rig.view.getLearnLink().getText(), "Learn Veltro Chords");
    EXPECT_EQ (rig.view.getLearnLink().getURL().toString (true), Zel::ProductLinks::learnPage);
    EXPECT_EQ (rig.view.getWebsiteLink().getText(), "Website");
    EXPECT_EQ (rig.view.getWebsiteLink().getURL().toString (true), Zel::ProductLinks::website);
    EXPECT_EQ (rig.view.getSupportLink().getText(), "Tech Support : " + support);
    EXPECT_EQ (rig.view.getSupportLink().getURL().toString (true), "mailto:" + support);

    // Every address is one that the platform layer agrees to open, under a reserved domain.
    for (auto* link : { Zel::ProductLinks::manualPage, Zel::ProductLinks::learnPage, Zel::ProductLinks::website })
    {
        // The platform layer must accept every address the view can open, and each must sit under
        // the reserved ".invalid" domain so no test can reach a real site.
        EXPECT_TRUE (Zel::Platform::isFixedLink (link)) << link;
        EXPECT_TRUE (juce::URL (link).getDomain().endsWith (".invalid")) << link;
    }

    EXPECT_TRUE (Zel::Platform::isFixedLink ("mailto:" + support));
    EXPECT_TRUE (support.endsWith (".invalid"));
}

TEST (CreditsWindow, LinksTakeTheirClicksAndEverythingElseReturnsToThePanel)
{
    CreditsRig rig;
    auto& view = rig.view;

    // The links catch the clicks on them...
    for (auto* link : std::initializer_list<juce::Component*> { &view.getManualLink(), &view.getLearnLink(), &view.getWebsiteLink(), &view.getSupportLink() })
        EXPECT_EQ (rig.hit (*link), link) << link->getName();

    // ...the manual link opens the manual and leaves the view shown.
    view.getManualLink().mouseDown (clickOn (view.getManualLink()));
    // Clicking the manual link hands exactly the manual address to openLink and must not call the
    // view's click action.
    EXPECT_EQ (rig.opened, juce::StringArray (Zel::ProductLinks::manualPage));
    EXPECT_EQ (rig.clicks, 0);

    // The art, the version and the credit lines let clicks through to the view.
    EXPECT_EQ (view.getComponentAt (20, 20), &view);
    // getComponentAt returning the view itself means the art, version label and credit list let
    // clicks through, so a click anywhere but a link reaches the view's own mouseDown and its
    // action.
    EXPECT_EQ (view.getComponentAt (view.getVersionLabel().getBounds().getCentre()), &view);
    EXPECT_EQ (view.getComponentAt (view.getCreditList().getBounds().getCentre()), &view);
    view.mouseDown (clickOn (view));
    EXPECT_EQ (rig.clicks, 1);
}

TEST (CreditsWindow, TheClickActionMayDeleteTheView)
{
    std::unique_ptr<VC::CreditsWindow> view;
    // The action deletes the view from inside its own mouseDown; the test holds only if mouseDown
    // touches nothing of the view after calling the action, and the pointer must end up null.
    view = std::make_unique<VC::CreditsWindow> ("VST3", [&view] { view.reset(); });
    view->mouseDown (clickOn (*view));
    EXPECT_EQ (view, nullptr);
}

TEST (CreditsWindow, LinksLightUpUnderTheMouse)
{
    CreditsRig rig;
    // The three page links show 0xff666666 normally and 0xff999999 while the mouse is over them.
    const juce::Colour normal (0xff666666), hover (0xff999999);

    for (auto* link : std::initializer_list<HyperlinkLabel*> { &rig.view.getManualLink(), &rig.view.getLearnLink(), &rig.view.getWebsiteLink() })
    {
        EXPECT_EQ (link->getColour(), normal);
        link->mouseEnter (clickOn (*link));
        EXPECT_EQ (link->getColour(), hover);
        link->mouseExit (clickOn (*link));
        EXPECT_EQ (link->getColour(), normal);
    }

    auto& support = rig.view.getSupportLink();
    support.mouseEnter (clickOn (support));
    // The support link keeps its normal colour when the mouse enters it.
    EXPECT_EQ (support.getColour(), normal);
}

TEST (CreditsWindow, KeepsItsDesignProportionsAtAnySize)
{
    struct Case
    {
        int width, height;
    };

    for (const auto& c : { Case { 942, 390 }, Case { 1413, 585 }, Case { 600, 248 } })
    {
        CreditsRig rig;
        rig.view.setSize (c.width, c.height);
        // Each case keeps close to the 942:390 ratio: 1413 x 585 is 1.5 times design and 600 x 248
        // about 0.64 times.
        const auto sx = c.width / 942.0f, sy = c.height / 390.0f;

        // Where each child lands on screen (its transform included).
        auto placed = [&] (const juce::Component& child) { return rig.view.getLocalArea (&child, child.getLocalBounds().toFloat()); };
        // Under one pixel of difference is allowed at the top-left corner and in width and height,
        // to absorb rounding at the scaled sizes.
        auto near = [] (juce::Rectangle<float> a, juce::Rectangle<float> b) { return a.getTopLeft().getDistanceFrom (b.getTopLeft()) < 1.0f && std::abs (a.getWidth() - b.getWidth()) < 1.0f && std::abs (a.getHeight() - b.getHeight()) < 1.0f; };

        // At 1413 x 585 the version label must cover about 438, 145.5, 495 x 51.
        EXPECT_TRUE (near (placed (rig.view.getVersionLabel()), { 292 * sx, 97 * sy, 330 * sx, 34 * sy })) << c.width;
        EXPECT_TRUE (near (placed (rig.view.getSupportLink()), { 266 * sx, 342 * sy, 382 * sx, 34 * sy })) << c.width;
        EXPECT_TRUE (near (placed (rig.view.getLearnLink()), { 399 * sx, 298 * sy, 154 * sx, 34 * sy })) << c.width;

        Snapshot::saveSnapshot (rig.view, "CreditsWindow-" + juce::String (c.width));
    }
}

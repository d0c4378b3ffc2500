/*
 * Tests OptionalComp, a holder that shows one content child sized to its own bounds, and Popup,
 * which moves itself into its nearest PopupContainer ancestor when it is given content. Content
 * that is replaced or cleared leaves the holder and is hidden at once, but it is deleted only when
 * the message loop runs. Because of this, content can close itself from inside its own callback.
 * Destroying the holder before the loop runs deletes both its retired content and its current
 * content. Content reports its deletion through a bool it holds by reference, so a test can check
 * the flag after the object is gone.
 */
#include "gui/toolkit/Popup.h"
#include "ToolkitTestHelpers.h"

#include <gtest/gtest.h>

using namespace Zel::GUI;
using ToolkitTest::dispatchPendingMessages;

namespace
{
/** Content that records its own deletion. */
struct Content : juce::Component
{
    explicit Content (bool& deletedFlag)
        : deleted (deletedFlag)
    {
        deleted = false;
    }
    ~Content() override { deleted = true; }

    // This refers to the caller's flag, which outlives the object, so tests read the flag rather
    // than a possibly freed Content.
    bool& deleted;
};

/** Content with a "close" action that, like a close button, closes its own holder. */
struct SelfClosingContent : Content
{
    SelfClosingContent (bool& deletedFlag, OptionalComp& h)
        : Content (deletedFlag)
        , holder (h)
    {
    }

    void close()
    {
        holder.clearContent();
        // This is safe only because clearContent puts off deletion until the loop runs; the test
        // then reads closedCount as 1 while deleted is still false.
        closedCount++; // still touching this object after the holder let go of it
    }

    OptionalComp& holder;
    int closedCount = 0;
};

// PopupContainer marks the ancestor that a Popup moves into; a plain juce::Component in between is
// passed over.
struct Container : juce::Component, PopupContainer
{
};

struct Anchor : juce::Component
{
    // Counts layouts; each open or close of the Popup anchored here adds one.
    void resized() override { ++layouts; }
    int layouts = 0;
};
}

TEST (OptionalComp, ContentFillsTheHolder)
{
    bool deleted = false;
    OptionalComp holder;
    holder.setBounds (0, 0, 120, 80);
    holder.setContent (new Content (deleted));

    auto* content = holder.getContent();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getParentComponent(), &holder);
    EXPECT_TRUE (content->isVisible());
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 120, 80));

    // Both start opposite to the expected result, so the check fails if getInterceptsMouseClicks
    // leaves either one unset; the holder lets clicks through itself but not through its children.
    bool self = true, children = false;
    holder.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);
}

TEST (OptionalComp, ReplacedContentLeavesAtOnceAndIsDeletedOnTheNextLoopPass)
{
    bool firstDeleted = false, secondDeleted = false;
    OptionalComp holder;
    holder.setContent (new Content (firstDeleted));
    auto* first = holder.getContent();

    holder.setContent (new Content (secondDeleted));

    // Gone from the screen before the second is shown...
    ASSERT_FALSE (firstDeleted);
    // The first content is detached at once, not at deletion time, so it never shows alongside the
    // second.
    EXPECT_EQ (first->getParentComponent(), nullptr);
    EXPECT_FALSE (first->isVisible());
    EXPECT_EQ (holder.getNumChildComponents(), 1);

    // ...and deleted once the message loop runs.
    dispatchPendingMessages();
    EXPECT_TRUE (firstDeleted);
    EXPECT_FALSE (secondDeleted);
}

TEST (OptionalComp, ContentClosingItselfFromItsOwnCallbackIsDeletedSafely)
{
    bool deleted = false;
    OptionalComp holder;
    auto* content = new SelfClosingContent (deleted, holder);
    holder.setContent (content);

    content->close();
    EXPECT_FALSE (deleted);
    EXPECT_EQ (content->closedCount, 1);
    EXPECT_EQ (holder.getContent(), nullptr);

    dispatchPendingMessages();
    EXPECT_TRUE (deleted);
}

TEST (OptionalComp, HolderDeletedBeforeTheLoopRunsTakesItsContentAlong)
{
    bool retiredDeleted = false, currentDeleted = false;

    {
        OptionalComp holder;
        holder.setContent (new Content (retiredDeleted));
        holder.setContent (new Content (currentDeleted));
    }

    // The holder's destructor deleted both, including the content still waiting for the loop.
    EXPECT_TRUE (retiredDeleted);
    EXPECT_TRUE (currentDeleted);
    dispatchPendingMessages(); // the pending clean-up finds no holder
}

TEST (OptionalComp, ClearContentOnEmptyHolderOnlyLaysOut)
{
    OptionalComp holder;
    holder.setBounds (0, 0, 10, 10);
    holder.clearContent();
    EXPECT_EQ (holder.getContent(), nullptr);
    EXPECT_EQ (holder.getNumChildComponents(), 0);
    dispatchPendingMessages();
}

TEST (Popup, ShowingContentLiftsThePopupIntoTheNearestContainer)
{
    bool deleted = false;
    Container outer, container;
    juce::Component middle;
    Anchor anchor;
    outer.addAndMakeVisible (container);
    container.addAndMakeVisible (middle);

    Popup<Content> popup (&anchor);
    middle.addChildComponent (popup);

    popup.setContent (new Content (deleted));
    // middle is not a PopupContainer and outer is farther away, so container, the nearest one,
    // takes the popup.
    EXPECT_EQ (popup.getParentComponent(), &container);
    EXPECT_TRUE (popup.isVisible());
    EXPECT_NE (popup.getTypedContent(), nullptr);
    // Opening lays out the anchor once; the close below brings the count to 2.
    EXPECT_EQ (anchor.layouts, 1);

    // Closed: it stays where it is and only the anchor lays out again.
    popup.clearContent();
    EXPECT_EQ (popup.getParentComponent(), &container);
    EXPECT_EQ (popup.getContent(), nullptr);
    EXPECT_EQ (anchor.layouts, 2);

    // Open again: already in its container, it stays there.
    popup.setContent (new Content (deleted));
    EXPECT_EQ (popup.getParentComponent(), &container);
    EXPECT_EQ (container.getIndexOfChildComponent (&popup), 1);

    container.removeChildComponent (&popup);
    // Runs the deferred deletion of the content cleared above.
    dispatchPendingMessages();
}

TEST (Popup, WithoutContainerOrAnchorItStaysWhereItIs)
{
    bool deleted = false;
    juce::Component parent;
    Popup<Content> popup (nullptr);
    parent.addChildComponent (popup);

    popup.setContent (new Content (deleted));
    EXPECT_EQ (popup.getParentComponent(), &parent);
    // With neither container nor anchor, the popup stays hidden under parent, while its content is
    // still made visible.
    EXPECT_FALSE (popup.isVisible());
    ASSERT_NE (popup.getContent(), nullptr);
    EXPECT_TRUE (popup.getContent()->isVisible());

    parent.removeChildComponent (&popup);
}

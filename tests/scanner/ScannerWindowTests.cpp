#include "common/ScannerTestKit.h"
#include "common/MessagePump.h"
#include "common/PermissionsObeyed.h"
#include "common/Snapshot.h"
#include "gui/hosted/LinkParametersStyle.h"
#include "gui/scanner/ScannerWindow.h"

// The scanner's window as the musician sees it: a save that fails keeps the
// window open with its reason in view, and the heading stands above the text.
using namespace ScannerTestKit;

namespace
{
/** The label among component's children that shows text, or null. */
juce::Label* labelShowing (juce::Component& component, const juce::String& text)
{
    for (auto* child : component.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == text)
            return label;

    return nullptr;
}

/** Pixels of image within area that are drawn in (nearly) colour. */
int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    constexpr int tolerance = 48;
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            if (std::abs (p.getRed() - colour.getRed()) < tolerance && std::abs (p.getGreen() - colour.getGreen()) < tolerance
                && std::abs (p.getBlue() - colour.getBlue()) < tolerance)
                ++count;
        }

    return count;
}

struct WindowRig
{
    explicit WindowRig (juce::File list)
        : window (settings(), list, [this] { ++done; })
    {
    }

    bool waitForFinish()
    {
        return MessagePump::runUntil ([this] { return window.getScanner().isScanFinished(); }, hangLimitMs);
    }

    int done = 0;
    ScannerWindow window;
};
} // namespace

TEST (ScannerWindow, AFailedSaveKeepsTheWindowOpenWithItsReasonInView)
{
    PluginFolder folder;
    folder.add (getFixtureFile (false));

    const auto listFile = KnownPluginListFile::getDefaultFile();
    const auto listFolder = listFile.getParentDirectory();
    ASSERT_TRUE (listFolder.createDirectory());
    ASSERT_TRUE (listFile.replaceWithText ("the earlier list"));

    WindowRig rig (listFile);
    auto& scanner = rig.window.getScanner();
    ASSERT_TRUE (rig.waitForFinish());
    ASSERT_EQ (scanner.getNumInstruments(), 1);

    ASSERT_TRUE (listFolder.setReadOnly (true));
    {
        ScopedPermissionsObeyed obeyed;
        scanner.getSaveButton().triggerClick();
        MessagePump::runPending();
    }
    listFolder.setReadOnly (false);

    // Still open: nothing told the program to end.
    EXPECT_EQ (rig.done, 0);
    EXPECT_TRUE (rig.window.isOnDesktop() && rig.window.isShowing());

    const auto message = "The folder \"" + listFolder.getFullPathName()
                         + "\" cannot be written to, so the plug-in list was not saved. The earlier list is unchanged.";
    EXPECT_EQ (scanner.getMessage(), message);

    // In view: shown whole inside the window, clear of the button, and drawn in red.
    auto* label = labelShowing (scanner, message);
    ASSERT_NE (label, nullptr);
    EXPECT_TRUE (label->isShowing());
    EXPECT_GE (label->getHeight(), label->getFont().getHeight());
    EXPECT_TRUE (scanner.getLocalBounds().contains (label->getBounds())) << label->getBounds().toString();
    EXPECT_FALSE (label->getBounds().intersects (scanner.getSaveButton().getBounds()));

    const auto image = rig.window.createComponentSnapshot (rig.window.getLocalBounds());
    const auto area = rig.window.getLocalArea (label, label->getLocalBounds());
    EXPECT_GT (countPixelsNear (image, area, LinkParametersStyle::red), 50);
    Snapshot::saveImageTo (juce::File (VELTRO_SCANNER_SNAPSHOT_FOLDER), image, "window-read-only");

    EXPECT_EQ (listFile.loadFileAsString(), "the earlier list");
    EXPECT_EQ (listFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    listFile.deleteFile();
}

TEST (ScannerWindow, TheHeadingIsDrawnLargerThanTheTextUnderIt)
{
    PluginFolder folder;
    folder.add (getFixtureFile (false));

    WindowRig rig (KnownPluginListFile::getDefaultFile());
    auto& scanner = rig.window.getScanner();
    ASSERT_TRUE (rig.waitForFinish());

    auto* heading = labelShowing (scanner, "Instruments found");
    ASSERT_NE (heading, nullptr);

    // Every label is drawn in the font the window's look gives it.
    const auto headingHeight = rig.window.getLookAndFeel().getLabelFont (*heading).getHeight();

    for (auto* child : scanner.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label != heading && label->isVisible())
            EXPECT_GT (headingHeight, rig.window.getLookAndFeel().getLabelFont (*label).getHeight()) << label->getText();

    Snapshot::saveImageTo (juce::File (VELTRO_SCANNER_SNAPSHOT_FOLDER),
                           rig.window.createComponentSnapshot (rig.window.getLocalBounds()), "window-scanned");
}

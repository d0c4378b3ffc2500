#include "common/ScannerTestKit.h"
#include "common/MessagePump.h"
#include "common/PermissionsObeyed.h"
#include "common/Snapshot.h"
#include "gui/hosted/LinkParametersStyle.h"
#include "gui/scanner/ScannerWindow.h"

// The scanner's window as the musician sees it: what went wrong stays in view
// in the open window, and the heading stands above the text.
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
    explicit WindowRig (juce::File list, PluginScan::Settings scanSettings = settings())
        : window (std::move (scanSettings), list, [this] { ++done; })
    {
    }

    bool waitForFinish()
    {
        return MessagePump::runUntil ([this] { return window.getScanner().isScanFinished(); }, hangLimitMs);
    }

    int done = 0;
    ScannerWindow window;
};

/** A way for the window to end up with something to say, and what it says. */
struct TroubleCase
{
    const char* name;
    /** Makes the trouble once the scan has finished; the message the window should show. */
    std::function<juce::String (ScannerComponent&, const juce::File& listFile)> cause;
    bool examinerRuns = true;
    const char* listAfter; ///< what the list file holds afterwards
    const char* snapshot;
};
} // namespace

// Whatever the window has to say (a save that failed, a scan that could not
// run, a newer list that a save would replace) it says in view: shown whole
// inside the window, clear of the button, drawn in red; the window stays open
// and the list on disk stays as it was.
TEST (ScannerWindow, WhatWentWrongIsShownInViewAndTheWindowStaysOpen)
{
    const auto click = [] (ScannerComponent& scanner) {
        scanner.getSaveButton().triggerClick();
        MessagePump::runPending();
    };

    const TroubleCase cases[] = {
        { "a save into a folder that cannot be written to",
          [click] (ScannerComponent& scanner, const juce::File& listFile) {
              const auto listFolder = listFile.getParentDirectory();
              EXPECT_TRUE (listFolder.setReadOnly (true));
              {
                  ScopedPermissionsObeyed obeyed;
                  click (scanner);
              }
              listFolder.setReadOnly (false);
              EXPECT_EQ (listFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
              return "The folder \"" + listFolder.getFullPathName()
                   + "\" cannot be written to, so the plug-in list was not saved. The earlier list is unchanged.";
          },
          true,
          "the earlier list",
          "window-read-only" },
        { "a scan whose examining program cannot run",
          [] (ScannerComponent& scanner, const juce::File&) {
              EXPECT_FALSE (scanner.getSaveButton().isEnabled());
              return scanner.getMessage().startsWith ("The scan cannot run") ? scanner.getMessage() : juce::String ("The scan cannot run...");
          },
          false,
          "the earlier list",
          "window-cannot-run" },
        { "a save after another scan saved a newer list",
          [click] (ScannerComponent& scanner, const juce::File& listFile) {
              // The program run without its window meanwhile.
              EXPECT_TRUE (listFile.replaceWithText ("a newer list"));
              click (scanner);
              EXPECT_EQ (scanner.getSaveButton().getButtonText(), ScannerComponent::scanAgainText);
              return juce::String (ScannerComponent::newerListMessage);
          },
          true,
          "a newer list",
          "window-newer-list" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PluginFolder folder;
        folder.add (getFixtureFile (false));

        const auto listFile = KnownPluginListFile::getDefaultFile();
        ASSERT_TRUE (listFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (listFile.replaceWithText ("the earlier list"));

        // An examining program that ends without a word, as a broken installation would.
        auto scanSettings = settings();

        if (! c.examinerRuns)
            scanSettings.program = juce::File ("/bin/true");

        WindowRig rig (listFile, scanSettings);
        auto& scanner = rig.window.getScanner();
        ASSERT_TRUE (rig.waitForFinish());
        ASSERT_EQ (scanner.getNumInstruments(), c.examinerRuns ? 1 : 0);

        const auto message = c.cause (scanner, listFile);

        // Still open: nothing told the program to end.
        EXPECT_EQ (rig.done, 0);
        EXPECT_TRUE (rig.window.isOnDesktop() && rig.window.isShowing());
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
        Snapshot::saveImageTo (juce::File (VELTRO_SCANNER_SNAPSHOT_FOLDER), image, c.snapshot);

        EXPECT_EQ (listFile.loadFileAsString(), c.listAfter);
        listFile.deleteFile();
    }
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

#include "common/ScannerTestKit.h"
#include "common/XWindowProperties.h"

// The scanner program with its window, while a child examines a plug-in that
// never loads: closing the window (also while the child, once killed, cannot
// be reaped, as one stuck in the kernel), or ending the program as a logout
// does, stops the scan at once, leaves no child behind and writes nothing.
using namespace ScannerTestKit;

TEST (ScannerProgram, EndingItDuringAScanStopsTheScanAndLeavesNoChild)
{
    enum class Ending
    {
        closeWindow,
        closeWindowWithChildUnreapable,
        terminate
    };

    for (const auto ending : { Ending::closeWindow, Ending::closeWindowWithChildUnreapable, Ending::terminate })
    {
        SCOPED_TRACE (ending == Ending::closeWindow                     ? "the window closed"
                      : ending == Ending::closeWindowWithChildUnreapable ? "the window closed, the child unreapable"
                                                                          : "SIGTERM");
        PluginFolder folder;
        folder.add (hangingFixture());
        folder.add (debianPlugin ("Nekobi-vst.so"));
        const auto listFile = KnownPluginListFile::getDefaultFile();
        listFile.deleteFile();

        // A limit far beyond the test's patience: only the ending can stop this scan.
        StartedProgram scanner ({ scannerProgram().getFullPathName(), "STARTSCAN", "--time-limit", "3600" });
        ASSERT_TRUE (scanner.started());

        const auto examiner = examiningChildOf (scanner, "Hanging Fixture.so");
        ASSERT_NE (examiner, 0) << "no child examined the hanging fixture";

        std::unique_ptr<ReapingHold> hold;

        if (ending == Ending::closeWindowWithChildUnreapable)
        {
            const auto children = ProcessTable::childrenOf (scanner.getPid());
            ASSERT_EQ (children.size(), 1u);
            hold = std::make_unique<ReapingHold> (children.front());

            if (hold->wasRefused())
                continue; // this test may not trace the scanner's child

            ASSERT_TRUE (hold->isHeld());
        }

        if (ending != Ending::terminate)
        {
            std::vector<unsigned long> windows;
            ASSERT_TRUE (pollUntil ([&] { return ! (windows = XWindowProperties::shownWindowsOfProcess (scanner.getPid())).empty(); },
                                                  hangLimitMs))
                << "the scanner's window never showed";
            // The close button at the right end of the window's own title bar
            // (JUCE's: inside the 4-pixel border, as wide as 1.2 title bars of 26).
            const auto size = XWindowProperties::windowSize (windows.front());
            XWindowProperties::clickAt (windows.front(), { size.x - 4 - 15, 4 + 13 });
        }
        else
        {
            scanner.sendSignal (SIGTERM);
        }

        EXPECT_TRUE (scanner.waitForExit (hangLimitMs)) << "the scan ran on after the program was ended";
        hold.reset();
        EXPECT_TRUE (pollUntil ([&] { return ! ProcessTable::isRunning (examiner); }, hangLimitMs))
            << "the examining child outlived the program";
        ::kill (examiner, SIGKILL);
        EXPECT_FALSE (listFile.exists());

        // A closed window stops the scan; a signal ends the scanner, whose record then stays.
        if (ending != Ending::terminate)
            EXPECT_TRUE (examinationRecords().isEmpty()) << "a scan that stopped early left a record of the file it was at";

        removeExaminationRecords();
    }
}

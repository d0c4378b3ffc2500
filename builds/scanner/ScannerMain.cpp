#include "foundation/resources/Registry.h"
#include "gui/scanner/ScannerWindow.h"
#include "hosting/KnownPluginListFile.h"

#include <iostream>

// "Veltro Chords - Plugin Scanner": finds the musician's VST2 and VST3
// instruments and writes the known-plug-in list that the plug-ins read.
//
//   (no arguments, or STARTSCAN)  the window: scans at once, then offers the
//                                 instruments with their "supports MPE" ticks
//   --headless                    no window: scans, marks every instrument as
//                                 supporting MPE, writes the list and prints a
//                                 line per instrument, per blacklisted file and
//                                 per file or folder it cannot read;
//                                 status 0 when the list was written; a file
//                                 that the last scan was examining when it
//                                 was ended is left out (BLACKLISTED), with a
//                                 word on standard error, and so is a file
//                                 that the system was too short of memory or
//                                 processes to examine (not listed at all)
//   --time-limit <seconds>        how long one plug-in file may take (both forms)
//
// Headless lines are tab-separated; a backslash, tab, line break or other
// control character inside a name or path is written as an escape ("\\",
// "\t", "\n", "\r", "\xHH"), so that a file name cannot forge a line.
//
// Internally the program also runs as the child that examines one file.
namespace
{
PluginScan::Settings makeSettings (const juce::StringArray& arguments)
{
    PluginScan::Settings s;
    s.program = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    s.examinationRecord = ExaminationRecord::getDefaultFile();

    const auto index = arguments.indexOf ("--time-limit");
    s.timeLimitMs = PluginScan::timeLimitMsFromArgument (index >= 0 ? arguments[index + 1] : juce::String());
    return s;
}

/** One field of a headless line, with the characters that would end or split the line escaped. */
std::string escapeField (const juce::String& text)
{
    std::string escaped;

    for (const char* c = text.toRawUTF8(); *c != 0; ++c)
    {
        const auto byte = (unsigned char) *c;

        switch (byte)
        {
            case '\\': escaped += "\\\\"; break;
            case '\t': escaped += "\\t"; break;
            case '\n': escaped += "\\n"; break;
            case '\r': escaped += "\\r"; break;
            default:
                if (byte < 0x20 || byte == 0x7f)
                    escaped += ("\\x" + juce::String::toHexString ((int) byte).paddedLeft ('0', 2).toUpperCase()).toStdString();
                else
                    escaped += *c;
        }
    }

    return escaped;
}

int runHeadless (const PluginScan::Settings& settings)
{
    const auto outcome = PluginScan (settings).run (PluginScan::findTargets(), nullptr, nullptr);

    // The earlier list stays as it was: a scan that could not work found nothing.
    if (outcome.problem.isNotEmpty())
    {
        std::cerr << outcome.problem << "\n";
        return 1;
    }

    for (auto& d : outcome.instruments)
        std::cout << "INSTRUMENT\t" << escapeField (d.name) << "\t" << escapeField (d.pluginFormatName) << "\t"
                  << escapeField (d.fileOrIdentifier) << "\n";

    for (auto& file : outcome.blacklisted)
        std::cout << "BLACKLISTED\t" << escapeField (file) << "\n";

    // A word beside the lines, which scripts read unchanged.
    for (auto& file : outcome.endedLastScan)
        std::cerr << "The last scan ended while it examined " << escapeField (file)
                  << "; the file is left out (BLACKLISTED). Scan again to examine it once more.\n";

    for (auto& file : outcome.leftOutForNow)
        std::cerr << "The system was short of memory or processes and could not examine " << escapeField (file)
                  << "; the file is left out this time. Scan again to examine it.\n";

    for (auto& file : outcome.unreadable)
        std::cout << "UNREADABLE\t" << escapeField (file) << "\n";

    const auto listFile = KnownPluginListFile::getDefaultFile();
    const auto written = KnownPluginListFile::write (listFile, *KnownPluginListFile::createXml (outcome.instruments, outcome.blacklisted));

    if (written.failed())
    {
        std::cerr << written.getErrorMessage() << "\n";
        return 1;
    }

    std::cout << "Written: " << escapeField (listFile.getFullPathName()) << "\n";
    return 0;
}
} // namespace

class ScannerApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return ScannerWindow::title; }
    const juce::String getApplicationVersion() override { return VELTRO_VERSION_STRING; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        const auto arguments = getCommandLineParameterArray();

        // The child that examines one file draws nothing: no fonts, no look.
        if (arguments[0] == PluginExaminer::examineOption)
            return finish (PluginExaminer::runChild (arguments));

        // The embedded fonts of the window's look.
        Zel::Resources::getRegistry();

        if (arguments.contains ("--headless"))
            return finish (runHeadless (makeSettings (arguments)));

        window = std::make_unique<ScannerWindow> (makeSettings (arguments), KnownPluginListFile::getDefaultFile(),
                                                  [this] { quit(); });
    }

    void shutdown() override { window.reset(); }
    void systemRequestedQuit() override { quit(); }
    void anotherInstanceStarted (const juce::String&) override {}

private:
    void finish (int status)
    {
        setApplicationReturnValue (status);
        quit();
    }

    std::unique_ptr<ScannerWindow> window;
};

START_JUCE_APPLICATION (ScannerApplication)

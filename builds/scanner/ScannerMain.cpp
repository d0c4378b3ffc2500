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
//                                 status 0 when the list was written
//   --time-limit <seconds>        how long one plug-in file may take (both forms)
//
// Internally the program also runs as the child that examines one file.
namespace
{
// Long enough for a large instrument's first load; a hung one costs this much.
constexpr int defaultTimeLimitSeconds = 20;

PluginScan::Settings makeSettings (const juce::StringArray& arguments)
{
    PluginScan::Settings s;
    s.program = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

    const auto index = arguments.indexOf ("--time-limit");
    const auto seconds = index >= 0 ? arguments[index + 1].getIntValue() : 0;
    s.timeLimitMs = 1000 * (seconds > 0 ? seconds : defaultTimeLimitSeconds);
    return s;
}

int runHeadless (const PluginScan::Settings& settings)
{
    const auto outcome = PluginScan (settings).run (PluginScan::findTargets(), nullptr, nullptr);

    for (auto& d : outcome.instruments)
        std::cout << "INSTRUMENT\t" << d.name << "\t" << d.pluginFormatName << "\t" << d.fileOrIdentifier << "\n";

    for (auto& file : outcome.blacklisted)
        std::cout << "BLACKLISTED\t" << file << "\n";

    for (auto& file : outcome.unreadable)
        std::cout << "UNREADABLE\t" << file << "\n";

    const auto listFile = KnownPluginListFile::getDefaultFile();
    const auto written = KnownPluginListFile::write (listFile, *KnownPluginListFile::createXml (outcome.instruments, outcome.blacklisted));

    if (written.failed())
    {
        std::cerr << written.getErrorMessage() << "\n";
        return 1;
    }

    std::cout << "Written: " << listFile.getFullPathName() << "\n";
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
        // The embedded fonts of the window's look.
        Zel::Resources::getRegistry();

        const auto arguments = getCommandLineParameterArray();

        if (arguments[0] == PluginExaminer::examineOption)
            return finish (PluginExaminer::runChild (arguments));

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

#pragma once

#include "common/FixtureInstrument.h"
#include "common/HangLimit.h"
#include "common/PluginFolder.h"
#include "common/StartedProgram.h"
#include "hosting/KnownPluginListFile.h"
#include "hosting/scanning/PluginScan.h"

#include <gtest/gtest.h>

// The scanner's tests scan folders of their own (PluginFolder).
namespace ScannerTestKit
{
inline juce::File scannerProgram() { return juce::File (VELTRO_SCANNER_FILE); }
inline juce::File crashingFixture() { return juce::File (VELTRO_CRASHING_FIXTURE_FILE); }
inline juce::File hangingFixture() { return juce::File (VELTRO_HANGING_FIXTURE_FILE); }
/** Leaves a process behind, which writes its id into the file named by VELTRO_FIXTURE_PID_FILE. */
inline juce::File forkingFixture() { return juce::File (VELTRO_FORKING_FIXTURE_FILE); }
/** Sends SIGTERM to its process group. */
inline juce::File groupKillingFixture() { return juce::File (VELTRO_GROUP_KILLING_FIXTURE_FILE); }
/** The fixture instrument after 3 s, or after the file VELTRO_FIXTURE_HOLD_FILE is gone. */
inline juce::File slowFixture() { return juce::File (VELTRO_SLOW_FIXTURE_FILE); }
/** Writes VELTRO_FIXTURE_REPORT ("{file}": its own path) into its examiner's
    report, then ends (VELTRO_FIXTURE_THEN_EXIT set) or is the fixture instrument.
*/
inline juce::File forgingFixture() { return juce::File (VELTRO_FORGING_FIXTURE_FILE); }
/** Moves its own file's time a second on each time it is loaded, then is the fixture instrument. */
inline juce::File selfTouchingFixture() { return juce::File (VELTRO_SELF_TOUCHING_FIXTURE_FILE); }
/** A VST2 shell holding two instruments of its own ("Shell Fixture One" and "Two"). */
inline juce::File shellFixture() { return juce::File (VELTRO_SHELL_FIXTURE_FILE); }

/** An instrument by the product's maker that is none of its plug-ins (the VST3 as its bundle folder). */
inline juce::File makerFixture (bool vst3)
{
    const juce::File vst3File (VELTRO_MAKER_FIXTURE_VST3_FILE);
    return vst3 ? vst3File.getParentDirectory().getParentDirectory().getParentDirectory()
                : juce::File (VELTRO_MAKER_FIXTURE_VST2_FILE);
}

/** Debian's instruments and one effect (dpf-plugins-vst, amsynth). */
inline juce::File debianPlugin (const char* fileName) { return juce::File ("/usr/lib/vst").getChildFile (fileName); }

/** The product's own three plug-in files (the VST3 as its bundle folder). */
inline juce::Array<juce::File> ownPlugins()
{
    const juce::File vst3 (VELTRO_VST3_FILE);
    return { juce::File (VELTRO_VST2_FILE), juce::File (VELTRO_MFX_FILE),
             vst3.getParentDirectory().getParentDirectory().getParentDirectory() };
}

/** The scan's settings with the program's own time limit: tests that load
    real instruments never shorten it, since a busy machine may take long to
    load them. Only fixtures that hang or load slowly on purpose are scanned,
    on their own, with a short "--time-limit".
*/
inline PluginScan::Settings settings()
{
    PluginScan::Settings s;
    s.program = scannerProgram();
    return s;
}

/** What the list should say of an instrument file: JUCE's description of it,
    supporting MPE, its info time that of the file.
*/
inline MPEPluginDescription expectedInstrument (const juce::String& file, bool vst3)
{
    auto d = describePlugin (juce::File (file), vst3);
    d.lastInfoUpdateTime = d.lastFileModTime;
    return d;
}

/** The "KNOWNPLUGINS" element of a list file, or null. */
inline std::unique_ptr<juce::XmlElement> readKnownPlugins (const juce::File& listFile)
{
    auto document = juce::parseXML (listFile);

    if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
        return nullptr;

    for (auto* value : document->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "pluginList" && value->getFirstChildElement() != nullptr)
            return std::make_unique<juce::XmlElement> (*value->getFirstChildElement());

    return nullptr;
}

/** Every "PLUGIN" element of the list, as text, in file order. */
inline juce::StringArray pluginElements (const juce::XmlElement& known)
{
    juce::StringArray texts;

    for (auto* p : known.getChildWithTagNameIterator ("PLUGIN"))
        texts.add (p->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));

    return texts;
}

/** Every "BLACKLISTED" id of the list, in file order. */
inline juce::StringArray blacklisted (const juce::XmlElement& known)
{
    juce::StringArray ids;

    for (auto* b : known.getChildWithTagNameIterator ("BLACKLISTED"))
        ids.add (b->getStringAttribute ("id"));

    return ids;
}

inline juce::String asText (const MPEPluginDescription& d)
{
    return pluginDescriptionToXml (d)->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

/** Runs the scanner program with arguments; its output and exit status. */
struct Run
{
    juce::String output;
    int status = -1;
};

/** Runs the scanner program with arguments (after a wrapper command, and with
    variables set for it only) in a process group of its own; waits for it to end: it must, since hung
    plug-ins are killed at the time limit.
*/
inline Run runScanner (juce::StringArray arguments, const juce::StringArray& wrapper = {},
                       const juce::StringPairArray& environment = {})
{
    juce::StringArray command (wrapper);
    command.add (scannerProgram().getFullPathName());
    command.addArray (arguments);

    Run run;
    StartedProgram program (command, environment);

    if (! program.started())
        return run;

    EXPECT_TRUE (program.waitForExit (hangLimitMs)) << "the scanner hung";
    run.output = program.getOutput();
    run.status = program.getExitStatus();
    return run;
}

/** The child of scanner that examines the file named fileName, once there is
    one; 0 when none came within the hang limit.
*/
inline int examiningChildOf (const StartedProgram& scanner, const juce::String& fileName)
{
    int examiner = 0;

    pollUntil ([&] {
        for (auto child : ProcessTable::childrenOf (scanner.getPid()))
            if (ProcessTable::commandLineOf (child).contains (fileName))
                examiner = child;

        return examiner != 0;
    });

    return examiner;
}

/** The printed lines of a run that lie in folder, in order (a machine may have
    instruments of its own in the system folders).
*/
inline juce::StringArray linesInFolder (const Run& run, const juce::File& folder)
{
    juce::StringArray kept;

    for (auto& line : juce::StringArray::fromLines (run.output))
        if (line.contains (folder.getFullPathName() + "/"))
            kept.add (line);

    return kept;
}
} // namespace ScannerTestKit

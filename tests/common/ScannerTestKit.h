#pragma once

#include "common/FixtureInstrument.h"
#include "common/HangLimit.h"
#include "common/PluginFolder.h"
#include "hosting/KnownPluginListFile.h"
#include "hosting/scanning/PluginScan.h"

#include <gtest/gtest.h>

// The scanner's tests scan folders of their own (PluginFolder).
namespace ScannerTestKit
{
inline juce::File scannerProgram() { return juce::File (VELTRO_SCANNER_FILE); }
inline juce::File crashingFixture() { return juce::File (VELTRO_CRASHING_FIXTURE_FILE); }
inline juce::File hangingFixture() { return juce::File (VELTRO_HANGING_FIXTURE_FILE); }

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

/** A short time limit for one file: the hanging fixture costs this much. */
constexpr int timeLimitSeconds = 2;

inline PluginScan::Settings settings()
{
    PluginScan::Settings s;
    s.program = scannerProgram();
    s.timeLimitMs = timeLimitSeconds * 1000;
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

/** Waits for the scanner to end: it must, since hung plug-ins are killed at the time limit. */
inline Run runScanner (juce::StringArray arguments, const juce::StringArray& wrapper = {})
{
    juce::StringArray command (wrapper);
    command.add (scannerProgram().getFullPathName());
    command.addArray (arguments);

    Run run;
    juce::ChildProcess process;

    if (! process.start (command))
        return run;

    run.output = process.readAllProcessOutput();
    EXPECT_TRUE (process.waitForProcessToFinish (hangLimitMs)) << "the scanner hung";
    run.status = (int) process.getExitCode();
    return run;
}
} // namespace ScannerTestKit

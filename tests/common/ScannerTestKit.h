#pragma once

#include "common/FixtureInstrument.h"
#include "common/HangLimit.h"
#include "common/PluginFolder.h"
#include "common/StartedProgram.h"
#include "hosting/KnownPluginListFile.h"
#include "hosting/scanning/PluginScan.h"

#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/wait.h>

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

/** One of the fixtures that try to reach past their examination, by its file
    name without ".so" ("Session Leaving Fixture", ...; see MisbehavingPlugin.cpp).
*/
inline juce::File escapingFixture (const char* name)
{
    return juce::File (VELTRO_ESCAPING_FIXTURE_FOLDER).getChildFile (juce::String (name) + ".so");
}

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

/** The processes running under pid: its children, theirs, and so on. */
inline std::vector<int> descendantsOf (int pid)
{
    std::vector<int> found;

    for (auto child : ProcessTable::childrenOf (pid))
    {
        found.push_back (child);

        for (auto below : descendantsOf (child))
            found.push_back (below);
    }

    return found;
}

/** The process under scanner that examines the file named fileName, once
    there is one; 0 when none came within the hang limit.
*/
inline int examiningChildOf (const StartedProgram& scanner, const juce::String& fileName)
{
    int examiner = 0;

    pollUntil ([&] {
        for (auto process : descendantsOf (scanner.getPid()))
            if (ProcessTable::commandLineOf (process).contains (fileName))
                examiner = process;

        return examiner != 0;
    });

    return examiner;
}

/** The running processes of the system whose command line names something in
    folder: the processes that examine its files, and every process they made
    without starting another program.
*/
inline std::vector<int> processesNaming (const juce::File& folder)
{
    std::vector<int> found;

    for (auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false, "*"))
    {
        const auto pid = entry.getFileName().getIntValue();

        if (pid > 0 && pid != (int) getpid() && ProcessTable::isRunning (pid)
            && ProcessTable::commandLineOf (pid).contains (folder.getFullPathName() + "/"))
            found.push_back (pid);
    }

    return found;
}

/** True once no process names something in folder (within the hang limit).
    Whatever still does is killed, so that one failure does not spill into
    other tests.
*/
inline bool noProcessLeftNaming (const juce::File& folder)
{
    if (pollUntil ([&] { return processesNaming (folder).empty(); }))
        return true;

    for (auto pid : processesNaming (folder))
        ::kill (pid, SIGKILL);

    return false;
}

/** True where this system lets a process without privileges make user and
    PID namespaces, which the scanner then runs its children in.
*/
inline bool childNamespacesAllowed()
{
    StartedProgram probe ({ "unshare", "--user", "--pid", "--fork", "true" });
    return probe.started() && probe.waitForExit (hangLimitMs) && probe.getExitStatus() == 0;
}

/** A wrapper that runs the scanner where no new user namespace may be made
    (in a user namespace of its own whose limit of them is 0), so that it
    runs its children without namespaces.
*/
inline juce::StringArray withoutNamespaces()
{
    return { "unshare", "--user", "--map-root-user", "sh", "-c",
             "echo 0 > /proc/sys/user/max_user_namespaces && exec \"$0\" \"$@\"" };
}

/** The exit status of withNamespaceFailure's wrapper where the system cannot fail the calls. */
constexpr int namespaceFailureUnavailable = 125;

/** A wrapper that runs the scanner where its calls that make a user namespace
    fail with error (an errno value): the first `times` of them, or every one
    when times is negative; every other call goes through (see
    NamespaceFailure.cpp).
*/
inline juce::StringArray withNamespaceFailure (int error, int times)
{
    return { VELTRO_NAMESPACE_FAILURE_PROGRAM, juce::String (error), times < 0 ? juce::String ("always") : juce::String (times) };
}

/** Keeps the parent of a process from reaping it once it has ended, as a
    process stuck in the kernel (a hung mount) would: traces it and never
    collects it until released. Same thread throughout (tracing is per thread).
*/
class ReapingHold
{
public:
    explicit ReapingHold (int pid)
        : held (ptrace (PTRACE_SEIZE, pid, nullptr, nullptr) == 0 ? pid : 0)
        , refusal (held == 0 ? errno : 0)
    {
    }

    ~ReapingHold() { release(); }

    bool isHeld() const noexcept { return held != 0; }

    /** True when the hold failed because this process may not trace others
        (a system's security settings), not because the process was gone.
    */
    bool wasRefused() const noexcept { return refusal == EPERM; }

    /** Ends it if it still runs, and collects it, so that its parent may. */
    void release()
    {
        if (held == 0)
            return;

        ::kill (held, SIGKILL);

        while (waitpid (held, nullptr, __WALL) < 0 && errno == EINTR)
        {
        }

        held = 0;
    }

private:
    int held;
    int refusal;

    JUCE_DECLARE_NON_COPYABLE (ReapingHold)
};

/** The list lines of a run (INSTRUMENT, BLACKLISTED, UNREADABLE) that lie in
    folder, in order (a machine may have instruments of its own in the system
    folders).
*/
inline juce::StringArray linesInFolder (const Run& run, const juce::File& folder)
{
    juce::StringArray kept;

    for (auto& line : juce::StringArray::fromLines (run.output))
        if (line.contains (folder.getFullPathName() + "/")
            && (line.startsWith ("INSTRUMENT\t") || line.startsWith ("BLACKLISTED\t") || line.startsWith ("UNREADABLE\t")))
            kept.add (line);

    return kept;
}

/** The folder's path in place of "{folder}". */
inline juce::String withFolder (const char* text, const PluginFolder& folder)
{
    return juce::String (text).replace ("{folder}", folder.getFile().getFullPathName());
}

/** A field of a headless line as it was before it was escaped. */
inline juce::String unescapeField (const juce::String& field)
{
    juce::String text;

    for (int i = 0; i < field.length(); ++i)
    {
        const auto c = field[i];

        if (c != '\\' || i + 1 >= field.length())
        {
            text += juce::String::charToString (c);
            continue;
        }

        const auto next = field[++i];

        if (next == 'x')
        {
            text += juce::String::charToString ((juce::juce_wchar) field.substring (i + 1, i + 3).getHexValue32());
            i += 2;
        }
        else
        {
            text += next == 't' ? "\t" : next == 'n' ? "\n" : next == 'r' ? "\r" : juce::String::charToString (next);
        }
    }

    return text;
}

/** The printed lines, the list's files and its blacklist, within the folder, agree with the expected lines. */
inline void expectLinesAndList (const Run& run, const PluginFolder& folder, const juce::StringArray& expected)
{
    EXPECT_EQ (run.status, 0) << run.output;
    EXPECT_EQ (linesInFolder (run, folder.getFile()), expected) << run.output;

    const auto known = readKnownPlugins (KnownPluginListFile::getDefaultFile());
    ASSERT_NE (known, nullptr) << run.output;
    juce::StringArray listed;

    for (auto* p : known->getChildWithTagNameIterator ("PLUGIN"))
        listed.add ("INSTRUMENT " + p->getStringAttribute ("file"));

    for (auto& b : blacklisted (*known))
        listed.add ("BLACKLISTED " + b);

    juce::StringArray expectedListed;

    for (auto& line : expected)
    {
        const auto fields = juce::StringArray::fromTokens (line, "\t", {});

        // What was not examined is said, not listed.
        if (fields[0] != "UNREADABLE")
            expectedListed.add (fields[0] + " " + unescapeField (fields[fields.size() - 1]));
    }

    juce::StringArray listedInFolder;

    for (auto& l : listed)
        if (l.contains (folder.getFile().getFullPathName() + "/"))
            listedInFolder.add (l);

    EXPECT_EQ (listedInFolder, expectedListed);
}

} // namespace ScannerTestKit

#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

namespace Zel::Platform
{
class HeldFile;
}

/** The plug-in file a scan is examining, recorded in a small file of that
    scan's own beside the list ("Plugin Scanner.examining", or
    "Plugin Scanner 2.examining" and on while other scans keep theirs), which
    the scan holds for as long as it runs. A scanner that is ended during an
    examination (killed, or ended by the plug-in it examines) leaves its record
    behind, held by nobody, naming the file that ended it; a record that a
    running scan holds is never taken for one, so scanners may run at once,
    each with its own record. The record is made new, never through a link,
    and written through its own handle. Any thread; one scan per object.
*/
class ExaminationRecord
{
public:
    struct Entry
    {
        juce::String formatName; ///< "VST" or "VST3"
        juce::String file;

        bool operator== (const Entry& other) const { return formatName == other.formatName && file == other.file; }
    };

    /** firstFile: the first record's name and place, beside which the others
        lie; juce::File() for none (nothing is recorded or read).
    */
    explicit ExaminationRecord (juce::File firstFile);

    /** Removes this scan's own record, so that a scan that stops early blames
        no file; lets go of the records left behind that it took, which stay
        for the next scan.
    */
    ~ExaminationRecord();

    /** "Plugin Scanner.examining" beside the list file. */
    static juce::File getDefaultFile();

    /** What scanners that were ended during an examination left behind: the
        entries of the records beside this one that nobody holds. A record that
        is not one (not a small regular file of this form, or naming no plug-in
        format or no absolute path) names nothing. The records are held from
        now on, so that no other scan takes them too: finish() removes them,
        and a scan that stops early leaves them to the next. Call once, before
        begin.
    */
    std::vector<Entry> takeLeftOvers();

    /** Records the file before its examination. False when the record cannot
        be made or written; the scan goes on without it.
    */
    bool begin (const Entry& examined);

    /** The examination has ended, however it ended: the record names no file. */
    void end();

    /** The scan has run to its end: removes its own record and the left-overs
        it took, which have done their work.
    */
    void finish();

    /** The names records may have, the first one's first: one per scan running at once. */
    juce::StringArray getRecordNames() const;

    /** Far above any record: one path and a format name. */
    static constexpr juce::int64 maxFileSize = 64 * 1024;
    /** Scans that may keep a record at once; more scan without one. */
    static constexpr int maxRecords = 64;

private:
    bool write (const juce::String& text);

    juce::File firstFile;
    std::unique_ptr<Zel::Platform::HeldFile> own;
    std::vector<std::unique_ptr<Zel::Platform::HeldFile>> leftOvers;

    JUCE_DECLARE_NON_COPYABLE (ExaminationRecord)
};

#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The plug-in file under examination, recorded in a small file beside the
    list while its examination runs and removed after it. A scanner that is
    ended during an examination (killed, or ended by the plug-in it examines)
    leaves the record behind, so that the next scan knows which file ended it.
    Any thread; one scan at a time per record file.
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

    /** recordFile: where the record is kept; juce::File() for none. */
    explicit ExaminationRecord (juce::File recordFile);

    /** "Plugin Scanner.examining" beside the list file. */
    static juce::File getDefaultFile();

    /** What a scanner ended during an examination left behind, if anything.
        A record that is not one (not a small regular file of this form, or
        naming no plug-in format or no absolute path) counts as none.
    */
    std::optional<Entry> readLeftOver() const;

    /** Records the file before its examination. False when the record cannot
        be written; the scan goes on without it.
    */
    bool begin (const Entry& examined);

    /** Removes the record once the examination has ended, however it ended. */
    void end();

    /** Far above any record: one path and a format name. */
    static constexpr juce::int64 maxFileSize = 64 * 1024;

private:
    juce::File recordFile;
};

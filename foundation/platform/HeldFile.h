#pragma once

#include "Platform.h"

namespace Zel::Platform
{

/** A small file that a process keeps for itself while it works, held so that
    another process can tell one that a process left behind when it ended
    (nobody holds it) from one still in use. It is only ever made as a new
    file, never through a link nor over another file, and written through its
    own handle, never by name. It is held from its making (or taking) until it
    is removed or the object goes; a process that ends, however it ends, lets
    go of it and the file stays. Linux: an flock on the file; Windows: a handle
    that shares nothing. Held files conflict within one process too: a second
    take of a file held here fails. One thread at a time.
*/
class HeldFile
{
public:
    /** Makes the first name of names in folder that is free (no entry of that
        name, a link included) and holds it, empty. Null when none could be
        made: every name taken, or the folder missing or closed.
    */
    static std::unique_ptr<HeldFile> create (const juce::File& folder, const juce::StringArray& names);

    /** Holds an existing regular file that nobody holds. Null for a file held
        elsewhere (or here), a missing one, a link (never followed) and
        anything that is not a regular file (a named pipe, a device, a folder).
    */
    static std::unique_ptr<HeldFile> take (const juce::File& file);

    /** Lets go of the file; it stays where it is. */
    ~HeldFile();

    const juce::File& getFile() const noexcept { return file; }

    /** Replaces the whole content, on the disk before it returns (so that it
        outlives the machine stopping). Written over the old content and then
        cut to length, so that a process ended half-way leaves the new content
        followed by the rest of the old, never an empty file. False when it
        could not be written.
    */
    bool replaceContent (const void* data, size_t size);

    /** The whole content, as readRegularFile gives it: no more than maxBytes. */
    RegularFileRead readContent (juce::int64 maxBytes, juce::MemoryBlock& data);

    /** Removes the file (Linux: its name, while the name still leads to it)
        and lets go of it.
    */
    void remove();

private:
    struct Native;
    HeldFile (juce::File, std::unique_ptr<Native>);

    juce::File file;
    std::unique_ptr<Native> native;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeldFile)
};

} // namespace Zel::Platform

#pragma once

#include "common/UniqueFolder.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

// The scanner scans the folders that VST_PATH and VST3_PATH name (on Linux
// JUCE's VST2 search then looks nowhere else), and the test programs'
// temporary HOME holds no ~/.vst or ~/.vst3: a test decides what is found.

/** A folder of links to plug-in files, named by VST_PATH and VST3_PATH while it lives. */
class PluginFolder
{
public:
    PluginFolder()
        : folder (makeUniqueTemporaryFolder ("veltro-scan"))
    {
        ::setenv ("VST_PATH", folder.getFullPathName().toRawUTF8(), 1);
        ::setenv ("VST3_PATH", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~PluginFolder()
    {
        ::unsetenv ("VST_PATH");
        ::unsetenv ("VST3_PATH");
        folder.deleteRecursively();
    }

    /** A link to target in the folder, under target's own name; the link's path. */
    juce::String add (const juce::File& target)
    {
        return add (target, target.getFileName());
    }

    /** A link to target in the folder under another name; the link's path. */
    juce::String add (const juce::File& target, const juce::String& name)
    {
        const auto link = folder.getChildFile (name);
        EXPECT_TRUE (target.exists()) << target.getFullPathName();
        EXPECT_EQ (symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
        return link.getFullPathName();
    }

    juce::File getFile() const { return folder; }

private:
    juce::File folder;
};


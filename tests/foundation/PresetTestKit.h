/*
 * Gives preset tests a small concrete preset kind and a fixture that redirects both preset roots
 * into a throwaway temporary folder. CountPreset reads and writes one Count value and looks for
 * its files under the Chord sub-folders of whichever roots are current, so building it inside a
 * TempRoots test points it at the temporary tree. writePresetFile and infoNameIn write and read
 * preset XML directly rather than through the preset classes, so tests can set up and inspect
 * files apart from the code under test.
 */
#pragma once

#include "foundation/presets/Base.h"
#include "foundation/presets/Menu.h"
#include "foundation/presets/PresetRoots.h"
#include "foundation/serializing/Reflector.h"
#include <gtest/gtest.h>

namespace PresetTestKit
{

/** A preset kind for tests: one int of content, chord-preset folders and tag. */
struct CountPreset : public Zel::Presets::Base
{
    CountPreset()
    {
        // Folders are resolved once, here, so a CountPreset must be built after the test roots are
        // set to see the temporary folders.
        state.setLocation (getFolders(), getFileExtension());
    }

    juce::String getFileExtension() const override { return "VCCPreset"; }

    Zel::Presets::FolderList getFolders() const override
    {
        using namespace Zel::Presets;
        // Factory is listed before User, and both paths come from the root getters, so they follow
        // setPresetRootsForTesting.
        return { { "Factory", getPresetChildFolder (getFactoryPresetRoot(), { "Presets", "Chord", "Factory" }).getFullPathName() },
                 { "User", getPresetChildFolder (getUserPresetRoot(), { "Presets", "Chord", "User" }).getFullPathName() } };
    }

    void reflectContent (Zel::Reflector& r, bool) override
    {
        if (auto child = r.getChild ("Count"))
            Zel::reflectValue (*child, count);

        // Counted whether or not a Count child exists, so tests can tell content reflection ran
        // even for files without content.
        ++contentCalls;
    }

    int count = 0;
    int contentCalls = 0;
};

/** The texts of a preset menu's items at one level. */
inline juce::StringArray menuTexts (const std::vector<Zel::Presets::Menu::Item>& items)
{
    juce::StringArray texts;

    for (auto& item : items)
        texts.add (item.text);

    return texts;
}

/** Both preset roots in a fresh temporary folder for the life of the fixture. */
struct TempRoots : public ::testing::Test
{
    TempRoots()
    {
        // createTempFile only picks an unused path; the next line turns that path into a
        // directory.
        base = juce::File::createTempFile ("presets");
        base.createDirectory();
        userRoot = base.getChildFile ("user");
        factoryRoot = base.getChildFile ("factory");
        // The user and factory folders are not created here; writePresetFile makes parent folders
        // as it writes.
        Zel::Presets::setPresetRootsForTesting (userRoot, factoryRoot);
    }

    ~TempRoots() override
    {
        // The redirection is cleared before the folder it pointed at is deleted.
        Zel::Presets::setPresetRootsForTesting ({}, {});
        base.deleteRecursively();
    }

    juce::File userChordFolder() const { return userRoot.getChildFile ("Presets/Chord/User"); }
    juce::File factoryChordFolder() const { return factoryRoot.getChildFile ("Presets/Chord/Factory"); }

    /** A preset file written by hand: root, Info attributes, content. */
    static juce::File writePresetFile (const juce::File& file, const juce::String& name, const juce::String& version = "1.4.0",
                                       bool factory = false, const juce::String& product = "Veltro Chords",
                                       const juce::String& company = "Tessaro", const juce::String& rootTag = "Tree")
    {
        juce::XmlElement root (rootTag);
        auto* info = root.createNewChildElement ("Info");
        info->setAttribute ("name", name);
        info->setAttribute ("author", "User");
        info->setAttribute ("product", product);
        info->setAttribute ("version", version);
        info->setAttribute ("company", company);
        info->setAttribute ("factory", factory ? "1" : "0");
        // Every hand-written preset carries Count 7, whatever its Info says.
        root.createNewChildElement ("Count")->setAttribute ("value", 7);
        file.getParentDirectory().createDirectory();
        // A failed write fails the calling test but the file is still returned.
        EXPECT_TRUE (root.writeTo (file));
        return file;
    }

    static juce::String infoNameIn (const juce::File& file)
    {
        if (auto xml = juce::parseXML (file))
            if (auto* info = xml->getChildByName ("Info"))
                return info->getStringAttribute ("name");

        // Returned when the file does not parse or has no Info element, so a missing file shows up
        // as a mismatch rather than an empty name.
        return "<unreadable>";
    }

    juce::File base, userRoot, factoryRoot;
};

} // namespace PresetTestKit

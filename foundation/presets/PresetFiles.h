#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace Zel::Presets
{

class Base;

/** Writes the preset in its file form (root of the given type, "Info", then
    the kind's content) as indented XML. Missing parent folders are created.
    False when the file could not be written.
*/
bool writeFile (Base& preset, const juce::File& file, const juce::String& rootType);

/** Reads a preset file into the preset. True only when the file was parsed
    and the preset took its content (a version below the kind's minimum is
    refused); otherwise the preset is unchanged.
*/
bool readFile (Base& preset, const juce::File& file);

/** Parses a preset file into a tree, refusing files too large to be a preset;
    an invalid tree for anything unreadable.
*/
juce::ValueTree readPresetTree (const juce::File& file);

/** The same as XML, for readers that only want the "Info" element. */
std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file);

/** Writes the file's base name into the "name" attribute of its "Info"
    element. Anything that is not a "Tree" preset file is left untouched.
*/
bool setInfoNameFromFileName (const juce::File& file);

/** A name that came from file contents (a preset name, an imported name, a
    hosted plug-in's name) made fit to be one file or folder name: path
    separators, "..", leading dots and control characters are removed; every
    other character stays, so that existing folders keep their names. May be
    empty.
*/
juce::String makeSafeFileName (const juce::String& name);

/** The child of folder with this name, when it is a safe single name whose
    parent really is folder; an empty File otherwise.
*/
juce::File getSafeChild (const juce::File& folder, const juce::String& name);

/** Moves a file to a path that must not exist yet. Never replaces an existing
    file (a plain move would delete it first).
*/
bool moveFileWithoutReplacing (const juce::File& source, const juce::File& target);

/** Makes folder a directory: nothing happens when it is one; a file standing
    under its name is first moved to a free sibling name ("name(2)"); missing
    parents are created. True when folder is a directory afterwards.
*/
bool ensurePresetFolder (const juce::File& folder);

/** Gives the owner write access back to root and everything below it. No
    symbolic link is changed or entered (root included), so nothing outside
    root is touched; the walk stops at maxDepth levels. Message thread.
*/
void restoreWriteAccessBelow (const juce::File& root, int maxDepth = 32);

} // namespace Zel::Presets

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VC
{

/** What the preset strips ask of the world outside the plug-in: file dialogs,
    alerts, the clipboard, the file browser and program starts. Every strip
    holds its own set, filled with the real ones; tests replace them.

    Message thread. Nothing here runs a modal loop: answers arrive later through
    the callbacks, and may never arrive when the strip goes away first.
*/
struct PresetMenuServices
{
    /** A file dialog: save (with an overwrite warning) or open, for one file. */
    struct FileRequest
    {
        juce::String title;
        juce::File startFolder;
        juce::String pattern; ///< "*.VCCPreset"
        bool save = false;
    };

    /** Shows the dialog and calls done with the chosen file, or never when cancelled. */
    std::function<void (const FileRequest&, std::function<void (const juce::File&)> done)> chooseFile;

    /** A warning alert with one button. */
    std::function<void (const juce::String& title, const juce::String& message)> showWarning;

    /** An information question with two buttons; answer (true for the first)
        comes later, or never. It takes its turn after the editor's other
        alerts; stillWanted, when given, is asked before it shows, and false
        drops it unanswered (what it asks was settled meanwhile).
    */
    std::function<void (const juce::String& title, const juce::String& message,
                        const juce::String& okText, const juce::String& cancelText,
                        std::function<void (bool ok)> answer, std::function<bool()> stillWanted)>
        askOkCancel;

    std::function<void (const juce::String& text)> copyToClipboard;
    std::function<juce::String()> readClipboard;

    /** Opens a folder in the system's file browser. */
    std::function<bool (const juce::File& folder)> openFolder;

    /** Starts a program with arguments (never through a shell). */
    std::function<bool (const juce::File& program, const juce::StringArray& arguments)> startProgram;
};

} // namespace VC

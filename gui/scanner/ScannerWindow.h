#pragma once

#include "ScannerComponent.h"

#include "gui/toolkit/DocumentWindowLnF.h"

/** The program's window "Veltro Chords - Plugin Scanner" around the scanner's
    content. Closing it ends the program without saving; saving ends it too.
    Message thread only.
*/
class ScannerWindow : public juce::DocumentWindow
{
public:
    /** onDone: called when the window is closed or the list was saved. */
    ScannerWindow (PluginScan::Settings settings, juce::File listFile, std::function<void()> onDone);
    ~ScannerWindow() override;

    static constexpr const char* title = "Veltro Chords - Plugin Scanner";

    ScannerComponent& getScanner() noexcept { return *content; }

    void closeButtonPressed() override;

private:
    /** The separate windows' look, except that labels keep the fonts they
        were given: the heading stands above the text, not at one fixed height.
    */
    class LookAndFeel : public DocumentWindowLnF
    {
    public:
        juce::Font getLabelFont (juce::Label& label) override { return label.getFont(); }
    };

    LookAndFeel lookAndFeel;
    std::function<void()> onDone;
    ScannerComponent* content = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScannerWindow)
};

#include "ScannerWindow.h"
#include "gui/hosted/LinkParametersStyle.h"

ScannerWindow::ScannerWindow (PluginScan::Settings settings, juce::File listFile, std::function<void()> done)
    : juce::DocumentWindow (title, LinkParametersStyle::background, juce::DocumentWindow::closeButton, false)
    , onDone (std::move (done))
{
    setLookAndFeel (&lookAndFeel);
    setUsingNativeTitleBar (false);

    auto scanner = std::make_unique<ScannerComponent> (std::move (settings), std::move (listFile),
                                                       [this] { closeButtonPressed(); });
    content = scanner.get();
    setContentOwned (scanner.release(), true);
    setResizable (true, false);
    setResizeLimits (ScannerComponent::defaultWidth / 2, ScannerComponent::defaultHeight / 2, 4000, 4000);
    centreWithSize (getWidth(), getHeight());
    // On the desktop once fully set up: one native window, not one per setting.
    addToDesktop();
    setVisible (true);
    toFront (true);
}

ScannerWindow::~ScannerWindow()
{
    clearContentComponent();
    setLookAndFeel (nullptr);
}

void ScannerWindow::closeButtonPressed()
{
    // Off the screen at once, however long the scan takes to stop.
    setVisible (false);

    if (onDone != nullptr)
        onDone();
}

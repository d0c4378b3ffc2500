#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Mouse clicks and key presses for a built plug-in's editor shown in a host
    window. The editor lives in the plug-in's own copy of JUCE, out of this
    program's reach, so the input goes to the plug-in's window as X events:
    sent to that window alone, they leave the virtual display's shared pointer
    and keyboard to the tests running beside this one. Linux only.
*/
class EditorInput
{
public:
    /** Finds the plug-in's own window inside the host window: the deepest
        window of the editor's size.
    */
    EditorInput (juce::Component& hostWindow, juce::Point<int> editorSize);
    ~EditorInput();

    /** True once the plug-in's window was found. */
    bool isValid() const noexcept;

    /** A press and release at a point of the editor (its own pixels). */
    void click (juce::Point<int> point, bool rightButton = false);

    /** A key press and release (an X key symbol, e.g. XK_Up), which the editor
        hands to its modal component, such as an open pop-up menu.
    */
    void pressKey (unsigned long keySymbol);

    /** The top-level windows of this process on screen now; a pop-up menu that
        opens adds one.
    */
    int countShownWindowsOfThisProcess() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;

    JUCE_DECLARE_NON_COPYABLE (EditorInput)
};

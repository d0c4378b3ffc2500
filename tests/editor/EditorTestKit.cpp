/*
 * Opens a real editor for a processor on the desktop and drives it as a host and a user would. The
 * constructor runs the caller's setup on the processor first, then builds and shows the editor,
 * silences the preset strips' dialogs and pumps pending messages. Clicks find their target by
 * component name inside the shown panel and go through the editor's peer as real mouse events. The
 * destructor clears the global modifier keys before taking the editor down.
 */
#include "EditorTestKit.h"

#include "common/Snapshot.h"

namespace EditorTest
{

// The search is depth first with root checked first, so with duplicate names the earliest one in
// child order wins.
juce::Component* findByName (juce::Component& root, const juce::String& name)
{
    if (root.getName() == name)
        return &root;

    for (auto* c : root.getChildren())
        if (auto* found = findByName (*c, name))
            return found;

    return nullptr;
}

// Only the two corners are mapped, and the result is the rectangle they span in the ancestor's
// coordinates.
juce::Rectangle<float> boundsIn (juce::Component& ancestor, juce::Component& c)
{
    const auto local = c.getLocalBounds().toFloat();
    const auto topLeft = ancestor.getLocalPoint (&c, local.getTopLeft());
    const auto bottomRight = ancestor.getLocalPoint (&c, local.getBottomRight());
    return { topLeft, bottomRight };
}

OpenEditor::OpenEditor (const std::function<void (VeltroChordsProcessor&)>& prepare)
{
    // This runs before the editor is built, so the editor sees the prepared state from its first
    // layout.
    if (prepare != nullptr)
        prepare (processor);

    editor = std::make_unique<VC::VeltroChordsEditor> (processor);
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (0);
    editor->setVisible (true);
    // This runs before the pending messages are dispatched, so the strips are already quiet when
    // queued work runs.
    quietenPresetStrips();
    ToolkitTest::dispatchPendingMessages();
}

void OpenEditor::quietenPresetStrips()
{
    // The MIDI-effect edition's panel has only the chord strip (the kit serves both).
    const VC::PluginGUI::Child strips[] = {
#if ! VELTRO_MFX_EDITION
        VC::PluginGUI::Child::soundPresetMenu,
#endif
        VC::PluginGUI::Child::chordPresetMenu
    };

    // While the credits view shows there is no panel, and nothing is quietened.
    if (auto* shown = panel())
    {
        for (auto child : strips)
        {
            if (auto* strip = dynamic_cast<VC::PresetSelectionBase*> (&shown->getChild (child)))
            {
                auto& services = strip->getServices();
                services.askOkCancel = [] (const juce::String&, const juce::String&, const juce::String&,
                                           const juce::String&, std::function<void (bool)>, std::function<bool()>) {};
                services.showWarning = [] (const juce::String&, const juce::String&) {};
            }
        }
    }
}

OpenEditor::~OpenEditor()
{
    // Reset so that a test ending mid-press leaves no keys or buttons held for the next one.
    juce::ModifierKeys::currentModifiers = {};

    if (editor != nullptr)
        editor->removeFromDesktop();

    editor.reset();
    ToolkitTest::dispatchPendingMessages();
}

VC::PluginGUI* OpenEditor::panel() const
{
    return dynamic_cast<VC::PluginGUI*> (editor->getMainGUI()->getContent());
}

juce::Component& OpenEditor::child (const juce::String& name) const
{
    // Only the shown panel is searched, not the whole editor.
    auto* found = panel() != nullptr ? findByName (*panel(), name) : nullptr;
    jassert (found != nullptr);
    return *found;
}

void OpenEditor::send (juce::Component& target, juce::ModifierKeys mods)
{
    auto* peer = editor->getPeer();
    jassert (peer != nullptr);

    const auto centre = target.getLocalBounds().toFloat().getCentre();
    // The peer belongs to the editor, so the point must be in the editor's coordinates.
    const auto inEditor = editor->getLocalPoint (&target, centre);

    // Events take their keyboard modifiers from the global state, as a real keyboard sets it.
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inEditor, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}

void OpenEditor::mouseDown (juce::Component& target, juce::ModifierKeys mods)
{
    send (target, mods);
}

void OpenEditor::mouseUp (juce::Component& target)
{
    // The keys held since the press stay held; only the buttons are released.
    send (target, juce::ModifierKeys::currentModifiers.withoutMouseButtons());
}

void OpenEditor::click (juce::Component& target, juce::ModifierKeys mods)
{
    // Taken before the press, so the release lands where the press did even if the press changes
    // the layout.
    const auto up = editor->getLocalPoint (&target, target.getLocalBounds().toFloat().getCentre());
    mouseDown (target, mods);

    juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();

    if (auto* peer = editor->getPeer())
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, up, mods.withoutMouseButtons(),
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());

    // Cleared so later events see no keys held.
    juce::ModifierKeys::currentModifiers = {};
}

std::unique_ptr<juce::XmlElement> stateAHostWouldSave (VeltroChordsProcessor& processor)
{
    // The tests run on the message thread, where a copy captures the state first.
    juce::MemoryBlock block;
    processor.savedState.copyCurrent (block);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::File writeSnapshot (const juce::Image& image, const juce::String& name)
{
    auto folder = Snapshot::getFolder();
    // An empty folder from Snapshot falls back to the build's snapshot folder.
    return Snapshot::saveImageTo (folder != juce::File() ? folder : juce::File (VELTRO_EDITOR_SNAPSHOT_FOLDER), image, name);
}

} // namespace EditorTest

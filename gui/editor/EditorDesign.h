#pragma once

/** The editor's design frame: every view is laid out on a 942-unit-wide panel
    and scaled with the editor's width.
*/
namespace VC::EditorDesign
{
constexpr int width = 942;

/** The main panel's height, without and with the help tray. */
constexpr int panelHeight = 390;
constexpr int heightWithHelpTray = 430;

/** The help tray's height at design width (scales as width * 40 / 942). */
constexpr int helpTrayHeight = 40;

/** The look-and-feel's scale at design width (scales as width * 14 / 942). */
constexpr float lookAndFeelScale = 14.0f;

/** The editor is never smaller than this, in pixels. */
constexpr int minimumWidth = 600;
constexpr int minimumHeight = 273;
}

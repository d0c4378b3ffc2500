#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** The calls that differ between Windows and Linux. Windows uses the system
    calls named below; Linux has its own equivalents. Nothing outside this
    folder calls a Windows API directly.
*/
namespace Zel::Platform
{

/** The installer's "InstallLocation" (Windows: the uninstall entry
    "Veltro Chords_is1" in HKEY_LOCAL_MACHINE; a text value unchanged, a number
    as its decimal text). Linux has no installer entry: the value comes from the
    environment variable VELTRO_CHORDS_INSTALL_LOCATION. Empty when there is none.
*/
juce::String getInstallLocation();

/** Where the product's programs are installed when the installer left no
    usable install location: Windows "C:\Program Files\Tessaro\Veltro Chords";
    Linux, which has no installer, the maker's and product's folder in the
    user's XDG data folder ($XDG_DATA_HOME, else ~/.local/share), where the
    set-up installs them without root, beside the plug-ins in ~/.vst and ~/.vst3.
*/
juce::File getDefaultInstallFolder();

/** The file name of the external scanner program in the install folder:
    "Veltro Chords - Plugin Scanner.exe" on Windows, without ".exe" on Linux.
*/
juce::String getScannerProgramFileName();

/** The user's documents folder (CSIDL_PERSONAL; Linux: XDG documents folder).
    An empty File when the system cannot tell.
*/
juce::File getUserDocumentsFolder();

/** The public documents folder (CSIDL_COMMON_DOCUMENTS; Linux: /opt). */
juce::File getPublicDocumentsFolder();

/** The user's application-data folder (CSIDL_APPDATA; Linux: XDG config folder). */
juce::File getApplicationDataFolder();

/** Last-modification time in milliseconds since 1970-01-01 UTC, with
    sub-second precision (Windows: GetFileAttributesExW); 0 when unreadable.
*/
juce::int64 getFileModificationTimeMs (const juce::File& file);

/** Lets the owner write to one file or folder again. Windows clears its
    read-only attribute; Linux adds the owner's write permission only, never
    the group's or others'. A symbolic link (or Windows reparse point) is
    neither changed nor followed: false, and nothing happens.
*/
bool makeWritableByOwner (const juce::File& fileOrFolder);

/** True for a symbolic link (Windows: any reparse point, junctions included),
    judged on the entry itself, not on what it points to.
*/
bool isLinkEntry (const juce::File& fileOrFolder);

/** One entry of a folder, as listFolder finds it. */
struct FolderEntry
{
    /** Where the entry lies. When its name cannot be held as text (Linux: a
        name that is not UTF-8) this is a readable stand-in that names nothing.
    */
    juce::File file;
    bool nameIsExact = true;
    /** Links followed. For an entry that could not be examined: true when the
        listing says it is a folder or a link, or cannot tell.
    */
    bool isFolder = false;
    /** False when the entry itself could not be looked at (Linux: in a folder
        that may be read but not searched), so that nothing under its name can
        be opened. An entry that vanished meanwhile, or a link to nothing,
        counts as examined: it leads nowhere.
    */
    bool wasExamined = true;
};

/** The entries of a folder, without "." and "..", in no particular order
    (Linux: readdir; Windows: FindFirstFileW). False, with no entries, when the
    folder cannot be listed.
*/
bool listFolder (const juce::File& folder, std::vector<FolderEntry>& entries);

/** What tells a file or folder apart whatever path leads to it, links
    followed (Linux: device and inode; Windows: volume serial number and file
    index). Empty when the entry cannot be examined.
*/
juce::String getFileIdentity (const juce::File& fileOrFolder);

/** What changes whenever a file or folder is replaced or written: its identity
    (as getFileIdentity gives it) with its size and modification time (Linux:
    one stat, to the nanosecond; Windows: GetFileInformationByHandle). Links
    followed. Empty when the entry cannot be examined.
*/
juce::String getFileVersion (const juce::File& fileOrFolder);

/** True when a file can be opened for reading, or a folder listed, under the
    permissions of this process.
*/
bool canRead (const juce::File& fileOrFolder);

/** What readRegularFile found. */
enum class RegularFileRead
{
    read,       ///< the whole file is in the block
    notOpened,  ///< missing, or it cannot be opened now (permissions, a share lock): worth trying again
    notRegular, ///< a folder, named pipe, device or socket: nothing was read from it
    tooLarge    ///< larger than the limit: not read
};

/** Reads a whole regular file of at most maxBytes, links followed, into data.
    Opening never waits (Linux: O_NONBLOCK, so that a named pipe without a
    writer cannot hold the caller; Windows: CreateFileW, which does not wait
    for a pipe), and the opened entry must be a regular file before anything is
    read (Linux: fstat; Windows: GetFileType and the entry's attributes), so that
    a pipe, a device such as /dev/zero or a folder gives no bytes. Reading stops
    past maxBytes, so a file that grows meanwhile cannot fill the memory.
    data is emptied unless the result is read.
*/
RegularFileRead readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data);

/** Starts a program with an argument list, never through a shell, and does
    not wait for it. It takes nothing of this process along but the
    environment: no descriptor or handle (Linux: standard streams on
    /dev/null, signals unblocked at their defaults, a session of its own;
    Windows: CreateProcessW without inherited handles). False when the file is
    missing or the start failed.
*/
bool startProgram (const juce::File& program, const juce::StringArray& arguments);

/** Lets this process crash quietly: no core file (Linux), no system error
    dialog (Windows: SetErrorMode). For child processes that run foreign code
    which may crash.
*/
void suppressCrashReports();

/** Opens a fixed "https:" or "mailto:" link, or an existing folder, in the
    system's handler (Windows: ShellExecuteW; Linux: xdg-open with an argument
    list). Anything else is refused and returns false.
*/
bool openLinkOrFolder (const juce::String& linkOrFolderPath);

/** True when the foreground window belongs to this process, or when the system
    cannot tell (no display, no answer). Windows: GetForegroundWindow,
    GetWindowThreadProcessId, GetCurrentProcessId; Linux: the X11 active window's
    _NET_WM_PID. Message thread only.
*/
bool isForegroundWindowOursOrUnknown();

/** Whether the foreground window is the top-level window that holds window
    (for an editor embedded in a host's window: that host window), so the
    user has just gone to it. Windows: GetForegroundWindow against GetAncestor
    (GA_ROOT); Linux: the X11 active window (_NET_ACTIVE_WINDOW) against the
    window's top-level client window. None when the system cannot tell (no
    foreground window announced, as while a window manager moves the focus).
    Message thread only.
*/
std::optional<bool> isForegroundWindowHolding (void* window);

/** Asks the system not to give a window of ours the keyboard focus by itself
    when it is shown next, so that a click the user is making elsewhere keeps
    it. Linux: _NET_WM_USER_TIME 0, which window managers read as "do not
    focus on map"; Windows: nothing (the window is shown without activation).
    Call it before showing the window; window is a native handle. False when
    the system could not be asked. Message thread only.
*/
bool keepUnfocusedWhenShown (void* window);

/** Asks the system to keep a window of ours in front of another, as a dialog
    of it: Windows makes the owner's top-level window the window's owner
    (GetAncestor, SetWindowLongPtrW with GWLP_HWNDPARENT); Linux sets the
    window's WM_TRANSIENT_FOR to the owner's top-level client window (the
    host's application window that a window manager frames: the nearest
    ancestor with WM_STATE, else the root's child) and its _NET_WM_WINDOW_TYPE
    to a dialog. The owner may be a window embedded in a host's. Both are
    native handles (HWND, X11 Window); call it before the window is first
    shown, and again once the owner's top-level window is shown (a window
    manager reads WM_TRANSIENT_FOR only for windows it already manages). False
    when the system could not be asked. Message thread only.
*/
bool keepInFrontOf (void* window, void* owner);

/** Whether a window is shown on the screen together with every window that
    holds it: an editor embedded in a host's window that the host has hidden
    is not. Windows: IsWindowVisible; Linux: the X map state "viewable". True
    when the system cannot tell (no display, a window that is gone). Message
    thread only.
*/
bool isWindowShownOrUnknown (void* window);

/** A point on the screen, in the system's own (physical) pixels. */
struct ScreenPosition
{
    int x = 0, y = 0;
};

/** Where a window's top-left corner stands on the screen now, in physical
    pixels: for a window embedded in a host's, where the host has put it by
    now (JUCE's own answer for such a window on X11 is where it stood when JUCE
    last heard of it, which a host that places its window after the editor is
    made leaves behind). Linux: asked of the X server (TranslateCoordinates to
    the root); Windows: ClientToScreen. window is a native handle (X11 Window,
    HWND). None when the system cannot tell (no display, a window that is
    gone). Message thread only.
*/
std::optional<ScreenPosition> getWindowScreenPosition (void* window);

/** Whether a window of ours stands in front of the top-level window that holds
    owner (the host's window around an embedded editor) in the system's
    stacking order. Windows: an owned window always does (true); Linux: the
    order of the X root window's children, which a window manager restacks.
    True when the system cannot tell. Both are native handles; message thread
    only.
*/
bool isInFrontOfOrUnknown (void* window, void* owner);

/** Asks the system again to keep a top-level window of ours above other
    windows, as JUCE asks once when the window is made: window managers forget
    it when a window is hidden (withdrawn). Linux adds _NET_WM_STATE_ABOVE to the
    window's _NET_WM_STATE (read when the window is mapped; set before the call
    returns, so call it before showing the window again) and also asks the window
    manager with a _NET_WM_STATE client message, as for a mapped window; Windows
    puts the window back into the topmost band (SetWindowPos with HWND_TOPMOST,
    neither moved nor activated). window is a native handle (X11 Window, HWND).
    False when the system could not be asked. Message thread only.
*/
bool keepAboveOtherWindows (void* window);

/** True when this process can show a window: Windows always; Linux when
    DISPLAY is set and names an X server that lets this process connect (a
    connection of its own, closed again). Without it JUCE would take ":0" for
    an unset or empty DISPLAY, and its windows fail on a display it cannot open.
*/
bool canShowWindows();

#if ! JUCE_WINDOWS
/** Makes sure that the X display names the window-manager atoms which JUCE
    looks up only if they exist (WM_PROTOCOLS, WM_STATE, _NET_WM_STATE, ...)
    and then uses in its requests without checking: on a display without a
    window manager they would be atom 0, and the X server answers a request
    naming atom 0 with an error that Xlib's default handler turns into the
    end of the host's process. Call before JUCE opens its display connection.
    Opens this layer's own connection to $DISPLAY (none when it is unset).
    False when the display could not be asked. Linux only; message thread.
*/
bool createWindowManagerAtoms();
#endif

/** True when a file can be a hosted plug-in of this format on this system:
    "VST" an existing ".dll" (Windows) or ".so" (Linux) file; "VST3" a ".vst3"
    bundle folder, or on Windows also a single ".vst3" file. Checks only the
    form of the path, not the plug-in inside.
*/
bool isPluginFileOfFormat (const juce::File& file, const juce::String& formatName);

} // namespace Zel::Platform

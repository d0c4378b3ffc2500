/*
 * Answers questions about windows by their native handles: whether the foreground belongs to this
 * process or holds a given window, whether a window is shown and where its client area sits on
 * screen. It also keeps a window above its owner or above all others. The functions ending in
 * OrUnknown answer true when the system cannot tell.
 */
#include "../Platform.h"
#include "WindowsHeaders.h"

namespace Zel::Platform
{

bool isForegroundWindowOursOrUnknown()
{
    const auto window = GetForegroundWindow();

    if (window == nullptr)
        return true;

    DWORD processId = 0;
    GetWindowThreadProcessId (window, &processId);

    // A process id of 0 means the window's process could not be found, so it counts as unknown.
    if (processId == 0)
        return true;

    return processId == GetCurrentProcessId();
}

std::optional<bool> isForegroundWindowHolding (void* window)
{
    const auto w = static_cast<HWND> (window);
    const auto foreground = GetForegroundWindow();

    if (w == nullptr || foreground == nullptr)
        return std::nullopt;

    // Compares the top-level window that contains w, so a child window inside the foreground
    // window counts as holding it.
    return GetAncestor (w, GA_ROOT) == foreground;
}

bool keepUnfocusedWhenShown (void* window)
{
    // Windows shows the window without activating it (SW_SHOWNA) already.
    return window != nullptr;
}

bool keepInFrontOf (void* window, void* owner)
{
    const auto w = static_cast<HWND> (window);
    const auto ownerTop = owner != nullptr ? GetAncestor (static_cast<HWND> (owner), GA_ROOT) : nullptr;

    if (w == nullptr || ownerTop == nullptr || ownerTop == w)
        return false;

    // An owned window always stays above its owner.
    SetLastError (0);
    // SetWindowLongPtrW returns the previous owner, which may be 0 on success; the last error,
    // cleared beforehand, tells that case apart from a failure.
    const auto previous = SetWindowLongPtrW (w, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR> (ownerTop));
    return previous != 0 || GetLastError() == 0;
}

bool isWindowShownOrUnknown (void* window)
{
    const auto w = static_cast<HWND> (window);

    if (w == nullptr || ! IsWindow (w))
        return true;

    // False as well when a window around it (the host's) is hidden.
    return IsWindowVisible (w) != FALSE;
}

std::optional<ScreenPosition> getWindowScreenPosition (void* window)
{
    const auto w = static_cast<HWND> (window);
    POINT corner { 0, 0 };

    if (w == nullptr || ! IsWindow (w) || ! ClientToScreen (w, &corner))
        return std::nullopt;

    return ScreenPosition { (int) corner.x, (int) corner.y };
}

bool isInFrontOfOrUnknown (void*, void*)
{
    // An owned window always stands in front of its owner.
    return true;
}

bool keepAboveOtherWindows (void* window)
{
    const auto w = static_cast<HWND> (window);

    if (w == nullptr)
        return false;

    // The flags change only the z-order: position, size, activation and the owner's place in the
    // order are kept.
    return SetWindowPos (w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER) != 0;
}

} // namespace Zel::Platform

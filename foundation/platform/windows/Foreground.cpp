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

    if (processId == 0)
        return true;

    return processId == GetCurrentProcessId();
}

} // namespace Zel::Platform

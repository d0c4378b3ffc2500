#include "../Platform.h"

namespace Zel::Platform
{

// Every Windows session has a desktop to show windows on.
bool canShowWindows()
{
    return true;
}

} // namespace Zel::Platform

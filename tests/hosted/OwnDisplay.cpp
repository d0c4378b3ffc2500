#include "common/PrivateXServer.h"

// The hosted instrument's windows take the keyboard focus, which belongs to a
// whole display: on the shared virtual display, tests running beside these
// would take it from them. Each run of this program has an X server of its own.
namespace
{
const OwnDisplay ownDisplay { "1920x1080x24" };
}

#include "display.h"

namespace glyphane::platform {

// A Windows session always has its desktop to show windows on.
bool displayAvailable()
{
    return true;
}

} // namespace glyphane::platform

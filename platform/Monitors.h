// The desktop's monitors and scale, as the backend's desktop tells them.
#pragma once

#include "core/Types.h"

namespace platform {

// The desktop's scale for the run (core/DesktopScale.h): chosen when the
// first window, the main form, asks with its client size at scale 1.
int DesktopScale(TSize window);

}  // namespace platform

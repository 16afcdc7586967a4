// The desktop's monitors and scale, as the backend's desktop tells them.
#pragma once

namespace platform {

// The scale the desktop and the user ask for (core/DesktopScale.h), read
// once for the run, when the first window asks. Each layout lowers it to
// what its monitor holds.
int DesktopScale();

}  // namespace platform

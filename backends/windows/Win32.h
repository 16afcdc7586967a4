// <windows.h> as the backend includes it, and the helpers its files share.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <mmsystem.h>

#include <string>
#include <string_view>

#include "core/Types.h"

namespace platform {

// UTF-8 as the UTF-16 the wide calls take (the text is valid UTF-8: the
// texts are checked when text starts).
std::wstring Widen(std::string_view utf8);

// Throws EPlatformError with `what` and the system's last error.
[[noreturn]] void Fail(const std::string& what);

inline TRect RectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The monitor that holds a window, in screen pixels.
TRect MonitorRect(HWND window);

// The primary monitor's size, where a window first opens.
TSize PrimaryMonitorSize();

}  // namespace platform

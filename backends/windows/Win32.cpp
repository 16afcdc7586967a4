/*
 * Text conversion, error reporting and monitor lookup for the backend's Win32 code.
 */
#include "Win32.h"

#include "platform/Error.h"

namespace platform {

std::wstring Widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // The first call only measures; with the length given, no terminator is needed or counted.
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
    return wide;
}

// To be called straight after the failure, as another system call may replace the last error.
void Fail(const std::string& what) {
    throw EPlatformError(what + " (error " + std::to_string(GetLastError()) + ")");
}

TRect MonitorRect(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
        return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return RectOf(info.rcMonitor);
}

}  // namespace platform

#include "core/DesktopScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace platform {

namespace {

std::string_view Trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::optional<int> PositiveInteger(std::string_view text) {
    text = Trimmed(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> XftDpi(std::string_view resources) {
    constexpr std::string_view Name = "Xft.dpi:";
    while (!resources.empty()) {
        const auto end = resources.find('\n');
        const std::string_view line = Trimmed(resources.substr(0, end));
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        if (!line.starts_with(Name)) continue;
        const std::string_view value = Trimmed(line.substr(Name.size()));
        // A stream in the classic locale, as Emscripten's library has no
        // from_chars for reals; the whole value must be the number.
        std::istringstream in{std::string(value)};
        in.imbue(std::locale::classic());
        double dpi = 0;
        if (in >> dpi && in.peek() == std::char_traits<char>::eof() && std::isfinite(dpi) && dpi > 0) return dpi;
        return std::nullopt;
    }
    return std::nullopt;
}

int ChooseDesktopScale(const TDesktop& desktop) {
    if (!desktop.X11) return 1;
    if (desktop.Xwayland && std::abs(desktop.RootDpi - 96) < 1) return 1;
    int scale = 1;
    if (desktop.XftDpi) {
        // A fractional scale (120, 144 dpi) is floored: whole pixels only.
        scale = static_cast<int>(std::clamp(std::floor(*desktop.XftDpi / 96), 1.0, 64.0));
    } else if (const auto gdk = PositiveInteger(desktop.GdkScale)) {
        scale = std::min(*gdk, 64);
    }
    return FittingScale(scale, desktop.Window, desktop.Monitor);
}

int FittingScale(int scale, TSize window, TSize monitor) {
    while (scale > 1 && (window.Width * scale > monitor.Width || window.Height * scale > monitor.Height)) --scale;
    return scale;
}

int ChooseMonitorScale(int dpi, TSize monitor, TSize window) {
    return FittingScale(std::clamp(dpi / 96, 1, 64), window, monitor);
}

}  // namespace platform

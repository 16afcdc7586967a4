/*
 * Works out the whole number of screen pixels per game pixel from what the desktop reports. Raw
 * X11 text and property bytes are parsed into optional numbers, WantedDesktopScale ranks those
 * signals, and NearestWholeScale rounds the winner by ratio. FittingScale then lowers a scale
 * until the window fits its monitor. Separately, OutputScale recovers a Wayland fraction from two
 * sizes, and PointsHolding picks a window size whose pixels come out whole at such a ratio. No
 * state is kept between calls, and unusable input gives an empty optional or a scale of 1.
 */
#include "core/DesktopScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace platform {

namespace {

constexpr int MostScale = 64;

// Only the end loses a carriage return, which is what a line cut at \n still carries in CRLF text.
std::string_view Trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The number must fill the whole trimmed text: "2" gives 2, while "1.5", "0", an empty string and
// a value too large for int all give nothing.
std::optional<int> PositiveInteger(std::string_view text) {
    text = Trimmed(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

// Reads the XSETTINGS wire format: a byte order, then 32-bit words and
// strings padded to four bytes.
class TSettingsReader {
public:
    explicit TSettingsReader(std::span<const std::uint8_t> data) : data_(data) {}
    bool Skip(std::size_t n) {
        // at_ stays within the data, so the subtraction cannot wrap, whereas at_ + n could for a
        // huge n. A refused skip leaves the position where it was.
        if (data_.size() - at_ < n) return false;
        at_ += n;
        return true;
    }
    std::optional<std::uint32_t> Card(std::size_t bytes) {
        if (data_.size() - at_ < bytes) return std::nullopt;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            // The value is built from its most significant byte down, so least-significant-first
            // data is read backwards: bytes 01 02 give 0x0201.
            const std::uint32_t byte = data_[at_ + (msbFirst_ ? i : bytes - 1 - i)];
            value = value << 8 | byte;
        }
        at_ += bytes;
        return value;
    }
    std::optional<std::string_view> Text(std::size_t length) {
        if (data_.size() - at_ < length) return std::nullopt;
        const std::string_view text(reinterpret_cast<const char*>(data_.data() + at_), length);
        // The view excludes the padding but the position moves past it: a length of 5 advances 8
        // bytes. The text points into the caller's data and lives only as long as that does.
        if (!Skip((length + 3) / 4 * 4)) return std::nullopt;
        return text;
    }
    void SetMsbFirst(bool msb) { msbFirst_ = msb; }

private:
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
    // Has no effect on one-byte reads, so the byte-order mark itself can be read before this is
    // set.
    bool msbFirst_ = false;
};

// Digits with an optional fraction, as X resources write a number; read
// here, as Emscripten's library has no from_chars for reals and a stream
// would bring the whole of iostreams into a static program.
std::optional<double> Decimal(std::string_view text) {
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // "96." and ".5" pass, but a lone point or an empty text has no digits to read. Signs,
    // exponents and a second point fail the digit test below.
    if (whole.empty() && fraction.empty()) return std::nullopt;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    double value = 0, place = 1;
    for (const char c : whole) {
        if (!digit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    for (const char c : fraction) {
        if (!digit(c)) return std::nullopt;
        place /= 10;
        value += (c - '0') * place;
    }
    return value;
}

}  // namespace

// The first line with this name decides: if its value is unusable the search ends there, without
// trying later lines.
std::optional<double> XftDpi(std::string_view resources) {
    constexpr std::string_view Name = "Xft.dpi:";
    while (!resources.empty()) {
        const auto end = resources.find('\n');
        const std::string_view line = Trimmed(resources.substr(0, end));
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        if (!line.starts_with(Name)) continue;
        const std::string_view value = Trimmed(line.substr(Name.size()));
        const std::optional<double> dpi = Decimal(value);
        // A long enough run of digits overflows the double to infinity, which Decimal itself does
        // not refuse.
        if (dpi && std::isfinite(*dpi) && *dpi > 0) return dpi;
        return std::nullopt;
    }
    return std::nullopt;
}

// Walks the settings in order, since each entry's length is known only once it is read. A match
// returns at once, so entries after it go unchecked; any failed read before it gives nothing.
std::optional<int> XSettingsInteger(std::span<const std::uint8_t> settings, std::string_view name) {
    enum : std::uint32_t { Integer = 0, String = 1, Color = 2 };
    TSettingsReader in(settings);
    const auto order = in.Card(1);
    if (!order || *order > 1) return std::nullopt;
    in.SetMsbFirst(*order == 1);
    const auto count = in.Skip(3) && in.Card(4) ? in.Card(4) : std::nullopt;  // after the serial
    if (!count) return std::nullopt;
    // A count larger than the data holds does no harm to the walk, which stops at the first read
    // that runs out of bytes.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto type = in.Card(1);
        const auto length = type && in.Skip(1) ? in.Card(2) : std::nullopt;
        const auto key = length ? in.Text(*length) : std::nullopt;
        if (!key || !in.Card(4)) return std::nullopt;  // the setting's serial
        if (*type == Integer) {
            const auto value = in.Card(4);
            if (!value) return std::nullopt;
            // Reinterpreted as signed, so 0xFFFFFFFF is -1. Only integers are compared by name; a
            // string or colour of the same name is passed over.
            if (*key == name) return static_cast<std::int32_t>(*value);
        } else if (*type == String) {
            const auto size = in.Card(4);
            if (!size || !in.Text(*size)) return std::nullopt;
        } else if (*type != Color || !in.Skip(8)) {
            // The size of an unknown type's value is unknown too, so there is no way to find the
            // next entry.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

int NearestWholeScale(double scale) {
    // Written as a negation so that NaN also gives 1.
    if (!(scale > 1)) return 1;
    // The cap keeps the cast to int in range. A huge scale can still round up to 65, which is why
    // WantedDesktopScale applies MostScale again.
    const double n = std::floor(std::min(scale, double{MostScale}));
    // Comparing squares avoids a square root: 1.4 gives 1.96, not above 1 · 2, so 1; 2.5 gives
    // 6.25, above 2 · 3, so 3.
    return static_cast<int>(scale * scale > n * (n + 1) ? n + 1 : n);
}

int WantedDesktopScale(const TDesktop& desktop) {
    if (!desktop.X11) return std::min(NearestWholeScale(desktop.FractionalOutputScale.value_or(1)), MostScale);
    // Comes before GDK_SCALE, which therefore has no say here either: the compositor already
    // enlarges the window, and a second scale would multiply with it.
    if (desktop.Xwayland && std::abs(desktop.RootDpi - 96) < 1) return 1;
    if (const auto gdk = PositiveInteger(desktop.GdkScale)) return std::min(*gdk, MostScale);
    // Starting from 1 means a zero or negative factor, or a dpi below 96, cannot lower the result.
    // A factor of 1 with 168 dpi asks for 1.75, which rounds to 2.
    double asked = 1;
    if (desktop.WindowScalingFactor) asked = std::max(asked, static_cast<double>(*desktop.WindowScalingFactor));
    if (desktop.XftDpi) asked = std::max(asked, *desktop.XftDpi / 96);
    return std::min(NearestWholeScale(asked), MostScale);
}

// Stops at 1 even if the window is still too large. An 800 × 600 window at 3 on a 1920 × 1080
// monitor drops to 2, where 1200 rows are still too many, then to 1.
int FittingScale(int scale, TSize window, TSize monitor) {
    while (scale > 1 && (window.Width * scale > monitor.Width || window.Height * scale > monitor.Height)) --scale;
    return scale;
}

int ChooseMonitorScale(int dpi, TSize monitor, TSize window) {
    // Dividing by 96.0 keeps the fraction; in integers 144 dpi would give 1 instead of 1.5.
    return FittingScale(NearestWholeScale(dpi / 96.0), window, monitor);
}

double OutputScale(TSize mode, TSize logical) {
    // A logical size of 1 would make the upper bound below divide by zero.
    if (logical.Width <= 1 || logical.Height <= 1) return 1;
    // The logical size is off by less than one point, so the true scale lies strictly between
    // these two quotients.
    const auto within = [](int m, int l) { return std::pair{m / (l + 1.0), m / (l - 1.0)}; };
    const auto [wLow, wHigh] = within(mode.Width, logical.Width);
    const auto [hLow, hHigh] = within(mode.Height, logical.Height);
    const double low = std::max(wLow, hLow), high = std::min(wHigh, hHigh);
    constexpr int MostDenominator = 120;  // the fractional-scale protocol's own unit
    for (int q = 1; q <= MostDenominator && low < high; ++q) {
        // The smallest whole p with p / q strictly above low. For 2560 × 1440 shown as 1706 × 960
        // the range is about 1.4997 to 1.5015: q = 1 offers 2, too high, and q = 2 offers 3/2,
        // which fits. Rising q makes the first hit the simplest fraction.
        const double p = std::floor(low * q) + 1;
        if (p / q < high) return p / q;
    }
    // Reached when the width and height ranges do not overlap or no fraction up to the largest
    // denominator fits.
    return static_cast<double>(mode.Width) / logical.Width;
}

int PixelsOfPoints(int points, float ratio) { return static_cast<int>(std::lround(static_cast<float>(points) * ratio)); }

// Needs a ratio above zero. For 5 pixels at 1.5, 3 points already round to 5, but 4.5 is not
// whole, so the search goes on to 4 points, exactly 6 pixels.
int PointsHolding(int pixels, float ratio) {
    int fewest = std::max(1, static_cast<int>(std::floor(static_cast<float>(pixels) / ratio)));
    while (PixelsOfPoints(fewest, ratio) < pixels) ++fewest;
    // A compositor's ratios are simple fractions (3/2, 5/4, 7/4): a whole
    // number of pixels comes within a few points.
    constexpr int Search = 16;
    for (int points = fewest; points < fewest + Search; ++points) {
        const float exact = static_cast<float>(points) * ratio;
        // The tolerance absorbs float error in ratios that have no exact binary form.
        if (std::abs(exact - std::round(exact)) < 1e-3f) return points;
    }
    return fewest;
}

}  // namespace platform

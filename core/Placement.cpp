/*
 * Turns rectangles measured on a desktop into window positions, sizes and whole-number scales,
 * with no state kept between calls. WindowRectFor measures the frame and leaves the client's new
 * place to PlaceOuterFrame, then adds the window's own borders back. WindowedScale tries scales
 * from the wanted one down, building each candidate with ScaledOuterFrame and testing it against
 * the monitor MonitorHolding picks. Right and Bottom are exclusive throughout.
 */
#include "core/Placement.h"

#include <algorithm>

namespace platform {

namespace {

long long Overlap(const TRect& a, const TRect& b) {
    // Both extents are tested before multiplying, since two negative ones would give a positive
    // area.
    const long long w = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
    const long long h = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
    return w > 0 && h > 0 ? w * h : 0;
}

bool Inside(const TRect& r, const TRect& monitor) {
    return r.Left >= monitor.Left && r.Top >= monitor.Top && r.Right <= monitor.Right && r.Bottom <= monitor.Bottom;
}

}  // namespace

TClientPlacement PlaceOuterFrame(TPoint outerPosition, TSize outerSize, TFrameExtents frame, TSize minClientSize,
                                 TPoint clientPosition, TSize clientSize) {
    const TPoint wantedPosition{outerPosition.X + frame.Left, outerPosition.Y + frame.Top};
    // The 1 keeps the client from vanishing even with a zero minimum. An outer width of 200 with 8
    // pixels per side gives 184; a minimum of 190 wins, and the outer frame becomes 206.
    const TSize wantedSize{std::max({1, minClientSize.Width, outerSize.Width - frame.Left - frame.Right}),
                           std::max({1, minClientSize.Height, outerSize.Height - frame.Top - frame.Bottom})};
    TClientPlacement placement;
    if (wantedPosition != clientPosition) placement.Position = wantedPosition;
    if (wantedSize != clientSize) placement.Size = wantedSize;
    return placement;
}

std::optional<TRect> WindowRectFor(const TRect& outer, const TRect& window, const TRect& shown, const TRect& client,
                                   TSize minClientSize) {
    const TFrameExtents frame{client.Left - shown.Left, client.Top - shown.Top, shown.Right - client.Right,
                              shown.Bottom - client.Bottom};
    const TClientPlacement change = PlaceOuterFrame({outer.Left, outer.Top}, {outer.Width(), outer.Height()}, frame,
                                                    minClientSize, {client.Left, client.Top},
                                                    {client.Width(), client.Height()});
    if (!change.Position && !change.Size) return std::nullopt;
    const TPoint at = change.Position.value_or(TPoint{client.Left, client.Top});
    const TSize size = change.Size.value_or(TSize{client.Width(), client.Height()});
    // Borders are measured from `window` here, not `shown`, so invisible ones are included. With
    // window, shown and client lefts at 93, 100 and 101, an outer left of 200 puts the client at
    // 201 and the window at 193.
    return TRect{at.X - (client.Left - window.Left), at.Y - (client.Top - window.Top),
                 at.X + size.Width + (window.Right - client.Right), at.Y + size.Height + (window.Bottom - client.Bottom)};
}

TSize FullScreenSize(TSize recorded, TSize display, TSize monitor, TSize windowed,
                     const std::function<TSize()>& server) {
    // Only a recorded size equal to a display larger than the monitor is in doubt, such as
    // 3840×1080 over two 1920×1080 monitors.
    if (recorded == monitor || recorded != display) return recorded;
    const TSize real = server();
    return real == windowed ? monitor : real;
}

std::optional<TMonitor> MonitorHolding(const TRect& frame, std::span<const TMonitor> monitors) {
    if (monitors.empty()) return std::nullopt;
    // The centre rounded down, as a pixel: a frame's centre on the line
    // between two monitors goes to the right or lower one.
    const int cx = frame.Left + frame.Width() / 2, cy = frame.Top + frame.Height() / 2;
    for (const TMonitor& m : monitors)
        if (cx >= m.Bounds.Left && cx < m.Bounds.Right && cy >= m.Bounds.Top && cy < m.Bounds.Bottom) return m;
    const TMonitor* best = nullptr;
    long long most = 0;
    // Strictly greater: a tie keeps the first listed, and a monitor without overlap is never
    // chosen.
    for (const TMonitor& m : monitors)
        if (const long long area = Overlap(frame, m.Bounds); area > most) best = &m, most = area;
    if (best) return *best;
    const auto primary = std::find_if(monitors.begin(), monitors.end(), [](const TMonitor& m) { return m.Primary; });
    return primary != monitors.end() ? *primary : monitors.front();
}

TRect CentredOn(const TRect& monitor, TSize outer) {
    const int w = monitor.Width(), h = monitor.Height();
    return {monitor.Left + (w - outer.Width) / 2, monitor.Top + (h - outer.Height) / 2,
            monitor.Left + (w + outer.Width) / 2, monitor.Top + (h + outer.Height) / 2};
}

TRect ScaledOuterFrame(const TRect& bounds, int s, TSize minClient, TFrameExtents frame) {
    // The frame is not scaled: a width and minimum of 100 at scale 2 with 8-pixel sides give 216,
    // not 200.
    const int width = std::max(bounds.Width() * s, minClient.Width * s + frame.Left + frame.Right);
    const int height = std::max(bounds.Height() * s, minClient.Height * s + frame.Top + frame.Bottom);
    return {bounds.Left * s, bounds.Top * s, bounds.Left * s + width, bounds.Top * s + height};
}

int WindowedScale(int wanted, const TRect& bounds, TSize minClient, TFrameExtents frame,
                  std::span<const TMonitor> monitors) {
    if (monitors.empty()) return wanted;
    int s = wanted;
    // The position scales too, so each step looks up its monitor afresh. Scale 1 is accepted
    // untested.
    for (; s > 1; --s) {
        const TRect outer = ScaledOuterFrame(bounds, s, minClient, frame);
        if (Inside(outer, MonitorHolding(outer, monitors)->Bounds)) break;
    }
    return std::max(s, 1);
}

int FullScreenScale(int wanted, TSize monitor, TSize design) {
    // At 1920×1080 with a 640×480 design, 3 leaves only 360 rows, so 2 is taken.
    int s = wanted;
    while (s > 1 && (monitor.Width / s < design.Width || monitor.Height / s < design.Height)) --s;
    return std::max(s, 1);
}

}  // namespace platform

#include "platform/Form.h"

#include <algorithm>

#include "Page.h"
#include "Window.h"
#include "core/DesktopScale.h"
#include "core/Timer.h"
#include "platform/Application.h"
#include "platform/Monitors.h"

namespace platform {

namespace {

int nextId = 0;

// A pixel 0x00RRGGBB as the page's RGBA bytes, opaque.
constexpr std::uint32_t PageRgba(std::uint32_t p) {
    return 0xFF000000u | (p & 0x00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

}  // namespace

TNativeWindow::TNativeWindow(TForm& form, const TFormDesign& design) : Form(form), Design(design), Id(nextId++) {}

TNativeWindow::~TNativeWindow() {
    if (Made) pomuru_canvas_remove(Id);
}

void TNativeWindow::Resize(TSize client) {
    if (client == Client && !Pixels.empty()) return;
    Client = client;
    Pixels.assign(static_cast<std::size_t>(client.Width) * client.Height, Design.Color);
    Form.canvas_.SetTarget({Pixels.data(), client.Width, client.Height, client.Width});
    Form.presenter_.NewCanvas();
    const int s = Form.Scale();
    if (Made) pomuru_canvas_size(Id, client.Width * s, client.Height * s);
}

void TNativeWindow::Make(bool dialog) {
    if (Made) return;
    const int s = Form.Scale();
    pomuru_canvas_make(Id, Client.Width * s, Client.Height * s, dialog ? 1 : 0,
                       Application ? Application->Title().c_str() : "");
    Made = true;
}

void TNativeWindow::Send(const TPresenter::TPlan& plan) {
    if (!Made) return;
    const int s = Form.Scale();
    const auto put = [&](const TRect& r) {
        const TRect a{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, Client.Width),
                      std::min(r.Bottom, Client.Height)};
        if (a.Left >= a.Right || a.Top >= a.Bottom) return;
        const int w = a.Width() * s, h = a.Height() * s;
        Rgba.resize(static_cast<std::size_t>(w) * h);
        std::uint32_t* out = Rgba.data();
        for (int y = a.Top; y < a.Bottom; ++y) {
            const std::uint32_t* row = Pixels.data() + static_cast<std::size_t>(y) * Client.Width;
            std::uint32_t* first = out;
            for (int x = a.Left; x < a.Right; ++x) {
                const std::uint32_t p = PageRgba(row[x]);
                for (int i = 0; i < s; ++i) *out++ = p;
            }
            for (int i = 1; i < s; ++i, out += w) std::copy(first, first + w, out);
        }
        pomuru_canvas_put(Id, Rgba.data(), a.Left * s, a.Top * s, w, h);
    };
    if (plan.All) put({0, 0, Client.Width, Client.Height});
    else
        for (const TRect& r : plan.Changed) put(r);
}

void TNativeWindow::Key(std::uint16_t key, keys::TShiftState shift) { Form.FormKeyDown(key, shift); }

bool TNativeWindow::FullScreenAsked() const { return Form.borderStyle_ == TBorderStyle::bsNone; }

TForm::TForm(const TFormDesign& design)
    : scale_(FittingScale(DesktopScale(), design.ClientSize, ScreenDevicePixels())),
      design_(design),
      borderStyle_(design.BorderStyle),
      native_(std::make_unique<TNativeWindow>(*this, design)) {
    native_->Resize(design.ClientSize);
}

TForm::~TForm() = default;

// The page's canvas keeps what was put on it: a present with nothing drawn
// since the last (a tick that moved nothing) puts nothing, and the browser
// makes no frame for it.
void TForm::Present() {
    if (presenter_.Unchanged()) return;
    native_->Send(presenter_.Plan(false));
    presenter_.Presented(false, TickCount());
}

void TForm::Show(TForm* owner) {
    native_->Make(owner != nullptr);
    if (owner) pomuru_canvas_show(native_->Id);
    presenter_.InvalidateAll();
    Present();
}

// The page has no frame to place: windowed, the canvas keeps the design's
// client size; over the screen, it takes the size asked for.
void TForm::SetBounds(int, int, int width, int height) {
    native_->Resize(borderStyle_ == TBorderStyle::bsNone ? TSize{width, height} : design_.ClientSize);
}

void TForm::SetBorderStyle(TBorderStyle style) {
    if (style == borderStyle_) return;
    borderStyle_ = style;
    presenter_.InvalidateAll();
    pomuru_full_screen(style == TBorderStyle::bsNone ? 1 : 0);
    if (style != TBorderStyle::bsNone) native_->Resize(design_.ClientSize);
}

// The screen's size in the game's pixels: a page's frame in full screen
// covers the whole screen.
TSize TForm::MonitorSize() const {
    const TSize screen = ScreenDevicePixels();
    return {screen.Width / scale_, screen.Height / scale_};
}

}  // namespace platform

/*
 * Runs a form as one Win32 window, with the game drawing in its own pixels and the window showing
 * each as a block of scale × scale device pixels. Drawing lands in Small through the form's
 * canvas; Present fits the buffers to the client area, asks the presenter what changed, and Send
 * enlarges those areas into Screen and copies them to the window. Messages take the other way,
 * from WindowProc to Handle, keys first. The window class has to be registered before the first
 * form is constructed. Bounds, Monitor and WindowedRect carry the frame's place across full
 * screen.
 */
#include "platform/Form.h"

#include <dwmapi.h>

#include <algorithm>

#include "Keyboard.h"
#include "Window.h"
#include "core/DesktopScale.h"
#include "core/Enlarge.h"
#include "core/Images.h"
#include "core/Placement.h"
#include "core/Timer.h"
#include "platform/Application.h"
#include "platform/Monitors.h"

namespace platform {

namespace {

constexpr wchar_t ClassName[] = L"TPomuruForm";
// bsDialog: a caption with only the close button, a frame that does not
// resize; bsNone: a bare popup.
constexpr DWORD DialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD DialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW;
constexpr DWORD PopupStyle = WS_POPUP | WS_CLIPCHILDREN;

DWORD StyleOf(TBorderStyle style) { return style == TBorderStyle::bsNone ? PopupStyle : DialogStyle; }
DWORD ExStyleOf(TBorderStyle style) { return style == TBorderStyle::bsNone ? WS_EX_APPWINDOW : DialogExStyle; }

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE brings the pointer given to CreateWindowExW, and it is kept with the window for
    // later messages. The Window member is set only once CreateWindowExW has returned, so messages
    // sent during creation go to the default procedure instead of a half-built object.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* native = reinterpret_cast<TNativeWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!native || native->Window != window) return DefWindowProcW(window, message, wParam, lParam);
    return native->Handle(message, wParam, lParam);
}

// The icon "MAINICON" of the program's resources, as the system loads it
// at the size it asks for.
HICON MainIcon(int metric) {
    const int size = GetSystemMetrics(metric);
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size, 0));
}

// The frame as it shows: Windows 10 and 11 draw it inside the window's
// rectangle, which holds invisible resize borders too; elsewhere (and under
// Wine) the rectangle itself.
TRect ShownFrame(HWND window, const TRect& rect) {
    RECT shown;
    if (DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &shown, sizeof shown) == S_OK &&
        shown.right > shown.left && shown.bottom > shown.top)
        return RectOf(shown);
    return rect;
}

TRect ClientOnScreen(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    // GetClientRect has its origin at 0, 0, so right and bottom are already the size; only the
    // corner needs converting to screen coordinates.
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    return {corner.x, corner.y, corner.x + client.right, corner.y + client.bottom};
}

}  // namespace


void RegisterWindowClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // One device context for the window's whole life: the constructor fetches Dc once and Send
    // draws with it at every present.
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = MainIcon(SM_CXICON);
    wc.hIconSm = MainIcon(SM_CXSMICON);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.lpszClassName = ClassName;
    if (!RegisterClassExW(&wc)) Fail("cannot register the window class");
}

// Reads the form's enlarged design_, which therefore has to be initialised before native_. Design
// keeps the design at scale 1, the base for a new scale when the DPI changes.
TNativeWindow::TNativeWindow(TForm& form, const TFormDesign& design) : Form(form), Design(design) {
    const TFormDesign& shown = form.design_;
    RECT rect{0, 0, shown.ClientSize.Width, shown.ClientSize.Height};
    // The frame grows the rectangle outwards, so left and top can become negative; the outer size
    // is the difference of the edges, not right and bottom alone.
    AdjustWindowRectEx(&rect, StyleOf(shown.BorderStyle), FALSE, ExStyleOf(shown.BorderStyle));
    const TSize outer{rect.right - rect.left, rect.bottom - rect.top};
    TPoint at = shown.DesignPosition;
    if (shown.DesktopCenter) {
        const POINT origin{0, 0};
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &info);
        const TRect centred = CentredOn(RectOf(info.rcMonitor), outer);
        at = {centred.Left, centred.Top};
    }
    const std::wstring caption = Widen(Application ? Application->Title() : std::string());
    Window = CreateWindowExW(ExStyleOf(shown.BorderStyle), ClassName, caption.c_str(), StyleOf(shown.BorderStyle),
                             at.X, at.Y, outer.Width, outer.Height, nullptr, nullptr, GetModuleHandleW(nullptr),
                             this);
    if (!Window) Fail("cannot create the window");
    Dc = GetDC(Window);
}

TNativeWindow::~TNativeWindow() {
    if (Window) DestroyWindow(Window);
}

// Gives the form a blank canvas when the client size changed, losing the old picture. A minimised
// window is left alone, since its empty client area would otherwise throw the picture away.
void TNativeWindow::ResizeCanvas() {
    if (IsIconic(Window)) return;
    RECT rect;
    GetClientRect(Window, &rect);
    const TSize client{std::max<int>(1, rect.right), std::max<int>(1, rect.bottom)};
    // An empty Small forces new buffers even at the same client size; the DPI change relies on
    // this, as a new scale needs another canvas for the same client area.
    if (client == Client && !Small.empty()) return;
    Client = client;
    const int s = Form.scale_;
    // Rounded down to whole game pixels: a client width of 1283 at scale 2 gives 641. At least one
    // pixel remains, so the buffers are never empty.
    const int width = std::max(1, client.Width / s), height = std::max(1, client.Height / s);
    Small.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Form.design_.Color);
    if (s > 1) Screen.assign(static_cast<std::size_t>(client.Width) * static_cast<std::size_t>(client.Height),
                             Form.design_.Color);
    else Screen.clear();
    // The assignment may have moved the pixels, so the canvas must be pointed at them again before
    // anyone draws.
    Form.canvas_.SetTarget({Small.data(), width, height, width});
    Form.presenter_.NewCanvas();
}

// At scale 1 Small is sent as it is. Otherwise Screen lasts from one present to the next, so just
// the changed areas are enlarged again, while the plan lists separately which areas to send.
void TNativeWindow::Send(const TPresenter::TPlan& plan) {
    const int s = Form.scale_;
    const TPixels small = Form.canvas_.Target();
    TPixels shown = small;
    const TRect whole{0, 0, small.Width, small.Height};
    if (s > 1) {
        shown = {Screen.data(), Client.Width, Client.Height, Client.Width};
        if (plan.All) EnlargePixels(small, shown, whole, s);
        else
            for (const TRect& r : plan.Changed) EnlargePixels(small, shown, r, s);
    }
    // Each area as a top-down bitmap of its own rows, so that no bitmap
    // origin convention is involved.
    const auto put = [&](const TRect& area) {
        // The clipping matters when the client area is smaller than one game pixel: at width 1 and
        // scale 3 the canvas is 1 wide and its right edge would be 3.
        const TRect r{area.Left * s, area.Top * s, std::min(area.Right * s, shown.Width),
                      std::min(area.Bottom * s, shown.Height)};
        if (r.Width() <= 0 || r.Height() <= 0) return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        // The full pitch as width keeps the row step right for a narrow area. At scale 2, area 10,
        // 5 to 20, 9 becomes 20, 10 to 40, 18: the bitmap starts at row 10, is 8 rows high and is
        // read from column 20.
        info.bmiHeader.biWidth = shown.Pitch;
        info.bmiHeader.biHeight = -r.Height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(Dc, r.Left, r.Top, static_cast<DWORD>(r.Width()), static_cast<DWORD>(r.Height()), r.Left, 0,
                          0, static_cast<UINT>(r.Height()), shown.Row(r.Top), &info, DIB_RGB_COLORS);
    };
    if (plan.All) put(whole);
    else
        for (const TRect& r : plan.Send) put(r);
    // GDI may hold calls back in a batch; they are flushed before Present notes the time of the
    // present.
    GdiFlush();
}

// Takes device pixels. In full screen the bounds are only remembered, and SetBorderStyle applies
// them when the frame returns.
void TNativeWindow::PlaceFrame(const TRect& outer) {
    Bounds = outer;
    if (Monitor) return;  // placed on the way back
    RECT rect;
    GetWindowRect(Window, &rect);
    const TRect now = RectOf(rect);
    const std::optional<TRect> wanted =
        WindowRectFor(outer, now, ShownFrame(Window, now), ClientOnScreen(Window), Form.design_.MinClientSize);
    if (!wanted) return;
    SetWindowPos(Window, nullptr, wanted->Left, wanted->Top, wanted->Width(), wanted->Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ResizeCanvas();
}

LRESULT TNativeWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (LRESULT result; HandleKeyMessage(Form, message, wParam, lParam, result)) return result;
    switch (message) {
    case WM_CLOSE:
        // Closing the main form just ends the loop, and other forms ignore it. The window itself
        // goes with its TNativeWindow.
        if (Application && Application->MainForm() == &Form) Application->Terminate();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the paint covers all of it
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The pair only marks the window as painted, without which WM_PAINT would come again and
        // again; the drawing goes through Dc.
        BeginPaint(Window, &paint);
        EndPaint(Window, &paint);
        ResizeCanvas();
        Form.presenter_.InvalidateAll();
        Form.FormPaint();
        // FormPaint may have presented already; this covers the case where the whole picture is
        // still pending.
        if (Form.presenter_.AllPending()) Form.Present();
        return 0;
    }
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) ResizeCanvas();
        return 0;
    case WM_DPICHANGED: {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST), &info);
        const TRect monitor = RectOf(info.rcMonitor);
        const int scale = ChooseMonitorScale(HIWORD(wParam), {monitor.Width(), monitor.Height()}, Design.ClientSize);
        if (scale != Form.scale_) {
            // Scale, design and the emptied canvas must be in place before SetWindowPos, which can
            // send WM_SIZE at once and so reach ResizeCanvas. Bounds is dropped because it is in
            // device pixels of the old scale.
            Form.scale_ = scale;
            Form.design_ = Enlarged(Design, scale);
            Small.clear();
            Bounds.reset();
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(Window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            ResizeCanvas();
            InvalidateRect(Window, nullptr, FALSE);
        }
        return 0;
    }
    default:
        return DefWindowProcW(Window, message, wParam, lParam);
    }
}

HWND WindowHandle(const TForm& form) { return form.Native().Window; }

TForm::TForm(const TFormDesign& design)
    : scale_(FittingScale(DesktopScale(), design.ClientSize, PrimaryMonitorSize())),
      design_(Enlarged(design, scale_)),
      borderStyle_(design.BorderStyle),
      native_(std::make_unique<TNativeWindow>(*this, design)) {
    // WM_SIZE during creation did not reach Handle, so the first canvas is made here.
    native_->ResizeCanvas();
}

// Defined here, where TNativeWindow is a complete type, as the unique_ptr needs to delete it.
TForm::~TForm() = default;

void TForm::Present() {
    TNativeWindow& w = *native_;
    w.ResizeCanvas();
    const TPresenter::TPlan plan = presenter_.Plan(false);
    w.Send(plan);
    presenter_.Presented(false, TickCount());
}

void TForm::Show(TForm* owner) {
    TNativeWindow& w = *native_;
    // An owned window stays above its owner.
    if (owner) SetWindowLongPtrW(w.Window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(WindowHandle(*owner)));
    w.ShownBefore = true;
    ShowWindow(w.Window, SW_SHOW);
    SetForegroundWindow(w.Window);
    UpdateWindow(w.Window);
    presenter_.InvalidateAll();
    Present();
}

void TForm::SetBounds(int left, int top, int width, int height) {
    const int s = scale_;
    // From game to device pixels: at scale 2, left 10, top 20, width 300, height 200 give the
    // edges 20, 40, 620, 440.
    native_->PlaceFrame({left * s, top * s, (left + width) * s, (top + height) * s});
}

// Full screen is a bare popup over the monitor that holds the window, which
// the desktop keeps its task bar under; the way back restores the frame.
void TForm::SetBorderStyle(TBorderStyle style) {
    if (style == borderStyle_) return;
    TNativeWindow& w = *native_;
    borderStyle_ = style;
    presenter_.InvalidateAll();
    // This replaces the whole style, so WS_VISIBLE has to be put back in; SWP_FRAMECHANGED below
    // makes the new frame take effect.
    SetWindowLongPtrW(w.Window, GWL_STYLE, static_cast<LONG_PTR>(StyleOf(style) | WS_VISIBLE));
    SetWindowLongPtrW(w.Window, GWL_EXSTYLE, static_cast<LONG_PTR>(ExStyleOf(style)));
    if (style == TBorderStyle::bsNone) {
        RECT rect;
        GetWindowRect(w.Window, &rect);
        w.WindowedRect = RectOf(rect);
        const TRect monitor = MonitorRect(w.Window);
        w.Monitor = monitor;
        SetWindowPos(w.Window, HWND_TOP, monitor.Left, monitor.Top, monitor.Width(), monitor.Height(),
                     SWP_FRAMECHANGED | SWP_NOACTIVATE);
    } else {
        // Must come before PlaceFrame, which does nothing but remember while Monitor is set.
        w.Monitor.reset();
        const TRect& back = w.WindowedRect;
        SetWindowPos(w.Window, nullptr, back.Left, back.Top, back.Width(), back.Height(),
                     SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);
        // Bounds set during full screen take effect now.
        if (w.Bounds) w.PlaceFrame(*w.Bounds);
    }
    w.ResizeCanvas();
}

TSize TForm::MonitorSize() const {
    const TNativeWindow& w = *native_;
    const TRect monitor = w.Monitor ? *w.Monitor : MonitorRect(w.Window);
    return {monitor.Width() / scale_, monitor.Height() / scale_};
}

}  // namespace platform

#include "Window.h"

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "Native.h"
#include "Keyboard.h"
#include "Monitors.h"
#include "ServerImage.h"
#include "X11WindowManager.h"
#include "core/Enlarge.h"
#include "core/Images.h"
#include "platform/Application.h"

namespace platform {

namespace {

void SetIcon(SDL_Window* window) {
    const TDecodedImage icon = LoadIconResource("MAINICON");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, icon.Width, icon.Height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) Fail("cannot create the window icon");
    for (int y = 0; y < icon.Height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < icon.Width; ++x) row[x] = 0xFF000000u | icon.Pixels[static_cast<std::size_t>(y * icon.Width + x)];
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// Maps fresh pages in one call before they are first written, rather than
// one fault per page: on a virtual machine each fault is an exit to the
// host. Only the page tables change; where the kernel cannot, the writes
// fault as before.
void MapPages(void* start, std::size_t bytes) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(start) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(start) + bytes;
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

}  // namespace

// A new surface's pages are faulted in as they are first written, and on a
// virtual machine each fault can cost more than the write: a large surface
// (a full screen's) is filled in bands on threads of their own, whose faults
// are then served side by side.
void FillSurface(SDL_Surface* surface, TColor color) {
    const Uint32 pixel = SDL_MapRGB(surface->format, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
    constexpr std::size_t BandBytes = 2u << 20, MostBands = 4;
    const std::size_t bytes = static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h);
    const int bands = static_cast<int>(std::clamp<std::size_t>(bytes / BandBytes, 1, MostBands));
    const auto band = [surface, pixel, bands](int i) {
        const int top = surface->h * i / bands;
        const SDL_Rect rows{0, top, surface->w, surface->h * (i + 1) / bands - top};
        MapPages(static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(top) * surface->pitch,
                 static_cast<std::size_t>(rows.h) * static_cast<std::size_t>(surface->pitch));
        SDL_FillRect(surface, &rows, pixel);
    };
    std::vector<std::jthread> helpers;
    for (int i = 1; i < bands; ++i) helpers.emplace_back(band, i);
    band(0);
}

namespace {

// The surface a window's canvas draws on: SDL's window surface itself when
// it is in the canvas format, so that a present copies nothing of ours;
// otherwise `own`, converted at each present. SDL replaces its surface after
// a resize and frees the old one when the new one is fetched. The new one
// starts in the form's colour, as a resized window is erased, so that
// nothing of the other layout stays; only where SDL dropped its surface at
// the size we have is the picture on `same` carried over. Where no new
// surface can be had, `own` stays as it was.
SDL_Surface* FetchCanvas(SDL_Window* window, SDL_Surface* same, SDL_Surface*& own, TColor color) {
    SDL_Surface* kept = same ? SDL_ConvertSurfaceFormat(same, CanvasPixelFormat, 0) : nullptr;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_Surface* converted = nullptr;
    if (surface && surface->format->format != CanvasPixelFormat)
        surface = converted = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, CanvasPixelFormat);
    if (!surface) {
        SDL_FreeSurface(kept);
        Fail("cannot create the window's canvas");
    }
    if (own) SDL_FreeSurface(own);
    own = converted;
    FillSurface(surface, color);
    if (kept) {
        SDL_BlitSurface(kept, nullptr, surface, nullptr);
        SDL_FreeSurface(kept);
    }
    return surface;
}

// A surface over our image at `size`, made before the image may grow, so
// that where either cannot be had nothing has changed.
SDL_Surface* ImageView(TServerImage& image, TSize size, bool& grown) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(nullptr, size.Width, size.Height, 32, size.Width * 4, CanvasPixelFormat);
    if (!surface) Fail("cannot create the window's canvas");
    try {
        const TPixels pixels = image.Fit(size, grown);
        surface->pixels = pixels.Data;
        surface->pitch = pixels.Pitch * 4;
    } catch (...) {
        SDL_FreeSurface(surface);
        throw;
    }
    return surface;
}

// FetchCanvas on our own image (X11): a view of it at the window's size in
// `own`; where none can be had the canvas keeps the pixels it has. It is
// erased as a new surface is, except above scale 1, where the next present
// enlarges the whole canvas over it: there only the strips beyond the
// canvas's whole game pixels are, unless the image is new, whose fill in
// bands maps its fresh pages side by side.
SDL_Surface* FetchImage(SDL_Window* window, TServerImage& image, SDL_Surface*& own, int scale, TColor color) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    bool grown = false;
    SDL_Surface* surface = ImageView(image, {width, height}, grown);
    if (own) SDL_FreeSurface(own);
    own = surface;
    if (scale == 1 || grown) {
        FillSurface(surface, color);
        return surface;
    }
    const Uint32 pixel = SDL_MapRGB(surface->format, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
    const int right = width / scale * scale, bottom = height / scale * scale;
    const SDL_Rect strips[] = {{right, 0, width - right, height}, {0, bottom, right, height - bottom}};
    SDL_FillRects(surface, strips, 2, pixel);
    return surface;
}

}  // namespace

TNativeWindow::TNativeWindow(TForm& form, const TFormDesign& design) : Form(form) {
    const int x = design.DesktopCenter ? SDL_WINDOWPOS_CENTERED : design.DesignPosition.X;
    const int y = design.DesktopCenter ? SDL_WINDOWPOS_CENTERED : design.DesignPosition.Y;
    // High density: on Wayland SDL then enlarges the window's picture to a
    // whole output scale itself, rather than leaving the compositor to blur
    // it; at a fractional one it gives the window a buffer of the output's
    // pixels, shown through a viewport. X11 ignores the flag.
    if (const auto ratio = FractionalOutputScale()) Ratio = static_cast<float>(*ratio);
    AskedPixels = design.ClientSize;
    AskedPoints = Ratio ? TSize{PointsHolding(AskedPixels.Width, *Ratio), PointsHolding(AskedPixels.Height, *Ratio)}
                        : AskedPixels;
    const char* caption = Application ? Application->Title().c_str() : "";
    Window = SDL_CreateWindow(caption, x, y, AskedPoints.Width, AskedPoints.Height,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!Window) Fail("cannot create the window");
    try {
        SetIcon(Window);
    } catch (...) {
        SDL_DestroyWindow(Window);
        throw;
    }
    if (design.BorderStyle == TBorderStyle::bsNone) SDL_SetWindowBordered(Window, SDL_FALSE);
    else LimitFrameToClose(Window);
    Image = TServerImage::For(Window);
}

TNativeWindow::~TNativeWindow() {
    if (Small) SDL_FreeSurface(Small);
    if (Own) SDL_FreeSurface(Own);
    if (Pixels) SDL_FreeSurface(Pixels);
    Over.reset();
    Image.reset();  // before its window
    if (Window) SDL_DestroyWindow(Window);
}

std::uint32_t TNativeWindow::WindowId() const { return SDL_GetWindowID(Window); }

TSize TNativeWindow::ClientPixels() const {
    TSize points;
    SDL_GetWindowSize(Window, &points.Width, &points.Height);
    if (!Ratio) return points;
    if (points == AskedPoints) return AskedPixels;
    return {PixelsOfPoints(points.Width, *Ratio), PixelsOfPoints(points.Height, *Ratio)};
}

void TNativeWindow::SetClientPixels(TSize pixels) {
    AskedPixels = pixels;
    AskedPoints = Ratio ? TSize{PointsHolding(pixels.Width, *Ratio), PointsHolding(pixels.Height, *Ratio)} : pixels;
    SDL_SetWindowSize(Window, AskedPoints.Width, AskedPoints.Height);
}

TPoint TNativeWindow::DevicePoint(TPoint point) const {
    if (!Ratio) return point;
    return {PixelsOfPoints(point.X, *Ratio), PixelsOfPoints(point.Y, *Ratio)};
}

// The screen in the output's pixels, afresh where the window's points
// changed (a resize, full screen).
SDL_Surface* TNativeWindow::FetchPixels() {
    TSize points;
    SDL_GetWindowSize(Window, &points.Width, &points.Height);
    if (!Over) {
        Over = std::make_unique<TPixelSurface>(Window);
        if (!Over->Usable()) Fail("cannot draw on the window");
    }
    const int width = PixelsOfPoints(points.Width, *Ratio), height = PixelsOfPoints(points.Height, *Ratio);
    if (Pixels && (Pixels->w != width || Pixels->h != height)) {
        SDL_FreeSurface(Pixels);
        Pixels = nullptr;
    }
    if (!Pixels && !(Pixels = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, CanvasPixelFormat)))
        Fail("cannot create the window's canvas");
    FillSurface(Pixels, Form.design_.Color);
    return Pixels;
}

// The picture over SDL's surface, the changed areas (all where `rects` is
// null) marked. With all of it (shown, resized, exposed) SDL's own surface
// is shown too, in the form's colour: the window is mapped, and the picture
// over it placed, by SDL's frames.
bool TNativeWindow::SendPixels(const std::vector<SDL_Rect>* rects) {
    if (!rects) {
        SDL_Surface* under = SDL_GetWindowSurface(Window);
        if (!under) return false;
        FillSurface(under, Form.design_.Color);
        if (SDL_UpdateWindowSurface(Window) != 0) return false;
    }
    TRect changed{0, 0, Pixels->w, Pixels->h};
    if (rects && !rects->empty()) {
        changed = {rects->front().x, rects->front().y, rects->front().x + rects->front().w,
                   rects->front().y + rects->front().h};
        for (const SDL_Rect& r : *rects)
            changed = {std::min(changed.Left, r.x), std::min(changed.Top, r.y), std::max(changed.Right, r.x + r.w),
                       std::max(changed.Bottom, r.y + r.h)};
    }
    TSize points;
    SDL_GetWindowSize(Window, &points.Width, &points.Height);
    return Over->Show(Pixels, points, changed);
}

SDL_Surface* TNativeWindow::CanvasSurface() const { return Target; }

void TNativeWindow::ResizeCanvas() {
    const int scale = Form.scale_;
    int width = 0, height = 0;
    SDL_GetWindowSize(Window, &width, &height);
    if (Ratio) {
        width = PixelsOfPoints(width, *Ratio);
        height = PixelsOfPoints(height, *Ratio);
    }
    const int smallWidth = std::max(1, width / scale), smallHeight = std::max(1, height / scale);
    // Where the server enlarges, the canvas draws on our image in the game's
    // pixels, and no window-sized pixels of ours are made.
    if (ServerEnlarges()) {
        if (Small && Small->w == smallWidth && Small->h == smallHeight) return;
        bool grown = false;
        SDL_Surface* small = ImageView(*Image, {smallWidth, smallHeight}, grown);
        FillSurface(small, Form.design_.Color);
        SetCanvas(small);
        if (Small) SDL_FreeSurface(Small);
        Small = small;
        return;
    }
    const SDL_Surface* current = scale > 1 ? Screen : Target;
    const bool screenFits = current && current->w == width && current->h == height;
    // Above scale 1 the canvas may be left from a resize whose new one could
    // not be made: it is made now.
    if (screenFits && (scale == 1 || (Small && Small->w == smallWidth && Small->h == smallHeight))) return;
    if (!screenFits) FetchScreen(nullptr);
    if (scale == 1) return;
    // Pixels the game has touched before are there at once; a new
    // allocation's pages are each faulted in on first use, which on a
    // virtual machine can cost more than drawing them. The canvas keeps
    // drawing on the old ones until the new surface is had.
    const std::size_t area = static_cast<std::size_t>(smallWidth) * static_cast<std::size_t>(smallHeight);
    std::vector<std::uint32_t> larger;
    if (SmallPixels.size() < area) {
        larger.reserve(area);
        MapPages(larger.data(), area * sizeof(std::uint32_t));
        larger.resize(area);
    }
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormatFrom(larger.empty() ? SmallPixels.data() : larger.data(),
                                                            smallWidth, smallHeight, 32, smallWidth * 4,
                                                            CanvasPixelFormat);
    if (!small) Fail("cannot create the window's canvas");
    FillSurface(small, Form.design_.Color);
    SetCanvas(small);
    if (Small) SDL_FreeSurface(Small);
    Small = small;
    if (!larger.empty()) SmallPixels.swap(larger);
}

void TNativeWindow::Rescale() {
    if (Small) SDL_FreeSurface(Small);
    Small = Screen = Target = nullptr;
    ResizeCanvas();
}

// At scale 1 the canvas draws on the new surface. Above, the canvas stays
// and is enlarged onto it whole at the next present.
void TNativeWindow::FetchScreen(SDL_Surface* same) {
    SDL_Surface* surface = Ratio ? FetchPixels()
                           : Image ? FetchImage(Window, *Image, Own, Form.scale_, Form.design_.Color)
                                   : FetchCanvas(Window, same, Own, Form.design_.Color);
    if (Form.scale_ == 1) {
        SetCanvas(surface);
        return;
    }
    Screen = surface;
    Form.presenter_.InvalidateAll();
}

// A new surface under the canvas: the window is to be sent whole.
void TNativeWindow::SetCanvas(SDL_Surface* surface) {
    if (Form.scale_ == 1) Target = surface;
    Form.canvas_.SetTarget(PixelsOf(surface));
    Form.presenter_.NewCanvas();
}

bool TNativeWindow::ServerEnlarges() const { return Image && Image->Enlarges() && Form.scale_ > 1; }

bool TNativeWindow::Send(const TPresenter::TPlan& plan) {
    const int s = Form.scale_;
    if (ServerEnlarges()) {
        if (!plan.All) {
            Image->Put(plan.Send, s);
            return true;
        }
        // The strips beyond the canvas's whole game pixels, in the form's colour.
        int width = 0, height = 0;
        SDL_GetWindowSize(Window, &width, &height);
        const int right = Small->w * s, bottom = Small->h * s;
        std::vector<TRect> strips;
        if (right < width) strips.push_back({right, 0, width, height});
        if (bottom < height) strips.push_back({0, bottom, right, height});
        if (!strips.empty()) Image->Fill(strips, Form.design_.Color);
        Image->Put({TRect{0, 0, Small->w, Small->h}}, s);
        return true;
    }
    if (s > 1) {
        const TPixels small = PixelsOf(Small), screen = PixelsOf(Screen);
        if (plan.All) EnlargePixels(small, screen, {0, 0, small.Width, small.Height}, s);
        else
            for (const TRect& r : plan.Changed) EnlargePixels(small, screen, r, s);
    }
    if (Image) {
        std::vector<TRect> areas;
        if (plan.All) areas.push_back({0, 0, Own->w, Own->h});
        else
            for (const TRect& r : plan.Send) areas.push_back({r.Left * s, r.Top * s, r.Right * s, r.Bottom * s});
        Image->Put(areas, 1);
        return true;
    }
    std::vector<SDL_Rect> rects;
    rects.reserve(plan.Send.size());
    for (const TRect& r : plan.Send) rects.push_back({r.Left * s, r.Top * s, r.Width() * s, r.Height() * s});
    if (Ratio) return SendPixels(plan.All ? nullptr : &rects);
    if (Own) {
        SDL_Surface* target = SDL_GetWindowSurface(Window);
        if (!target) Fail("cannot get the window surface");
        SDL_BlitSurface(Own, nullptr, target, nullptr);
    }
    return (plan.All ? SDL_UpdateWindowSurface(Window)
                     : SDL_UpdateWindowSurfaceRects(Window, rects.data(), static_cast<int>(rects.size()))) == 0;
}

void TNativeWindow::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        const Uint16 mod = event.key.keysym.mod;
        std::uint16_t key = VirtualKeyCode(event.key.keysym.sym, (mod & KMOD_NUM) != 0);
        Form.FormKeyDown(key, {(mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_CTRL) != 0});
        return;
    }
    if (event.type != SDL_WINDOWEVENT) return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        // The server lost what it showed: all of it goes, once, whether
        // FormPaint presents or not.
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:  // erased, then painted afresh
        ResizeCanvas();
        break;
    default:
        return;
    }
    Form.presenter_.InvalidateAll();
    Form.FormPaint();
    if (Form.presenter_.AllPending()) Form.Present();
}

SDL_Window* SdlWindow(const TForm& form) { return form.Native().Window; }
std::uint32_t WindowId(const TForm& form) { return form.Native().WindowId(); }

}  // namespace platform

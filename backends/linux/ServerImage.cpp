#include "ServerImage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Native.h"
#include "platform/Error.h"

namespace platform {

namespace {

// One image and where its pixels are: a shared segment, or `own`.
struct TImage {
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    std::vector<std::uint32_t> own;
};

bool CanvasFormat(const XImage* image) {
    constexpr int native = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    return image->bits_per_pixel == 32 && image->byte_order == native;
}

// The server can read our memory only on this machine: a display named
// without a host (":0", "unix:0").
bool Local(Display* display) {
    const std::string name = DisplayString(display);
    const auto colon = name.find(':');
    return colon == 0 || name.substr(0, colon) == "unix";
}

// The window's visual as RENDER sees it, where its colours are where ours are.
XRenderPictFormat* MatchingFormat(Display* display, Visual* visual) {
    int event = 0, error = 0;
    if (!XRenderQueryExtension(display, &event, &error)) return nullptr;
    XRenderPictFormat* format = XRenderFindVisualFormat(display, visual);
    if (!format || format->type != PictTypeDirect) return nullptr;
    const XRenderDirectFormat& d = format->direct;
    const bool ours = d.red == 16 && d.redMask == 0xFF && d.green == 8 && d.greenMask == 0xFF && d.blue == 0 &&
                      d.blueMask == 0xFF;
    return ours ? format : nullptr;
}

// Source pixels sampled at each window pixel's centre: nearest sampling
// then gives whole scale × scale blocks.
XTransform Shrinking(int scale) {
    const XFixed unit = XDoubleToFixed(1), part = XDoubleToFixed(1.0 / scale);
    return {{{part, 0, 0}, {0, part, 0}, {0, 0, unit}}};
}

}  // namespace

struct TServerImage::TX11 {
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    bool shared = false;  // MIT-SHM is to be used (the server is local and has it)
    TImage current;
    // Enlarging in the server: `pixmap` is drawn enlarged into the window's
    // picture. It is the shared image itself where the server takes shared
    // pixmaps, so that nothing is copied and the server makes no pages of
    // its own; else the image is put into it.
    XRenderPictFormat* format = nullptr;
    Picture target = 0;
    bool sharedPixmaps = false;
    Pixmap pixmap = 0;
    bool pixmapShared = false;
    Picture source = 0;
    int sourceScale = 1;

    ~TX11() {
        DropPixmap();
        if (target) XRenderFreePicture(display, target);
        Drop(current);
        if (gc) XFreeGC(display, gc);
    }

    void DropPixmap() {
        if (source) XRenderFreePicture(display, source);
        if (pixmap) XFreePixmap(display, pixmap);
        source = 0;
        pixmap = 0;
    }

    // A pixmap of the image, made only once it is to be enlarged.
    void FitPixmap(int scale) {
        if (!pixmap) {
            const auto width = static_cast<unsigned>(current.image->width);
            const auto height = static_cast<unsigned>(current.image->height);
            pixmapShared = sharedPixmaps && current.segment.shmaddr;
            pixmap = pixmapShared ? XShmCreatePixmap(display, window, current.segment.shmaddr, &current.segment,
                                                     width, height, static_cast<unsigned>(depth))
                                  : XCreatePixmap(display, window, width, height, static_cast<unsigned>(depth));
            source = XRenderCreatePicture(display, pixmap, format, 0, nullptr);
            XRenderSetPictureFilter(display, source, FilterNearest, nullptr, 0);
            sourceScale = 1;
        }
        if (scale != sourceScale) {
            XTransform transform = Shrinking(scale);
            XRenderSetPictureTransform(display, source, &transform);
            sourceScale = scale;
        }
    }

    void PutImage(Drawable drawable, const TRect& r) {
        const auto w = static_cast<unsigned>(r.Width()), h = static_cast<unsigned>(r.Height());
        if (current.segment.shmaddr)
            XShmPutImage(display, drawable, gc, current.image, r.Left, r.Top, r.Left, r.Top, w, h, False);
        else
            XPutImage(display, drawable, gc, current.image, r.Left, r.Top, r.Left, r.Top, w, h);
    }

    void Drop(TImage& image) {
        if (!image.image) return;
        if (image.segment.shmaddr) {
            XShmDetach(display, &image.segment);
            shmdt(image.segment.shmaddr);
        }
        image.image->data = nullptr;  // not Xlib's to free
        XDestroyImage(image.image);
        image = {};
    }

    // An image of `size` in a new shared segment, attached to the server;
    // none where the server refuses it.
    TImage MakeShared(TSize size) {
        TImage made;
        made.image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &made.segment,
                                     static_cast<unsigned>(size.Width), static_cast<unsigned>(size.Height));
        if (!made.image) return {};
        const auto refused = [&made]() -> TImage {
            made.image->data = nullptr;
            XDestroyImage(made.image);
            return {};
        };
        if (!CanvasFormat(made.image)) return refused();
        // Only we and the server (which attaches it as us or as root) may see the window's pixels.
        const std::size_t bytes =
            static_cast<std::size_t>(made.image->bytes_per_line) * static_cast<std::size_t>(size.Height);
        made.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (made.segment.shmid < 0) return refused();
        made.segment.shmaddr = static_cast<char*>(shmat(made.segment.shmid, nullptr, 0));
        if (made.segment.shmaddr == reinterpret_cast<char*>(-1)) {
            shmctl(made.segment.shmid, IPC_RMID, nullptr);
            return refused();
        }
        made.image->data = made.segment.shmaddr;
        made.segment.readOnly = False;
        const bool attached = Attach(made.segment);
        shmctl(made.segment.shmid, IPC_RMID, nullptr);  // gone once both sides have let go
        if (!attached) {
            shmdt(made.segment.shmaddr);
            return refused();
        }
        return made;
    }

    // Whether the server attached the segment: it says so only in an error,
    // which is caught here rather than ending the program.
    bool Attach(XShmSegmentInfo& segment) {
        static bool refused;
        refused = false;
        XSync(display, False);
        const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) {
            refused = true;
            return 0;
        });
        XShmAttach(display, &segment);
        XSync(display, False);
        XSetErrorHandler(previous);
        return !refused;
    }

    TImage MakeOwn(TSize size) {
        TImage made;
        made.own.resize(static_cast<std::size_t>(size.Width) * static_cast<std::size_t>(size.Height));
        made.image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                  reinterpret_cast<char*>(made.own.data()), static_cast<unsigned>(size.Width),
                                  static_cast<unsigned>(size.Height), 32, size.Width * 4);
        if (made.image && !CanvasFormat(made.image)) {
            made.image->data = nullptr;
            XDestroyImage(made.image);
            return {};
        }
        return made.image ? std::move(made) : TImage{};
    }
};

std::unique_ptr<TServerImage> TServerImage::For(SDL_Window* window) {
    const auto handle = X11Handle(window);
    if (!handle) return nullptr;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(handle->Display, handle->Window, &attributes)) return nullptr;
    const Visual* visual = attributes.visual;
    if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) return nullptr;
    auto x = std::make_unique<TX11>();
    x->display = handle->Display;
    x->window = handle->Window;
    x->visual = attributes.visual;
    x->depth = attributes.depth;
    x->shared = Local(handle->Display) && XShmQueryExtension(handle->Display);
    int major = 0, minor = 0;
    Bool pixmaps = False;
    x->sharedPixmaps = x->shared && XShmQueryVersion(handle->Display, &major, &minor, &pixmaps) && pixmaps &&
                       XShmPixmapFormat(handle->Display) == ZPixmap;
    x->gc = XCreateGC(handle->Display, handle->Window, 0, nullptr);
    if (!x->gc) return nullptr;
    x->format = MatchingFormat(handle->Display, attributes.visual);
    if (x->format) x->target = XRenderCreatePicture(handle->Display, handle->Window, x->format, 0, nullptr);
    return std::unique_ptr<TServerImage>(new TServerImage(std::move(x)));
}

TServerImage::TServerImage(std::unique_ptr<TX11> x) : x_(std::move(x)) {}
TServerImage::~TServerImage() = default;

bool TServerImage::Shared() const { return x_->shared; }
bool TServerImage::Enlarges() const { return x_->target != 0; }

// The image in use stays until its successor is made, so that where none
// can be, the window still has its pixels.
TPixels TServerImage::Fit(TSize size, bool& grown) {
    TX11& x = *x_;
    const XImage* image = x.current.image;
    grown = !image || image->width < size.Width || image->height < size.Height;
    if (grown) {
        const TSize larger = image ? TSize{std::max(image->width, size.Width), std::max(image->height, size.Height)}
                                   : size;
        TImage made;
        if (x.shared) {
            made = x.MakeShared(larger);
            // A server that cannot read our memory is sent the pixels from now on.
            x.shared = made.image != nullptr;
        }
        if (!made.image) made = x.MakeOwn(larger);
        if (!made.image) throw EPlatformError("cannot create the window's image");
        x.DropPixmap();
        x.Drop(x.current);
        x.current = std::move(made);
        // Xlib finds a shared image's segment through the image.
        if (x.current.segment.shmaddr) x.current.image->obdata = reinterpret_cast<char*>(&x.current.segment);
    }
    const XImage& current = *x.current.image;
    return {reinterpret_cast<std::uint32_t*>(current.data), size.Width, size.Height, current.bytes_per_line / 4};
}

void TServerImage::Put(const std::vector<TRect>& areas, int scale) {
    TX11& x = *x_;
    if (scale == 1) {
        for (const TRect& r : areas) x.PutImage(x.window, r);
    } else {
        x.FitPixmap(scale);
        for (const TRect& r : areas) {
            if (!x.pixmapShared) x.PutImage(x.pixmap, r);
            const int left = r.Left * scale, top = r.Top * scale;
            XRenderComposite(x.display, PictOpSrc, x.source, None, x.target, left, top, 0, 0, left, top,
                             static_cast<unsigned>(r.Width() * scale), static_cast<unsigned>(r.Height() * scale));
        }
    }
    XSync(x.display, False);
}

void TServerImage::Fill(const std::vector<TRect>& areas, TColor color) {
    TX11& x = *x_;
    std::vector<XRectangle> rectangles;
    for (const TRect& r : areas)
        rectangles.push_back({static_cast<short>(r.Left), static_cast<short>(r.Top),
                              static_cast<unsigned short>(r.Width()), static_cast<unsigned short>(r.Height())});
    XSetForeground(x.display, x.gc, color);
    XFillRectangles(x.display, x.window, x.gc, rectangles.data(), static_cast<int>(rectangles.size()));
}

}  // namespace platform

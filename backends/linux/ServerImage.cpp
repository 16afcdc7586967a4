#include "ServerImage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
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

}  // namespace

struct TServerImage::TX11 {
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    bool shared = false;  // MIT-SHM is to be used (the server is local and has it)
    TImage current;

    ~TX11() {
        Drop(current);
        if (gc) XFreeGC(display, gc);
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
    x->gc = XCreateGC(handle->Display, handle->Window, 0, nullptr);
    if (!x->gc) return nullptr;
    return std::unique_ptr<TServerImage>(new TServerImage(std::move(x)));
}

TServerImage::TServerImage(std::unique_ptr<TX11> x) : x_(std::move(x)) {}
TServerImage::~TServerImage() = default;

bool TServerImage::Shared() const { return x_->shared; }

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
        x.Drop(x.current);
        x.current = std::move(made);
        // Xlib finds a shared image's segment through the image.
        if (x.current.segment.shmaddr) x.current.image->obdata = reinterpret_cast<char*>(&x.current.segment);
    }
    const XImage& current = *x.current.image;
    return {reinterpret_cast<std::uint32_t*>(current.data), size.Width, size.Height, current.bytes_per_line / 4};
}

void TServerImage::Put(const std::vector<TRect>& areas) {
    TX11& x = *x_;
    for (const TRect& r : areas) {
        const auto w = static_cast<unsigned>(r.Width()), h = static_cast<unsigned>(r.Height());
        if (x.current.segment.shmaddr)
            XShmPutImage(x.display, x.window, x.gc, x.current.image, r.Left, r.Top, r.Left, r.Top, w, h, False);
        else
            XPutImage(x.display, x.window, x.gc, x.current.image, r.Left, r.Top, r.Left, r.Top, w, h);
    }
    XSync(x.display, False);
}

}  // namespace platform

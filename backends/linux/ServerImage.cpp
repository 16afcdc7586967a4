#include "ServerImage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "Native.h"
#include "platform/Error.h"

namespace platform {

struct TServerImage::TX11 {
    Display* display = nullptr;
    ::Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    bool shared = false;  // MIT-SHM is to be used (the server is local and has it)
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    std::vector<std::uint32_t> own;  // the pixels where they are not shared

    ~TX11() {
        Drop();
        if (gc) XFreeGC(display, gc);
    }

    void Drop() {
        if (!image) return;
        if (segment.shmaddr) {
            XShmDetach(display, &segment);
            shmdt(segment.shmaddr);
            segment = {};
        }
        image->data = nullptr;  // not Xlib's to free
        XDestroyImage(image);
        image = nullptr;
        own = {};
    }

    // The server can read our memory only on this machine: a display named
    // without a host (":0", "unix:0").
    static bool Local(Display* display) {
        const std::string name = DisplayString(display);
        const auto colon = name.find(':');
        return colon == 0 || name.substr(0, colon) == "unix";
    }

    static bool CanvasFormat(const XImage* image) {
        constexpr int native = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
        return image->bits_per_pixel == 32 && image->byte_order == native;
    }

    // An image of `size` in a new shared segment, attached to the server;
    // nothing where the server refuses it.
    XImage* MakeShared(TSize size) {
        XImage* made = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment,
                                       static_cast<unsigned>(size.Width), static_cast<unsigned>(size.Height));
        if (!made) return nullptr;
        const auto refused = [&]() -> XImage* {
            made->data = nullptr;
            XDestroyImage(made);
            segment = {};
            return nullptr;
        };
        if (!CanvasFormat(made)) return refused();
        // Only we and the server (which attaches it as us or as root) may see the window's pixels.
        const std::size_t bytes =
            static_cast<std::size_t>(made->bytes_per_line) * static_cast<std::size_t>(size.Height);
        segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment.shmid < 0) return refused();
        segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
        if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
            shmctl(segment.shmid, IPC_RMID, nullptr);
            return refused();
        }
        made->data = segment.shmaddr;
        segment.readOnly = False;
        const bool attached = Attach();
        shmctl(segment.shmid, IPC_RMID, nullptr);  // gone once both sides have let go
        if (!attached) {
            shmdt(segment.shmaddr);
            return refused();
        }
        return made;
    }

    // Whether the server attached the segment: it says so only in an error,
    // which is caught here rather than ending the program.
    bool Attach() {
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

    XImage* MakeOwn(TSize size) {
        own.assign(static_cast<std::size_t>(size.Width) * static_cast<std::size_t>(size.Height), 0);
        XImage* made = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                    reinterpret_cast<char*>(own.data()), static_cast<unsigned>(size.Width),
                                    static_cast<unsigned>(size.Height), 32, size.Width * 4);
        if (made && !CanvasFormat(made)) {
            made->data = nullptr;
            XDestroyImage(made);
            made = nullptr;
        }
        if (!made) own = {};
        return made;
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
    x->shared = TX11::Local(handle->Display) && XShmQueryExtension(handle->Display);
    x->gc = XCreateGC(handle->Display, handle->Window, 0, nullptr);
    if (!x->gc) return nullptr;
    return std::unique_ptr<TServerImage>(new TServerImage(std::move(x)));
}

TServerImage::TServerImage(std::unique_ptr<TX11> x) : x_(std::move(x)) {}
TServerImage::~TServerImage() = default;

bool TServerImage::Shared() const { return x_->shared; }

TPixels TServerImage::Fit(TSize size, bool& grown) {
    TX11& x = *x_;
    grown = !x.image || x.image->width < size.Width || x.image->height < size.Height;
    if (grown) {
        const TSize larger =
            x.image ? TSize{std::max(x.image->width, size.Width), std::max(x.image->height, size.Height)} : size;
        x.Drop();
        if (x.shared) {
            x.image = x.MakeShared(larger);
            // A server that cannot read our memory is sent the pixels from now on.
            x.shared = x.image != nullptr;
        }
        if (!x.image) x.image = x.MakeOwn(larger);
        if (!x.image) throw EPlatformError("cannot create the window's image");
    }
    return {reinterpret_cast<std::uint32_t*>(x.image->data), size.Width, size.Height, x.image->bytes_per_line / 4};
}

void TServerImage::Put(const std::vector<TRect>& areas) {
    TX11& x = *x_;
    for (const TRect& r : areas) {
        const auto w = static_cast<unsigned>(r.Width()), h = static_cast<unsigned>(r.Height());
        if (x.segment.shmaddr)
            XShmPutImage(x.display, x.window, x.gc, x.image, r.Left, r.Top, r.Left, r.Top, w, h, False);
        else
            XPutImage(x.display, x.window, x.gc, x.image, r.Left, r.Top, r.Left, r.Top, w, h);
    }
    XSync(x.display, False);
}

}  // namespace platform

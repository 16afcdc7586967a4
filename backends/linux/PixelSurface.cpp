/*
 * Lays a picture over an SDL window on Wayland, in a subsurface with its own shared-memory buffers
 * and a viewport that maps them to the window's points. The constructor binds the compositor's
 * globals on a private event queue and creates the surface objects only if all four were found.
 * Each Show takes a free buffer, copies the picture in, then attaches and commits it. The buffer
 * stays busy until the compositor's release event, which is handled when a later Show dispatches
 * the queue.
 */
#include "PixelSurface.h"

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Native.h"

namespace platform {

namespace {

// wp_viewporter's first version, as its XML describes it.
extern const wl_interface ViewportInterface;
// One entry per argument, null where it is no object; four serve the longest signature, "ffff".
const wl_interface* NoTypes[4] = {};
const wl_interface* GetViewportTypes[] = {&ViewportInterface, &wl_surface_interface};
const wl_message ViewporterRequests[] = {{"destroy", "", NoTypes}, {"get_viewport", "no", GetViewportTypes}};
const wl_interface ViewporterInterface = {"wp_viewporter", 1, 2, ViewporterRequests, 0, nullptr};
const wl_message ViewportRequests[] = {
    {"destroy", "", NoTypes}, {"set_source", "ffff", NoTypes}, {"set_destination", "ii", NoTypes}};
const wl_interface ViewportInterface = {"wp_viewport", 1, 3, ViewportRequests, 0, nullptr};
// Opcodes are positions in the request tables above, so the order of entries there must not
// change. Destroy is 0 in both.
constexpr std::uint32_t Destroy = 0, GetViewport = 1, SetDestination = 2;

struct TBuffer {
    wl_buffer* Buffer = nullptr;
    void* Data = nullptr;
    std::size_t Bytes = 0;
    TSize Size;
    // Set from commit until release; the compositor may read Data meanwhile, so it must be neither
    // written nor unmapped.
    bool Busy = false;
};

void Released(void* data, wl_buffer*) { static_cast<TBuffer*>(data)->Busy = false; }
const wl_buffer_listener BufferListener = {Released};

}  // namespace

struct TPixelSurface::TState {
    wl_display* Display = nullptr;
    wl_event_queue* Queue = nullptr;
    wl_display* Wrapped = nullptr;
    wl_registry* Registry = nullptr;
    wl_compositor* Compositor = nullptr;
    wl_subcompositor* Subcompositor = nullptr;
    wl_shm* Shm = nullptr;
    wl_proxy* Viewporter = nullptr;
    wl_surface* Surface = nullptr;
    wl_subsurface* Subsurface = nullptr;
    wl_proxy* Viewport = nullptr;
    TSize Destination;
    // Two are enough while the compositor lets go of one as it takes the
    // next; a third where it has not yet.
    std::vector<std::unique_ptr<TBuffer>> Buffers;

    // Runs during the constructor's roundtrip. wl_surface has damage_buffer, which Show uses, only
    // from version 4; an older compositor leaves Compositor null and Usable() false.
    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto& s = *static_cast<TState*>(data);
        const auto is = [interface](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
        if (is(wl_compositor_interface) && version >= 4)
            s.Compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
        else if (is(wl_subcompositor_interface))
            s.Subcompositor =
                static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
        else if (is(wl_shm_interface))
            s.Shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        else if (is(ViewporterInterface))
            s.Viewporter = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &ViewporterInterface, 1));
    }
    // libwayland aborts on a null listener entry, so the event needs a handler even with nothing
    // to do.
    static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

    // Rows are packed at four bytes a pixel: 1920 × 1080 gives a stride of 7680 and 8294400 bytes.
    // A failure returns null before anything joins Buffers.
    TBuffer* NewBuffer(TSize size) {
        auto b = std::make_unique<TBuffer>();
        b->Size = size;
        b->Bytes = static_cast<std::size_t>(size.Width) * static_cast<std::size_t>(size.Height) * 4;
        const int fd = memfd_create("pomuru-pixels", MFD_CLOEXEC);
        if (fd < 0) return nullptr;
        if (ftruncate(fd, static_cast<off_t>(b->Bytes)) != 0 ||
            (b->Data = mmap(nullptr, b->Bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)) == MAP_FAILED) {
            close(fd);
            return nullptr;
        }
        wl_shm_pool* pool = wl_shm_create_pool(Shm, fd, static_cast<std::int32_t>(b->Bytes));
        b->Buffer = wl_shm_pool_create_buffer(pool, 0, size.Width, size.Height, size.Width * 4, WL_SHM_FORMAT_XRGB8888);
        // The buffer keeps the pool's memory alive, and the mapping outlives the descriptor, so
        // both can go at once.
        wl_shm_pool_destroy(pool);
        close(fd);
        // The listener keeps this address, which is why Buffers holds pointers: growing the vector
        // must not move a TBuffer.
        wl_buffer_add_listener(b->Buffer, &BufferListener, b.get());
        Buffers.push_back(std::move(b));
        return Buffers.back().get();
    }

    static void Free(TBuffer& b) {
        wl_buffer_destroy(b.Buffer);
        munmap(b.Data, b.Bytes);
    }

    // A buffer of `size` the compositor holds no more: one left from
    // before, else a new one; those of another size go.
    TBuffer* FreeBuffer(TSize size) {
        // Handles only releases already read from the socket, without blocking.
        wl_display_dispatch_queue_pending(Display, Queue);
        // A busy buffer of another size stays, and counts towards the limit, until it is released.
        for (auto it = Buffers.begin(); it != Buffers.end();) {
            if ((*it)->Size != size && !(*it)->Busy) {
                Free(**it);
                it = Buffers.erase(it);
            } else {
                ++it;
            }
        }
        // Needs no size check: the loop above left no idle buffer of another size.
        for (auto& b : Buffers)
            if (!b->Busy) return b.get();
        constexpr std::size_t MostBuffers = 3;
        if (Buffers.size() < MostBuffers) return NewBuffer(size);
        // All three are busy, so wait for the compositor to answer. A buffer released now may
        // still have an old size, hence the check below; if only such ones come back the result is
        // null, and the next call frees them.
        wl_display_roundtrip_queue(Display, Queue);
        for (auto& b : Buffers)
            if (!b->Busy && b->Size == size) return b.get();
        return nullptr;
    }
};

TPixelSurface::TPixelSurface(SDL_Window* window) : state_(std::make_unique<TState>()) {
    const auto wayland = WaylandHandle(window);
    if (!wayland) return;
    TState& s = *state_;
    s.Display = wayland->Display;
    // A queue of our own, so that SDL's events stay where SDL reads them.
    s.Queue = wl_display_create_queue(s.Display);
    // Objects made through the wrapper inherit its queue, while SDL's own display proxy keeps its
    // queue.
    s.Wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(s.Display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(s.Wrapped), s.Queue);
    s.Registry = wl_display_get_registry(s.Wrapped);
    static const wl_registry_listener listener = {TState::Global, TState::GlobalRemove};
    wl_registry_add_listener(s.Registry, &listener, &s);
    wl_display_roundtrip_queue(s.Display, s.Queue);
    if (!Usable()) return;
    s.Surface = wl_compositor_create_surface(s.Compositor);
    s.Subsurface = wl_subcompositor_get_subsurface(s.Subcompositor, s.Surface, wayland->Surface);
    wl_subsurface_set_desync(s.Subsurface);  // shown as it is committed, not with SDL's frames
    // The pointer goes through to SDL's surface, whose events SDL reads.
    wl_region* none = wl_compositor_create_region(s.Compositor);
    // An empty region takes no input; a null one would mean the whole surface.
    wl_surface_set_input_region(s.Surface, none);
    wl_region_destroy(none);
    s.Viewport = wl_proxy_marshal_constructor(s.Viewporter, GetViewport, &ViewportInterface, nullptr, s.Surface);
}

// Objects go before what they were made from, and the queue last, once no proxy uses it. The
// display is SDL's and stays open.
TPixelSurface::~TPixelSurface() {
    TState& s = *state_;
    for (auto& b : s.Buffers) TState::Free(*b);
    if (s.Viewport) {
        // wl_proxy_destroy frees only our side; the request tells the compositor.
        wl_proxy_marshal(s.Viewport, Destroy);
        wl_proxy_destroy(s.Viewport);
    }
    if (s.Subsurface) wl_subsurface_destroy(s.Subsurface);
    if (s.Surface) wl_surface_destroy(s.Surface);
    if (s.Viewporter) {
        wl_proxy_marshal(s.Viewporter, Destroy);
        wl_proxy_destroy(s.Viewporter);
    }
    if (s.Shm) wl_shm_destroy(s.Shm);
    if (s.Subcompositor) wl_subcompositor_destroy(s.Subcompositor);
    if (s.Compositor) wl_compositor_destroy(s.Compositor);
    if (s.Registry) wl_registry_destroy(s.Registry);
    if (s.Wrapped) wl_proxy_wrapper_destroy(s.Wrapped);
    if (s.Display) wl_display_flush(s.Display);
    if (s.Queue) wl_event_queue_destroy(s.Queue);
}

bool TPixelSurface::Usable() const {
    const TState& s = *state_;
    return s.Compositor && s.Subcompositor && s.Shm && s.Viewporter;
}

// `pixels` must have 32-bit pixels laid out as XRGB8888. On false nothing was committed, so the
// next `changed` must cover this area too.
bool TPixelSurface::Show(const SDL_Surface* pixels, TSize points, const TRect& changed) {
    TState& s = *state_;
    if (!s.Surface) return false;
    TBuffer* b = s.FreeBuffer({pixels->w, pixels->h});
    if (!b) return false;
    // The whole picture: a buffer may hold one from several frames ago.
    const auto row = static_cast<std::size_t>(pixels->w) * 4;
    // Row by row, as the source's pitch may be wider than the buffer's packed rows.
    for (int y = 0; y < pixels->h; ++y)
        std::memcpy(static_cast<std::uint8_t*>(b->Data) + row * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(pixels->pixels) + y * pixels->pitch, row);
    if (points != s.Destination) {
        // Takes effect with the commit below, together with the new buffer.
        wl_proxy_marshal(s.Viewport, SetDestination, points.Width, points.Height);
        s.Destination = points;
    }
    wl_surface_attach(s.Surface, b->Buffer, 0, 0);
    // In buffer pixels, not points.
    wl_surface_damage_buffer(s.Surface, changed.Left, changed.Top, changed.Width(), changed.Height());
    wl_surface_commit(s.Surface);
    // No release can slip in before this, as the queue is dispatched only in FreeBuffer.
    b->Busy = true;
    // Requests wait in the client's buffer until flushed.
    wl_display_flush(s.Display);
    return true;
}

}  // namespace platform

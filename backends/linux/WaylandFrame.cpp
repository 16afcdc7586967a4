#include "WaylandFrame.h"

#include <SDL.h>
#include <dlfcn.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstring>

#include "Native.h"

namespace platform {

namespace {

void Global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) *static_cast<bool*>(data) = true;
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener Registry = {Global, GlobalRemove};

// Whether the compositor offers its own frames.
bool CompositorFrames(wl_display* display) {
    // A queue of our own, so that SDL's events stay where SDL reads them.
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    wl_registry* registry = wl_display_get_registry(wrapped);
    bool offered = false;
    wl_registry_add_listener(registry, &Registry, &offered);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapped);
    wl_event_queue_destroy(queue);
    return offered;
}

// Whether SDL has libdecor: it loads the library when its Wayland video
// starts, where the library is installed.
bool LibdecorLoaded() {
    void* library = dlopen("libdecor-0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return false;
    dlclose(library);
    return true;
}

}  // namespace

bool ClientDrawsFrame(SDL_Window* window) {
    const auto wayland = WaylandHandle(window);
    if (!wayland || !SDL_GetHintBoolean(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, SDL_TRUE) || !LibdecorLoaded())
        return false;
    return SDL_GetHintBoolean(SDL_HINT_VIDEO_WAYLAND_PREFER_LIBDECOR, SDL_FALSE) || !CompositorFrames(wayland->Display);
}

}  // namespace platform

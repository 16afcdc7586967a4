#include "GtkShell.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

#include "Native.h"

namespace platform {

namespace {

// The protocol's first version, as its XML describes it: the requests up to
// set_modal are the ones sent; the rest are listed so that every message
// the compositor may send reads right.
extern const wl_interface GtkSurface1;
const wl_interface* NoTypes[6] = {};
const wl_interface* SurfaceTypes[] = {&GtkSurface1, &wl_surface_interface};
const wl_interface* BellTypes[] = {&GtkSurface1};
const wl_message SurfaceRequests[] = {
    {"set_dbus_properties", "?s?s?s?s?s?s", NoTypes}, {"set_modal", "", NoTypes}, {"unset_modal", "", NoTypes},
    {"present", "u", NoTypes}};
const wl_message SurfaceEvents[] = {{"configure", "a", NoTypes}};
const wl_interface GtkSurface1 = {"gtk_surface1", 1, 4, SurfaceRequests, 1, SurfaceEvents};
const wl_message ShellRequests[] = {
    {"get_gtk_surface", "no", SurfaceTypes}, {"set_startup_id", "?s", NoTypes}, {"system_bell", "?o", BellTypes}};
const wl_message ShellEvents[] = {{"capabilities", "u", NoTypes}};
const wl_interface GtkShell1 = {"gtk_shell1", 1, 3, ShellRequests, 1, ShellEvents};
constexpr std::uint32_t GetGtkSurface = 0, SetModal = 1;

void Global(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, GtkShell1.name) == 0) *static_cast<std::uint32_t*>(data) = name;
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener Registry = {Global, GlobalRemove};

}  // namespace

void MarkAsModalOnGnome(SDL_Window* dialog) {
    const auto wayland = WaylandHandle(dialog);
    if (!wayland) return;
    wl_display* display = wayland->Display;
    // A queue of our own, so that SDL's events stay where SDL reads them.
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    wl_registry* registry = wl_display_get_registry(wrapped);
    std::uint32_t shellName = 0;
    wl_registry_add_listener(registry, &Registry, &shellName);
    wl_display_roundtrip_queue(display, queue);
    if (shellName != 0) {
        auto* shell = static_cast<wl_proxy*>(wl_registry_bind(registry, shellName, &GtkShell1, 1));
        wl_proxy* surface = wl_proxy_marshal_constructor(shell, GetGtkSurface, &GtkSurface1, nullptr, wayland->Surface);
        wl_proxy_marshal(surface, SetModal);
        wl_display_roundtrip_queue(display, queue);
        // The compositor keeps both for the window's life; what it sends
        // them from now on is dropped.
        wl_proxy_destroy(surface);
        wl_proxy_destroy(shell);
    }
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapped);
    wl_event_queue_destroy(queue);
}

}  // namespace platform

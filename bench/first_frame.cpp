// Preloaded into the unchanged game (LD_PRELOAD): when the first
// SDL_UpdateWindowSurface onto a shown window returns — the frame has then
// reached the X server, SDL's X11 path syncs after the put — write the time
// since POMURU_EXEC_T0 (the launcher's clock just before exec, seconds since
// the epoch as in bash's $EPOCHREALTIME) to FIRST_FRAME_OUT and exit.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    using Update = int (*)(SDL_Window*);
    static const auto real = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    const int result = real(window);
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) == 0) return result;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const char* start = std::getenv("POMURU_EXEC_T0");
    const char* out = std::getenv("FIRST_FRAME_OUT");
    if (start && out) {
        const double ms = (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - std::atof(start)) * 1000;
        if (FILE* file = std::fopen(out, "w")) {
            std::fprintf(file, "%.1f\n", ms);
            std::fclose(file);
        }
    }
    _exit(0);
}

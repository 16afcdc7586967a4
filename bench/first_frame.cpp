// Preloaded into the unchanged game (LD_PRELOAD): when the first present
// onto a shown window returns (bench/PresentHook.h) — the frame has then
// reached the X server — write the time since POMURU_EXEC_T0 (the
// launcher's clock just before exec, seconds since the epoch as in bash's
// $EPOCHREALTIME) to FIRST_FRAME_OUT and exit.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "PresentHook.h"

void Presented(SDL_Window* window, std::int64_t) {
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) == 0) return;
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

// Plays tones through the game's own tone player, as the rules call it: one
// Beep per tone, groups of them back to back, the message loop's pause in
// between. Prints how long each Beep took, in ms.
//   beeps 800:125 600:125 800:125 1000:125 pause:500 50:125 80:125 30:125
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/Tones.h"

int main(int argc, char** argv) {
    platform::StartTones();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto colon = arg.find(':');
        if (colon == std::string::npos) {
            std::fprintf(stderr, "beeps: %s is not HZ:MS or pause:MS\n", argv[i]);
            return 1;
        }
        const auto ms = static_cast<std::uint32_t>(std::stoul(arg.substr(colon + 1)));
        if (arg.compare(0, colon, "pause") == 0) {
            platform::CloseToneDevice();
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        platform::Beep(static_cast<std::uint32_t>(std::stoul(arg.substr(0, colon))), ms);
        std::printf("%.1f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    platform::CloseToneDevice();
    platform::StopTones();
    return 0;
}

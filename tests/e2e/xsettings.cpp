// A desktop's settings manager, as small as it can be: owns the screen's
// _XSETTINGS_S0 selection and publishes integer settings (NAME=VALUE ...) on
// its window, as xfsettingsd and gnome-settings-daemon do, until it is
// ended. Prints "ready" once the settings are there.
#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Card(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));  // LSB first
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xsettings: cannot open the display\n");
        return 1;
    }
    std::vector<unsigned char> settings = {0, 0, 0, 0};  // LSB first
    Card(settings, 1, 4);                                 // the serial
    Card(settings, static_cast<std::uint32_t>(argc - 1), 4);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto equals = arg.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "usage: xsettings NAME=INTEGER ...\n");
            return 2;
        }
        const std::string name = arg.substr(0, equals);
        settings.push_back(0);  // an integer
        settings.push_back(0);
        Card(settings, static_cast<std::uint32_t>(name.size()), 2);
        settings.insert(settings.end(), name.begin(), name.end());
        settings.resize((settings.size() + 3) / 4 * 4, 0);
        Card(settings, 1, 4);  // the setting's serial
        Card(settings, static_cast<std::uint32_t>(std::strtol(arg.c_str() + equals + 1, nullptr, 10)), 4);
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const Window window = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(display, "_XSETTINGS_SETTINGS", False);
    XChangeProperty(display, window, property, property, 8, PropModeReplace, settings.data(),
                    static_cast<int>(settings.size()));
    const std::string selectionName = "_XSETTINGS_S" + std::to_string(screen);
    const Atom selection = XInternAtom(display, selectionName.c_str(), False);
    XSetSelectionOwner(display, selection, window, CurrentTime);
    if (XGetSelectionOwner(display, selection) != window) {
        std::fprintf(stderr, "xsettings: another manager owns %s\n", selectionName.c_str());
        return 1;
    }
    // Tell the clients already running that a manager is here.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type = XInternAtom(display, "MANAGER", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = static_cast<long>(selection);
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, root, False, StructureNotifyMask, &event);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent next;
        XNextEvent(display, &next);
        if (next.type == SelectionClear) return 0;  // another manager took over
    }
}

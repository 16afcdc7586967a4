// Reads a screenshot of the playfield back into the game's own alphabet:
// given a binary PPM of the 640 × 480 playfield (scaled by whole pixels when
// --cell N gives a cell size other than 32), prints the 15 rows of cells
//   '#' Block  '.' Empty  'o' Food  '|' Thread  '?' anything else
// with 'P' for the creature and 'M' for the mantis, then one line per mover:
//   creature X Y PICTURE
//   mantis X Y PICTURE
// Only exact pictures count, so a smoothed or misplaced drawing shows as '?'.
//
// readscreen --watch TITLE|WINDOW SECONDS waits for a shown X window of that
// title (or takes that window) and reads the playfield at its top left
// instead, over and over for that
// long from the moment it is found (one process and one request a sample,
// so that a loaded machine cannot space the samples as far apart as the
// game's tick, and started before the game, so that its first frame is
// seen), and prints each frame that differs from the last as "frame MS"
// (milliseconds since the window was found) and the lines above; then
// "samples COUNT gap MS", the longest time between two samples. The first
// line, "found MS", is when the window was found, in milliseconds since the
// watcher started.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "game/GameState.h"
#include "core/Images.h"

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Image ReadPpm(std::istream& in) {
    std::string magic;
    int maxval = 0;
    Image img;
    in >> magic >> img.width >> img.height >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255 || img.width <= 0 || img.height <= 0) throw std::runtime_error("not a binary PPM");
    img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
    for (auto& p : img.pixels) {
        unsigned char rgb[3];
        if (!in.read(reinterpret_cast<char*>(rgb), 3)) throw std::runtime_error("truncated PPM");
        p = (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
    }
    return img;
}

// Does the cell at (cx, cy) show `picture`, each picture pixel `scale` wide?
bool Shows(const Image& img, int cx, int cy, int scale, const platform::TDecodedImage& picture) {
    for (int y = 0; y < 32 * scale; ++y)
        for (int x = 0; x < 32 * scale; ++x)
            if (img.at(cx * 32 * scale + x, cy * 32 * scale + y) != picture.Pixels[(y / scale) * 32 + x / scale])
                return false;
    return true;
}

bool IsBlack(const Image& img, int cx, int cy, int scale) {
    for (int y = 0; y < 32 * scale; ++y)
        for (int x = 0; x < 32 * scale; ++x)
            if (img.at(cx * 32 * scale + x, cy * 32 * scale + y) != 0) return false;
    return true;
}

// The game's own pictures, in the order of game::PictureNames.
std::vector<platform::TDecodedImage> LoadPictures() {
    std::vector<platform::TDecodedImage> pictures;
    for (const char* name : game::PictureNames) pictures.push_back(platform::LoadResourceImage(name));
    return pictures;
}

void PrintField(const Image& img, int scale, const std::vector<platform::TDecodedImage>& pictures) {
    if (img.width < 640 * scale || img.height < 480 * scale) throw std::runtime_error("image too small");
    auto picture = [&](game::Picture p) -> const platform::TDecodedImage& { return pictures[static_cast<int>(p)]; };
    std::string movers;
    for (int cy = 0; cy < game::FieldHeight; ++cy) {
        std::string row;
        for (int cx = 0; cx < game::FieldWidth; ++cx) {
            char c = '?';
            if (IsBlack(img, cx, cy, scale)) c = '.';
            else if (Shows(img, cx, cy, scale, picture(game::Picture::Block))) c = '#';
            else if (Shows(img, cx, cy, scale, picture(game::Picture::Esa))) c = 'o';
            else if (Shows(img, cx, cy, scale, picture(game::Picture::Ito))) c = '|';
            for (int p = 0; p < game::PictureCount && c == '?'; ++p) {
                const bool creature = p <= static_cast<int>(game::Picture::Pomuru3);
                const bool mantis = p == static_cast<int>(game::Picture::Kamakiri1) ||
                                    p == static_cast<int>(game::Picture::Kamakiri2);
                if ((creature || mantis) && Shows(img, cx, cy, scale, pictures[p])) {
                    c = creature ? 'P' : 'M';
                    movers += std::string(creature ? "creature " : "mantis ") + std::to_string(cx) + " " +
                              std::to_string(cy) + " " + game::PictureNames[p] + "\n";
                }
            }
            row += c;
        }
        std::cout << row << "\n";
    }
    std::cout << movers;
}

// A window that is not viewable for a moment (a window manager remapping
// it) gives no sample, rather than ending the watch.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The window's top left 640 × 480, as 0xRRGGBB; nothing where it cannot be
// read.
Image ReadWindow(Display* display, Window window) {
    XImage* shot = XGetImage(display, window, 0, 0, 640, 480, AllPlanes, ZPixmap);
    if (!shot) return {};
    Image img;
    img.width = 640;
    img.height = 480;
    img.pixels.resize(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) img.pixels[static_cast<std::size_t>(y) * 640 + x] = XGetPixel(shot, x, y) & 0xFFFFFF;
    XDestroyImage(shot);
    return img;
}

// The first viewable window under `parent` titled `title`, or 0.
Window FindShown(Display* display, Window parent, const std::string& title) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &name) && name && title == name &&
            XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            found = children[i];
        if (name) XFree(name);
        if (!found) found = FindShown(display, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

void Watch(const std::string& title, double seconds, const std::vector<platform::TDecodedImage>& pictures) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) throw std::runtime_error("cannot open the display");
    XSetErrorHandler(IgnoreError);
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    char* after = nullptr;
    Window window = std::strtoul(title.c_str(), &after, 0);
    if (*after) window = 0;  // a title, not a number
    while (!window && !(window = FindShown(display, DefaultRootWindow(display), title)))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto ms = [&](Clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(t - start).count();
    };
    std::cout << "found " << std::chrono::duration_cast<std::chrono::milliseconds>(start - started).count() << "\n";
    Image last;
    long samples = 0, gap = 0;
    auto previous = start;
    for (auto now = start; now < end; now = Clock::now()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Image img = ReadWindow(display, window);
        const auto taken = Clock::now();
        if (img.pixels.empty()) continue;
        gap = std::max<long>(gap, ms(taken) - ms(previous));
        previous = taken;
        ++samples;
        if (img.pixels != last.pixels) {
            std::cout << "frame " << ms(taken) << "\n";
            PrintField(img, 1, pictures);
            std::cout.flush();
            last = std::move(img);
        }
    }
    std::cout << "samples " << samples << " gap " << gap << "\n";
    XCloseDisplay(display);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const auto pictures = LoadPictures();
        if (argc == 4 && std::string(argv[1]) == "--watch") {
            Watch(argv[2], std::atof(argv[3]), pictures);
            return 0;
        }
        int scale = 1;
        if (argc == 3 && std::string(argv[1]) == "--scale") scale = std::atoi(argv[2]);
        PrintField(ReadPpm(std::cin), scale, pictures);
    } catch (const std::exception& e) {
        std::cerr << "readscreen: " << e.what() << "\n";
        return 2;
    }
}

// Plays the recorded games with the screen composed after every event, in
// both layouts as the games switch, and prints for each file the digest of
// its final state and of every screen on the way; with --expect, compares
// them with a file of such lines. The desktop's build and the browser's
// (as wasm in node) compare with the same lines: the same game, bit for bit.
//   replay_screens [--expect FILE] REPLAY...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Replay.h"
#include "core/Bitmap.h"
#include "view/Screen.h"

namespace {

// A window that is only a canvas, of the size it is given.
class CanvasScreen : public view::TScreen {
public:
    CanvasScreen() { Surface.SetSize(800, 480); }
    platform::TCanvas& Canvas() override { return Surface.Canvas(); }
    void SetBounds(int, int, int width, int height) override {
        if (Surface.Width() != width || Surface.Height() != height) Surface.SetSize(width, height);
    }
    void SetBorderStyle(platform::TBorderStyle) override {}
    platform::TSize MonitorSize() const override { return {1366, 768}; }
    void Invalidate(const platform::TRect&) override {}
    platform::TBitmap Surface;
};

// Each text a box of its colour, as wide as its bytes: where and how texts go
// is the composition's, how glyphs look the backend's.
platform::TPixels BoxText(std::string_view utf8, int pixelHeight, platform::TColor color, platform::TColor) {
    static std::vector<std::uint32_t> pixels;
    const int width = static_cast<int>(utf8.size()) * 4;
    pixels.assign(static_cast<std::size_t>(width) * pixelHeight, color);
    return {pixels.data(), width, pixelHeight, width};
}

std::string Line(const std::string& path) {
    const proof::Replay r = proof::ReadReplay(path);
    proof::Driver d(r.seed);
    view::TImages images;
    images.LoadPictures();
    CanvasScreen screen;
    // FNV-1a over whole pixels, four lanes side by side: a screen is a
    // million pixels, and a chain of multiplies one at a time is slow.
    constexpr std::uint64_t Prime = 0x100000001b3ull;
    std::uint64_t lanes[4] = {0xcbf29ce484222325ull, 1, 2, 3};
    for (proof::Event e : r.events) {
        d.Apply(e);
        view::DrawScreen(d.state, images, screen);
        const platform::TPixels& p = screen.Surface.Pixels();
        lanes[0] = (lanes[0] ^ static_cast<std::uint32_t>(p.Width)) * Prime;
        for (int y = 0; y < p.Height; ++y) {
            const std::uint32_t* row = p.Row(y);
            int x = 0;
            for (; x + 4 <= p.Width; x += 4)
                for (int k = 0; k < 4; ++k) lanes[k] = (lanes[k] ^ row[x + k]) * Prime;
            for (; x < p.Width; ++x) lanes[0] = (lanes[0] ^ row[x]) * Prime;
        }
    }
    std::uint64_t screens = 0;
    for (std::uint64_t lane : lanes) screens = (screens ^ lane) * Prime;
    const std::string name = path.substr(path.find_last_of('/') + 1);
    return name + " state " + proof::Hex(proof::Digest(d)) + " screens " + proof::Hex(screens);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string expect;
    if (args.size() >= 2 && args[0] == "--expect") {
        expect = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) {
        std::fprintf(stderr, "usage: replay_screens [--expect FILE] REPLAY...\n");
        return 2;
    }
    platform::SetTextRenderer(BoxText);
    std::string lines;
    for (const std::string& path : args) lines += Line(path) + "\n";
    std::fputs(lines.c_str(), stdout);
    if (expect.empty()) return 0;
    std::ifstream in(expect);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (expected == lines) return 0;
    std::fprintf(stderr, "replay_screens: not as in %s:\n%s", expect.c_str(), expected.c_str());
    return 1;
}

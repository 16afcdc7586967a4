// Plays recorded games and composes the screen after every event, as the
// window would show it (windowed on an 800 × 518 frame, full screen on a
// 1920 × 1080 monitor), and prints one digest of all the composed pixels
// per game, so that two builds (Linux and Windows) can be compared screen
// for screen. The texts are drawn by a renderer of its own, the same on
// every build: a desktop's glyphs are its own by design.
//   screen_digest FILE...
#include <cstdio>
#include <string>
#include <vector>

#include "Replay.h"
#include "core/Bitmap.h"
#include "core/Canvas.h"
#include "view/Screen.h"

namespace {

using platform::TBitmap;
using platform::TColor;
using platform::TPixels;

// A box of the text's bytes as stripes: each byte one column of its bits.
TPixels StripedText(std::string_view utf8, int pixelHeight, TColor color, TColor background) {
    static std::vector<std::uint32_t> pixels;
    const int width = static_cast<int>(utf8.size()), height = std::max(8, pixelHeight);
    pixels.assign(static_cast<std::size_t>(width * height), background);
    for (int x = 0; x < width; ++x)
        for (int bit = 0; bit < 8; ++bit)
            if ((static_cast<unsigned char>(utf8[static_cast<std::size_t>(x)]) >> bit) & 1)
                pixels[static_cast<std::size_t>(bit * width + x)] = color;
    return {pixels.data(), width, height, width};
}

class Screen : public view::TScreen {
public:
    Screen() { canvas_.SetSize(800, 518); }
    platform::TCanvas& Canvas() override { return canvas_.Canvas(); }
    void SetBounds(int, int, int width, int height) override {
        if (canvas_.Width() != width || canvas_.Height() != height) canvas_.SetSize(width, height);
    }
    void SetBorderStyle(platform::TBorderStyle) override {}
    platform::TSize MonitorSize() const override { return {1920, 1080}; }
    void Invalidate(const platform::TRect&) override {}
    // The pixels a word at a time (bytes at a time would take minutes for
    // the long games), then that screen's sum into the game's digest.
    void AddTo(proof::Fnv1a& h) const {
        const TPixels& p = canvas_.Pixels();
        std::uint64_t screen = 0xcbf29ce484222325ull;
        for (int y = 0; y < p.Height; ++y)
            for (int x = 0; x < p.Width; ++x) screen = (screen ^ p.Row(y)[x]) * 0x100000001b3ull;
        h.AddInt(static_cast<std::uint32_t>(p.Width), 4);
        h.AddInt(static_cast<std::uint32_t>(p.Height), 4);
        h.AddInt(screen, 8);
    }

private:
    TBitmap canvas_;
};

}  // namespace

int main(int argc, char** argv) {
    platform::SetTextRenderer(StripedText);
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        try {
            const proof::Replay replay = proof::ReadReplay(argv[i]);
            proof::Driver d(replay.seed);
            view::TImages images;
            images.LoadPictures();
            Screen screen;
            proof::Fnv1a h;
            long draws = 0;
            for (proof::Event e : replay.events) {
                d.Apply(e);
                view::DrawScreen(d.state, images, screen);
                screen.AddTo(h);
                ++draws;
            }
            const std::string path = argv[i];
            std::printf("%s: %ld screens, digest %016llx\n", path.substr(path.find_last_of("/\\") + 1).c_str(), draws,
                        static_cast<unsigned long long>(h.Value));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.what());
            status = 1;
        }
    }
    return status;
}

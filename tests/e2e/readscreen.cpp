// Reads a screenshot of the playfield back into the game's own alphabet:
// given a binary PPM of the 640 × 480 playfield (scaled by whole pixels when
// --cell N gives a cell size other than 32), prints the 15 rows of cells
//   '#' Block  '.' Empty  'o' Food  '|' Thread  '?' anything else
// with 'P' for the creature and 'M' for the mantis, then one line per mover:
//   creature X Y PICTURE
//   mantis X Y PICTURE
// Only exact pictures count, so a smoothed or misplaced drawing shows as '?'.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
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

}  // namespace

int main(int argc, char** argv) {
    int scale = 1;
    if (argc == 3 && std::string(argv[1]) == "--scale") scale = std::atoi(argv[2]);
    try {
        const Image img = ReadPpm(std::cin);
        if (img.width < 640 * scale || img.height < 480 * scale) throw std::runtime_error("image too small");
        std::vector<platform::TDecodedImage> pictures;
        for (const char* name : game::PictureNames) pictures.push_back(platform::LoadResourceImage(name));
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
    } catch (const std::exception& e) {
        std::cerr << "readscreen: " << e.what() << "\n";
        return 2;
    }
}

/*
 * Checks the game's embedded pictures and icon at two levels: the raw bytes that FindResource
 * returns, and the pixels that the platform loaders decode from them. The small helpers at the top
 * read little-endian fields and single pixels for the tests below. The later tests copy a good
 * resource, damage one thing in it and expect the decoder to throw an EResourceError whose text
 * contains the resource's name. Each test fetches its own data, so their order does not matter.
 */
#include "core/Images.h"
#include "resources/Resources.h"

#include "game/GameState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::EResourceError;
using resources::FindResource;
using platform::TDecodedImage;

// Written as 0xRRGGBB. Comparisons with decoded pixels are exact, so the decoder must leave the
// top byte zero.
constexpr std::uint32_t Black = 0x000000, Blue = 0x0000FF, Green = 0x00FF00, Cyan = 0x00FFFF, Red = 0xFF0000,
                        Magenta = 0xFF00FF, Yellow = 0xFFFF00, White = 0xFFFFFF;

// Little-endian: the bytes 28 00 00 00 (hex) give 40. The last byte is widened to unsigned before
// its shift, because as an int a value of 128 or more would reach the sign bit. Nothing checks the
// range, so at + 3 must lie inside the span.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}
std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | b[at + 1] << 8; }

// Pixels are stored row by row from the top, and the width of 32 is fixed here: (0, 31) is element
// 992.
std::uint32_t Pixel(const TDecodedImage& image, int x, int y) { return image.Pixels[y * 32 + x]; }

std::set<std::uint32_t> ColoursOf(const TDecodedImage& image) {
    return {image.Pixels.begin(), image.Pixels.end()};
}

// The 616 bytes are a 40-byte header, 16 palette entries of 4 bytes and 32 rows of 16 bytes. The
// size is asserted first because the reads after it are unchecked.
TEST(Resources, EveryPictureIsA616ByteFourBitBitmapWithACleanPalette) {
    for (const char* name : game::PictureNames) {
        SCOPED_TRACE(name);
        const std::span<const std::uint8_t> b = FindResource(name);
        ASSERT_EQ(b.size(), 616u);
        EXPECT_EQ(U32(b, 0), 40u);   // header size
        EXPECT_EQ(U32(b, 4), 32u);   // width
        EXPECT_EQ(U32(b, 8), 32u);   // height, positive: bottom-up
        EXPECT_EQ(U16(b, 12), 1u);   // planes
        EXPECT_EQ(U16(b, 14), 4u);   // bits per pixel
        EXPECT_EQ(U32(b, 16), 0u);   // BI_RGB
        EXPECT_EQ(U32(b, 20), 512u); // image size
        EXPECT_EQ(U32(b, 32), 16u);  // colours used

        std::set<int> used;
        // Each byte holds two pixels, so both nibbles count as used: 0x1E adds 1 and 14.
        for (std::size_t i = 40 + 64; i < b.size(); ++i) used.insert({b[i] >> 4, b[i] & 0x0F});
        for (int i = 0; i < 16; ++i) {
            const std::uint8_t* entry = &b[40 + 4 * i];
            SCOPED_TRACE("palette entry " + std::to_string(i));
            for (int channel = 0; channel < 3; ++channel) EXPECT_TRUE(entry[channel] == 0 || entry[channel] == 255);
            EXPECT_EQ(entry[3], 0);
            // Entry 0 must be black even when pixels use it, and so must an entry that no pixel
            // refers to.
            if (i == 0 || !used.count(i)) {
                EXPECT_EQ(U32(b, 40 + 4 * i), 0u) << "must be black";
            }
        }
    }
}

// Sets are compared for equality, so a missing colour fails just as a stray one does. A name added
// to PictureNames needs an entry here too, or at() throws.
TEST(Resources, EachPictureUsesExactlyItsColours) {
    const std::set<std::uint32_t> creature = {Black, Red, Magenta, Yellow, White};
    const std::set<std::uint32_t> mantis = {Black, Green, Cyan, Red, Yellow, White};
    const std::map<std::string, std::set<std::uint32_t>> colours = {
        {"POMURU1", creature},  {"POMURU2", creature},
        {"POMURU3", creature},  {"KAMAKIRI1", mantis},
        {"KAMAKIRI2", mantis},  {"BLOCK", {Black, Blue, Red, Magenta, White}},
        {"ESA", {Black, Yellow, White}}, {"ITO", {Black, Cyan, White}}};
    for (const char* name : game::PictureNames) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ColoursOf(platform::LoadResourceImage(name)), colours.at(name));
    }
}

TEST(Resources, DrawingsStayWithinTheirExtents) {
    struct TExtent {
        const char* Name;
        int Left, Top, Right, Bottom;  // inclusive
    };
    for (const TExtent& e : {TExtent{"POMURU1", 6, 3, 28, 28}, TExtent{"ESA", 6, 10, 25, 30}}) {
        SCOPED_TRACE(e.Name);
        const TDecodedImage image = platform::LoadResourceImage(e.Name);
        int bottom = -1;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (Pixel(image, x, y) != Black) {
                    EXPECT_TRUE(x >= e.Left && x <= e.Right && y >= e.Top && y <= e.Bottom) << x << "," << y;
                    // The extent check alone would accept a drawing that stops short of its lower
                    // edge, so the lowest drawn row is kept for the check after the loops.
                    bottom = std::max(bottom, y);
                }
        if (std::string(e.Name) == "ESA") {
            EXPECT_EQ(bottom, 30) << "the fruit rests on the floor of its cell";
        }
    }
}

TEST(Resources, FacingRightIsTheExactMirrorOfFacingLeft) {
    for (auto [left, right] : {std::pair{"POMURU1", "POMURU2"}, std::pair{"KAMAKIRI1", "KAMAKIRI2"}}) {
        SCOPED_TRACE(right);
        const TDecodedImage l = platform::LoadResourceImage(left), r = platform::LoadResourceImage(right);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) ASSERT_EQ(Pixel(r, x, y), Pixel(l, 31 - x, y)) << x << "," << y;
    }
}

// The hanging creature is the walking one turned half a turn, except for the
// redrawn tail inside columns 3 … 17, rows 0 … 11.
TEST(Resources, HangingCreatureIsTheTurnedOneWithItsTailOnTheThread) {
    const TDecodedImage walking = platform::LoadResourceImage("POMURU1");
    const TDecodedImage hanging = platform::LoadResourceImage("POMURU3");
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (!(x >= 3 && x <= 17 && y <= 11)) {
                // Half a turn reverses both axes: (0, 12) is compared with (31, 19).
                ASSERT_EQ(Pixel(hanging, x, y), Pixel(walking, 31 - x, 31 - y)) << x << "," << y;
            }
    // Row 0 is partly inside the area skipped above, so its outline is pinned here: drawn in
    // columns 14 to 16 and black elsewhere.
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(Pixel(hanging, x, 0) != Black, x >= 14 && x <= 16) << "top edge, column " << x;
}

TEST(Resources, ThreadIsCyanThenWhiteInColumns14And15) {
    const TDecodedImage thread = platform::LoadResourceImage("ITO");
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(Pixel(thread, x, y), x == 14 ? Cyan : x == 15 ? White : Black) << x << "," << y;
}

TEST(Resources, IconIsTheHangingCreatureOpaqueAt24Bits) {
    const std::span<const std::uint8_t> b = FindResource("MAINICON");
    // Directory, entry, bitmap header, 24-bit pixels and a one-bit mask of 4 bytes a row: 3262
    // bytes in all.
    ASSERT_EQ(b.size(), 6u + 16 + 40 + 32 * 32 * 3 + 32 * 4);
    EXPECT_EQ(U16(b, 6 + 16 + 14), 24u);
    EXPECT_EQ(U32(b, 6 + 16 + 8), 64u);  // colour rows and mask rows
    const TDecodedImage icon = platform::LoadIconResource("MAINICON");
    EXPECT_EQ(icon.Width, 32);
    EXPECT_EQ(icon.Height, 32);
    EXPECT_EQ(icon.Pixels, platform::LoadResourceImage("POMURU3").Pixels);
}

TEST(Resources, DecodingPutsTheLeftPixelInTheHighNibbleAndRowsBottomUp) {
    std::vector<std::uint8_t> b(FindResource("ITO").begin(), FindResource("ITO").end());
    // Keeps the header and palette of a valid picture and clears every pixel to index 0, so the
    // single byte set next is all that can show.
    std::fill(b.begin() + 40 + 64, b.end(), 0);
    b[40 + 64] = 0x10;  // first stored row is the bottom one; high nibble is x = 0
    const TDecodedImage image = platform::DecodeBitmap4(b, "TEST");
    EXPECT_EQ(Pixel(image, 0, 31), Cyan);
    EXPECT_EQ(Pixel(image, 1, 31), Black);
    EXPECT_EQ(ColoursOf(image), (std::set<std::uint32_t>{Black, Cyan}));
}

struct TBreak {
    const char* What;
    std::size_t At;          // where to write Value, if Size is unchanged
    std::uint32_t Value;
    int Width;               // bytes written at At
    std::ptrdiff_t Resize;   // bytes added (or removed) at the end
};

// The bytes are written low first and before the resize, so At must fit the undamaged size. The
// sum is signed to let Resize be negative: 616 with -600 leaves 16 bytes. Growth appends zeros.
std::vector<std::uint8_t> Broken(std::span<const std::uint8_t> good, const TBreak& c) {
    std::vector<std::uint8_t> b(good.begin(), good.end());
    for (int i = 0; i < c.Width; ++i) b[c.At + i] = static_cast<std::uint8_t>(c.Value >> (8 * i));
    b.resize(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(b.size()) + c.Resize));
    return b;
}

// The name is passed only as an argument, so finding it in the message shows that the decoder
// reports what it was given. An exception of another type is not caught here and fails the test.
template <typename Decode>
void ExpectRefusedNamingIt(const std::vector<TBreak>& cases, std::span<const std::uint8_t> good, Decode decode) {
    for (const TBreak& c : cases) {
        SCOPED_TRACE(c.What);
        const std::vector<std::uint8_t> bytes = Broken(good, c);
        try {
            decode(std::span<const std::uint8_t>(bytes), "BROKEN7");
            ADD_FAILURE() << "accepted";
        } catch (const EResourceError& e) {
            EXPECT_NE(std::string(e.what()).find("BROKEN7"), std::string::npos) << e.what();
        }
    }
}

TEST(Resources, MalformedBitmapsAreRefusedNamingThem) {
    // Each row either overwrites a field or changes the length, never both. 0xFFFFFFE0 is -32 as a
    // signed height, which marks a top-down bitmap.
    const std::vector<TBreak> cases = {
        {"empty", 0, 0, 0, -616},
        {"truncated header", 0, 0, 0, -600},
        {"truncated pixels", 0, 0, 0, -1},
        {"too long", 0, 0, 0, 1},
        {"header size", 0, 12, 4, 0},
        {"width", 4, 16, 4, 0},
        {"height top-down", 8, 0xFFFFFFE0, 4, 0},
        {"planes", 12, 2, 2, 0},
        {"bits per pixel", 14, 8, 2, 0},
        {"compression RLE4", 16, 2, 4, 0},
        {"image size", 20, 0, 4, 0},
        {"colours used", 32, 0, 4, 0},
    };
    ExpectRefusedNamingIt(cases, FindResource("POMURU1"), platform::DecodeBitmap4);
}

TEST(Resources, MalformedIconsAreRefusedNamingThem) {
    // These come to 22 and 3134; the mask fills the last 128 bytes.
    constexpr std::size_t header = 6 + 16, mask = header + 40 + 32 * 32 * 3;
    // Offset 18 is the image offset inside the directory entry. A header height of 32 would leave
    // no room for the mask rows, and one set mask bit makes one pixel transparent.
    const std::vector<TBreak> cases = {
        {"empty", 0, 0, 0, -3262},
        {"truncated mask", 0, 0, 0, -1},
        {"cursor, not icon", 2, 2, 2, 0},
        {"two images", 4, 2, 2, 0},
        {"entry offset past the end", 18, 100000, 4, 0},
        {"header height", header + 8, 32, 4, 0},
        {"32 bits per pixel", header + 14, 32, 2, 0},
        {"a transparent pixel", mask + 5, 0x80, 1, 0},
    };
    ExpectRefusedNamingIt(cases, FindResource("MAINICON"), platform::DecodeIcon);
}

// The lookup itself reports an unknown name with an empty span; turning that into an exception is
// left to the loaders.
TEST(Resources, UnknownNamesAreRefusedNamingThem) {
    EXPECT_TRUE(FindResource("POMURU4").empty());
    for (auto load : {platform::LoadResourceImage, platform::LoadIconResource}) {
        try {
            load("POMURU4");
            ADD_FAILURE() << "accepted";
        } catch (const EResourceError& e) {
            EXPECT_NE(std::string(e.what()).find("POMURU4"), std::string::npos) << e.what();
        }
    }
}

}  // namespace

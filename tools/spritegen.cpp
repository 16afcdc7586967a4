// Turns the hand-drawn sprite sources into the game's compiled-in resources.
//
//   spritegen build <sprite dir> <out dir>
//       writes <NAME>.bmp for each picture, MAINICON.ico and
//       ResourceTable.cpp (the embedded table)
//   spritegen icon <sprite dir> <size> <out.png>
//       writes the desktop icon, <size> × <size> pixels
//   spritegen sheet <sprite dir> <out.png>
//       writes all eight pictures enlarged ×8 on one sheet, names beneath
//
// Only the originals are drawn by hand; the mirrored, turned and thread
// pictures are derived here so the relations between them stay exact.
#include <array>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
// At 32 pixels a row takes 16 bytes at 4 bits, 96 at 24 bits and 4 in the icon's mask. These are
// all multiples of four, so the bitmap and icon writers need no row padding.
constexpr int Side = 32;

// Pixels are stored as palette indexes, so Mirror and Turn can move them without touching colours.
// Each index must stay below the palette's size, because At does not check it.
struct TPicture {
    std::vector<std::uint32_t> Palette;    // 0xRRGGBB, index 0 black, at most 16
    std::array<std::uint8_t, Side * Side> Index{};  // rows top-down
    std::uint32_t At(int x, int y) const { return Palette[Index[y * Side + x]]; }
};

// A parsed source: a legend of characters, optional placement, pixel rows.
struct TSource {
    std::map<char, std::uint32_t> Legend;
    // The map sorts by character, so only this list can give PictureFromSource the legend's own
    // order for the palette.
    std::vector<char> Order;  // legend characters in the order written
    // Only Patch reads the placement. Without an "at" line it stays at the top left corner.
    int AtX = 0, AtY = 0;
    std::vector<std::string> Rows;
};

// Every error ends up in main's catch, which prints the message and exits with 1. Being noreturn,
// it can end a branch without a dummy return value after it.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// Accepts just the eight colours whose channels are each 00 or FF. `where` is the file and line
// that the error message starts with.
std::uint32_t ColourByName(const std::string& name, const std::string& where) {
    static const std::map<std::string, std::uint32_t> pure = {
        {"black", 0x000000}, {"blue", 0x0000FF},    {"green", 0x00FF00},  {"cyan", 0x00FFFF},
        {"red", 0xFF0000},   {"magenta", 0xFF00FF}, {"yellow", 0xFFFF00}, {"white", 0xFFFFFF}};
    auto it = pure.find(name);
    if (it == pure.end()) Fail(where + ": unknown colour \"" + name + "\"");
    return it->second;
}

// Sorts each line by its form: blank or comment, legend entry, placement, otherwise a pixel row.
// Rows are checked against the legend as they are read, so a character's legend line must come
// before the first row that uses it.
TSource ReadSource(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail(path + ": cannot open");
    TSource src;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = path + ":" + std::to_string(number);
        // This test comes first, so '#' in column one always makes a comment and a pixel row
        // cannot start with it.
        if (line.empty() || line[0] == '#') continue;
        // "r = red" passes: one character, then " = ", then at least one letter of a name. It maps
        // 'r' to 0xFF0000.
        if (line.size() > 4 && line.compare(1, 3, " = ") == 0) {
            src.Legend[line[0]] = ColourByName(line.substr(4), where);
            src.Order.push_back(line[0]);
        } else if (line.rfind("at ", 0) == 0) {
            std::istringstream(line.substr(3)) >> src.AtX >> src.AtY;
        } else {
            // '~' needs no legend entry. It means "leave the base pixel" in a patch, and
            // PictureFromSource refuses it in an original.
            for (char c : line)
                if (c != '~' && !src.Legend.count(c)) Fail(where + ": '" + c + "' is not in the legend");
            // The first row sets the width, so later code can take Rows[0].size() as the width of
            // them all.
            if (!src.Rows.empty() && line.size() != src.Rows[0].size()) Fail(where + ": ragged row");
            src.Rows.push_back(line);
        }
    }
    // Callers read Rows[0] without a test of their own and rely on this check.
    if (src.Rows.empty()) Fail(path + ": no pixel rows");
    return src;
}

// An original: black is palette index 0, the other colours follow the legend.
TPicture PictureFromSource(const TSource& src, const std::string& path) {
    if (src.Rows.size() != Side || src.Rows[0].size() != Side) Fail(path + ": not 32 × 32");
    TPicture pic;
    // Black goes in even if the legend lacks it, and the loop below skips it so that it does not
    // get a second entry.
    pic.Palette.push_back(0x000000);
    for (char c : src.Order)
        if (src.Legend.at(c) != 0x000000) pic.Palette.push_back(src.Legend.at(c));
    // An index has to fit the 4 bits that BitmapResource gives a pixel, and its colour table has
    // exactly 16 entries.
    if (pic.Palette.size() > 16) Fail(path + ": more than 16 colours");
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) {
            const char c = src.Rows[y][x];
            if (c == '~') Fail(path + ": '~' only belongs in a patch");
            const std::uint32_t colour = src.Legend.at(c);
            // The search needs no bound: ReadSource made sure the character is in the legend, and
            // each legend colour is in the palette by now. Two characters of the same colour get
            // the same, lower index.
            std::uint8_t i = 0;
            while (pic.Palette[i] != colour) ++i;
            pic.Index[y * Side + x] = i;
        }
    return pic;
}

// Column 0 takes column 31, column 1 takes column 30 and so on; rows and palette stay as they are.
TPicture Mirror(const TPicture& p) {
    TPicture m = p;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x) m.Index[y * Side + x] = p.Index[y * Side + (Side - 1 - x)];
    return m;
}

// Reading the row-by-row array backwards is a half turn: entry 0, the top left pixel, takes entry
// 1023, the bottom right one.
TPicture Turn(const TPicture& p) {
    TPicture t = p;
    for (int i = 0; i < Side * Side; ++i) t.Index[i] = p.Index[Side * Side - 1 - i];
    return t;
}

// Lays a patch on a picture; its colours must be ones the picture has.
TPicture Patch(TPicture p, const TSource& patch, const std::string& path) {
    const int w = static_cast<int>(patch.Rows[0].size()), h = static_cast<int>(patch.Rows.size());
    // This has to precede the writes below, which do not check their index. A patch 12 wide at x =
    // 20 ends at 32 and fits; one 13 wide fails.
    if (patch.AtX < 0 || patch.AtY < 0 || patch.AtX + w > Side || patch.AtY + h > Side)
        Fail(path + ": patch does not fit the picture");
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char c = patch.Rows[y][x];
            if (c == '~') continue;
            const std::uint32_t colour = patch.Legend.at(c);
            // Unlike in PictureFromSource this search can run off the end, since the patch has its
            // own legend. A missing colour is an error rather than a new entry, so a patch never
            // makes the palette grow.
            std::size_t i = 0;
            while (i < p.Palette.size() && p.Palette[i] != colour) ++i;
            if (i == p.Palette.size()) Fail(path + ": colour not in the base picture");
            p.Index[(patch.AtY + y) * Side + patch.AtX + x] = static_cast<std::uint8_t>(i);
        }
    return p;
}

// The thread: cyan in column 14, white in column 15, the full height.
TPicture Thread() {
    // Index starts as zeros, so the columns not set below are palette entry 0, black.
    TPicture t;
    t.Palette = {0x000000, 0x00FFFF, 0xFFFFFF};
    for (int y = 0; y < Side; ++y) {
        t.Index[y * Side + 14] = 1;
        t.Index[y * Side + 15] = 2;
    }
    return t;
}

// Low byte first, as the bitmap and icon formats want: 0x1234 becomes 34 12. Bits above the
// sixteenth are dropped. PNG numbers go high byte first and are written separately.
void Put16(Bytes& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Writes the 40-byte header that the bitmaps and the icon share. The height is a parameter because
// the icon states twice its real one; a positive height means that rows run bottom-up.
void PutInfoHeader(Bytes& b, int height, int bitCount, std::uint32_t imageSize, std::uint32_t coloursUsed) {
    Put32(b, 40);
    Put32(b, Side);
    Put32(b, static_cast<std::uint32_t>(height));
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(bitCount));
    Put32(b, 0);  // BI_RGB
    Put32(b, imageSize);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, coloursUsed);
    Put32(b, 0);
}

// The 616-byte bitmap resource: header, 16 palette entries, 4-bit rows bottom-up.
Bytes BitmapResource(const TPicture& p) {
    // The size adds up as 40 bytes of header, 16 × 4 of palette and 32 × 16 of pixels: 616.
    Bytes b;
    PutInfoHeader(b, Side, 4, Side * Side / 2, 16);
    // The header promises 16 colours, so a shorter palette is filled up with black; otherwise the
    // pixels would start too early. Each entry is blue, green, red, zero.
    for (std::size_t i = 0; i < 16; ++i) {
        const std::uint32_t c = i < p.Palette.size() ? p.Palette[i] : 0;
        b.insert(b.end(), {std::uint8_t(c & 0xFF), std::uint8_t((c >> 8) & 0xFF), std::uint8_t(c >> 16), 0});
    }
    // Two pixels share a byte, the left one in the high half. In the thread's picture, columns 14
    // and 15 hold indexes 1 and 2 and give the byte 0x12.
    for (int y = Side - 1; y >= 0; --y)
        for (int x = 0; x < Side; x += 2)
            b.push_back(static_cast<std::uint8_t>(p.Index[y * Side + x] << 4 | p.Index[y * Side + x + 1]));
    return b;
}

// An icon file with one 32 × 32 image: 24-bit colour rows bottom-up, then an
// all-zero AND mask (every pixel opaque).
Bytes IconResource(const TPicture& p) {
    constexpr std::uint32_t colourBytes = Side * Side * 3, maskBytes = Side * Side / 8;
    // 40 + 3072 + 128 = 3240 bytes, the size that the directory entry must state.
    constexpr std::uint32_t imageBytes = 40 + colourBytes + maskBytes;
    Bytes b;
    Put16(b, 0);
    Put16(b, 1);  // icon
    Put16(b, 1);  // one image
    // Width and height take one byte each here. The first zero is the colour count, as a 24-bit
    // image has no palette; the second is reserved.
    b.insert(b.end(), {Side, Side, 0, 0});
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, imageBytes);
    // The image starts at byte 22, after the 6-byte file header and its single 16-byte directory
    // entry.
    Put32(b, 6 + 16);
    // An icon's header counts the colour rows and the mask rows together, so the height given is
    // 64 for a picture of 32.
    PutInfoHeader(b, 2 * Side, 24, colourBytes + maskBytes, 0);
    for (int y = Side - 1; y >= 0; --y)
        for (int x = 0; x < Side; ++x) {
            const std::uint32_t c = p.At(x, y);
            b.insert(b.end(), {std::uint8_t(c & 0xFF), std::uint8_t((c >> 8) & 0xFF), std::uint8_t(c >> 16)});
        }
    b.insert(b.end(), maskBytes, 0);
    return b;
}

// Puts the 14-byte file header in front, which a resource does without. The pixel offset, 14 + 40
// + 64 = 118, holds only for a resource with a 16-entry palette, as BitmapResource makes.
Bytes BmpFile(const Bytes& resource) {
    Bytes b = {'B', 'M'};
    Put32(b, static_cast<std::uint32_t>(14 + resource.size()));
    Put32(b, 0);
    Put32(b, 14 + 40 + 16 * 4);
    b.insert(b.end(), resource.begin(), resource.end());
    return b;
}

// ---- PNG: an indexed image, deflated with the fixed Huffman code and
// matches at distance 1 (runs along a row) or one row back (repeated rows).

std::uint32_t Crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
    // Inverting on the way in and again on the way out lets a caller pass an earlier result as
    // `crc` and carry on with more data.
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Packs bits into bytes from the lowest bit up. Used is the number of bits taken in the last byte;
// at 0 the next bit opens a new byte, and the unused top bits of the last byte stay zero.
class TBitWriter {
public:
    Bytes Out;
    void Bits(std::uint32_t value, int count) {  // least significant bit first
        for (int i = 0; i < count; ++i) {
            if (Used == 0) Out.push_back(0);
            Out.back() |= static_cast<std::uint8_t>(((value >> i) & 1) << Used);
            Used = (Used + 1) % 8;
        }
    }
    // Goes through Bits one bit at a time, because Bits alone would send the code's low end first.
    // Extra bits after a code are plain numbers and go straight to Bits.
    void Code(std::uint32_t code, int length) {  // Huffman codes go most significant bit first
        for (int i = length - 1; i >= 0; --i) Bits((code >> i) & 1, 1);
    }
    // Deflate's fixed code: the value of `s` picks the code's length. Literal 0 is 0x30 in 8 bits,
    // literal 144 is 0x190 in 9 bits, and 256, the end of the block, is seven zero bits.
    void Symbol(int s) {
        if (s < 144) Code(0x30 + s, 8);
        else if (s < 256) Code(0x190 + s - 144, 9);
        else if (s < 280) Code(s - 256, 7);
        else Code(0xC0 + s - 280, 8);
    }
private:
    int Used = 0;
};

// Writes a copy of `length` bytes from `distance` bytes back. Length must be 3 to 258 and distance
// 1 to 32768, or the searches below run off their tables. Length 20 at distance 33 gives symbol
// 269 with 2 extra bits holding 1, then distance code 10 with 4 extra bits holding 0.
void Match(TBitWriter& w, int length, int distance) {
    static constexpr int lenBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr int lenExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static constexpr int distBase[] = {1,   2,   3,   4,    5,    7,    9,    13,   17,    25,
                                       33,  49,  65,  97,   129,  193,  257,  385,  513,   769,
                                       1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    // Searching from the top gives 258 its own symbol, 285, with no extra bits, rather than 227
    // plus 31.
    int l = 28;
    while (lenBase[l] > length) --l;
    w.Symbol(257 + l);
    w.Bits(static_cast<std::uint32_t>(length - lenBase[l]), lenExtra[l]);
    int d = 29;
    while (distBase[d] > distance) --d;
    w.Code(static_cast<std::uint32_t>(d), 5);
    // Codes 0 to 3 stand for one distance each. From there every two codes share a bit count: 4
    // and 5 have one extra bit, 6 and 7 two.
    w.Bits(static_cast<std::uint32_t>(distance - distBase[d]), d < 4 ? 0 : d / 2 - 1);
}

// Compresses greedily, taking at each position the longer of the two runs tried. `stride` is a
// whole row with its filter byte, so that distance points at the same column one row up. It must
// stay within Deflate's 32768; the widest sheet or icon here needs 1105.
Bytes Zlib(const Bytes& raw, int stride) {
    TBitWriter w;
    // The two header bytes read as one number must divide by 31: 0x7801 is 31 × 991.
    w.Bits(0x78, 8);
    w.Bits(0x01, 8);
    w.Bits(1, 1);  // final block
    w.Bits(1, 2);  // fixed Huffman
    const int n = static_cast<int>(raw.size());
    // A run may reach into bytes it is itself producing: at distance 1, ten equal bytes after a
    // first one are a single match of length 10. The test on `i` keeps the source from starting
    // before the data.
    const auto runAt = [&](int i, int distance) {
        int len = 0;
        while (i >= distance && i + len < n && len < 258 && raw[i + len] == raw[i + len - distance]) ++len;
        return len;
    };
    for (int i = 0; i < n;) {
        int best = 0, distance = 1;
        // Only a strictly longer run replaces the best, so a tie stays with distance 1, which has
        // the shorter code.
        for (int d : {1, stride})
            if (const int len = runAt(i, d); len > best) best = len, distance = d;
        // Three bytes is the shortest match Deflate can express; anything less goes out as a
        // literal.
        if (best >= 3) {
            Match(w, best, distance);
            i += best;
        } else {
            w.Symbol(raw[i++]);
        }
    }
    w.Symbol(256);
    // Adler-32 of the uncompressed bytes. Reducing at each step keeps both sums below 65521, so b
    // << 16 fits in 32 bits.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    // Appending straight to Out starts the checksum on a fresh byte, whatever bits the last code
    // left unused.
    for (int shift : {24, 16, 8, 0}) w.Out.push_back(static_cast<std::uint8_t>(((b << 16 | a) >> shift) & 0xFF));
    return w.Out;
}

// The length counts the data alone, while the CRC covers the four type letters as well; hence the
// separate body.
void Chunk(Bytes& png, const char* type, const Bytes& data) {
    for (int shift : {24, 16, 8, 0}) png.push_back(static_cast<std::uint8_t>((data.size() >> shift) & 0xFF));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    const std::uint32_t crc = Crc32(body.data(), body.size());
    for (int shift : {24, 16, 8, 0}) png.push_back(static_cast<std::uint8_t>((crc >> shift) & 0xFF));
}

// 0xRRGGBB pixels, rows top-down, at most 256 distinct colours.
Bytes Png(int width, int height, const std::vector<std::uint32_t>& pixels) {
    // Colours are numbered in the order they first appear, while `index` finds the number of one
    // already seen. The limit of 256 comes from the one byte per pixel.
    std::vector<std::uint32_t> palette;
    std::map<std::uint32_t, std::uint8_t> index;
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        // Each row starts with its filter type, which is why Zlib gets width + 1 as the stride.
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = pixels[static_cast<std::size_t>(y) * width + x];
            if (!index.count(c)) {
                if (palette.size() == 256) Fail("PNG: more than 256 colours");
                index[c] = static_cast<std::uint8_t>(palette.size());
                palette.push_back(c);
            }
            raw.push_back(index[c]);
        }
    }
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    for (std::uint32_t v : {std::uint32_t(width), std::uint32_t(height)})
        for (int shift : {24, 16, 8, 0}) header.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit indexed, no interlace
    Chunk(png, "IHDR", header);
    // The palette has to come before the image data. Its entries are red, green, blue, the reverse
    // of the bitmap's order.
    Bytes plte;
    for (std::uint32_t c : palette) plte.insert(plte.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    Chunk(png, "PLTE", plte);
    Chunk(png, "IDAT", Zlib(raw, width + 1));
    Chunk(png, "IEND", {});
    return png;
}

// ---- The pictures in the game's order.

struct TNamed {
    // Also the .bmp file's name, the key for FindResource, and part of a C++ identifier in the
    // generated table. Sheet needs a glyph for each of its characters.
    std::string Name;
    TPicture Picture;
};

// Reads four originals and the tail patch from `dir` and derives the rest. The order matters:
// IconPicture takes entry 2, and Sheet lays the pictures out in this sequence. The tail is laid on
// after the turn, so its placement counts in the turned picture.
std::vector<TNamed> AllPictures(const std::string& dir) {
    const auto original = [&](const std::string& name) {
        const std::string path = dir + "/" + name + ".txt";
        return PictureFromSource(ReadSource(path), path);
    };
    const TPicture pomuru = original("POMURU1"), mantis = original("KAMAKIRI1");
    const std::string tailPath = dir + "/POMURU3-tail.txt";
    return {{"POMURU1", pomuru},
            {"POMURU2", Mirror(pomuru)},
            {"POMURU3", Patch(Turn(pomuru), ReadSource(tailPath), tailPath)},
            {"KAMAKIRI1", mantis},
            {"KAMAKIRI2", Mirror(mantis)},
            {"BLOCK", original("BLOCK")},
            {"ESA", original("ESA")},
            {"ITO", Thread()}};
}

// The application's icon shows the creature hanging from its thread.
const TPicture& IconPicture(const std::vector<TNamed>& pictures) { return pictures[2].Picture; }

// Binary mode keeps bytes that equal a newline from being translated. The directory must already
// exist, since an ofstream creates only the file.
void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail(path + ": cannot write");
}

void WriteArray(std::ostream& out, const std::string& id, const Bytes& bytes) {
    out << "constexpr std::uint8_t " << id << "[" << bytes.size() << "] = {";
    // The cast to int makes the stream print a number instead of a character. A new line starts at
    // every sixteenth byte.
    for (std::size_t i = 0; i < bytes.size(); ++i) out << (i % 16 ? " " : "\n    ") << int(bytes[i]) << ",";
    out << "\n};\n\n";
}

void Build(const std::string& dir, const std::string& outDir) {
    const std::vector<TNamed> pictures = AllPictures(dir);
    std::ostringstream cpp;
    cpp << "// Generated by tools/spritegen from resources/sprites; edit those instead.\n"
           "#include \"resources/Resources.h\"\n\nnamespace {\n\n";
    // The entries are gathered apart from the arrays, because in the generated source the arrays
    // must be defined before the table that names them.
    std::ostringstream table;
    for (const TNamed& p : pictures) {
        const Bytes resource = BitmapResource(p.Picture);
        WriteFile(outDir + "/" + p.Name + ".bmp", BmpFile(resource));
        WriteArray(cpp, "Bitmap" + p.Name, resource);
        table << "    {\"" << p.Name << "\", Bitmap" << p.Name << "},\n";
    }
    const Bytes icon = IconResource(IconPicture(pictures));
    WriteFile(outDir + "/MAINICON.ico", icon);
    WriteArray(cpp, "IconMAINICON", icon);
    table << "    {\"MAINICON\", IconMAINICON},\n";
    // The generated lookup compares names exactly, case included, and returns an empty span for
    // one it does not have.
    cpp << "struct TEntry {\n    std::string_view Name;\n    std::span<const std::uint8_t> Bytes;\n};\n\n"
           "constexpr TEntry Table[] = {\n"
        << table.str()
        << "};\n\n}  // namespace\n\n"
           "std::span<const std::uint8_t> resources::FindResource(std::string_view name) {\n"
           "    for (const TEntry& entry : Table)\n"
           "        if (entry.Name == name) return entry.Bytes;\n"
           "    return {};\n}\n";
    const std::string text = cpp.str();
    WriteFile(outDir + "/ResourceTable.cpp", Bytes(text.begin(), text.end()));
}

// ---- The desktop icon: the creature on its thread, as in the window's icon,
// enlarged by the largest whole factor that fits, each pixel a square block,
// centred on black. A size that is no multiple of 32 (48) gets a black border
// rather than pixels of uneven widths, which would blur or distort the art.

void DesktopIcon(const std::string& dir, const std::string& sizeText, const std::string& outPath) {
    // Text that is not a number gives 0, which the range check then refuses.
    const int size = std::atoi(sizeText.c_str());
    if (size < Side || size > 1024) Fail("icon size " + sizeText + " is not 32 to 1024 pixels");
    const std::vector<TNamed> pictures = AllPictures(dir);
    const TPicture& hanging = IconPicture(pictures);
    // Size 48 gives scale 1 and margin 8; size 100 gives scale 3, a picture of 96 pixels and
    // margin 2; size 256 gives scale 8 and no margin.
    const int scale = size / Side, margin = (size - scale * Side) / 2;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size, 0x000000);
    for (int y = 0; y < Side * scale; ++y)
        for (int x = 0; x < Side * scale; ++x)
            pixels[static_cast<std::size_t>(margin + y) * size + margin + x] = hanging.At(x / scale, y / scale);
    WriteFile(outPath, Png(size, size, pixels));
}

// ---- The sheet.

// 5 × 7 capitals and digits, enough for the picture names.
const std::map<char, std::array<const char*, 7>> Glyphs = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
};

void Sheet(const std::string& dir, const std::string& outPath) {
    constexpr int scale = 8, cell = Side * scale, margin = 16, textScale = 2, textHeight = 7 * textScale;
    constexpr int columns = 4, rows = 2;
    constexpr std::uint32_t background = 0x404040, gridLine = 0x202020, text = 0xFFFFFF;
    constexpr int width = margin + columns * (cell + margin);
    // The 8 is the gap between a picture and its name. The sheet comes to 1104 × 604 pixels.
    constexpr int height = margin + rows * (cell + 8 + textHeight + margin);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, background);
    const auto put = [&](int x, int y, std::uint32_t c) { pixels[static_cast<std::size_t>(y) * width + x] = c; };
    const std::vector<TNamed> pictures = AllPictures(dir);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Picture 5 falls in column 1 of row 1, so its left edge is 16 + 272 = 288 and its top 16
        // + 294 = 310.
        const int left = margin + static_cast<int>(i % columns) * (cell + margin);
        const int top = margin + static_cast<int>(i / columns) * (cell + 8 + textHeight + margin);
        // Each pixel a 7 × 7 square with one grid line, so single pixels can be counted.
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                put(left + x, top + y,
                    x % scale == scale - 1 || y % scale == scale - 1 ? gridLine
                                                                     : pictures[i].Picture.At(x / scale, y / scale));
        const std::string& name = pictures[i].Name;
        int penX = left;
        for (char c : name) {
            // A character without a glyph makes at() throw, so a new picture name may need new
            // entries in Glyphs.
            const auto& glyph = Glyphs.at(c);
            for (int gy = 0; gy < 7 * textScale; ++gy)
                for (int gx = 0; gx < 5 * textScale; ++gx)
                    if (glyph[gy / textScale][gx / textScale] == '#') put(penX + gx, top + cell + 8 + gy, text);
            // Five columns of glyph and a blank one, doubled, make 12 pixels a character. The
            // longest name, nine characters, takes 108 of the 256 pixels under its picture.
            penX += 6 * textScale;
        }
    }
    WriteFile(outPath, Png(width, height, pixels));
}

}  // namespace

int main(int argc, char** argv) {
    // Exits with 0 when the files are written, 1 when something threw, and 2 with the usage text
    // for an unknown mode or a wrong number of arguments.
    try {
        const std::string mode = argc >= 2 ? argv[1] : "";
        if (mode == "build" && argc == 4) Build(argv[2], argv[3]);
        else if (mode == "icon" && argc == 5) DesktopIcon(argv[2], argv[3], argv[4]);
        else if (mode == "sheet" && argc == 4) Sheet(argv[2], argv[3]);
        else {
            std::cerr << "usage: spritegen build <sprite dir> <out dir>\n"
                         "       spritegen icon <sprite dir> <size> <out.png>\n"
                         "       spritegen sheet <sprite dir> <out.png>\n";
            return 2;
        }
    } catch (const std::exception& e) {
        std::cerr << "spritegen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

/*
 * Turns embedded bitmap and icon bytes into top-down 0xRRGGBB pictures, accepting exactly one
 * layout of each. The loaders find the bytes by name and hand them to a decoder, which checks the
 * total size first, then the header fields through TReader, and only then converts pixels. Every
 * mismatch goes through Refuse, which throws with the resource's name, so a caller gets a complete
 * picture or an exception.
 */
#include "core/Images.h"

#include <cstddef>

#include "resources/Resources.h"

namespace platform {

namespace {

constexpr int Side = 32;
constexpr std::size_t InfoHeaderSize = 40;

// Does not return, so callers can carry on below a failed check without a branch of their own.
[[noreturn]] void Refuse(std::string_view name, const std::string& why) {
    throw EResourceError("resource \"" + std::string(name) + "\": " + why);
}

// Little-endian fields, each read only after checking it lies inside the bytes.
class TReader {
public:
    // Keeps views of both arguments, not copies; they must outlive the reader.
    TReader(std::span<const std::uint8_t> bytes, std::string_view name) : Bytes(bytes), Name(name) {}

    std::uint32_t U16(std::size_t at) const { return Read(at, 2); }
    std::uint32_t U32(std::size_t at) const { return Read(at, 4); }
    std::uint8_t U8(std::size_t at) const { return static_cast<std::uint8_t>(Read(at, 1)); }

    // Refuses a field whose value is not the one this game's resources use.
    void Expect(const char* field, std::uint32_t actual, std::uint32_t wanted) const {
        if (actual != wanted)
            Refuse(Name, std::string(field) + " is " + std::to_string(actual) + ", not " + std::to_string(wanted));
    }

    // The BITMAPINFOHEADER at `at`, for a 32-pixel-wide uncompressed image.
    void ExpectInfoHeader(std::size_t at, std::uint32_t height, std::uint32_t bitCount, std::uint32_t imageSize,
                          std::uint32_t coloursUsed) const {
        // The resolution fields at 24 and 28 and the important-colours count at 36 are left
        // unchecked, as decoding does not depend on them.
        Expect("header size", U32(at), InfoHeaderSize);
        Expect("width", U32(at + 4), Side);
        // Read as unsigned, so the negative height that marks a top-down bitmap becomes a huge
        // number and is refused. The decoders rely on this when they flip the rows.
        Expect("height", U32(at + 8), height);
        Expect("planes", U16(at + 12), 1);
        Expect("bits per pixel", U16(at + 14), bitCount);
        Expect("compression", U32(at + 16), 0);
        Expect("image size", U32(at + 20), imageSize);
        Expect("colours used", U32(at + 32), coloursUsed);
    }

private:
    std::uint32_t Read(std::size_t at, std::size_t width) const {
        // Testing the offset first keeps the subtraction from wrapping below zero.
        if (at > Bytes.size() || Bytes.size() - at < width) Refuse(Name, "truncated");
        std::uint32_t value = 0;
        // Widened before the shift, as a byte promoted to int could run into the sign bit at 24.
        // Bytes 68 02 (hex) give 0x268, or 616.
        for (std::size_t i = 0; i < width; ++i) value |= std::uint32_t(Bytes[at + i]) << (8 * i);
        return value;
    }

    std::span<const std::uint8_t> Bytes;
    std::string_view Name;
};

std::span<const std::uint8_t> Find(std::string_view name) {
    const std::span<const std::uint8_t> bytes = resources::FindResource(name);
    // An empty span stands for an unknown name, so a resource of no bytes would be reported the
    // same way.
    if (bytes.empty()) Refuse(name, "no such resource");
    return bytes;
}

// Surplus bytes are refused as well as missing ones; only the latter are called truncated.
void ExpectSize(std::span<const std::uint8_t> bytes, std::size_t wanted, std::string_view name) {
    if (bytes.size() != wanted)
        Refuse(name, std::to_string(bytes.size()) + " bytes, not " + std::to_string(wanted) +
                         (bytes.size() < wanted ? " (truncated)" : ""));
}

// All 32 × 32 pixels start at zero, so the decoders can assign them by index in any order.
TDecodedImage Blank() { return {Side, Side, std::vector<std::uint32_t>(Side * Side)}; }

}  // namespace

TDecodedImage DecodeBitmap4(std::span<const std::uint8_t> bytes, std::string_view name) {
    // The palette starts at 40 and the pixels at 104; with 512 bytes of pixels that makes the 616
    // expected in all.
    constexpr std::size_t paletteAt = InfoHeaderSize, pixelsAt = paletteAt + 16 * 4;
    // Two pixels to a byte make 16-byte rows, already a multiple of four, so there is no row
    // padding to step over.
    constexpr std::uint32_t imageSize = Side * Side / 2;
    ExpectSize(bytes, pixelsAt + imageSize, name);
    const TReader in(bytes, name);
    in.ExpectInfoHeader(0, Side, 4, imageSize, 16);

    std::uint32_t palette[16];
    for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t at = paletteAt + 4 * i;  // blue, green, red, reserved
        // The reserved byte is dropped, leaving the top eight bits of each colour zero.
        palette[i] = std::uint32_t(in.U8(at + 2)) << 16 | std::uint32_t(in.U8(at + 1)) << 8 | in.U8(at);
    }
    TDecodedImage image = Blank();
    for (int row = 0; row < Side; ++row) {  // stored bottom-up
        const int y = Side - 1 - row;
        for (int x = 0; x < Side; ++x) {
            // The high half of a byte is the left pixel: x = 4 and x = 5 both read byte 2 of the
            // row, high half first.
            const std::uint8_t pair = in.U8(pixelsAt + std::size_t(row) * (Side / 2) + std::size_t(x) / 2);
            image.Pixels[std::size_t(y) * Side + x] = palette[x % 2 == 0 ? pair >> 4 : pair & 0x0F];
        }
    }
    return image;
}

TDecodedImage LoadResourceImage(std::string_view name) { return DecodeBitmap4(Find(name), name); }

TDecodedImage DecodeIcon(std::span<const std::uint8_t> bytes, std::string_view name) {
    // One directory entry, then a bitmap twice as tall as the icon: the
    // 24-bit colour rows bottom-up, then the 1-bit AND mask.
    constexpr std::size_t entryAt = 6, imageAt = entryAt + 16, pixelsAt = imageAt + InfoHeaderSize;
    // 3072 colour bytes and 128 mask bytes; after the 62 bytes before them the icon must be 3262
    // long. Rows of 96 and 4 bytes need no padding.
    constexpr std::uint32_t colourBytes = Side * Side * 3, maskBytes = Side * Side / 8;
    ExpectSize(bytes, pixelsAt + colourBytes + maskBytes, name);
    const TReader in(bytes, name);
    in.Expect("reserved", in.U16(0), 0);
    in.Expect("type", in.U16(2), 1);
    in.Expect("image count", in.U16(4), 1);
    in.Expect("entry width", in.U8(entryAt), Side);
    in.Expect("entry height", in.U8(entryAt + 1), Side);
    in.Expect("entry bits per pixel", in.U16(entryAt + 6), 24);
    // Counts the info header too, 3240 bytes in all, but not the directory ahead of it.
    in.Expect("entry size", in.U32(entryAt + 8), InfoHeaderSize + colourBytes + maskBytes);
    in.Expect("entry offset", in.U32(entryAt + 12), imageAt);
    // The height is 64 because it covers colour rows and mask together. With no colours in use,
    // the pixels follow the header directly, where pixelsAt expects them.
    in.ExpectInfoHeader(imageAt, 2 * Side, 24, colourBytes + maskBytes, 0);

    // A set mask bit means a transparent pixel, which the decoded picture has no way to express.
    for (std::size_t i = 0; i < maskBytes; ++i)
        if (in.U8(pixelsAt + colourBytes + i) != 0) Refuse(name, "has transparent pixels");
    TDecodedImage image = Blank();
    for (int row = 0; row < Side; ++row) {
        // The first stored row is the bottom one, so row 0 lands at y = 31.
        const int y = Side - 1 - row;
        for (int x = 0; x < Side; ++x) {
            const std::size_t at = pixelsAt + (std::size_t(row) * Side + std::size_t(x)) * 3;
            image.Pixels[std::size_t(y) * Side + x] =
                std::uint32_t(in.U8(at + 2)) << 16 | std::uint32_t(in.U8(at + 1)) << 8 | in.U8(at);
        }
    }
    return image;
}

TDecodedImage LoadIconResource(std::string_view name) { return DecodeIcon(Find(name), name); }

}  // namespace platform

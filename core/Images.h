// The pictures compiled into the program, found by name and decoded from
// their 4-bit Windows bitmap form. Nothing here reads a file.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A resource that is unknown or malformed; the message names it.
class EResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A decoded picture: Width × Height pixels as 0xRRGGBB, rows top-down.
struct TDecodedImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

// Decode a 616-byte 32 × 32 4-bit uncompressed bitmap (no file header).
// Throws EResourceError naming `name` for anything else, never reading
// outside `bytes`.
TDecodedImage DecodeBitmap4(std::span<const std::uint8_t> bytes, std::string_view name);

// FindResource then DecodeBitmap4; an unknown name throws EResourceError.
TDecodedImage LoadResourceImage(std::string_view name);

// Decode a Windows icon holding one 32 × 32 image of 24 bits per pixel with
// an all-opaque mask. Throws EResourceError naming `name` for anything else.
TDecodedImage DecodeIcon(std::span<const std::uint8_t> bytes, std::string_view name);

// The application icon "MAINICON": FindResource then DecodeIcon.
TDecodedImage LoadIconResource(std::string_view name);

}  // namespace platform

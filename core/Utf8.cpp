/*
 * Decodes UTF-8 strictly in one pass: the lead byte fixes the sequence length, each continuation
 * byte adds six bits, and the finished value is range-checked before it is stored. A violation
 * throws, so no partial result reaches the caller.
 */
#include "core/Utf8.h"

#include <stdexcept>
#include <string>

namespace platform {

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    auto invalid = [&] { return std::invalid_argument("text is not valid UTF-8: \"" + std::string(text) + "\""); };
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length;
        char32_t cp;
        if (lead < 0x80) {
            length = 1, cp = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2, cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3, cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4, cp = lead & 0x07;
        } else {
            throw invalid();
        }
        // Checked before the loop below reads ahead, so text[i + k] stays in bounds.
        if (text.size() - i < static_cast<std::size_t>(length)) throw invalid();
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) throw invalid();
            cp = (cp << 6) | (next & 0x3F);
        }
        // Indexed by length: E0 80 80 decodes to 0, below 0x800, and is rejected as overlong.
        const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < shortest[length] || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) throw invalid();
        out.push_back(cp);
        i += length;
    }
    return out;
}

}  // namespace platform

// UTF-8, the encoding of every text the game shows.
#pragma once

#include <string_view>
#include <vector>

namespace platform {

// Code points of a UTF-8 text. Throws std::invalid_argument, quoting the
// text, for truncated sequences, stray continuation bytes, overlong forms,
// surrogates and values past U+10FFFF.
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace platform

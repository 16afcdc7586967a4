#include "platform/Text.h"

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "Glyphs.h"
#include "core/Canvas.h"
#include "core/Utf8.h"

namespace platform {

namespace {

// The longest baked text at `pixelHeight` that `utf8` starts with.
const TBakedText* LongestBakedPrefix(std::string_view utf8, int pixelHeight) {
    const TBakedText* best = nullptr;
    for (const TBakedText& baked : BakedTexts())
        if (baked.PixelHeight == pixelHeight && utf8.starts_with(baked.Text) &&
            (!best || baked.Text.size() > best->Text.size()))
            best = &baked;
    return best;
}

// The baked pieces `utf8` is made of at `pixelHeight` (a score is its label
// then its digits, which lie side by side as the whole text would); empty
// when it is not made of them.
std::vector<const TBakedText*> Pieces(std::string_view utf8, int pixelHeight) {
    std::vector<const TBakedText*> pieces;
    while (!utf8.empty()) {
        const TBakedText* piece = LongestBakedPrefix(utf8, pixelHeight);
        if (!piece) return {};
        pieces.push_back(piece);
        utf8.remove_prefix(piece->Text.size());
    }
    return pieces;
}

// A level between the background (0) and the text's colour (255), channel
// by channel, as the Linux build's shaded palette has it.
TColor Shade(TColor color, TColor background, int level) {
    TColor out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int fg = static_cast<int>(color >> shift & 0xFF), bg = static_cast<int>(background >> shift & 0xFF);
        out |= static_cast<TColor>(bg + level * (fg - bg) / 255) << shift;
    }
    return out;
}

struct CachedText {
    std::string Text;
    int PixelHeight;
    TColor Color;
    TColor Background;
    std::vector<std::uint32_t> Pixels;
    TPixels View;
};

// Enough for every text of both layouts and a few scores.
constexpr std::size_t TextCacheLimit = 64;
std::list<CachedText> cache;  // most recently drawn first
unsigned long renders = 0;

}  // namespace

void StartText(std::span<const std::string_view> texts) {
    for (std::string_view text : texts) {
        try {
            DecodeUtf8(text);
        } catch (const std::invalid_argument& invalid) {
            throw EFontError(invalid.what());
        }
        bool baked = false;
        for (const TBakedText& b : BakedTexts()) baked = baked || !Pieces(text, b.PixelHeight).empty();
        if (!baked) throw EFontError("the text \"" + std::string(text) + "\" was not rendered when the page was built");
    }
    SetTextRenderer(RenderedText);
}

void StopText() {
    SetTextRenderer(nullptr);
    cache.clear();
}

TPixels RenderedText(std::string_view utf8, int pixelHeight, TColor color, TColor background) {
    if (utf8.empty()) return {};
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->Text == utf8 && it->PixelHeight == pixelHeight && it->Color == color && it->Background == background) {
            cache.splice(cache.begin(), cache, it);
            return it->View;
        }
    const std::vector<const TBakedText*> pieces = Pieces(utf8, pixelHeight);
    if (pieces.empty())
        throw EFontError("the text \"" + std::string(utf8) + "\" at " + std::to_string(pixelHeight) +
                         " px was not rendered when the page was built");
    int width = 0, height = 0;
    for (const TBakedText* piece : pieces) {
        width += piece->Width;
        height = std::max(height, piece->Height);
    }
    CachedText text{std::string(utf8), pixelHeight, color, background,
                    std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, background), {}};
    int left = 0;
    for (const TBakedText* piece : pieces) {
        for (int y = 0; y < piece->Height; ++y)
            for (int x = 0; x < piece->Width; ++x)
                text.Pixels[static_cast<std::size_t>(y) * width + left + x] =
                    Shade(color, background, piece->Levels[y * piece->Width + x]);
        left += piece->Width;
    }
    text.View = {text.Pixels.data(), width, height, width};
    ++renders;
    cache.push_front(std::move(text));
    if (cache.size() > TextCacheLimit) cache.pop_back();
    return cache.front().View;
}

unsigned long TextRenderCount() { return renders; }

}  // namespace platform

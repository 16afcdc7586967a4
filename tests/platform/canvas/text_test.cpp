// The font choice and text drawn on its box, with the rendered-text cache.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <string>
#include <string_view>

#include "backends/linux/Fonts.h"
#include "core/Bitmap.h"
#include "platform/Text.h"

using namespace platform;

namespace {

constexpr std::array<std::string_view, 5> GameTexts = {"ぽむる!", "by ロメパ", "SCORE:0123456789", "ステージクリア!!",
                                                       "ゲームオーバーです。"};
// Its three bytes differ, so a pixel left in this colour can never pass for one of the greys of
// white text on black.
constexpr TColor Marker = 0x123456;

// The top byte is no part of the colour and is masked off, so the result compares directly with a
// TColor such as Marker.
std::uint32_t Pixel(const TBitmap& b, int x, int y) {
    return b.Pixels().Row(y)[x] & 0xFFFFFF;
}

// Opens a font file directly through SDL_ttf, to check the chosen file independently of the code
// under test. Each object owns its handle and closes it, so it must not be copied. SDL_ttf has to
// be running first, which is why it is used only in tests of the Text fixture.
struct Font {
    explicit Font(const std::string& file, int px = 19) : f(TTF_OpenFont(file.c_str(), px)) {}
    ~Font() { TTF_CloseFont(f); }
    std::string Family() const { return f ? TTF_FontFaceFamilyName(f) : "(cannot open)"; }
    // Expects valid UTF-8, as it reads the following bytes unchecked. The first byte gives the
    // length n, and the mask keeps its payload bits: for é, bytes C3 A9, n is 2, C3 & 1F = 3, and
    // 3 << 6 | 29 (hex) makes E9.
    bool HasAll(std::string_view utf8) const {  // every code point has a glyph
        for (std::size_t i = 0; i < utf8.size();) {
            Uint32 cp = static_cast<unsigned char>(utf8[i]);
            int n = cp < 0x80 ? 1 : cp < 0xE0 ? 2 : cp < 0xF0 ? 3 : 4;
            if (n > 1) cp &= 0x3F >> (n - 1);
            for (int k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
            if (!TTF_GlyphIsProvided32(f, cp)) return false;
            i += n;
        }
        return true;
    }
    TTF_Font* f;
};

// Started once for the whole suite, so the tests share one chosen font and one cache of rendered
// texts; counts have to be taken as differences.
class Text : public testing::Test {
protected:
    static void SetUpTestSuite() { StartText(GameTexts); }
    static void TearDownTestSuite() { StopText(); }
};

}  // namespace

TEST(FontPixelHeight, IsTheSizeAt96DotsPerInch) {
    // Points times 96/72, to the nearest pixel: 14 gives 18.67, so 19, and 16 gives 21.33, so 21.
    const std::pair<int, int> cases[] = {{14, 19}, {16, 21}, {20, 27}, {22, 29}, {27, 36}, {30, 40}, {9, 12}, {1, 1}};
    for (auto [points, pixels] : cases) EXPECT_EQ(FontPixelHeight(points), pixels) << points << " pt";
}

TEST_F(Text, TheGameTextsGetAnIpaGothicFace) {
    const Font font(FontFile());
    EXPECT_EQ(font.Family(), "IPAPGothic") << FontFile();
    for (std::string_view text : GameTexts) EXPECT_TRUE(font.HasAll(text)) << text;
}

TEST_F(Text, AFaceIsAcceptedOnlyUnderItsOwnNameAndWithEveryCharacter) {
    const std::array<std::string_view, 1> dejaVu = {"DejaVu Sans"}, absent = {"No Such Family"};
    const std::array<std::string_view, 1> ascii = {"SCORE:0"}, kana = {"ぽむる!"};
    // The control: DejaVu Sans passes for a text it can show.
    EXPECT_EQ(Font(ChooseFontFile(dejaVu, ascii, false)).Family(), "DejaVu Sans");
    // No kana: refused, though fontconfig's match is DejaVu Sans itself.
    EXPECT_THROW(ChooseFontFile(dejaVu, kana, false), EFontError);
    // An absent family: fontconfig answers some other face, which is refused.
    EXPECT_THROW(ChooseFontFile(absent, ascii, false), EFontError);
    // With the fallback, any face that has the kana.
    for (const auto& preferred : {dejaVu, absent}) {
        // Only the glyphs are checked, not the name, because which face is found depends on the
        // fonts installed.
        const Font fallback(ChooseFontFile(preferred, kana));
        EXPECT_TRUE(fallback.HasAll(kana[0])) << fallback.Family();
    }
}

TEST_F(Text, TextsThatAreNotUtf8AreRefused) {
    const std::array<std::string_view, 1> dejaVu = {"DejaVu Sans"};
    const std::string_view cases[] = {"\xC3", "\x80", "A\xE3\x81", "\xC0\xAF", "\xE0\x80\xAF",
                                      "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"};
    for (std::string_view bad : cases) {
        const std::array<std::string_view, 1> texts = {bad};
        try {
            // The fallback is allowed here, so a missing glyph cannot be the reason for refusal.
            // The message is checked because a font that cannot be found throws the same
            // EFontError.
            ChooseFontFile(dejaVu, texts);
            ADD_FAILURE() << "accepted " << testing::PrintToString(std::string(bad));
        } catch (const EFontError& e) {
            EXPECT_NE(std::string(e.what()).find("UTF-8"), std::string::npos) << e.what();
        }
    }
    const std::array<std::string_view, 1> wide = {"é€😀"};  // two, three and four bytes
    EXPECT_EQ(Font(ChooseFontFile(dejaVu, wide, false)).Family(), "DejaVu Sans");
}

TEST_F(Text, IsDrawnOnABoxOfTheBrushColourAsHighAsTheFontsLine) {
    TBitmap b;
    b.SetSize(200, 60);
    TCanvas& canvas = b.Canvas();
    canvas.Brush.Color = Marker;
    canvas.FillRect({0, 0, 200, 60});
    canvas.Brush.Color = clBlack;
    canvas.Font.Color = clWhite;
    canvas.Font.Size = 14;
    canvas.TextOut(10, 5, "SCORE:0");

    // A second handle at the same pixel size gives the expected box, whose right and bottom edges
    // are exclusive.
    const Font font(FontFile(), FontPixelHeight(14));
    int width = 0;
    ASSERT_EQ(TTF_SizeUTF8(font.f, "SCORE:0", &width, nullptr), 0);
    const TRect box{10, 5, 10 + width, 5 + TTF_FontHeight(font.f)};
    EXPECT_GE(box.Height(), 19);
    int white = 0, wrong = 0;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            const std::uint32_t p = Pixel(b, x, y);
            const bool inside = x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom;
            const bool grey = (p >> 16) == (p & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF);
            white += p == 0xFFFFFF;
            // Inside, a pixel still in Marker is wrong too, as 12 and 56 (hex) differ. All wrong
            // pixels are counted but only five reported.
            if (inside ? !grey : p != Marker) {
                if (++wrong <= 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << p;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // A box left wholly black would pass the grey test, so some full white is required.
    EXPECT_GT(white, 20);
    // The box's edges are background: the glyphs sit inside it.
    for (int x = box.Left; x < box.Right; ++x) EXPECT_EQ(Pixel(b, x, box.Top), 0u) << x;
}

TEST_F(Text, IsRenderedOnlyWhenStringSizeOrColoursChange) {
    TBitmap b;
    b.SetSize(300, 40);
    TCanvas& canvas = b.Canvas();
    canvas.Brush.Color = clBlack;
    canvas.Font.Color = clWhite;
    canvas.Font.Size = 14;
    const auto renders = [&](auto draw) {
        const unsigned long before = TextRenderCount();
        draw();
        return TextRenderCount() - before;
    };
    EXPECT_EQ(renders([&] { canvas.TextOut(0, 0, "SCORE:4200"); }), 1u);
    // The position is not part of what the cache compares. The calls build on each other: each
    // later one changes a single property from the call before.
    EXPECT_EQ(renders([&] { canvas.TextOut(5, 10, "SCORE:4200"); }), 0u);
    EXPECT_EQ(renders([&] { canvas.TextOut(0, 0, "SCORE:4300"); }), 1u);
    canvas.Font.Size = 22;
    EXPECT_EQ(renders([&] { canvas.TextOut(0, 0, "SCORE:4300"); }), 1u);
    canvas.Font.Color = 0xFFFF00;
    EXPECT_EQ(renders([&] { canvas.TextOut(0, 0, "SCORE:4300"); }), 1u);
    canvas.Brush.Color = 0x000080;
    EXPECT_EQ(renders([&] { canvas.TextOut(0, 0, "SCORE:4300"); }), 1u);
    EXPECT_EQ(renders([&] { canvas.TextOut(0, 0, ""); }), 0u);

    // A score that keeps changing while the title is redrawn each time: the
    // cache stays bounded (old scores render again) and keeps the title.
    canvas.Brush.Color = clBlack;
    canvas.Font.Color = clWhite;
    unsigned long titleRenders = 0;
    for (int score = 0; score < 200; ++score) {
        titleRenders += renders([&] { canvas.TextOut(0, 0, "ぽむる!"); });
        canvas.TextOut(0, 20, "SCORE:" + std::to_string(score * 100));
    }
    // At most one, for the first drawing. Dropping entries simply in order of arrival would lose
    // the title before SCORE:0, which the last line expects to be gone.
    EXPECT_LE(titleRenders, 1u);
    EXPECT_EQ(renders([&] { canvas.TextOut(0, 20, "SCORE:19900"); }), 0u);
    EXPECT_EQ(renders([&] { canvas.TextOut(0, 20, "SCORE:0"); }), 1u);
}

/*
 * Draws text with GDI into blocks of 32-bit pixels and keeps the latest of them for reuse.
 * StartText checks the texts, makes the drawing context, settles on one face and only then hands
 * RenderedText to the canvas; StopText undoes this. RenderedText answers from the cache where it
 * can, and otherwise draws into a temporary bitmap and copies the pixels out. All of it shares
 * State, which has no lock, so the calls belong on one thread.
 */
#include "platform/Text.h"

#include <cstring>
#include <list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Win32.h"
#include "core/Canvas.h"
#include "core/Utf8.h"

namespace platform {

namespace {

// The design's face, then the Japanese faces every Windows 10 and 11 has
// ("ＭＳ Ｐゴシック" is a feature on demand outside Japan).
constexpr const wchar_t* PreferredFaces[] = {L"ＭＳ Ｐゴシック", L"MS PGothic", L"Yu Gothic UI", L"Meiryo",
                                             L"MS UI Gothic"};
constexpr std::size_t TextCacheLimit = 64;

// The first four fields are the key; Pixels holds Size.Width * Size.Height values, row after row
// with no padding.
struct TCachedText {
    std::string Text;
    int PixelHeight;
    TColor Color, Background;
    std::vector<std::uint32_t> Pixels;
    TSize Size;
};

struct TTextState {
    std::wstring Face;
    HDC Dc = nullptr;
    std::map<int, HFONT> Fonts;  // by pixel height
    // A list, so that moving an entry to the front leaves its pixels where earlier views point.
    std::list<TCachedText> Texts;  // the latest first
    unsigned long Renders = 0;
};
TTextState State;

HFONT FontOf(const std::wstring& face, int pixelHeight) {
    LOGFONTW font{};
    font.lfHeight = -pixelHeight;  // the em's height, as the canvas sizes fonts
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = SHIFTJIS_CHARSET;  // where the face is missing, GDI stands a Japanese one in
    font.lfQuality = ANTIALIASED_QUALITY;
    // The zeroed struct supplies the terminator: at most 31 characters go into the 32.
    wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

HFONT OpenedFont(int pixelHeight) {
    // A new height gets a null slot, filled here; after a failure it stays null and the next call
    // tries again.
    HFONT& font = State.Fonts[pixelHeight];
    if (!font) font = FontOf(State.Face, pixelHeight);
    if (!font) throw EFontError("cannot open the face at " + std::to_string(pixelHeight) + " pixels");
    return font;
}

bool Installed(const wchar_t* face, HDC dc) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(
        dc, &wanted, [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM seen) -> int {
            *reinterpret_cast<bool*>(seen) = true;
            // One match is enough, so the enumeration stops here.
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// Whether the font GDI gives for `face` has a glyph for every character.
bool Covers(const std::wstring& face, const std::wstring& characters, HDC dc) {
    HFONT font = FontOf(face, 16);
    if (!font) return false;
    const HGDIOBJ old = SelectObject(dc, font);
    std::vector<WORD> glyphs(characters.size());
    const DWORD got = GetGlyphIndicesW(dc, characters.c_str(), static_cast<int>(characters.size()), glyphs.data(),
                                       GGI_MARK_NONEXISTING_GLYPHS);
    // GDI does not delete a font that is still selected into a context.
    SelectObject(dc, old);
    DeleteObject(font);
    if (got == GDI_ERROR) return false;
    for (WORD glyph : glyphs)
        if (glyph == 0xFFFF) return false;
    return true;
}

// TColor has red in the highest of its three bytes, COLORREF in the lowest: 0xFF8000 becomes
// 0x0080FF.
COLORREF Ref(TColor c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

}  // namespace

void StartText(std::span<const std::string_view> texts) {
    std::wstring characters;
    for (std::string_view text : texts) {
        try {
            // Only the check matters here and the decoded result is dropped; Widen below relies on
            // valid input.
            DecodeUtf8(text);
        } catch (const std::invalid_argument& invalid) {
            throw EFontError(invalid.what());
        }
        for (wchar_t c : Widen(text))
            if (c != L' ') characters += c;
    }
    State.Dc = CreateCompatibleDC(nullptr);
    if (!State.Dc) throw EFontError("cannot make a drawing context for the texts");
    // The first installed face that shows them all; where none of them is
    // installed (Wine), the design's face, which GDI maps to a Japanese one.
    State.Face.clear();
    for (const wchar_t* face : PreferredFaces)
        if (Installed(face, State.Dc) && Covers(face, characters, State.Dc)) {
            State.Face = face;
            break;
        }
    if (State.Face.empty() && Covers(PreferredFaces[0], characters, State.Dc)) State.Face = PreferredFaces[0];
    if (State.Face.empty()) {
        DeleteDC(State.Dc);
        State.Dc = nullptr;
        throw EFontError("no installed font can show the game's Japanese texts (tried MS PGothic, Yu Gothic UI, "
                         "Meiryo, MS UI Gothic)");
    }
    SetTextRenderer(RenderedText);
}

void StopText() {
    // The canvas lets go of the renderer before what it draws with is freed; views returned
    // earlier end with the cache.
    SetTextRenderer(nullptr);
    State.Texts.clear();
    for (auto& [height, font] : State.Fonts) DeleteObject(font);
    State.Fonts.clear();
    if (State.Dc) DeleteDC(State.Dc);
    State.Dc = nullptr;
}

// The view returned points into the cache entry, so it holds until that entry is pushed out or
// StopText runs.
TPixels RenderedText(std::string_view utf8, int pixelHeight, TColor color, TColor background) {
    if (utf8.empty()) return {};
    auto view = [](TCachedText& t) { return TPixels{t.Pixels.data(), t.Size.Width, t.Size.Height, t.Size.Width}; };
    for (auto it = State.Texts.begin(); it != State.Texts.end(); ++it) {
        if (it->Text == utf8 && it->PixelHeight == pixelHeight && it->Color == color && it->Background == background) {
            // A hit goes to the front, so the entry dropped at the limit is the one longest
            // unused.
            State.Texts.splice(State.Texts.begin(), State.Texts, it);
            return view(State.Texts.front());
        }
    }
    const std::wstring text = Widen(utf8);
    const HDC dc = State.Dc;
    const HGDIOBJ oldFont = SelectObject(dc, OpenedFont(pixelHeight));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    // A bitmap needs at least one pixel each way.
    const int width = std::max<int>(1, extent.cx), height = std::max<int>(1, extent.cy);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // Negative for rows from the top down, the order the flat copy below expects.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) {
        SelectObject(dc, oldFont);
        throw EFontError("cannot render text \"" + std::string(utf8) + "\"");
    }
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    SetTextColor(dc, Ref(color));
    SetBkColor(dc, Ref(background));
    SetBkMode(dc, OPAQUE);
    const RECT box{0, 0, width, height};
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &box, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    // GDI may batch its drawing; the flush completes it before the bits are read directly.
    GdiFlush();
    TCachedText cached{std::string(utf8), pixelHeight, color, background,
                       std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
                       {width, height}};
    const auto* source = static_cast<const std::uint32_t*>(bits);
    // The unused top byte is cleared, leaving 0xRRGGBB as in TColor.
    for (std::size_t i = 0; i < cached.Pixels.size(); ++i) cached.Pixels[i] = source[i] & 0xFFFFFF;
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    DeleteObject(bitmap);
    ++State.Renders;
    State.Texts.push_front(std::move(cached));
    if (State.Texts.size() > TextCacheLimit) State.Texts.pop_back();
    return view(State.Texts.front());
}

unsigned long TextRenderCount() { return State.Renders; }

}  // namespace platform

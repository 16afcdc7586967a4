#include "platform/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "Fonts.h"
#include "Native.h"
#include "core/Canvas.h"
#include "core/Utf8.h"

namespace platform {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// The file of a font that SDL_ttf can open as its first face and that has
// every code point; empty otherwise. FontFile keeps only a path, so a face
// further into a collection would open as the wrong one.
std::string UsableFile(const FcPattern& font, const std::vector<char32_t>& codePoints) {
    FcChar8* file = nullptr;
    FcCharSet* chars = nullptr;
    FcBool scalable = FcFalse;
    int index = 0;
    if (FcPatternGetString(&font, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetCharSet(&font, FC_CHARSET, 0, &chars) != FcResultMatch ||
        FcPatternGetBool(&font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) {
        return {};
    }
    if (FcPatternGetInteger(&font, FC_INDEX, 0, &index) == FcResultMatch && index != 0) return {};
    for (char32_t cp : codePoints) {
        if (!FcCharSetHasChar(chars, cp)) return {};
    }
    return reinterpret_cast<const char*>(file);
}

bool HasFamily(const FcPattern& font, std::string_view family) {
    const std::string wanted(family);
    FcChar8* name = nullptr;
    for (int n = 0; FcPatternGetString(&font, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(wanted.c_str())) == 0) return true;
    }
    return false;
}

// A pattern ready for matching: the configuration's aliases and defaults applied.
Pattern Prepared(Pattern pattern) {
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

std::string PreferredFile(std::string_view family, const std::vector<char32_t>& codePoints) {
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(family).c_str()));
    pattern = Prepared(std::move(pattern));
    FcResult result;
    // fontconfig always answers with something: the closest face, which for
    // an absent family is usually one without kana.
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || !HasFamily(*match, family)) return {};
    return UsableFile(*match, codePoints);
}

std::string AnyJapaneseFile(const std::vector<char32_t>& codePoints) {
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    pattern = Prepared(std::move(pattern));
    FcResult result;
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result), &FcFontSetDestroy);
    if (!fonts) return {};
    for (int i = 0; i < fonts->nfont; ++i) {
        const FcPattern& font = *fonts->fonts[i];
        int spacing = FC_PROPORTIONAL;
        // Monospaced and dual-width (fixed-width kana) faces look wrong for
        // the panel's proportional texts.
        if (FcPatternGetInteger(&font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing != FC_PROPORTIONAL) {
            continue;
        }
        if (std::string file = UsableFile(font, codePoints); !file.empty()) return file;
    }
    return {};
}

// The face named by the window's design, then free faces of the same kind.
constexpr std::string_view PreferredFaces[] = {"ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic", "VL PGothic",
                                               "Noto Sans CJK JP"};

struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct CachedText {
    std::string Text;
    int PixelHeight;
    TColor Color;
    TColor Background;
    Surface Image;
};

// Enough for every text of both layouts and a few scores; a score that keeps
// changing pushes out only the least recently drawn texts.
constexpr std::size_t TextCacheLimit = 64;

struct FontState {
    std::string File;
    // One face, set to each pixel height as texts need it: a face per height
    // would keep FreeType's and HarfBuzz's tables once per height.
    std::unique_ptr<TTF_Font, FontDeleter> Opened;
    int OpenedHeight = 0;
    std::list<CachedText> Texts;  // most recently drawn first
    unsigned long Renders = 0;
};

// Never destroyed: closing a font after TTF_Quit would crash at exit, so
// closing is ReleaseFonts' job alone.
FontState& State() {
    static FontState* state = new FontState;
    return *state;
}

TTF_Font& OpenedFont(int pixelHeight) {
    FontState& state = State();
    if (state.Opened && state.OpenedHeight == pixelHeight) return *state.Opened;
    if (state.File.empty()) throw EFontError("no font face chosen before drawing text");
    if (pixelHeight < 1) throw EFontError("font size must be positive, got " + std::to_string(pixelHeight) + " px");
    // SDL_ttf's default 72 dpi makes a point one pixel: an em of exactly
    // pixelHeight pixels.
    if (state.Opened) {
        if (TTF_SetFontSize(state.Opened.get(), pixelHeight) != 0)
            throw EFontError("cannot size font " + state.File + ": " + TTF_GetError());
    } else {
        state.Opened.reset(TTF_OpenFont(state.File.c_str(), pixelHeight));
        if (!state.Opened) throw EFontError("cannot open font " + state.File + ": " + TTF_GetError());
    }
    state.OpenedHeight = pixelHeight;
    return *state.Opened;
}

SDL_Color ToSdl(TColor c) {
    return SDL_Color{static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c), 255};
}

}  // namespace

std::string ChooseFontFile(std::span<const std::string_view> preferred, std::span<const std::string_view> texts,
                           bool anyJapaneseFace) {
    std::vector<char32_t> codePoints;
    for (std::string_view text : texts) {
        try {
            const std::vector<char32_t> decoded = DecodeUtf8(text);
            codePoints.insert(codePoints.end(), decoded.begin(), decoded.end());
        } catch (const std::invalid_argument& invalid) {
            throw EFontError(invalid.what());
        }
    }
    if (!FcInit()) throw EFontError("fontconfig failed to start");
    std::string file;
    for (std::size_t i = 0; i < preferred.size() && file.empty(); ++i) file = PreferredFile(preferred[i], codePoints);
    if (file.empty() && anyJapaneseFace) file = AnyJapaneseFile(codePoints);
    // Nothing else asks fontconfig anything: its configuration and the
    // caches it mapped are released.
    FcFini();
    if (!file.empty()) return file;
    std::string asked;
    for (std::string_view family : preferred) asked += (asked.empty() ? "" : ", ") + std::string(family);
    throw EFontError("no installed font can show the game's Japanese texts (tried " + asked +
                     (anyJapaneseFace ? ", then any Japanese face" : "") +
                     "); install fonts-ipafont-gothic");
}

void SetFontFile(const std::string& path) {
    if (path == State().File) return;
    ReleaseFonts();
    State().File = path;
}

const std::string& FontFile() { return State().File; }

TPixels RenderedText(std::string_view utf8, int pixelHeight, TColor color, TColor background) {
    if (utf8.empty()) return {};
    FontState& state = State();
    for (auto it = state.Texts.begin(); it != state.Texts.end(); ++it) {
        if (it->Text == utf8 && it->PixelHeight == pixelHeight && it->Color == color &&
            it->Background == background) {
            state.Texts.splice(state.Texts.begin(), state.Texts, it);
            return PixelsOf(it->Image.get());
        }
    }
    const std::string text(utf8);
    Surface shaded(TTF_RenderUTF8_Shaded(&OpenedFont(pixelHeight), text.c_str(), ToSdl(color), ToSdl(background)));
    if (!shaded) throw EFontError("cannot render text \"" + text + "\": " + TTF_GetError());
    Surface converted(SDL_ConvertSurfaceFormat(shaded.get(), CanvasPixelFormat, 0));
    if (!converted) throw EFontError("cannot convert text \"" + text + "\": " + SDL_GetError());
    ++state.Renders;
    state.Texts.push_front(CachedText{text, pixelHeight, color, background, std::move(converted)});
    if (state.Texts.size() > TextCacheLimit) state.Texts.pop_back();
    return PixelsOf(state.Texts.front().Image.get());
}

unsigned long TextRenderCount() { return State().Renders; }

void ReleaseFonts() {
    State().Texts.clear();
    State().Opened.reset();
    State().OpenedHeight = 0;
}

std::string ChooseGameFace(std::span<const std::string_view> texts) { return ChooseFontFile(PreferredFaces, texts); }

void StartTextWith(const std::string& file) {
    if (TTF_Init() != 0) throw EFontError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    SetFontFile(file);
    SetTextRenderer(RenderedText);
}

void StartText(std::span<const std::string_view> texts) { StartTextWith(ChooseGameFace(texts)); }

void StopText() {
    SetTextRenderer(nullptr);
    ReleaseFonts();
    TTF_Quit();
}

}  // namespace platform

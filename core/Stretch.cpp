#include "core/Stretch.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define POMURU_X86 1
#endif

namespace platform {

int StretchSourceIndex(int targetIndex, int source, int target) {
    return static_cast<int>((2 * static_cast<std::int64_t>(targetIndex) + 1) * source / (2 * static_cast<std::int64_t>(target)));
}

bool Supports(TVectorPath path) {
    switch (path) {
    case TVectorPath::Plain: return true;
#ifdef POMURU_X86
    case TVectorPath::Avx2: return __builtin_cpu_supports("avx2");
    case TVectorPath::Avx512: return __builtin_cpu_supports("avx512f");
#else
    default: return false;
#endif
    }
    return false;
}

TVectorPath BestVectorPath() {
    for (TVectorPath path : {TVectorPath::Avx512, TVectorPath::Avx2})
        if (Supports(path)) return path;
    return TVectorPath::Plain;
}

const char* Name(TVectorPath path) {
    switch (path) {
    case TVectorPath::Plain: return "plain";
    case TVectorPath::Avx2: return "AVX2";
    case TVectorPath::Avx512: return "AVX-512";
    }
    return "?";
}

namespace {

void PlainFill(std::uint32_t* out, int count, std::uint32_t pixel) {
    for (int i = 0; i < count; ++i) out[i] = pixel;
}

#ifdef POMURU_X86
// The same loop, which the compiler widens to the vectors each target has.
[[gnu::target("avx512f")]] void Avx512Fill(std::uint32_t* out, int count, std::uint32_t pixel) {
    for (int i = 0; i < count; ++i) out[i] = pixel;
}
[[gnu::target("avx2")]] void Avx2Fill(std::uint32_t* out, int count, std::uint32_t pixel) {
    for (int i = 0; i < count; ++i) out[i] = pixel;
}
#endif

using TFill = void (*)(std::uint32_t*, int, std::uint32_t);

TFill BestFill() {
#ifdef POMURU_X86
    switch (BestVectorPath()) {
    case TVectorPath::Avx512: return Avx512Fill;
    case TVectorPath::Avx2: return Avx2Fill;
    case TVectorPath::Plain: break;
    }
#endif
    return PlainFill;
}

}  // namespace

void FillRow(std::uint32_t* out, int count, std::uint32_t pixel) {
    static const TFill fill = BestFill();
    fill(out, count, pixel);
}

void TRowStretch::Reset(int source, int target) {
    if (source == source_ && target == target_) return;
    source_ = source;
    target_ = target;
    columns_.resize(static_cast<std::size_t>(std::max(target, 0)));
    for (int i = 0; i < target; ++i) columns_[i] = StretchSourceIndex(i, source, target);
    // (2(i + q) + 1)·s / 2t = (2i + 1)·s / 2t + s/g for q = t/g, g = gcd(s, t):
    // after t/g target pixels the map is s/g source pixels on.
    const int g = source > 0 && target > 0 ? std::gcd(source, target) : 1;
    period_ = target / g;
    step_ = source / g;
    BuildShuffles(avx2_, 8);
    BuildShuffles(avx512_, 16);
}

// Where the stretch narrows, a vector's pixels can come from further apart
// than one load holds: only widening stretches (and copies) get shuffles.
void TRowStretch::BuildShuffles(TShuffles& shuffles, int lanes) const {
    shuffles = TShuffles{};
    shuffles.Lanes = shuffles.Grid = lanes;
    if (source_ <= 0 || target_ < lanes || source_ > target_) return;
    // One repeat of whole vectors: lcm(lanes, period) target pixels, or the
    // whole row where the map repeats no sooner than that.
    const long long repeat = std::lcm(static_cast<long long>(lanes), static_cast<long long>(period_));
    int vectors = target_ / lanes;
    if (repeat <= target_) {
        vectors = static_cast<int>(repeat / lanes);
        shuffles.Step = static_cast<int>(repeat / period_ * step_);
        // 16 lanes pick from two loaded vectors at once (vpermt2d): a
        // repeat of 48 pixels from 20 at 640 → 1536, two loads for three stores.
        shuffles.Paired = lanes == 16 && shuffles.Step <= 2 * lanes;
    }
    if (shuffles.Paired) {
        shuffles.Grid = static_cast<int>(repeat);
        shuffles.Base.push_back(columns_[0]);
        for (int i = 0; i < shuffles.Grid; ++i) shuffles.Index.push_back(columns_[static_cast<std::size_t>(i)] - columns_[0]);
        return;
    }
    for (int k = 0; k < vectors; ++k) {
        const int base = columns_[static_cast<std::size_t>(k * lanes)];
        shuffles.Base.push_back(base);
        for (int j = 0; j < lanes; ++j) shuffles.Index.push_back(columns_[static_cast<std::size_t>(k * lanes + j)] - base);
    }
}

namespace {

// out[i] = in[columns[first + i]], one pixel at a time. Without the promise
// that the three do not overlap, every store to `out` could change `columns`
// (int and uint32_t may alias), and the loop reloads after each one.
void Gather(std::uint32_t* __restrict out, const std::uint32_t* __restrict in, const int* __restrict columns, int count) {
    for (int i = 0; i < count; ++i) out[i] = in[columns[i]];
}

#ifdef POMURU_X86
// The vectors of target columns [t, end) that lie on the shuffles' grid and
// whose loads stay inside the source row; returns where they stopped.
// Flattened into each caller below with that caller's load, shuffle and
// store.
template <int Lanes, class Shuffle>
inline int VectorRun(std::uint32_t* out, const std::uint32_t* in, int t, int end, int source,
                                            const std::vector<int>& bases, const std::int32_t* index, int step,
                                            Shuffle shuffle) {
    const int vectors = static_cast<int>(bases.size());
    const int v = t / Lanes;
    int k = v % vectors, offset = v / vectors * step;
    for (; t + Lanes <= end; t += Lanes, out += Lanes) {
        const int base = bases[static_cast<std::size_t>(k)] + offset;
        if (base + Lanes > source) break;
        shuffle(out, in + base, index + k * Lanes);
        if (++k == vectors) {
            k = 0;
            offset += step;
        }
    }
    return t;
}

// One vector of the row: `Lanes` source pixels from `from`, picked by `picks`.
struct Avx512Shuffle {
    [[gnu::target("avx512f")]] void operator()(std::uint32_t* to, const std::uint32_t* from,
                                                                          const std::int32_t* picks) const {
        // The zero-masked form: the plain one reads an undefined vector, which
        // g++ takes for an uninitialised one.
        const __m512i pixels = _mm512_loadu_si512(from), order = _mm512_loadu_si512(picks);
        _mm512_storeu_si512(to, _mm512_maskz_permutexvar_epi32(0xFFFF, order, pixels));
    }
};
struct Avx2Shuffle {
    [[gnu::target("avx2")]] void operator()(std::uint32_t* to, const std::uint32_t* from,
                                                                       const std::int32_t* picks) const {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        const __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(picks));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_permutevar8x32_epi32(pixels, order));
    }
};

// The paired repeats of target columns [t, end) whose loads stay inside the
// source row, t on a repeat's start; returns where they stopped.
[[gnu::target("avx512f")]] int Avx512PairedRun(std::uint32_t* out, const std::uint32_t* in, int t, int end,
                                               int source, const std::vector<int>& bases,
                                               const std::int32_t* index, int step, int repeat) {
    int base = bases[0] + t / repeat * step;
    for (; t + repeat <= end; t += repeat, base += step, out += repeat) {
        // Near the row's end the loads take only the pixels it has: the map
        // picks none beyond them, and a masked lane reads nothing.
        const int left = source - base;
        const auto mask = [](int pixels) { return __mmask16(pixels >= 16 ? 0xFFFF : pixels <= 0 ? 0 : (1u << pixels) - 1); };
        const __m512i low = _mm512_maskz_loadu_epi32(mask(left), in + base);
        const __m512i high = _mm512_maskz_loadu_epi32(mask(left - 16), in + base + 16);
        for (int k = 0; k < repeat; k += 16)
            _mm512_storeu_si512(out + k, _mm512_permutex2var_epi32(low, _mm512_loadu_si512(index + k), high));
    }
    return t;
}

[[gnu::target("avx512f"), gnu::flatten]] int Avx512Run(std::uint32_t* out, const std::uint32_t* in, int t, int end, int source,
                                         const std::vector<int>& bases, const std::int32_t* index, int step) {
    return VectorRun<16>(out, in, t, end, source, bases, index, step, Avx512Shuffle{});
}

[[gnu::target("avx2"), gnu::flatten]] int Avx2Run(std::uint32_t* out, const std::uint32_t* in, int t, int end, int source,
                                    const std::vector<int>& bases, const std::int32_t* index, int step) {
    return VectorRun<8>(out, in, t, end, source, bases, index, step, Avx2Shuffle{});
}
#endif

}  // namespace

void TRowStretch::Expand(std::uint32_t* out, const std::uint32_t* in, int first, int count, TVectorPath path) const {
    if (!Supports(path)) path = TVectorPath::Plain;
    const int* columns = columns_.data();
    int t = first;
    const int end = first + count;
#ifdef POMURU_X86
    const TShuffles* shuffles = path == TVectorPath::Avx512 ? &avx512_ : path == TVectorPath::Avx2 ? &avx2_ : nullptr;
    if (shuffles && !shuffles->Base.empty()) {
        // Up to the pattern's grid one by one, then whole vectors.
        const int grid = shuffles->Grid;
        const int head = std::min(end, (t + grid - 1) / grid * grid);
        Gather(out, in, columns + t, head - t);
        t = head;
        std::uint32_t* at = out + (t - first);
        const std::int32_t* index = shuffles->Index.data();
        if (shuffles->Paired)
            t = Avx512PairedRun(at, in, t, end, source_, shuffles->Base, index, shuffles->Step, grid);
        else
            t = (path == TVectorPath::Avx512 ? Avx512Run : Avx2Run)(at, in, t, end, source_, shuffles->Base, index,
                                                                    shuffles->Step);
    }
#else
    (void)path;
#endif
    Gather(out + (t - first), in, columns + t, end - t);
}

}  // namespace platform

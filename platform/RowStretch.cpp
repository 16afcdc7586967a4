#include "platform/RowStretch.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/Canvas.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define POMURU_X86 1
#endif

namespace platform {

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
// (int and uint32_t may alias), and the loop reloads after each one: twice
// as slow.
void Gather(std::uint32_t* __restrict out, const std::uint32_t* __restrict in, const int* __restrict columns, int count) {
    for (int i = 0; i < count; ++i) out[i] = in[columns[i]];
}

#ifdef POMURU_X86
// The vectors of target columns [t, end) that lie on the shuffles' grid and
// whose loads stay inside the source row; returns where they stopped. Written
// with the compiler's generic vectors and inlined into each caller below, so
// that the shuffle becomes that caller's instruction (vpermd on 16 or 8 lanes).
using Pixels16 = std::uint32_t __attribute__((vector_size(64)));
using Pixels8 = std::uint32_t __attribute__((vector_size(32)));

template <class Pixels, int Lanes = sizeof(Pixels) / 4>
[[gnu::always_inline]] inline int VectorRun(std::uint32_t* out, const std::uint32_t* in, int t, int end, int source,
                                            const std::vector<int>& bases, const std::int32_t* index, int step) {
    const int vectors = static_cast<int>(bases.size());
    const int v = t / Lanes;
    int k = v % vectors, offset = v / vectors * step;
    for (; t + Lanes <= end; t += Lanes, out += Lanes) {
        const int base = bases[static_cast<std::size_t>(k)] + offset;
        if (base + Lanes > source) break;
        Pixels pixels, picks;
        std::memcpy(&pixels, in + base, sizeof pixels);
        std::memcpy(&picks, index + k * Lanes, sizeof picks);
        pixels = __builtin_shuffle(pixels, picks);
        std::memcpy(out, &pixels, sizeof pixels);
        if (++k == vectors) {
            k = 0;
            offset += step;
        }
    }
    return t;
}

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

[[gnu::target("avx512f")]] int Avx512Run(std::uint32_t* out, const std::uint32_t* in, int t, int end, int source,
                                         const std::vector<int>& bases, const std::int32_t* index, int step) {
    return VectorRun<Pixels16>(out, in, t, end, source, bases, index, step);
}

[[gnu::target("avx2")]] int Avx2Run(std::uint32_t* out, const std::uint32_t* in, int t, int end, int source,
                                    const std::vector<int>& bases, const std::int32_t* index, int step) {
    return VectorRun<Pixels8>(out, in, t, end, source, bases, index, step);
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

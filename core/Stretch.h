// The row operations under every drawing: a row widened (or narrowed) by
// nearest neighbour at the speed of a copy where the CPU has vector
// shuffles, and a row filled with one pixel. The vector paths are chosen at
// run time on x86-64, so one build serves every CPU; elsewhere the plain
// loops are what the compiler makes of them.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Which source column (or row) each of `target` destination pixels takes when
// `source` pixels are stretched over them by nearest neighbour: the source
// pixel under the centre of the target pixel, floor((2i + 1)·source / (2·target)).
// The picture is scaled about its middle, without the half-pixel shift to
// the left and top that floor(i·source / target) gives.
int StretchSourceIndex(int targetIndex, int source, int target);

// `count` pixels from `out` on set to `pixel`, with the widest stores the
// CPU has.
void FillRow(std::uint32_t* out, int count, std::uint32_t pixel);

// How rows are expanded: shuffles of 16 or 8 pixels where the CPU has them,
// else a plain per-pixel gather.
enum class TVectorPath { Plain, Avx2, Avx512 };

// The best path this CPU runs.
TVectorPath BestVectorPath();
// Whether this CPU runs `path`.
bool Supports(TVectorPath path);
const char* Name(TVectorPath path);

// The column map of a `source` → `target` stretch (StretchSourceIndex for
// every target column) and the shuffles that apply it. A nearest stretch's
// map repeats (640 → 1536 takes the same pattern of 12 columns from every 5
// source pixels), and the shuffles are kept for one repeat of whole vectors:
// they stay in the first-level cache however wide the row is.
class TRowStretch {
public:
    // The map for these sizes; nothing is done when they are the current ones.
    void Reset(int source, int target);
    int Source() const { return source_; }
    int Target() const { return target_; }
    const std::vector<int>& Columns() const { return columns_; }

    // out[i] = in[Columns()[first + i]] for i < count, `in` holding the
    // Source() pixels of a row. Nothing outside that row is read.
    void Expand(std::uint32_t* out, const std::uint32_t* in, int first, int count) const {
        Expand(out, in, first, count, path_);
    }
    void Expand(std::uint32_t* out, const std::uint32_t* in, int first, int count, TVectorPath path) const;

private:
    // The map cut into vectors of `Lanes` pixels, for one repeat where it
    // repeats soon enough. Vector k of the row loads `Lanes` source pixels
    // from Base[k % n] + (k / n)·Step, n = Base.size(), and picks
    // Index[(k % n)·Lanes + j] of them for its pixel j. Paired: a repeat's
    // source pixels fit two vectors, loaded once from Base[0] + r·Step for
    // all of its Grid / Lanes vectors, and Index counts from Base[0].
    struct TShuffles {
        int Lanes = 0;
        int Grid = 0;  // target pixels the pattern starts on: Lanes, or a repeat when paired
        int Step = 0;  // source pixels per repeat
        bool Paired = false;
        std::vector<int> Base;
        std::vector<std::int32_t> Index;
    };
    void BuildShuffles(TShuffles& shuffles, int lanes) const;

    int source_ = 0, target_ = 0;
    int period_ = 0;  // target pixels after which the map repeats, Step source pixels on
    int step_ = 0;
    std::vector<int> columns_;
    TShuffles avx2_, avx512_;
    TVectorPath path_ = BestVectorPath();
};

}  // namespace platform

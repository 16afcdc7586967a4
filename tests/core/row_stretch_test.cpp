// Every expansion path this CPU runs gives the pixels the column map names,
// for the game's stretches, odd sizes, clipped ranges and narrowing, and
// reads nothing past the source row (the row ends a page that is not mapped).
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "core/Stretch.h"

namespace {

using platform::TRowStretch;
using platform::TVectorPath;

// `pixels` words ending right before a page with no access: a read past
// the end faults.
class RowAtPageEnd {
public:
    explicit RowAtPageEnd(int pixels) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        bytes_ = (pixels * 4 + page - 1) / page * page + page;
        base_ = static_cast<std::uint8_t*>(mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base_ + bytes_ - page, page, PROT_NONE);
        row_ = reinterpret_cast<std::uint32_t*>(base_ + bytes_ - page) - pixels;
        for (int i = 0; i < pixels; ++i) row_[i] = 0x10000u * static_cast<std::uint32_t>(i) + 0x55u;
    }
    ~RowAtPageEnd() { munmap(base_, bytes_); }
    const std::uint32_t* Row() const { return row_; }

private:
    std::uint8_t* base_;
    std::size_t bytes_;
    std::uint32_t* row_;
};

TEST(RowStretch, EveryPathTakesTheMappedPixels) {
    struct Case {
        int source, target, first, count;
    };
    const Case cases[] = {
        {640, 1536, 0, 1536},   // full screen at 1920 × 1080: repeats every 5 source pixels
        {640, 1093, 0, 1093},   // at 1366 × 768: no repeat within the row
        {640, 1536, 7, 1500},   // clipped on both sides, off the vectors' grid
        {640, 1920, 0, 1920},   // ×3
        {320, 640, 0, 640},     // ×2, as an enlarging copy
        {640, 640, 0, 640},     // a plain copy
        {5, 12, 0, 12},         // narrower than a vector of 16
        {3, 7, 2, 4},
        {1, 40, 0, 40},
        {800, 640, 0, 640},     // narrowing: the plain path only
    };
    std::vector<TVectorPath> paths;
    for (TVectorPath p : {TVectorPath::Plain, TVectorPath::Avx2, TVectorPath::Avx512})
        if (platform::Supports(p)) paths.push_back(p);
    ASSERT_TRUE(platform::Supports(platform::BestVectorPath()));
    for (const Case& c : cases) {
        RowAtPageEnd in(c.source);
        TRowStretch stretch;
        stretch.Reset(c.source + 1, c.target);  // another size first: the map must follow
        stretch.Reset(c.source, c.target);
        ASSERT_EQ(stretch.Columns().size(), static_cast<std::size_t>(c.target));
        for (TVectorPath path : paths) {
            SCOPED_TRACE(testing::Message() << c.source << " -> " << c.target << " [" << c.first << ", +" << c.count
                                            << ") " << platform::Name(path));
            std::vector<std::uint32_t> out(static_cast<std::size_t>(c.count) + 1, 0xDEADu);
            stretch.Expand(out.data(), in.Row(), c.first, c.count, path);
            for (int i = 0; i < c.count; ++i)
                ASSERT_EQ(out[i], in.Row()[platform::StretchSourceIndex(c.first + i, c.source, c.target)]) << "pixel " << i;
            EXPECT_EQ(out[c.count], 0xDEADu) << "written past the range";
        }
    }
}

}  // namespace

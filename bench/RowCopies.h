// The baseline the redraws are measured against: the bytes a redraw must
// write, with its access pattern, a memcpy per row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace bench {

// Where a baseline's rows come from.
enum class Source {
    CachedRow,  // one row that stays in the cache, as tiles, fills and texts come from small pictures
    Own,        // a buffer of its own as large as the part, as the X server copies from shared memory
};

// Width × Height pixels of 4 bytes, written row by row with memcpy.
struct Rows {
    int Width;
    int Height;
    Source From;
};

// Each part written, in order, into a buffer of its own; the buffers are
// written once as they are made, so that every page is mapped before timing.
class TRowCopies {
public:
    explicit TRowCopies(const std::vector<Rows>& parts) {
        std::size_t widest = 0;
        for (const Rows& r : parts) {
            const std::size_t size = static_cast<std::size_t>(r.Width) * static_cast<std::size_t>(r.Height) * 4;
            Part part{r, std::make_unique<std::uint8_t[]>(size), nullptr};
            std::memset(part.Out.get(), 0x40, size);
            if (r.From == Source::Own) {
                part.In = std::make_unique<std::uint8_t[]>(size);
                std::memset(part.In.get(), 0x41, size);
            }
            parts_.push_back(std::move(part));
            widest = std::max(widest, static_cast<std::size_t>(r.Width) * 4);
            bytes_ += size;
        }
        cached_.assign(widest, 0x42);
    }

    // One copy of every part; `written` is called with each part's buffer,
    // so that the caller keeps the compiler from dropping the stores.
    template <class Written>
    void Copy(Written written) {
        for (const Part& part : parts_) {
            const std::size_t pitch = static_cast<std::size_t>(part.Shape.Width) * 4;
            for (int y = 0; y < part.Shape.Height; ++y) {
                const std::uint8_t* in = part.Shape.From == Source::Own ? part.In.get() + y * pitch : cached_.data();
                std::memcpy(part.Out.get() + y * pitch, in, pitch);
            }
            written(part.Out.get());
        }
    }

    std::size_t Bytes() const { return bytes_; }

private:
    struct Part {
        Rows Shape;
        std::unique_ptr<std::uint8_t[]> Out, In;
    };
    std::vector<Part> parts_;
    std::vector<std::uint8_t> cached_;
    std::size_t bytes_ = 0;
};

}  // namespace bench

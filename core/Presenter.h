// The bookkeeping of a window's presents: which areas of its canvas changed
// since the last one, and what the next one sends. Only the changed areas go
// to the desktop, unless the window may hold anything (shown, exposed,
// resized, a new canvas). A compositing desktop shows the window from a copy
// of its own, kept up to date from the damage each put reports, and can miss
// a put that lands while it paints: under one each present sends the
// previous present's areas again, so that a missed one is shown by the next,
// and the last one goes once more a little later.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/Types.h"

namespace platform {

class TPresenter {
public:
    // An area drawn since the last present, clipped to the canvas.
    void Invalidate(const TRect& rect, TSize canvas);
    // The window may hold anything: the next present sends all of it.
    void InvalidateAll() { showAll_ = true; }
    // Whether the next present sends all of it for that reason.
    bool AllPending() const { return showAll_; }
    // Nothing drawn since the last present, and nothing of the window to show again.
    bool Unchanged() const { return !showAll_ && invalid_.empty(); }
    // A new canvas: what was invalidated on the old one is moot.
    void NewCanvas() {
        showAll_ = true;
        invalid_.clear();
    }

    // What the next present sends.
    struct TPlan {
        bool All = false;            // the whole window
        std::vector<TRect> Changed;  // otherwise: the areas drawn since the last present
        std::vector<TRect> Send;     // and those joined with the last present's under a compositor
    };
    TPlan Plan(bool composited) const;
    // The planned present went out at `now`.
    void Presented(bool composited, std::uint64_t now);

    // Under a compositor, when the last present is to go once more.
    std::optional<std::uint64_t> AgainAt() const { return againAt_; }
    // Whether that time has come: the last present's areas are then
    // invalidated again, for a present now; after it, CancelAgain (once).
    bool TakeAgain(std::uint64_t now);
    void CancelAgain() { againAt_.reset(); }

private:
    std::vector<TRect> invalid_;  // clipped to the canvas, none empty
    bool showAll_ = true;
    bool sentAll_ = false;        // the last present sent the whole window
    std::vector<TRect> sent_;     // or these areas
    std::optional<std::uint64_t> againAt_;
};

}  // namespace platform

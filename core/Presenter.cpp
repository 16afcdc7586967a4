#include "core/Presenter.h"

#include <algorithm>

namespace platform {

namespace {

// Longer than a compositor takes to paint after a put: a frame at 60 Hz and
// the paint itself.
constexpr std::uint64_t AgainAfterMs = 100;

// Adds `area` to `areas`, joined to one of the same rows that it overlaps
// or touches: a mover's cells of this present and the last are then one
// put, not two.
void AddArea(std::vector<TRect>& areas, const TRect& area) {
    for (TRect& a : areas)
        if (a.Top == area.Top && a.Bottom == area.Bottom && area.Left <= a.Right && a.Left <= area.Right) {
            a.Left = std::min(a.Left, area.Left);
            a.Right = std::max(a.Right, area.Right);
            return;
        }
    areas.push_back(area);
}

}  // namespace

void TPresenter::Invalidate(const TRect& rect, TSize canvas) {
    const TRect clipped{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, canvas.Width),
                        std::min(rect.Bottom, canvas.Height)};
    if (clipped.Width() > 0 && clipped.Height() > 0) invalid_.push_back(clipped);
}

TPresenter::TPlan TPresenter::Plan(bool composited) const {
    TPlan plan;
    const bool whole = showAll_ || invalid_.empty();
    plan.All = whole || (composited && sentAll_);
    if (plan.All) return plan;
    plan.Changed = invalid_;
    plan.Send = invalid_;
    if (composited)
        for (const TRect& r : sent_) AddArea(plan.Send, r);
    return plan;
}

void TPresenter::Presented(bool composited, std::uint64_t now) {
    // What this present showed anew: all of it, or the areas invalidated
    // (even where it went whole again for the compositor's sake).
    sentAll_ = showAll_ || invalid_.empty();
    sent_ = sentAll_ ? std::vector<TRect>{} : invalid_;
    showAll_ = false;
    invalid_.clear();
    if (composited) againAt_ = now + AgainAfterMs;
    else againAt_.reset();
}

bool TPresenter::TakeAgain(std::uint64_t now) {
    if (!againAt_ || now < *againAt_) return false;
    if (sentAll_) showAll_ = true;
    else invalid_.insert(invalid_.end(), sent_.begin(), sent_.end());
    return true;
}

}  // namespace platform

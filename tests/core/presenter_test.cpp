// The presents' bookkeeping: what goes to the window, with and without a
// compositor that may miss a put.
#include <gtest/gtest.h>

#include <vector>

#include "core/Presenter.h"

using platform::TPresenter;
using platform::TRect;
using platform::TSize;

namespace {

constexpr TSize Canvas{800, 480};

// A presenter whose first, whole present has gone out.
TPresenter Shown(bool composited) {
    // A new presenter plans a whole present without being told to. That it was whole is remembered
    // under a compositor, so the first plan after Shown(true) is whole again.
    TPresenter presenter;
    const TPresenter::TPlan first = presenter.Plan(composited);
    EXPECT_TRUE(first.All);
    presenter.Presented(composited, 1000);
    return presenter;
}

}  // namespace

TEST(Presenter, SendsTheInvalidatedAreasClippedOrAllWhenTheWindowNeedsIt) {
    TPresenter presenter = Shown(false);
    EXPECT_TRUE(presenter.Plan(false).All) << "nothing invalidated: all of it";
    // Clipping to 800 × 480 turns the left edge -10 into 0 here, and the corner (900, 900) of the
    // next area into (800, 480).
    presenter.Invalidate({-10, 5, 20, 30}, Canvas);
    presenter.Invalidate({790, 470, 900, 900}, Canvas);
    presenter.Invalidate({50, 50, 50, 60}, Canvas);  // empty: dropped
    const TPresenter::TPlan plan = presenter.Plan(false);
    ASSERT_FALSE(plan.All);
    EXPECT_EQ(plan.Send, (std::vector<TRect>{{0, 5, 20, 30}, {790, 470, 800, 480}}));
    presenter.Presented(false, 1100);
    EXPECT_FALSE(presenter.AgainAt()) << "without a compositor nothing goes twice";

    presenter.Invalidate({0, 0, 32, 32}, Canvas);
    presenter.InvalidateAll();  // exposed
    EXPECT_TRUE(presenter.Plan(false).All);
    presenter.NewCanvas();
    EXPECT_TRUE(presenter.Plan(false).All);
    // A whole plan leaves Send empty, so a caller has to look at All before walking the areas.
    EXPECT_TRUE(presenter.Plan(false).Send.empty());
}

TEST(Presenter, UnderACompositorEachPresentSendsThePreviousAreasAgainJoinedOnTheirRows) {
    TPresenter presenter = Shown(true);
    presenter.Invalidate({64, 32, 96, 64}, Canvas);
    TPresenter::TPlan plan = presenter.Plan(true);
    EXPECT_TRUE(plan.All) << "the last present was whole: it goes whole once more";
    EXPECT_EQ(plan.Changed, std::vector<TRect>{}) << "nothing to enlarge but what changed";
    presenter.Presented(true, 2000);

    presenter.Invalidate({96, 32, 128, 64}, Canvas);  // the mover's next cell, same rows
    presenter.Invalidate({0, 400, 32, 432}, Canvas);
    plan = presenter.Plan(true);
    ASSERT_FALSE(plan.All);
    EXPECT_EQ(plan.Changed, (std::vector<TRect>{{96, 32, 128, 64}, {0, 400, 32, 432}}));
    // This present's areas plus {64, 32, 96, 64} from the one before. That area meets {96, 32,
    // 128, 64} at column 96 on the same rows, 32 to 64, so the two go as one; the area at row 400
    // stays apart.
    EXPECT_EQ(plan.Send, (std::vector<TRect>{{64, 32, 128, 64}, {0, 400, 32, 432}}));
    presenter.Presented(true, 3000);
    // Due 100 after the time given to Presented; TakeAgain refuses at 3099 and accepts from
    // exactly 3100.
    ASSERT_EQ(presenter.AgainAt(), 3100u);

    // Once more later: only the last present's own areas.
    EXPECT_FALSE(presenter.TakeAgain(3099));
    ASSERT_TRUE(presenter.TakeAgain(3100));
    plan = presenter.Plan(true);
    EXPECT_EQ(plan.Changed, (std::vector<TRect>{{96, 32, 128, 64}, {0, 400, 32, 432}}));
    presenter.Presented(true, 3100);
    // Called after Presented, so AgainAt must be empty whatever time that present left.
    presenter.CancelAgain();
    EXPECT_FALSE(presenter.AgainAt()) << "once";
}

// The timer's rules, on a clock the test moves by hand.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Timer.h"

using platform::TTimer;
using platform::WaitMilliseconds;

namespace {

enum class Op { ServiceAt, SetInterval, Enable, Disable };
struct Step {
    Op op;
    std::uint64_t at;          // the clock when the step runs
    std::uint32_t value = 0;   // SetInterval's argument
};

struct Case {
    std::string name;
    std::vector<Step> steps;
    std::vector<std::uint64_t> ticks;  // clock readings at which OnTimer ran
    // What the handler does on its first tick (a long handler, a nested loop).
    std::function<void(TTimer&, std::uint64_t& clock)> firstTick = nullptr;
};

std::vector<std::uint64_t> Play(const Case& c) {
    std::uint64_t clock = 0;
    TTimer timer([&clock] { return clock; });
    std::vector<std::uint64_t> ticks;
    timer.OnTimer = [&] {
        ticks.push_back(clock);
        if (ticks.size() == 1 && c.firstTick) c.firstTick(timer, clock);
    };
    for (const Step& step : c.steps) {
        clock = step.at;
        switch (step.op) {
        case Op::ServiceAt: timer.Service(); break;
        case Op::SetInterval: timer.SetInterval(step.value); break;
        case Op::Enable: timer.SetEnabled(true); break;
        case Op::Disable: timer.SetEnabled(false); break;
        }
    }
    return ticks;
}

Step At(std::uint64_t t) { return {Op::ServiceAt, t}; }
Step Interval(std::uint64_t t, std::uint32_t ms) { return {Op::SetInterval, t, ms}; }

const std::vector<Case> Cases = {
    {"TicksKeepTheirPhase",
     {Interval(0, 100), At(99), At(100), At(150), At(205), At(300)},
     {100, 205, 300}},
    {"IntervalZeroNeverTicks", {Interval(0, 0), At(0), At(1000), At(100000)}, {}},
    {"DisabledNeverTicks", {Interval(0, 100), {Op::Disable, 10}, At(100), At(1000)}, {}},
    {"EnablingStartsAFreshWait",
     {Interval(0, 100), {Op::Disable, 50}, {Op::Enable, 170}, At(200), At(269), At(270)},
     {270}},
    {"SettingTheIntervalStartsAFreshWait", {Interval(0, 100), Interval(90, 100), At(100), At(189), At(190)}, {190}},
    {"LateLoopGetsOneTickNotABurst", {Interval(0, 100), At(450), At(451), At(499), At(500)}, {450, 500}},
    {"HandlerThatPausesTheTimerGetsAFreshWait",
     {Interval(0, 100), At(100), At(450), At(499), At(500)},
     {100, 500},
     [](TTimer& timer, std::uint64_t& clock) {
         clock = 400;  // tones and a message box
         timer.SetEnabled(false);
         timer.SetEnabled(true);
     }},
    {"NeverReentrant",
     {Interval(0, 100), At(100), At(200)},
     {100, 200},
     [](TTimer& timer, std::uint64_t& clock) {
         clock = 150;
         timer.Service();  // a nested loop inside the handler, tick not due
         clock = 250;
         timer.Service();  // due now, but we are still inside OnTimer
     }},
    {"LongestIntervalDoesNotWrap",
     {Interval(0, 4294967246u), At(4294967245u), At(4294967246u)},
     {4294967246u}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TimerRules : public testing::TestWithParam<Case> {};

TEST_P(TimerRules, TicksWhenDue) { EXPECT_EQ(Play(GetParam()), GetParam().ticks); }

INSTANTIATE_TEST_SUITE_P(Table, TimerRules, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(Timer, DueAtIsEmptyWhenNoTickCanCome) {
    std::uint64_t clock = 1000;
    TTimer timer([&clock] { return clock; });
    timer.SetInterval(600);
    EXPECT_EQ(timer.DueAt(), 1600u);
    timer.SetInterval(0);
    EXPECT_FALSE(timer.DueAt());
    timer.SetInterval(600);
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.DueAt());
}

// What a loop waits for a due time: nothing once it is due, and no more
// than SDL's int can hold however far off it is.
TEST(Timer, WaitMillisecondsIsClampedBothWays) {
    const std::uint64_t now = 5000;
    EXPECT_EQ(WaitMilliseconds(now + 16, now), 16);
    EXPECT_EQ(WaitMilliseconds(now, now), 0);
    EXPECT_EQ(WaitMilliseconds(now - 1, now), 0);
    EXPECT_EQ(WaitMilliseconds(now + INT_MAX, now), INT_MAX);
    EXPECT_EQ(WaitMilliseconds(now + (std::uint64_t{1} << 32) + 5, now), INT_MAX);
}

}  // namespace

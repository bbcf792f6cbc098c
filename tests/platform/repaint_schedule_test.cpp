#include "platform/repaint_schedule.h"

#include <gtest/gtest.h>

using platform::RepaintSchedule;
using namespace std::chrono_literals;

namespace {

using Time = RepaintSchedule::Clock::time_point;

// One frame as the host runs it; the application may ask for the next one while it draws.
void frame(RepaintSchedule& s, RepaintSchedule::FrameEnd end = {}, std::optional<Time> next = std::nullopt) {
    s.begin_frame();
    if (next) s.request_at(*next);
    s.end_frame(end);
}

// Draws frames for as long as they are due at `now`; returns how many were drawn.
int drain(RepaintSchedule& s, Time now) {
    int frames = 0;
    while (s.frame_due(now) && frames < 100) {
        frame(s);
        ++frames;
    }
    return frames;
}

}  // namespace

TEST(RepaintSchedule, FirstFrameAtOnceThenSleepsUntilInput) {
    RepaintSchedule s;
    Time t = RepaintSchedule::Clock::now();
    EXPECT_EQ(drain(s, t), 1);
    EXPECT_FALSE(s.wait_ms(t).has_value());  // nothing asked: wait for the next message
}

TEST(RepaintSchedule, InputDrawsABurstAndNewWindowsExtendIt) {
    RepaintSchedule s;
    Time t = RepaintSchedule::Clock::now();
    drain(s, t);
    s.on_input();
    EXPECT_EQ(drain(s, t), RepaintSchedule::kFramesAfterInput);

    s.on_input();
    frame(s, {.windows_changed = true});  // a popup opened during the first frame of the burst
    EXPECT_EQ(drain(s, t), RepaintSchedule::kFramesAfterNewWindow);
}

// Each frame that leaves input queued starts the burst again; the last one that empties the
// queue gets a whole burst after it, and then the loop sleeps.
TEST(RepaintSchedule, InputLeftQueuedKeepsTheFramesComing) {
    RepaintSchedule s;
    Time t = RepaintSchedule::Clock::now();
    drain(s, t);
    s.on_input();
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(s.frame_due(t)) << i;
        frame(s, {.input_queued = true});
    }
    EXPECT_EQ(drain(s, t), RepaintSchedule::kFramesAfterInput);
    EXPECT_FALSE(s.frame_due(t));
}

TEST(RepaintSchedule, DelayAskedDuringAFrameIsWaitedForWithoutSpinning) {
    RepaintSchedule s;
    Time t = RepaintSchedule::Clock::now();
    frame(s, {}, t + 250ms);
    EXPECT_FALSE(s.frame_due(t + 249ms));
    EXPECT_EQ(s.wait_ms(t), 250u);
    EXPECT_EQ(s.wait_ms(t + 100500us), 150u);  // rounded up, never early
    EXPECT_TRUE(s.frame_due(t + 250ms));
    frame(s);
    EXPECT_FALSE(s.wait_ms(t + 250ms).has_value());  // each frame asks anew
}

TEST(RepaintSchedule, EarliestRequestWins) {
    RepaintSchedule s;
    Time t = RepaintSchedule::Clock::now();
    drain(s, t);
    s.request_at(t + 250ms);
    s.request_at(t);  // "now"
    s.request_at(t + 1s);
    EXPECT_TRUE(s.frame_due(t));
    EXPECT_EQ(s.wait_ms(t), 0u);
}

/*
 * Keeps a count of frames still to draw at once and the earliest requested deadline; the host
 * calls begin_frame and end_frame around each frame, and frame_due or wait_ms between frames.
 */
#include "platform/repaint_schedule.h"

#include <algorithm>

namespace platform {

void RepaintSchedule::on_input() { burst_ = std::max(burst_, kFramesAfterInput); }

void RepaintSchedule::request_at(Clock::time_point at) {
    // Of several requests the earliest wins.
    if (!deadline_ || at < *deadline_) deadline_ = at;
}

void RepaintSchedule::begin_frame() {
    if (burst_ > 0) --burst_;
    // A frame must ask again for its successor.
    deadline_.reset();
}

void RepaintSchedule::end_frame(FrameEnd frame) {
    if (frame.input_queued) burst_ = std::max(burst_, kFramesAfterInput);
    if (frame.windows_changed) burst_ = std::max(burst_, kFramesAfterNewWindow);
}

bool RepaintSchedule::frame_due(Clock::time_point now) const { return burst_ > 0 || (deadline_ && now >= *deadline_); }

std::optional<std::uint32_t> RepaintSchedule::wait_ms(Clock::time_point now) const {
    if (frame_due(now)) return 0;
    if (!deadline_) return std::nullopt;
    // Round up so that the wake-up never comes before the deadline.
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(*deadline_ - now).count();
    // 1500 µs left gives 2 ms, 1000 µs gives 1.
    return static_cast<std::uint32_t>((us + 999) / 1000);
}

}  // namespace platform

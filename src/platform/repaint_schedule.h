#pragma once
// When the GUI host draws a frame. A frame is drawn when input arrives, when the application
// asks for one (now or after a delay), and in a short burst after input or after a window or
// popup appears, because the toolkit settles popups, hover and auto-sized windows a frame
// later. Between those the host sleeps; it never spins.
#include <chrono>
#include <cstdint>
#include <optional>

namespace platform {

class RepaintSchedule {
public:
    using Clock = std::chrono::steady_clock;

    // Frames drawn at once after an input event, and after a window or popup appears.
    static constexpr int kFramesAfterInput = 3;
    static constexpr int kFramesAfterNewWindow = 2;

    void on_input();
    // The application wants the next frame no later than `at`.
    void request_at(Clock::time_point at);
    // A frame starts: it states anew, while it runs, when it wants the next one.
    void begin_frame();
    // The frame is drawn; `windows_changed` tells whether windows or popups appeared or went.
    void end_frame(bool windows_changed);

    bool frame_due(Clock::time_point now) const;
    // How long the loop may sleep before a frame is due; none means until the next message.
    std::optional<std::uint32_t> wait_ms(Clock::time_point now) const;

private:
    int burst_ = 1;  // the first frame is drawn at once
    std::optional<Clock::time_point> deadline_;
};

}  // namespace platform

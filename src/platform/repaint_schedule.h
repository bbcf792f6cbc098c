#pragma once
// When the GUI host draws a frame. A frame is drawn when input arrives, when the application
// asks for one (now or after a delay), and in a short burst after input or after a window or
// popup appears, because the toolkit settles popups, hover and auto-sized windows a frame
// later. The toolkit takes queued input a step per frame (a key's press and release, or a key
// and its character, never in one frame), so the burst goes on for as long as a frame leaves
// input in its queue. Between those the host sleeps; it never spins.
#include <chrono>
#include <cstdint>
#include <optional>

namespace platform {

class RepaintSchedule {
public:
    using Clock = std::chrono::steady_clock;

    // Frames drawn at once after an input event (and after the last frame that left input
    // queued), and after a window or popup appears.
    static constexpr int kFramesAfterInput = 3;
    static constexpr int kFramesAfterNewWindow = 2;

    void on_input();
    // The application wants the next frame no later than `at`.
    void request_at(Clock::time_point at);
    // A frame starts: it states anew, while it runs, when it wants the next one.
    void begin_frame();
    // The frame is drawn: whether windows or popups appeared or went, and whether the toolkit
    // left input in its queue for the frames after it.
    struct FrameEnd {
        bool windows_changed = false;
        bool input_queued = false;
    };
    void end_frame(FrameEnd frame);

    bool frame_due(Clock::time_point now) const;
    // How long the loop may sleep before a frame is due; none means until the next message.
    std::optional<std::uint32_t> wait_ms(Clock::time_point now) const;

private:
    int burst_ = 1;  // the first frame is drawn at once
    std::optional<Clock::time_point> deadline_;
};

}  // namespace platform

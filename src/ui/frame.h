#pragma once
// The per-frame update of the application object, the refresh step and the exit hook, with the
// refresh timing as pure functions so it can be checked against a fake clock.
#include <chrono>
#include <optional>

#include <imgui.h>

#include "config/config.h"
#include "platform/gui_host.h"
#include "ui/app.h"

namespace ui {

// Between input events the program wakes at least this often, so a timed refresh lands on the
// first frame at or after its interval.
inline constexpr double kRepaintDelaySecs = 0.25;

// 0.5, 1.0 or 2.0 s; none while paused.
std::optional<double> refresh_interval_secs(config::UpdateSpeed speed);

// Seconds from `last_refresh` to `now`, with the fraction; 0 when `last_refresh` lies ahead.
double secs_since(std::chrono::steady_clock::time_point last_refresh, std::chrono::steady_clock::time_point now);

// True when a timed refresh is due: never while paused.
bool refresh_due(config::UpdateSpeed speed, std::chrono::steady_clock::time_point last_refresh,
                 std::chrono::steady_clock::time_point now);

// How long the host may sleep before the next frame: the repaint delay, or less when the next
// timed refresh is due sooner (0 when it is due already).
double next_frame_delay_secs(config::UpdateSpeed speed, std::chrono::steady_clock::time_point last_refresh,
                             std::chrono::steady_clock::time_point now);

// The key tests of the frame: at least one key-down of that key since the previous frame.
inline bool f5_pressed(const FrameKeys& keys) { return keys.f5 > 0; }
inline bool escape_pressed(const FrameKeys& keys) { return keys.escape > 0; }

// One frame: loader results, timed refresh, F5, Escape, the panels and the central view, the
// view's action, the open dialog, and the request for the next frame.
void update_frame(TaskManagerApp& app, ImGuiContext& ctx, platform::WindowControl& window);

// One sampling step recorded in the history; `last_refresh` becomes now. A save of the settings
// that failed is tried again here, at the refresh's pace rather than every frame.
void refresh_now(TaskManagerApp& app);

// The exit hook: the enabled PerfMon counters go into the settings, which are saved (silently).
void save_on_exit(TaskManagerApp& app);

}  // namespace ui

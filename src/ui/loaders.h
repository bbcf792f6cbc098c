#pragma once
// How the background loaders (start_service_load and start_npu_rescan in frame_hooks.h) start
// their worker threads, replaceable so that a system that refuses a thread can be shown.
#include <functional>

#include "platform/result.h"

namespace ui {

// Runs `work` on a thread of its own, or fails with the reason the system gave.
using WorkerStarter = std::function<platform::Status(std::function<void()> work)>;

// Replaces the starter; an empty one restores the detached system thread.
void set_worker_starter(WorkerStarter starter);

}  // namespace ui

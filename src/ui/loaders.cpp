// The two background loaders: each start runs one worker thread that always reports through a
// fresh one-shot channel, so the frame never waits on a load that cannot end.
#include "ui/loaders.h"

#include <exception>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/result.h"
#include "sys_backend/probes.h"
#include "sys_backend/services.h"
#include "ui/frame_hooks.h"

using sys_backend::NpuStatus;
using sys_backend::detect_npu;
using sys_backend::enum_services;

namespace ui {

namespace {

platform::Status start_detached_thread(std::function<void()> work) {
    // Never joined: a load still running at exit ends with the process.
    try {
        std::thread(std::move(work)).detach();
        return platform::ok();
    } catch (const std::system_error& e) {
        return platform::fail(e.what());
    }
}

WorkerStarter& worker_starter() {
    static WorkerStarter starter = start_detached_thread;
    return starter;
}

std::string refused_text(const platform::Status& started) {
    return "バックグラウンド処理を開始できませんでした: " + started.error();
}

}  // namespace

void set_worker_starter(WorkerStarter starter) {
    worker_starter() = starter ? std::move(starter) : WorkerStarter(start_detached_thread);
}

bool start_service_load(TaskManagerApp& app) {
    app.services_loading = true;
    auto [tx, rx] = make_one_shot_channel<ServicesMessage>();
    app.services_rx = std::move(rx);
    const platform::Status started = worker_starter()([tx = std::move(tx)]() mutable {
        try {
            tx.send(enum_services());
        } catch (const std::exception& e) {
            tx.send(platform::fail(std::string("サービス列挙エラー: ") + e.what()));
        } catch (...) {
            tx.send(platform::fail("サービス列挙エラー: unknown failure"));
        }
    });
    if (!started) {
        app.services_loading = false;
        app.services_rx.reset();
        app.status_message = refused_text(started);
        return false;
    }
    return true;
}

void start_npu_rescan(TaskManagerApp& app) {
    app.status_message = "NPU ハードウェアを再スキャンしています...";
    auto [tx, rx] = make_one_shot_channel<NpuStatus>();
    app.npu_rx = std::move(rx);
    const platform::Status started = worker_starter()([tx = std::move(tx)]() mutable {
        try {
            tx.send(detect_npu());
        } catch (...) {
            tx.send(NpuStatus{});  // a detection that could not run found nothing
        }
    });
    if (!started) {
        app.npu_rx.reset();
        app.status_message = refused_text(started);
    }
}

}  // namespace ui

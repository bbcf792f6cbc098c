// Volumes by drive letter. A network drive whose server does not answer can hold a volume
// call for half a minute, so network drives are asked on their own threads and never waited
// for longer than a moment; removable drives without media would raise the system's "no
// disk" box, which the thread error mode turns off.
#include <windows.h>
#include <winioctl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/win/handles.h"
#include "platform/win/wide.h"
#include "sysinfo/volumes.h"

namespace sysinfo {

namespace {

class QuietCriticalErrors {
public:
    QuietCriticalErrors() { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old_); }
    ~QuietCriticalErrors() { SetThreadErrorMode(old_, nullptr); }
    QuietCriticalErrors(const QuietCriticalErrors&) = delete;
    QuietCriticalErrors& operator=(const QuietCriticalErrors&) = delete;

private:
    DWORD old_ = 0;
};

std::wstring root_of(wchar_t letter) { return {letter, L':', L'\\'}; }

DriveType drive_type_of(UINT type) {
    switch (type) {
    case DRIVE_REMOVABLE: return DriveType::Removable;
    case DRIVE_FIXED: return DriveType::Fixed;
    case DRIVE_REMOTE: return DriveType::Remote;
    case DRIVE_CDROM: return DriveType::CdRom;
    case DRIVE_RAMDISK: return DriveType::RamDisk;
    default: return DriveType::Unknown;
    }
}

std::optional<std::uint64_t> free_bytes(const std::wstring& root) {
    QuietCriticalErrors quiet;
    ULARGE_INTEGER free{};
    if (!GetDiskFreeSpaceExW(root.c_str(), nullptr, nullptr, &free)) return std::nullopt;
    return free.QuadPart;
}

// A fixed disk on a hot-pluggable bus (a USB or Thunderbolt drive) counts as removable.
bool hot_pluggable(wchar_t letter) {
    const std::wstring device = {L'\\', L'\\', L'.', L'\\', letter, L':'};
    platform::UniqueHandle h(CreateFileW(device.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) return false;
    STORAGE_HOTPLUG_INFO info{};
    DWORD got = 0;
    if (!DeviceIoControl(h.get(), IOCTL_STORAGE_GET_HOTPLUG_INFO, nullptr, 0, &info, sizeof(info), &got, nullptr) ||
        got < sizeof(info)) {
        return false;
    }
    return info.MediaRemovable || info.DeviceHotplug;
}

// One drive letter; nullopt when it has no media (or no answer).
std::optional<Volume> probe_volume(wchar_t letter, UINT type) {
    QuietCriticalErrors quiet;
    const std::wstring root = root_of(letter);
    wchar_t label[MAX_PATH + 1] = {};
    wchar_t fs[MAX_PATH + 1] = {};
    if (!GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, fs, MAX_PATH + 1)) {
        return std::nullopt;
    }
    Volume v;
    v.mount_point = platform::narrow(root);
    v.name = platform::narrow(label);
    v.file_system = platform::narrow(fs);
    v.type = drive_type_of(type);
    ULARGE_INTEGER total{}, free{};
    if (GetDiskFreeSpaceExW(root.c_str(), nullptr, &total, &free)) {
        v.total_space = total.QuadPart;
        v.available_space = free.QuadPart;
    }
    v.removable = type == DRIVE_REMOVABLE || type == DRIVE_CDROM || (type == DRIVE_FIXED && hot_pluggable(letter));
    return v;
}

// The result of a call running on a thread of its own; whoever finishes last frees it.
template <class T>
struct Background {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    T value{};
};

template <class T, class F>
std::shared_ptr<Background<T>> run_in_background(F f) {
    auto state = std::make_shared<Background<T>>();
    try {
        std::thread([state, f] {
            T value = f();
            {
                std::lock_guard<std::mutex> lock(state->m);
                state->value = std::move(value);
                state->done = true;
            }
            state->cv.notify_all();
        }).detach();
    } catch (...) {
        return nullptr;  // no thread to be had: treated as no answer
    }
    return state;
}

template <class T>
std::optional<T> take_if_done(Background<T>& b, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(b.m);
    if (!b.cv.wait_until(lock, deadline, [&] { return b.done; })) return std::nullopt;
    return std::move(b.value);
}

constexpr auto kNetworkListingWait = std::chrono::milliseconds(500);

}  // namespace

struct Volumes::Pending {
    // By volume index; null where nothing is running.
    std::vector<std::shared_ptr<Background<std::optional<std::uint64_t>>>> free_space;
};

Volumes Volumes::list_mounted() {
    Volumes out;
    const DWORD mask = GetLogicalDrives();
    struct Slot {
        wchar_t letter;
        UINT type;
        std::optional<Volume> volume;
        std::shared_ptr<Background<std::optional<Volume>>> remote;
    };
    std::vector<Slot> slots;
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (1u << i))) continue;
        const wchar_t letter = static_cast<wchar_t>(L'A' + i);
        const UINT type = GetDriveTypeW(root_of(letter).c_str());
        if (type == DRIVE_NO_ROOT_DIR) continue;
        Slot slot{letter, type, std::nullopt, nullptr};
        if (type == DRIVE_REMOTE) {
            slot.remote =
                run_in_background<std::optional<Volume>>([letter, type] { return probe_volume(letter, type); });
        }
        slots.push_back(std::move(slot));
    }
    const auto deadline = std::chrono::steady_clock::now() + kNetworkListingWait;
    for (Slot& slot : slots) {
        if (!slot.remote) slot.volume = probe_volume(slot.letter, slot.type);
    }
    for (Slot& slot : slots) {
        if (slot.remote) {
            if (auto v = take_if_done(*slot.remote, deadline)) slot.volume = std::move(*v);
        }
        if (slot.volume) out.volumes_.push_back(std::move(*slot.volume));
    }
    return out;
}

void Volumes::refresh() {
    for (std::size_t i = 0; i < volumes_.size(); ++i) {
        Volume& v = volumes_[i];
        if (v.total_space == 0) continue;
        if (v.type != DriveType::Remote) {
            if (auto free = free_bytes(platform::widen(v.mount_point))) v.available_space = *free;
            continue;
        }
        // A network drive: take the answer of the query started at an earlier refresh, if it
        // has come, and start the next one; never wait here.
        if (!pending_) pending_ = std::make_shared<Pending>();
        auto& slots = pending_->free_space;
        if (slots.size() < volumes_.size()) slots.resize(volumes_.size());
        auto& slot = slots[i];
        if (slot) {
            auto answer = take_if_done(*slot, std::chrono::steady_clock::now());
            if (!answer) continue;  // still running
            if (*answer) v.available_space = **answer;
            slot.reset();
        }
        const std::wstring root = platform::widen(v.mount_point);
        slot = run_in_background<std::optional<std::uint64_t>>([root] { return free_bytes(root); });
    }
}

}  // namespace sysinfo

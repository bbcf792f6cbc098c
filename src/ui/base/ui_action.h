#pragma once
// The one pending action a view hands back per frame, the open-dialog code, and the Services
// view state that the application object holds for the view.
#include <cstdint>
#include <string>

#include "sys_backend/records.h"

namespace ui {

// Tag values are fixed: the views and the action step agree on them by number.
enum class UiActionTag : std::uint8_t {
    SwitchTo = 0,
    EndTask = 1,
    GoToProcess = 2,
    NewTask = 3,
    EndProcess = 4,
    SetPriority = 5,
    OpenAffinity = 6,
    ShowProperties = 7,
    OpenFileLocation = 8,
    TrackInPerfMon = 9,
    ReloadServices = 10,
    ServiceControl = 11,
    SetServiceStartup = 12,
    SetCompactMode = 13,
    SetPerfMonLogging = 14,
    ExportPerfMonCsv = 15,
    ResetPerfMonStats = 16,
    RescanNpu = 17,
    None = 255,
};

// A record rather than a variant: fields a tag does not use stay at their zero values
// (the text empty, the window 0).
struct UiAction {
    UiActionTag tag = UiActionTag::None;
    std::uint8_t arg = 0;  // whole-tree flag, priority index, ServiceOp, start-type position, on flag
    std::uint32_t pid = 0;
    sys_backend::WindowHandle hwnd = 0;  // SwitchTo, EndTask
    std::string text;                    // OpenFileLocation, TrackInPerfMon, ServiceControl, SetServiceStartup

    bool is_none() const { return tag == UiActionTag::None; }
    friend bool operator==(const UiAction&, const UiAction&) = default;
};

enum class ActiveDialog : std::uint8_t {
    None = 0,
    NewTask = 1,
    ConfirmEnd = 2,
    Affinity = 3,
    ProcessDetails = 4,
    About = 5
};

enum class ServiceStatusFilter : std::uint8_t { All = 0, RunningOnly = 1, StoppedOnly = 2 };

enum class ServiceSortCol : std::uint8_t { Name = 0, DisplayName = 1, Status = 2, Startup = 3, Pid = 4 };

}  // namespace ui

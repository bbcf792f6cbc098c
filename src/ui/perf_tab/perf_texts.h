#pragma once
// The texts of the Performance view: graph captions, card titles, drive lines and the rows of
// the summary cards. Numbers go through format_fixed, so every C runtime writes them alike.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "sys_backend/records.h"
#include "ui/perf_tab/selected_disk.h"
#include "ui/widgets/info_row.h"

namespace ui {

// "12.3%" with `decimals` decimals.
std::string pct_text(float value, int decimals);

// "{:.1} MB": bytes / 1,048,576.
std::string mb_text(std::uint64_t bytes);

// days:hh:mm:ss, days not padded: 93,784 s reads "1:02:03:04".
std::string uptime_text(std::uint64_t secs);

// "R 1.0 KB/s / W 12 B/s".
std::string rate_pair_text(std::uint64_t read_bps, std::uint64_t write_bps);

// The combined CPU graph: "12.3% (Kernel 4.5%)" with the kernel overlay, else "12.3%".
std::string combined_cpu_caption(const sys_backend::PerfMetrics& metrics, config::KernelOverlay overlay);

// One per-core cell: "{:.0}%" of the core's figure, 0 when the sample has no such core.
std::string core_caption(const sys_backend::PerfMetrics& metrics, std::size_t core);

// "used MB / total MB".
std::string memory_caption(const sys_backend::PerfMetrics& metrics);

// "12.3% (512.0 MB)" while dedicated GPU memory is in use, else "12.3%".
std::string gpu_caption(const sys_backend::PerfMetrics& metrics);

// "R {} / W {} ({:.0}%)" of the disk's rates and active time.
std::string disk_caption(const SelectedDisk& disk);

std::string disk_card_title(std::string_view disk_name);
std::string compact_disk_title(std::string_view disk_name);
std::string ext_drive_label(std::size_t count);
std::string_view drive_badge(sys_backend::DiskBus bus);
std::string drive_activity_text(float active_pct);

// The drive's activity bar fill: active_pct / 100 within 0..1; NaN fills nothing.
float drive_activity_fraction(float active_pct);

struct SummaryCard {
    std::string_view title;
    std::vector<InfoRow> rows;
};

// The four summary cards in drawing order: totals and commit charge (left column), physical
// memory and kernel memory & I/O (right column).
std::array<SummaryCard, 4> summary_cards(const sys_backend::PerfMetrics& metrics);

// What the drive list shows when the sample has no drives: the disk totals.
std::vector<InfoRow> disk_total_rows(const sys_backend::PerfMetrics& metrics);

}  // namespace ui

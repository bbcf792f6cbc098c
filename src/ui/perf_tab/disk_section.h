#pragma once
// The disk part of the Performance view: the bar with the disk choice, and the row with the
// disk meter, the read/write graph of the chosen disk and the list of connected drives. The
// choice (`selected_disk`, a DiskStat id or none for all disks) changes at once; the graph and
// meter follow it from the next frame, since `disk` was built before the controls.
#include <cstddef>
#include <optional>
#include <string>

#include "ui/perf_tab/perf_draw.h"
#include "ui/perf_tab/selected_disk.h"

namespace ui {

void disk_selector_bar(const sys_backend::PerfMetrics& metrics, const SelectedDisk& disk, std::size_t ext_drives,
                       std::optional<std::string>& selected_disk, const ThemePalette& palette, const FontSet& fonts);

// The combo box's list: all disks, then every drive of the sample.
void disk_select_options(const sys_backend::PerfMetrics& metrics, std::optional<std::string>& selected_disk,
                         const ThemePalette& palette, const FontSet& fonts);

// SetCompactMode (on) after a double click on the graph, else none.
UiAction disk_load_section(const sys_backend::PerfMetrics& metrics, const SelectedDisk& disk, float peak,
                           std::optional<std::string>& selected_disk, const ThemePalette& palette,
                           const FontSet& fonts);

// The drive list card's body, `width` wide: a card per drive, or the disk totals without drives.
void draw_disk_total_rates(const sys_backend::PerfMetrics& metrics, std::optional<std::string>& selected_disk,
                           float width, const ThemePalette& palette, const FontSet& fonts);

void drive_card(const sys_backend::DiskStat& drive, std::optional<std::string>& selected_disk,
                const ThemePalette& palette, const FontSet& fonts);

// The drive's badge, its name (a click selects it, or returns to all disks when it was the
// chosen one) and its rates right-aligned.
void drive_list_item(const sys_backend::DiskStat& drive, bool selected, std::optional<std::string>& selected_disk,
                     const ThemePalette& palette, const FontSet& fonts);

// A click on a drive's name: choose it, or go back to all disks when it was the chosen one.
void toggle_drive(std::optional<std::string>& selected_disk, const std::string& id);

}  // namespace ui

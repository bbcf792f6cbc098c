/*
 * Turns a metrics sample into display strings. Small formatters for percentages, MB, uptime and
 * rate pairs build on format_fixed and format_rate, and the caption, title and card builders put
 * them together. summary_cards returns the cards in the order the summary columns index them: 0
 * and 1 on the left, 2 and 3 on the right. Every text is built fresh from each call's arguments,
 * and nothing is kept between calls.
 */
#include "ui/perf_tab/perf_texts.h"

#include <cmath>

#include "monitor/history.h"
#include "ui/widgets/format.h"

using config::KernelOverlay;
using monitor::memory_used_pct;
using sys_backend::DiskBus;
using sys_backend::PerfMetrics;

namespace ui {
namespace {

constexpr double kMiB = 1048576.0;

std::string two_digits(std::uint64_t v) {
    std::string text = std::to_string(v);
    // Only one-digit values get a leading zero. uptime_text passes only hours, minutes and
    // seconds, which are always below 100.
    if (text.size() < 2) text.insert(text.begin(), '0');
    return text;
}

}  // namespace

std::string pct_text(float value, int decimals) { return format_fixed(value, decimals) + "%"; }

// For example, 1,572,864 bytes reads "1.5 MB".
std::string mb_text(std::uint64_t bytes) { return format_fixed(static_cast<double>(bytes) / kMiB, 1) + " MB"; }

std::string uptime_text(std::uint64_t secs) {
    // Days take whatever digits they need, and the other parts are padded. For example, 3,661 s
    // gives 0 days, 1 hour, 1 minute and 1 second, which reads "0:01:01:01".
    return std::to_string(secs / 86400) + ":" + two_digits(secs % 86400 / 3600) + ":" + two_digits(secs % 3600 / 60) +
           ":" + two_digits(secs % 60);
}

std::string rate_pair_text(std::uint64_t read_bps, std::uint64_t write_bps) {
    return "R " + format_rate(read_bps) + " / W " + format_rate(write_bps);
}

std::string combined_cpu_caption(const PerfMetrics& metrics, KernelOverlay overlay) {
    std::string text = pct_text(metrics.cpu_total_pct, 1);
    // The kernel part is added only for KernelOverlay::Shown; any other overlay value gives just
    // the total.
    if (overlay == KernelOverlay::Shown) text += " (Kernel " + pct_text(metrics.cpu_kernel_pct, 1) + ")";
    return text;
}

std::string core_caption(const PerfMetrics& metrics, std::size_t core) {
    // A core index beyond the sample's per-core list reads as 0, so it shows "0%" instead of
    // reading out of range.
    const float v = core < metrics.cpu_per_core_pct.size() ? metrics.cpu_per_core_pct[core] : 0.0f;
    return pct_text(v, 0);
}

std::string memory_caption(const PerfMetrics& metrics) {
    return mb_text(metrics.mem_used_bytes) + " / " + mb_text(metrics.mem_total_bytes);
}

std::string gpu_caption(const PerfMetrics& metrics) {
    std::string text = pct_text(metrics.gpu_pct, 1);
    // The VRAM figure is added only when it is above zero.
    if (metrics.gpu_vram_used_bytes > 0) text += " (" + mb_text(metrics.gpu_vram_used_bytes) + ")";
    return text;
}

std::string disk_caption(const SelectedDisk& disk) {
    return rate_pair_text(disk.read_bps, disk.write_bps) + " (" + pct_text(disk.active_pct, 0) + ")";
}

std::string disk_card_title(std::string_view disk_name) { return "ディスク 読み書き履歴 — " + std::string(disk_name); }

std::string compact_disk_title(std::string_view disk_name) { return "ディスク: " + std::string(disk_name); }

std::string ext_drive_label(std::size_t count) { return "🔌 外部ドライブ " + std::to_string(count) + " 台検出中"; }

// Any bus other than External gets the internal badge.
std::string_view drive_badge(DiskBus bus) { return bus == DiskBus::External ? "[外部]" : "[内蔵]"; }

std::string drive_activity_text(float active_pct) { return "アクティブ " + pct_text(active_pct, 0); }

float drive_activity_fraction(float active_pct) {
    // NaN is caught first, because every comparison with NaN is false and the clamp below would
    // pass it through. Otherwise 150 gives 1, −5 gives 0 and 42 gives 0.42.
    if (std::isnan(active_pct)) return 0.0f;
    const float f = active_pct / 100.0f;
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

std::array<SummaryCard, 4> summary_cards(const PerfMetrics& m) {
    // Available memory is clamped at 0 when used exceeds total, so the unsigned subtraction cannot
    // wrap to a huge value.
    const std::uint64_t available = m.mem_used_bytes > m.mem_total_bytes ? 0 : m.mem_total_bytes - m.mem_used_bytes;
    return {{
        {"合計",
         {{"ハンドル", std::to_string(m.handle_count)},
          {"スレッド", std::to_string(m.thread_count)},
          {"プロセス", std::to_string(m.process_count)},
          {"稼働時間", uptime_text(m.uptime_secs)}}},
        {"コミット チャージ / 仮想メモリ (MB)",
         {{"合計", mb_text(m.commit_used_bytes)},
          {"制限値", mb_text(m.commit_limit_bytes)},
          {"ピーク", mb_text(m.commit_peak_bytes)}}},
        {"物理メモリ (MB)",
         {{"合計", mb_text(m.mem_total_bytes)},
          {"利用可能", mb_text(available)},
          {"システム キャッシュ", mb_text(m.mem_cached_bytes)},
          {"使用率", pct_text(memory_used_pct(m), 1)}}},
        {"カーネル メモリ & I/O サマリー",
         {{"ページ", mb_text(m.kernel_paged_bytes)},
          {"非ページ / Wired", mb_text(m.kernel_nonpaged_bytes)},
          {"ディスク R / W", format_rate(m.disk_read_bps) + " / " + format_rate(m.disk_write_bps)},
          {"ディスク アクティブ", pct_text(m.disk_active_pct, 1)},
          {"ネット Rx / Tx", format_rate(m.net_rx_bps) + " / " + format_rate(m.net_tx_bps)}}},
    }};
}

// These three rows stand in for the drive list: the total active time and the read and write
// rates.
std::vector<InfoRow> disk_total_rows(const PerfMetrics& m) {
    return {{"合計ディスク (_Total)", pct_text(m.disk_active_pct, 1)},
            {"読取速度 (Read)", format_rate(m.disk_read_bps)},
            {"書込速度 (Write)", format_rate(m.disk_write_bps)}};
}

}  // namespace ui

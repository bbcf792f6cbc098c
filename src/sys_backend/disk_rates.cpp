/*
 * Turns one reading of the physical and logical disk counters into the rows and totals of the
 * disks view. disk_rates_by_instance merges the read, write and busy counters by instance name.
 * disk_sample_from lists physical instances first, then logical instances and mounted volumes only
 * when they have a drive letter that no earlier row covers. Each row is labelled by
 * disk_drive_label, which asks a DriveProbe for the bus and drive type and caches the label per
 * instance.
 */
#include "sys_backend/disk_rates.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/text.h"
#include "sys_backend/engine_load.h"

namespace sys_backend {

namespace {

constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

// Testing a > max - b detects overflow without overflowing: max - 1 plus 5 gives max.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) { return a > kMaxU64 - b ? kMaxU64 : a + b; }

// The first white-space-separated word of a text.
std::string_view first_word(std::string_view text) {
    std::size_t pos = 0;
    std::size_t start = std::string_view::npos;
    // Each step decodes one code point and advances pos; at keeps its start, so the word ends
    // before the white space. For "0 C: D:" the word is "0".
    while (pos < text.size()) {
        const std::size_t at = pos;
        const bool white = platform::is_white_space(platform::decode_utf8_at(text, pos));
        if (start == std::string_view::npos) {
            if (!white) start = at;
        } else if (white) {
            return text.substr(start, at - start);
        }
    }
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

// The first volume whose mount point's first drive letter is letter, or null.
const VolumeRow* first_volume_on(const std::vector<VolumeRow>& volumes, char letter) {
    for (const VolumeRow& v : volumes) {
        const std::string letters = drive_letters_in(v.mount_point);
        if (!letters.empty() && letters.front() == letter) return &v;
    }
    return nullptr;
}

bool all_covered(std::string_view letters, std::string_view covered) {
    return std::all_of(letters.begin(), letters.end(),
                       [&](char c) { return covered.find(c) != std::string_view::npos; });
}

void cover(std::string& covered, std::string_view letters) {
    for (char c : letters) {
        if (covered.find(c) == std::string::npos) covered.push_back(c);
    }
}

DiskStat row_of(std::string id, DiskLabel label, const DiskRates& rates) {
    DiskStat row;
    row.id = std::move(id);
    row.name = std::move(label.label);
    row.bus = label.bus;
    row.read_bps = rates.read_bps;
    row.write_bps = rates.write_bps;
    row.active_pct = rates.busy_pct;
    return row;
}

constexpr std::string_view kInternal = "内蔵";

}  // namespace

std::uint64_t round_rate_u64(double value) {
    if (!(value > 0)) return 0;                // NaN too; +inf saturates below
    const double rounded = std::round(value);  // halves away from zero
    // 2^64 is exact as a double; anything from there on does not fit.
    if (rounded >= 18446744073709551616.0) return kMaxU64;
    // The value is below 2^64 here, so the cast is defined; 2.5 becomes 3.
    return static_cast<std::uint64_t>(rounded);
}

DiskRatesMap disk_rates_by_instance(const std::optional<CounterArray>& read, const std::optional<CounterArray>& write,
                                    const std::optional<CounterArray>& time) {
    // Each counter fills its own field of one entry per instance; an instance missing from a
    // counter keeps that field's default.
    DiskRatesMap rates;
    if (read) {
        for (const CounterItem& item : *read) rates[item.instance].read_bps = round_rate_u64(item.value);
    }
    if (write) {
        for (const CounterItem& item : *write) rates[item.instance].write_bps = round_rate_u64(item.value);
    }
    if (time) {
        // "% Disk Time" is a sum over queued requests and runs past 100 on busy disks.
        for (const CounterItem& item : *time) rates[item.instance].busy_pct = counter_percent(item.value);
    }
    return rates;
}

// Takes each letter directly before a colon, upper-cased, once, in order of first appearance: "0
// C: d: C:" gives "CD".
std::string drive_letters_in(std::string_view text) {
    std::string letters;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] != ':') continue;
        char c = text[i - 1];
        const bool lower = c >= 'a' && c <= 'z';
        if (!lower && !(c >= 'A' && c <= 'Z')) continue;
        if (lower) c = static_cast<char>(c - 'a' + 'A');
        if (letters.find(c) == std::string::npos) letters.push_back(c);
    }
    return letters;
}

// The bus types listed in the switch map to fixed external labels; any other type is internal
// unless the media is removable.
StorageBusInfo storage_bus_info(std::uint32_t bus_type, bool removable_media, std::span<const std::uint8_t> descriptor,
                                std::uint32_t product_offset) {
    StorageBusInfo info;
    switch (bus_type) {
    case 4: info = {"外部/1394", true, {}}; break;
    case 6: info = {"外部/FC", true, {}}; break;
    case 7: info = {"外部/USB", true, {}}; break;
    case 9: info = {"外部/iSCSI", true, {}}; break;
    case 12: info = {"外部/SD", true, {}}; break;
    case 13: info = {"外部/MMC", true, {}}; break;
    case 15: info = {"仮想/VHD", true, {}}; break;
    default:
        info = removable_media ? StorageBusInfo{"リムーバブル", true, {}}
                               : StorageBusInfo{std::string(kInternal), false, {}};
    }
    // The product runs from product_offset to the first zero byte or the descriptor's end; an
    // offset of 0 or past the end leaves it empty.
    if (product_offset >= 1 && product_offset < descriptor.size()) {
        const auto begin = descriptor.begin() + product_offset;
        const auto end = std::find(begin, descriptor.end(), std::uint8_t{0});
        const std::string raw(begin, end);
        info.product = platform::trim_white_space(platform::sanitize_utf8(raw));
    }
    return info;
}

DiskLabel disk_drive_label(DiskLabelCache& cache, DriveProbe& probe, std::string_view instance,
                           std::string_view letters, const std::vector<VolumeRow>& volumes) {
    const std::string key(instance);
    // A cached label is returned without probing, so later calls never re-probe that instance.
    if (const auto hit = cache.find(key); hit != cache.end()) return hit->second;

    std::string kind(kInternal);
    bool external = false;
    std::string model;

    // A leading decimal number in the instance is taken as the physical drive number, and its
    // device path is probed. A drive found internal keeps the internal label but still supplies
    // its model.
    if (const auto disk = parse_u32_decimal(first_word(instance))) {
        if (const auto info = probe.bus_info("\\\\.\\PhysicalDrive" + std::to_string(*disk))) {
            external = info->external;
            kind = external ? info->label : std::string(kInternal);
            model = info->product;
        }
    }

    std::vector<std::string> names;
    for (const char letter : letters) {
        // Removable relabels only an internal kind, while remote, optical and RAM disks replace
        // any earlier kind; all of them mark the disk external.
        switch (probe.drive_type(letter)) {
        case DriveType::Removable:
            external = true;
            if (kind == kInternal) kind = "リムーバブル";
            break;
        case DriveType::Remote:
            kind = "ネットワーク";
            external = true;
            break;
        case DriveType::CdRom:
            kind = "光学/CD";
            external = true;
            break;
        case DriveType::RamDisk:
            kind = "RAMDisk";
            external = true;
            break;
        default:
            // Other drive types probe the letter's volume for bus info only while the disk is
            // still internal; its product fills an empty model.
            if (!external) {
                if (const auto info = probe.bus_info(std::string("\\\\.\\") + letter + ':')) {
                    if (info->external) {
                        kind = info->label;
                        external = true;
                    }
                    if (model.empty()) model = info->product;
                }
            }
        }
        // A removable volume marks an internal disk external, and each non-empty volume name is
        // kept for the label.
        if (const VolumeRow* volume = first_volume_on(volumes, letter)) {
            if (volume->removable && !external) {
                kind = "外部";
                external = true;
            }
            std::string name = platform::trim_white_space(volume->name);
            if (!name.empty()) names.push_back(std::move(name));
        }
    }

    std::string extra;
    for (const std::string& name : names) {
        if (!extra.empty()) extra += '/';
        extra += name;
    }
    if (names.empty()) extra = model;

    // For example, instance "1 E:" on a USB bus with a volume named Backup gives the label "1 E:
    // [外部/USB] Backup".
    std::string label = std::string(instance) + " [" + kind + "]";
    if (!extra.empty()) label += " " + extra;

    DiskLabel result{external ? DiskBus::External : DiskBus::Internal, std::move(label)};
    cache.emplace(key, result);
    return result;
}

DiskSample disk_sample_from(const DiskCounterArrays& counters, const std::vector<VolumeRow>& volumes,
                            DiskLabelCache& cache, DriveProbe& probe) {
    DiskRatesMap physical = disk_rates_by_instance(counters.phys_read, counters.phys_write, counters.phys_time);
    DiskRatesMap logical = disk_rates_by_instance(counters.log_read, counters.log_write, counters.log_time);
    // _Total is taken out of the map so it never becomes a row, and is kept for the totals.
    const auto take_total = [](DiskRatesMap& map) -> std::optional<DiskRates> {
        const auto it = map.find("_Total");
        if (it == map.end()) return std::nullopt;
        DiskRates total = it->second;
        map.erase(it);
        return total;
    };
    const std::optional<DiskRates> physical_total = take_total(physical);
    const std::optional<DiskRates> logical_total = take_total(logical);

    DiskSample out;
    std::string covered;

    for (const auto& [instance, rates] : physical) {
        const std::string letters = drive_letters_in(instance);
        cover(covered, letters);
        // Every physical instance becomes a row, and its letters are marked covered.
        out.rows.push_back(row_of(instance, disk_drive_label(cache, probe, instance, letters, volumes), rates));
    }
    for (const auto& [instance, rates] : logical) {
        const std::string letters = drive_letters_in(instance);
        // A logical instance becomes an "L:" row only if at least one of its letters is not yet
        // covered.
        if (letters.empty() || all_covered(letters, covered)) continue;
        cover(covered, letters);
        out.rows.push_back(row_of("L:" + instance, disk_drive_label(cache, probe, instance, letters, volumes), rates));
    }
    for (const VolumeRow& volume : volumes) {
        const std::string letters = drive_letters_in(volume.mount_point);
        if (letters.empty() || all_covered(letters, covered)) continue;
        cover(covered, letters);
        const std::string inst = std::string(1, letters.front()) + ":";
        // A mounted volume with an uncovered letter gets a "V:" row named after its first letter,
        // with default rates, since no counter measured it.
        out.rows.push_back(row_of("V:" + inst, disk_drive_label(cache, probe, inst, letters, volumes), DiskRates{}));
    }

    // The physical _Total is used first, then the logical one. Only when neither exists are the
    // rows summed, with saturating rates and busy as the highest non-NaN value.
    if (const auto& total = physical_total ? physical_total : logical_total) {
        out.totals = {total->read_bps, total->write_bps, total->busy_pct};
    } else {
        for (const DiskStat& row : out.rows) {
            out.totals.read_bps = saturating_add(out.totals.read_bps, row.read_bps);
            out.totals.write_bps = saturating_add(out.totals.write_bps, row.write_bps);
            if (!std::isnan(row.active_pct)) out.totals.active_pct = std::max(out.totals.active_pct, row.active_pct);
        }
    }
    return out;
}

DiskTotals disk_totals_with_fallback(const DiskSample& disks, std::uint64_t process_read_bps_sum,
                                     std::uint64_t process_write_bps_sum) {
    DiskTotals totals = disks.totals;
    // Only when there are no disk rows at all do zero rates give way to the processes' summed I/O.
    if (disks.rows.empty()) {
        if (totals.read_bps == 0) totals.read_bps = process_read_bps_sum;
        if (totals.write_bps == 0) totals.write_bps = process_write_bps_sum;
    }
    // NaN becomes 0, and the busy figure is held to 0..100.
    totals.active_pct = std::isnan(totals.active_pct) ? 0.0f : std::clamp(totals.active_pct, 0.0f, 100.0f);
    return totals;
}

}  // namespace sys_backend

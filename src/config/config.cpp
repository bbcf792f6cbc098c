/*
 * Converts AppConfig to the exact text of config.json and back. config_text walks kEnumFields,
 * then the id list, then the PID. parse_config screens the raw bytes, then feeds nlohmann's SAX
 * events to ConfigReader. ConfigReader's mode_ says which event may come next; each handler
 * advances the mode, fills config_, or returns false, which ends the parse. A variant's position
 * in its name table is its byte value, so each table must list names in the same order as its
 * enumeration in config.h.
 */
#include "config/config.h"

#include <nlohmann/json.hpp>

#include <array>
#include <bitset>
#include <cstddef>
#include <limits>
#include <span>
#include <type_traits>
#include <utility>

#include "config/json_text.h"
#include "platform/text.h"

namespace config {

namespace {

using std::string_view_literals::operator""sv;

// Reading and writing both index these tables by the enumeration's value: Theme::WinXpLuna is 1,
// so it is written as "WinXpLuna".
constexpr std::array kThemeNames = {"Win9xClassic"sv, "WinXpLuna"sv,   "WinXpRoyaleDark"sv,
                                    "ModernDark"sv,   "CyberMatrix"sv, "SakuraLight"sv};
constexpr std::array kTabNames = {"Applications"sv, "Processes"sv,  "Services"sv,  "Performance"sv,
                                  "PerfMonitor"sv,  "Networking"sv, "SystemInfo"sv};
constexpr std::array kUpdateSpeedNames = {"High"sv, "Normal"sv, "Low"sv, "Paused"sv};
constexpr std::array kCpuLayoutNames = {"Combined"sv, "PerCore"sv};
constexpr std::array kKernelOverlayNames = {"Hidden"sv, "Shown"sv};
constexpr std::array kWindowPinNames = {"Normal"sv, "AlwaysOnTop"sv};
constexpr std::array kProcTreeModeNames = {"Flat"sv, "Tree"sv};
constexpr std::array kSysScopeNames = {"AllUsers"sv, "UserOnly"sv};
constexpr std::array kProcSortColNames = {"Name"sv, "Pid"sv, "User"sv,   "Cpu"sv,    "Memory"sv,
                                          "Gpu"sv,  "Npu"sv, "DiskIo"sv, "Threads"sv};
constexpr std::array kSortDirNames = {"Asc"sv, "Desc"sv};
constexpr std::array kConfirmModeNames = {"Prompt"sv, "Immediate"sv};

// Yields the member's variant position, which config_text uses as the index into the field's name
// table.
template <auto Member>
std::uint8_t get_enum(const AppConfig& c) {
    return static_cast<std::uint8_t>(c.*Member);
}

// `position` must lie inside the field's name table; the reader passes only positions found by
// variant_of_name.
template <auto Member>
void set_enum(AppConfig& c, std::uint8_t position) {
    using Enum = std::remove_reference_t<decltype(c.*Member)>;
    c.*Member = static_cast<Enum>(position);
}

// One row per enumeration, tying its JSON key and names to typed accessors so the reader and
// writer treat all eleven alike.
struct EnumField {
    std::string_view key;
    std::span<const std::string_view> names;
    std::uint8_t (*get)(const AppConfig&);
    void (*set)(AppConfig&, std::uint8_t);
};

// The span views the namespace-level name table, which lives for the whole program.
template <auto Member, std::size_t N>
constexpr EnumField enum_field(std::string_view key, const std::array<std::string_view, N>& names) {
    return {key, names, &get_enum<Member>, &set_enum<Member>};
}

// The fields in declaration order: the eleven enumerations, then the two others.
const std::array<EnumField, 11> kEnumFields = {
    enum_field<&AppConfig::theme>("theme", kThemeNames),
    enum_field<&AppConfig::active_tab>("active_tab", kTabNames),
    enum_field<&AppConfig::update_speed>("update_speed", kUpdateSpeedNames),
    enum_field<&AppConfig::cpu_layout>("cpu_layout", kCpuLayoutNames),
    enum_field<&AppConfig::kernel_overlay>("kernel_overlay", kKernelOverlayNames),
    enum_field<&AppConfig::window_pin>("window_pin", kWindowPinNames),
    enum_field<&AppConfig::proc_tree_mode>("proc_tree_mode", kProcTreeModeNames),
    enum_field<&AppConfig::sys_scope>("sys_scope", kSysScopeNames),
    enum_field<&AppConfig::proc_sort_col>("proc_sort_col", kProcSortColNames),
    enum_field<&AppConfig::proc_sort_dir>("proc_sort_dir", kSortDirNames),
    enum_field<&AppConfig::confirm_mode>("confirm_mode", kConfirmModeNames),
};
// The two other fields take indices 11 and 12 after the enumeration rows. These are also their
// positions in the array form, and kFieldCount sizes seen_ and caps the array's length.
constexpr int kIdsField = 11;
constexpr int kPidField = 12;
constexpr int kFieldCount = 13;
constexpr std::string_view kIdsKey = "perfmon_enabled_ids";
constexpr std::string_view kPidKey = "watched_pid";

// Exact match; -1 marks an unknown key, whose value the reader skips.
int field_of_key(std::string_view key) {
    for (int i = 0; i < static_cast<int>(kEnumFields.size()); ++i) {
        if (kEnumFields[i].key == key) return i;
    }
    if (key == kIdsKey) return kIdsField;
    if (key == kPidKey) return kPidField;
    return -1;
}

// Matching is case-sensitive: "winxpluna" gives -1 and the file is rejected.
int variant_of_name(const EnumField& field, std::string_view name) {
    for (std::size_t i = 0; i < field.names.size(); ++i) {
        if (field.names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

using Json = nlohmann::json;

// Reads the settings from the parser's events, one at a time and without recursion, so any
// nesting depth inside an ignored value costs a counter and nothing else. Every method
// returns false to stop the parse on the first breach of the reading rules.
class ConfigReader {
public:
    // Null is accepted only as watched_pid, clearing it, or as the null inside {"Variant": null}.
    // In the array form, element() first claims the next field, and the call then repeats in Value
    // mode.
    bool null() {
        switch (mode_) {
        case Mode::Top: return false;
        case Mode::ArrayElement: return element() && null();
        case Mode::Value:
            if (field_ != kPidField) return false;
            config_.watched_pid.reset();
            return value_done();
        case Mode::EnumNull: mode_ = Mode::EnumEnd; return true;
        case Mode::Skip: return skipped_scalar();
        default: return false;
        }
    }

    bool boolean(bool) { return scalar_other(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return scalar_other(); }
    // Only a number written with a minus sign arrives here: never a PID.
    bool number_integer(Json::number_integer_t) { return scalar_other(); }

    // Only watched_pid takes a number; 4294967296 exceeds uint32 and is rejected.
    bool number_unsigned(Json::number_unsigned_t value) {
        switch (mode_) {
        case Mode::ArrayElement: return element() && number_unsigned(value);
        case Mode::Value:
            if (field_ != kPidField || value > std::numeric_limits<std::uint32_t>::max()) return false;
            config_.watched_pid = static_cast<std::uint32_t>(value);
            return value_done();
        case Mode::Skip: return skipped_scalar();
        default: return false;
        }
    }

    // In Value mode, a string is accepted only for the eleven enumerations; a string where the ids
    // array or the PID belongs fails. An ids element keeps any text.
    bool string(Json::string_t& value) {
        switch (mode_) {
        case Mode::ArrayElement: return element() && string(value);
        case Mode::Value: {
            if (field_ >= kIdsField) return false;
            const EnumField& field = kEnumFields[field_];
            const int variant = variant_of_name(field, value);
            if (variant < 0) return false;
            field.set(config_, static_cast<std::uint8_t>(variant));
            return value_done();
        }
        case Mode::IdsElement: ids_.push_back(std::move(value)); return true;
        case Mode::Skip: return skipped_scalar();
        default: return false;
        }
    }

    // JSON text never produces binary values; returning false keeps the parse strict regardless.
    bool binary(Json::binary_t&) { return false; }

    // At the top, an object chooses the object form, and top_ records it so value_done returns
    // there. In Value mode, an object opens {"Variant": null}. In Skip mode, only the depth grows.
    bool start_object(std::size_t) {
        switch (mode_) {
        case Mode::Top:
            top_ = Mode::ObjectKey;
            mode_ = Mode::ObjectKey;
            return true;
        case Mode::ArrayElement: return element() && start_object(0);
        case Mode::Value:
            if (field_ >= kIdsField) return false;
            mode_ = Mode::EnumKey;
            return true;
        case Mode::Skip: ++skip_depth_; return true;
        default: return false;
        }
    }

    // A known key seen twice is rejected through seen_. An unknown key enters Skip at depth 0, so
    // its value, of any shape, is consumed unchecked.
    bool key(Json::string_t& key) {
        switch (mode_) {
        case Mode::ObjectKey: {
            const int field = field_of_key(key);
            if (field < 0) {
                mode_ = Mode::Skip;
                skip_depth_ = 0;
                return true;
            }
            if (seen_.test(static_cast<std::size_t>(field))) return false;
            seen_.set(static_cast<std::size_t>(field));
            field_ = field;
            mode_ = Mode::Value;
            return true;
        }
        case Mode::EnumKey: {
            const int variant = variant_of_name(kEnumFields[field_], key);
            if (variant < 0) return false;
            pending_variant_ = static_cast<std::uint8_t>(variant);
            mode_ = Mode::EnumNull;
            return true;
        }
        case Mode::Skip: return true;
        default: return false;  // a second entry of an enumeration object
        }
    }

    // The variant is applied only at the closing brace. In {"A": null, "B": null}, the second key
    // arrives in EnumEnd and fails.
    bool end_object() {
        switch (mode_) {
        case Mode::ObjectKey: mode_ = Mode::Done; return true;
        case Mode::EnumEnd: kEnumFields[field_].set(config_, pending_variant_); return value_done();
        case Mode::Skip: return closed_skipped();
        default: return false;  // an enumeration object without its one entry
        }
    }

    // A top-level array chooses the array form. Any value inside it, arrays included, first claims
    // the next field through element().
    bool start_array(std::size_t) {
        switch (mode_) {
        case Mode::Top:
            top_ = Mode::ArrayElement;
            mode_ = Mode::ArrayElement;
            return true;
        case Mode::ArrayElement: return element() && start_array(0);
        case Mode::Value:
            if (field_ != kIdsField) return false;
            ids_.clear();
            mode_ = Mode::IdsElement;
            return true;
        case Mode::Skip: ++skip_depth_; return true;
        default: return false;
        }
    }

    // Clearing after the move leaves ids_ known empty whatever the move left in it.
    bool end_array() {
        switch (mode_) {
        case Mode::ArrayElement: mode_ = Mode::Done; return true;
        case Mode::IdsElement:
            config_.perfmon_enabled_ids = std::move(ids_);
            ids_.clear();
            return value_done();
        case Mode::Skip: return closed_skipped();
        default: return false;
        }
    }

    // Returning false makes sax_parse return false, which parse_config treats as rejection.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    // Done is reached only when the top-level object or array has closed; rvalue-qualified because
    // it moves config_ out.
    std::optional<AppConfig> result() && {
        if (mode_ != Mode::Done) return std::nullopt;
        return std::move(config_);
    }

private:
    // top_ holds ObjectKey or ArrayElement once the top-level value is chosen, and is Top before
    // that.
    enum class Mode {
        Top,           // before the one top-level value
        ObjectKey,     // object form: a field name or the closing brace
        ArrayElement,  // array form: the next field's value or the closing bracket
        Value,         // the value of field_
        EnumKey,       // {"Variant": null}: the variant's name
        EnumNull,      // ... its null
        EnumEnd,       // ... the closing brace
        IdsElement,    // perfmon_enabled_ids: a string or the closing bracket
        Skip,          // the value of an unknown key
        Done,
    };

    // The array form's next element is the value of the next field in declaration order.
    bool element() {
        // A fourteenth array element has no field to fill, so an array of 14 values is rejected.
        if (next_element_ >= kFieldCount) return false;
        field_ = next_element_++;
        mode_ = Mode::Value;
        return true;
    }

    // Returns to whichever mode awaits the next key or element of the chosen form.
    bool value_done() {
        mode_ = top_;
        return true;
    }

    bool scalar_other() {
        if (mode_ == Mode::Skip) return skipped_scalar();
        return false;
    }

    // At depth 0, the skipped value was itself a scalar and is finished. Deeper, a scalar is
    // merely inside a skipped container.
    bool skipped_scalar() {
        if (skip_depth_ == 0) return value_done();
        return true;
    }

    // For "x": {"a": [1]}: the object raises the depth to 1 and the array to 2, the 1 leaves it at
    // 2, "]" drops it to 1, and "}" drops it to 0, which ends the skip.
    bool closed_skipped() {
        if (--skip_depth_ == 0) return value_done();
        return true;
    }

    // Starting from the defaults is what leaves every field absent from the file at its default.
    AppConfig config_ = default_config();
    Mode mode_ = Mode::Top;
    Mode top_ = Mode::Top;
    int field_ = 0;
    int next_element_ = 0;
    std::bitset<kFieldCount> seen_;
    std::uint8_t pending_variant_ = 0;
    std::vector<std::string> ids_;
    std::size_t skip_depth_ = 0;
};

}  // namespace

// The defaults are the member initializers in config.h.
AppConfig default_config() { return AppConfig{}; }

// Each enumeration is written on its own line ending ",\n", then the id list, then watched_pid
// last with no trailing comma. The output ends at "}" with no line feed.
std::string config_text(const AppConfig& config) {
    std::string out = "{\n";
    for (const EnumField& field : kEnumFields) {
        out += "  ";
        append_json_string(out, field.key);
        out += ": ";
        append_json_string(out, field.names[field.get(config)]);
        out += ",\n";
    }
    out += "  ";
    append_json_string(out, kIdsKey);
    // An empty list stays on one line as "[]"; otherwise each id gets its own line, with a comma
    // on all but the last.
    if (config.perfmon_enabled_ids.empty()) {
        out += ": [],\n";
    } else {
        out += ": [\n";
        for (std::size_t i = 0; i < config.perfmon_enabled_ids.size(); ++i) {
            out += "    ";
            append_json_string(out, config.perfmon_enabled_ids[i]);
            out += i + 1 < config.perfmon_enabled_ids.size() ? ",\n" : "\n";
        }
        out += "  ],\n";
    }
    out += "  ";
    append_json_string(out, kPidKey);
    out += ": ";
    // A missing PID is written as null, which the reader's null() turns back into an empty
    // optional.
    out += config.watched_pid ? std::to_string(*config.watched_pid) : "null";
    out += "\n}";
    return out;
}

std::optional<AppConfig> parse_config(std::string_view text) {
    // The parser would step over a byte-order mark by itself; the file must not have one.
    if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
    // The parser takes a NUL byte for the end of the input; JSON has no place for one.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    // Invalid UTF-8 is rejected before the parser sees the text.
    if (!platform::is_valid_utf8(text)) return std::nullopt;
    ConfigReader reader;
    try {
        // strict=true rejects anything after the top-level value; ignore_comments=false makes a
        // comment a parse error.
        const bool parsed = Json::sax_parse(text, &reader, Json::input_format_t::json, /*strict=*/true,
                                            /*ignore_comments=*/false);
        if (!parsed) return std::nullopt;
    } catch (const std::exception&) {
        // Out of memory inside the parser: the file counts as unreadable.
        return std::nullopt;
    }
    // A parse that ended early through an accepting path but never closed the top-level value
    // still yields none here.
    return std::move(reader).result();
}

}  // namespace config

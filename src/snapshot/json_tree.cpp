/*
 * Renders a JsonNode tree as indented text by recursion. write_node visits the variant and hands
 * arrays and objects to write_array and write_object, which write each child one level deeper and
 * close at their own level. Objects are written through a sorted list of pointers, so the tree
 * itself is not reordered. json_number gives doubles their own text, so they never print like the
 * integer alternative.
 */
#include "snapshot/json_tree.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "config/json_text.h"

using config::append_json_string;

namespace snapshot {

namespace {

void indent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); }

void write_node(std::string& out, const JsonNode& node, int level);

void write_array(std::string& out, const JsonArray& array, int level) {
    if (array.empty()) {
        out += "[]";
        return;
    }
    out += "[\n";
    for (std::size_t i = 0; i < array.size(); ++i) {
        indent(out, level + 1);
        write_node(out, array[i], level + 1);
        // A comma ends every element but the last one.
        out += i + 1 < array.size() ? ",\n" : "\n";
    }
    indent(out, level);
    out += ']';
}

void write_object(std::string& out, const JsonObject& object, int level) {
    if (object.empty()) {
        out += "{}";
        return;
    }
    // Sorting pointers leaves the const object in its insertion order, and the stable sort keeps
    // members with equal keys in that order too.
    std::vector<const JsonObject::value_type*> members;
    members.reserve(object.size());
    for (const auto& member : object) members.push_back(&member);
    // std::string compares as unsigned bytes: "_" (0x5F) before the lower-case letters.
    std::stable_sort(members.begin(), members.end(), [](const auto* a, const auto* b) { return a->key < b->key; });
    out += "{\n";
    for (std::size_t i = 0; i < members.size(); ++i) {
        indent(out, level + 1);
        append_json_string(out, members[i]->key);
        out += ": ";
        write_node(out, members[i]->value, level + 1);
        out += i + 1 < members.size() ? ",\n" : "\n";
    }
    indent(out, level);
    out += '}';
}

void write_node(std::string& out, const JsonNode& node, int level) {
    struct Visitor {
        std::string& out;
        int level;
        void operator()(std::nullptr_t) const { out += "null"; }
        void operator()(std::uint64_t v) const { out += std::to_string(v); }
        // json_number always yields a decimal point or an exponent, or null when the value is not
        // finite.
        void operator()(double v) const { out += json_number(v); }
        void operator()(const std::string& v) const { append_json_string(out, v); }
        void operator()(const JsonArray& v) const { write_array(out, v, level); }
        void operator()(const JsonObject& v) const { write_object(out, v, level); }
    };
    std::visit(Visitor{out, level}, node.value);
}

}  // namespace

std::string pretty_json(const JsonNode& node) {
    std::string out;
    write_node(out, node, 0);
    return out;
}

std::string json_number(double value) {
    if (!std::isfinite(value)) return "null";
    // Zero keeps its sign: negative zero prints "-0.0".
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    // The shortest round-trip digits in scientific form, "d.ddde±x", re-laid out below.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    if (ec != std::errc{}) return "null";
    const std::string_view text(buf, static_cast<std::size_t>(end - buf));
    const bool negative = text.front() == '-';
    const std::size_t e = text.find('e');
    std::string digits;
    // Collects the mantissa's digits without the sign and the point: "-1.2345e+02" gives digits
    // "12345", and the text after 'e' gives exponent 2.
    for (const char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
        if (c != '.') digits += c;
    }
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

    std::string out = negative ? "-" : "";
    // Plain form: 1e-05 gives "0." plus four zeros and "1"; 1e+02 pads to "100.0"; 1.2345e+02
    // splits after three digits into "123.45".
    if (exponent >= -5 && exponent < 16) {
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
                out += ".0";
            } else {
                out += digits.substr(0, whole);
                out += '.';
                out += digits.substr(whole);
            }
        }
    } else {
        // Scientific form writes a point only after a first digit that has more digits behind it,
        // and drops the exponent's padding: 1.5e-07 becomes "1.5e-7", and 1e+16 stays "1e+16".
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    return out;
}

}  // namespace snapshot

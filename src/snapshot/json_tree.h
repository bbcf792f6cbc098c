#pragma once
// A small JSON tree and its pretty form, for the snapshot file. Members are written sorted by
// the bytes of their keys at every level, whatever order they were added in, so the records'
// field order never shows in the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace snapshot {

struct JsonNode;
struct JsonMember;
// Vectors of a type not yet complete are allowed; a pair of one is not, so members are a
// record of their own, completed below.
using JsonArray = std::vector<JsonNode>;
using JsonObject = std::vector<JsonMember>;

struct JsonNode {
    // A double is a 32-bit float widened exactly (or any double); non-finite ones print null.
    std::variant<std::nullptr_t, std::uint64_t, double, std::string, JsonArray, JsonObject> value;
};

struct JsonMember {
    std::string key;
    JsonNode value;
};

// Two spaces per level, each member or element on its own line, "{}" and "[]" when empty,
// ": " after a key, no trailing spaces and no line feed after the last bracket.
std::string pretty_json(const JsonNode& node);

// The shortest digits that read back as `value`. Plain notation from 1e-5 up to below 1e16
// ("100.0", "0.0", "0.00001"), else "1.5e-7" / "1e+16"; null when not finite.
std::string json_number(double value);

}  // namespace snapshot

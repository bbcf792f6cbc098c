#include "platform/sort_keys.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

// Eight bytes of a key from `from` on as a big-endian number, shorter keys padded with zeros:
// when two heads differ they order as the keys do; when they are equal the keys decide.
std::uint64_t key_head(std::string_view key, std::size_t from) {
    unsigned char bytes[8] = {};
    if (from < key.size()) std::memcpy(bytes, key.data() + from, std::min<std::size_t>(8, key.size() - from));
    std::uint64_t head = 0;
    for (const unsigned char byte : bytes) head = head << 8 | byte;
    return head;
}

// The length of the prefix all keys share (names often start alike): the heads start after it.
std::size_t common_prefix(std::span<const std::string_view> keys) {
    if (keys.empty()) return 0;
    const std::string_view first = keys.front();
    std::size_t length = first.size();
    for (const std::string_view key : keys) {
        length = std::min(length, key.size());
        length = static_cast<std::size_t>(
            std::mismatch(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(length), first.begin()).first -
            key.begin());
    }
    return length;
}

struct Slot {
    std::uint64_t head = 0;
    std::size_t index = 0;
};

}  // namespace

std::vector<std::size_t> stable_key_order(std::span<const std::string_view> keys, bool descending) {
    const std::size_t shared = common_prefix(keys);
    std::vector<Slot> slots;
    slots.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) slots.push_back(Slot{key_head(keys[i], shared), i});
    // std::string_view compares bytes as unsigned char, a prefix first.
    const auto before = [&](const Slot& a, const Slot& b) {
        if (a.head != b.head) return a.head < b.head;
        return keys[a.index].substr(shared) < keys[b.index].substr(shared);
    };
    if (descending) {
        std::stable_sort(slots.begin(), slots.end(), [&](const Slot& a, const Slot& b) { return before(b, a); });
    } else {
        std::stable_sort(slots.begin(), slots.end(), before);
    }
    std::vector<std::size_t> order;
    order.reserve(slots.size());
    for (const Slot& slot : slots) order.push_back(slot.index);
    return order;
}

std::vector<std::size_t> stable_key_order(std::span<const std::string_view> keys, bool descending,
                                          std::span<const std::size_t> guess) {
    const std::size_t shared = common_prefix(keys);
    std::vector<std::uint64_t> heads;
    heads.reserve(keys.size());
    for (const std::string_view key : keys) heads.push_back(key_head(key, shared));
    // Below, above or equal to 0 as a's key is before, after or equal to b's.
    const auto by_key = [&](std::size_t a, std::size_t b) {
        if (heads[a] != heads[b]) return heads[a] < heads[b] ? -1 : 1;
        const std::string_view rest_a = keys[a].substr(shared);
        const std::string_view rest_b = keys[b].substr(shared);
        // Both within their equal heads: the same bytes, the shorter first.
        if (rest_a.size() <= 8 && rest_b.size() <= 8) {
            return static_cast<int>(rest_a.size()) - static_cast<int>(rest_b.size());
        }
        return rest_a.compare(rest_b);
    };
    // A strict order (equal keys by position, in both directions), so any sort gives one result.
    const auto before = [&](std::size_t a, std::size_t b) {
        const int order = by_key(a, b);
        if (order != 0) return descending ? order > 0 : order < 0;
        return a < b;
    };
    std::vector<bool> in_run(keys.size(), false);
    std::vector<std::size_t> run;
    run.reserve(guess.size());
    for (const std::size_t at : guess) {
        if (!run.empty() && !before(run.back(), at)) continue;
        run.push_back(at);
        in_run[at] = true;
    }
    std::vector<std::size_t> rest;
    rest.reserve(keys.size() - run.size());
    for (std::size_t at = 0; at < keys.size(); ++at) {
        if (!in_run[at]) rest.push_back(at);
    }
    std::sort(rest.begin(), rest.end(), before);
    std::vector<std::size_t> order(keys.size());
    std::merge(run.begin(), run.end(), rest.begin(), rest.end(), order.begin(), before);
    return order;
}

std::vector<std::size_t> stable_key_order(std::span<const std::string> keys, bool descending) {
    const std::vector<std::string_view> views(keys.begin(), keys.end());
    return stable_key_order(std::span<const std::string_view>(views), descending);
}

}  // namespace platform

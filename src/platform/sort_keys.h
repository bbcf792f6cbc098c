#pragma once
// Stable ordering by text keys worked out before the sort, so that a key that is expensive to
// make (a lower-cased name) is made once per item instead of twice per comparison.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace platform {

// The positions of `keys` in sorted order: by the keys' bytes taken as unsigned, a key before
// the longer keys it is a prefix of; equal keys keep the order of their positions. With
// `descending` each comparison is reversed, so equal keys keep that order in both directions.
std::vector<std::size_t> stable_key_order(std::span<const std::string_view> keys, bool descending);
std::vector<std::size_t> stable_key_order(std::span<const std::string> keys, bool descending);

// stable_key_order of `keys` from a guess: positions of `keys` (none twice), most of them in
// their sorted order, such as the order of a list's rows before a refresh. The longest run of
// the guess that the greedy pass finds in order stays as it is, the other positions are sorted
// and merged in, so a guess that is nearly right costs a few comparisons per key instead of a
// full sort. Any guess gives the order stable_key_order gives.
std::vector<std::size_t> stable_key_order(std::span<const std::string_view> keys, bool descending,
                                          std::span<const std::size_t> guess);

// Reorders `items` by stable_key_order of `keys`, the key of items[i] being keys[i].
// Key is std::string or std::string_view.
template <class T, class Key>
void sort_by_keys(std::vector<T>& items, const std::vector<Key>& keys, bool descending) {
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (std::size_t i : stable_key_order(std::span<const Key>(keys), descending))
        sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

// The lower-cased `field` of every item, by position, in `keys`: made when `keys` does not hold
// one per item yet, so a caller that keeps `keys` with the items makes them once.
template <class T>
const std::vector<std::string>& lowered_keys(std::vector<std::string>& keys, const std::vector<T>& items,
                                             std::string T::*field) {
    if (keys.size() == items.size()) return keys;
    keys.clear();
    keys.reserve(items.size());
    for (const T& item : items) keys.push_back(to_lower(item.*field));
    return keys;
}

}  // namespace platform

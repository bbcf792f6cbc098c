#pragma once
// Stable ordering by text keys worked out before the sort, so that a key that is expensive to
// make (a lower-cased name) is made once per item instead of twice per comparison.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The positions of `keys` in sorted order: by the keys' bytes taken as unsigned, a key before
// the longer keys it is a prefix of; equal keys keep the order of their positions. With
// `descending` each comparison is reversed, so equal keys keep that order in both directions.
std::vector<std::size_t> stable_key_order(std::span<const std::string_view> keys, bool descending);
std::vector<std::size_t> stable_key_order(std::span<const std::string> keys, bool descending);

// Reorders `items` by stable_key_order of `keys`, the key of items[i] being keys[i].
// Key is std::string or std::string_view.
template <class T, class Key>
void sort_by_keys(std::vector<T>& items, const std::vector<Key>& keys, bool descending) {
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (std::size_t i : stable_key_order(std::span<const Key>(keys), descending)) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

}  // namespace platform

#pragma once
// Which state of a row list some result was worked out from, so that a view or a scan can keep
// that result across frames while the list stays as it was; and the two keepers the views use.
// The application counts a list's generation up whenever it replaces or edits the list's rows;
// the buffer and the length are part of the stamp as well, so a list swapped for another
// without a new generation is never mistaken for the old one (a kept result may point into the
// rows).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ui {

struct ListStamp {
    std::uint64_t generation = 0;
    const void* data = nullptr;
    std::size_t size = 0;
    friend bool operator==(const ListStamp&, const ListStamp&) = default;
};

template <class T>
ListStamp list_stamp(const std::vector<T>& rows, std::uint64_t generation) {
    return ListStamp{generation, rows.data(), rows.size()};
}

// A view's display list, worked out again only when the rows (their ListStamp) or the query
// differ from the previous call's. Keys made from the rows (lower-cased texts) are kept while
// the rows stay, so a new query does not make them again; when the rows change, keys.renew(rows)
// keeps what still holds for the new rows (ui/base/row_keys.h).
template <class Row, class Query, class Keys, class Shown>
class KeptList {
public:
    // build(query, rows, keys) works the list out, filling `keys` as far as it needs them.
    template <class Build>
    const Shown& get(const std::vector<Row>& rows, std::uint64_t generation, const Query& query, Build&& build) {
        const ListStamp stamp = list_stamp(rows, generation);
        if (rows_ != stamp) {
            rows_ = stamp;
            keys_.renew(rows);
            query_.reset();
        }
        if (query_ != query) {
            shown_ = build(query, rows, keys_);
            query_ = query;
        }
        return shown_;
    }

private:
    std::optional<ListStamp> rows_;
    std::optional<Query> query_;
    Keys keys_;
    Shown shown_;
};

// A view's selected item (the first item whose key equals the selection key), looked up again
// only when the list's stamp or the key changes: the views ask for it every frame.
template <class Item, class Key>
class KeptSelection {
public:
    // Null when the key is unset or no item has it. key_of(item) gives an item's key.
    template <class KeyOf>
    const Item* find(const std::vector<Item>& items, std::uint64_t generation, const std::optional<Key>& key,
                     KeyOf&& key_of) {
        const ListStamp stamp = list_stamp(items, generation);
        if (stamp_ == stamp && key_ == key) return found_;
        stamp_ = stamp;
        key_ = key;
        found_ = nullptr;
        for (std::size_t i = 0; key && i < items.size() && found_ == nullptr; ++i) {
            if (key_of(items[i]) == *key) found_ = &items[i];
        }
        return found_;
    }

private:
    std::optional<ListStamp> stamp_;
    std::optional<Key> key_;
    const Item* found_ = nullptr;
};

}  // namespace ui

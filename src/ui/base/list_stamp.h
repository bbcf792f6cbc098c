#pragma once
// Which state of a row list some result was worked out from, so that a view or a scan can keep
// that result across frames while the list stays as it was. The application counts a list's
// generation up whenever it replaces or edits the list's rows; the buffer and the length are
// part of the stamp as well, so a list swapped for another without a new generation is never
// mistaken for the old one (a kept result may point into the rows).
#include <cstddef>
#include <cstdint>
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

}  // namespace ui

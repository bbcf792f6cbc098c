#pragma once
// What the views work out from the texts of a row list (the lower-cased texts they search and
// sort by, and the last order by a text column), kept across new lists of the same rows. A
// refresh delivers a new list in which nearly every row is one from before, so a row keeps its
// key while the view finds it again (by PID, by service name) with the same text; only new or
// changed rows are lower-cased, and the last order is the guess the next sort starts from.
// Called by the views' display lists (proc_rows, svc_rows) through KeptList's renew.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sort_keys.h"
#include "platform/text.h"

namespace ui {

// In a match of a new list to an old one (old positions by new position): a row the old list
// did not have.
inline constexpr std::uint32_t kNewRow = UINT32_MAX;

// The old position of each row of `rows` (kNewRow for none), `old_ids` being the ids of the old
// rows by position and id_of(row) a row's: a row is looked for at its old position shifted as
// far as the last row found had moved, then nearby, since a refresh delivers the rows in the
// order as before with a few added or gone; a row that moved further counts as new.
template <class Id, class Row, class IdOf>
std::vector<std::uint32_t> match_rows(const std::vector<Id>& old_ids, const std::vector<Row>& rows, IdOf&& id_of) {
    constexpr std::ptrdiff_t kWindow = 8;
    const auto old_count = static_cast<std::ptrdiff_t>(old_ids.size());
    std::vector<std::uint32_t> old_at;
    old_at.reserve(rows.size());
    std::ptrdiff_t shift = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::ptrdiff_t expected = static_cast<std::ptrdiff_t>(i) + shift;
        std::uint32_t found = kNewRow;
        // expected, expected + 1, expected - 1, expected + 2, ...
        for (std::ptrdiff_t step = 0; step <= 2 * kWindow && found == kNewRow; ++step) {
            const std::ptrdiff_t at = expected + (step % 2 == 0 ? -step / 2 : (step + 1) / 2);
            if (at >= 0 && at < old_count && old_ids[static_cast<std::size_t>(at)] == id_of(rows[i]))
                found = static_cast<std::uint32_t>(at);
        }
        if (found != kNewRow) shift = static_cast<std::ptrdiff_t>(found) - static_cast<std::ptrdiff_t>(i);
        old_at.push_back(found);
    }
    return old_at;
}

// The ids of the rows some keys are for (a row's `id` member), noted when the first key is made;
// a new list of rows is matched against them (match_rows) and noted in their place.
template <class Row, class Id>
class RowIds {
public:
    explicit RowIds(Id Row::*id) : id_(id) {}

    bool noted() const { return ids_.has_value(); }
    void note(const std::vector<Row>& rows) {
        if (!ids_) take(rows);
    }
    // The old position of each of `rows` (kNewRow for none); `rows` are the noted rows after it.
    std::vector<std::uint32_t> renew(const std::vector<Row>& rows) {
        std::vector<std::uint32_t> old_at =
            match_rows(*ids_, rows, [this](const Row& row) -> const Id& { return row.*id_; });
        take(rows);
        return old_at;
    }

private:
    void take(const std::vector<Row>& rows) {
        ids_.emplace();
        ids_->reserve(rows.size());
        for (const Row& row : rows) ids_->push_back(row.*id_);
    }

    Id Row::*id_;
    std::optional<std::vector<Id>> ids_;
};

// The lower-cased `field` of each row, by position: none until first asked for, then renewed
// with the rows.
template <class Row>
class LoweredTexts {
public:
    explicit LoweredTexts(std::string Row::*field) : field_(field) {}

    // The keys of `rows`, the rows they were made or renewed for.
    const std::vector<std::string>& of(const std::vector<Row>& rows) {
        if (in_use_) return lowered_;
        in_use_ = true;
        texts_.clear();
        lowered_.clear();
        for (const Row& row : rows) add(row.*field_);
        return lowered_;
    }

    // `rows` took the place of the rows the keys were made for; old_at[i] is the old position
    // of rows[i] or kNewRow. A row found with its text unchanged keeps its key (each old key
    // goes to one row at most); the others are made again. Nothing is made while no key was
    // asked for.
    void renew(const std::vector<Row>& rows, std::span<const std::uint32_t> old_at) {
        if (!in_use_) return;
        if (in_place(old_at)) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (texts_[i] == rows[i].*field_) continue;
                texts_[i] = rows[i].*field_;
                lowered_[i] = platform::to_lower(texts_[i]);
            }
            return;
        }
        // The old keys move into the spare lists, whose buffers stay from the previous renew.
        std::vector<std::string> old_texts = std::exchange(texts_, std::move(spare_texts_));
        std::vector<std::string> old_lowered = std::exchange(lowered_, std::move(spare_lowered_));
        texts_.clear();
        lowered_.clear();
        std::vector<bool> taken(old_texts.size(), false);
        texts_.reserve(rows.size());
        lowered_.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::string& text = rows[i].*field_;
            const std::uint32_t at = old_at[i];
            if (at != kNewRow && !taken[at] && old_texts[at] == text) {
                taken[at] = true;
                texts_.push_back(std::move(old_texts[at]));
                lowered_.push_back(std::move(old_lowered[at]));
            } else {
                add(text);
            }
        }
        spare_texts_ = std::move(old_texts);
        spare_lowered_ = std::move(old_lowered);
    }

private:
    // Whether every row is where it was (the usual refresh): the keys can then stay where they are.
    bool in_place(std::span<const std::uint32_t> old_at) const {
        if (old_at.size() != texts_.size()) return false;
        for (std::size_t i = 0; i < old_at.size(); ++i) {
            if (old_at[i] != i) return false;
        }
        return true;
    }

    void add(const std::string& text) {
        texts_.push_back(text);
        lowered_.push_back(platform::to_lower(text));
    }

    std::string Row::*field_;
    bool in_use_ = false;
    std::vector<std::string> texts_;    // what each key was made from
    std::vector<std::string> lowered_;  // the keys
    std::vector<std::string> spare_texts_, spare_lowered_;
};

// The order of the last sort by a text column, as positions in the rows, carried to each new
// list as the guess for the next sort by the same column and direction.
class KeptOrder {
public:
    // Sorts `shown` (positions of `texts`) stably by texts[at] (stable_key_order), starting
    // from the kept order when it is for `column` and `descending`, and keeps the result.
    template <class Position>
    void sort(std::vector<Position>& shown, const std::vector<std::string>& texts, int column, bool descending) {
        std::vector<std::string_view> views;
        views.reserve(shown.size());
        for (const Position at : shown) views.emplace_back(texts[at]);
        std::vector<std::size_t> order;
        if (column_ == column && descending_ == descending) {
            order = platform::stable_key_order(views, descending, guess(shown, texts.size()));
        } else {
            order = platform::stable_key_order(views, descending);
        }
        std::vector<Position> sorted;
        sorted.reserve(order.size());
        for (const std::size_t k : order) sorted.push_back(shown[k]);
        shown = std::move(sorted);
        column_ = column;
        descending_ = descending;
        positions_.assign(shown.begin(), shown.end());
        row_count_ = texts.size();
    }

    // The rows were replaced (old_at as for LoweredTexts::renew): the kept order now names the
    // rows found again, at their new positions.
    void renew(std::span<const std::uint32_t> old_at) {
        std::vector<std::uint32_t> new_at(row_count_, kNewRow);
        for (std::size_t i = 0; i < old_at.size(); ++i) {
            if (old_at[i] < row_count_) new_at[old_at[i]] = static_cast<std::uint32_t>(i);
        }
        std::vector<std::uint32_t> renewed;
        renewed.reserve(positions_.size());
        for (const std::uint32_t at : positions_) {
            if (new_at[at] != kNewRow) renewed.push_back(new_at[at]);
        }
        positions_ = std::move(renewed);
        row_count_ = old_at.size();
    }

private:
    // The kept order as indices into `shown`, leaving out the rows `shown` does not hold.
    template <class Position>
    std::vector<std::size_t> guess(const std::vector<Position>& shown, std::size_t row_count) const {
        std::vector<std::uint32_t> index_of(row_count, kNewRow);
        for (std::size_t k = 0; k < shown.size(); ++k) index_of[shown[k]] = static_cast<std::uint32_t>(k);
        std::vector<std::size_t> indices;
        indices.reserve(positions_.size());
        for (const std::uint32_t at : positions_) {
            if (at < row_count && index_of[at] != kNewRow) indices.push_back(index_of[at]);
        }
        return indices;
    }

    std::optional<int> column_;
    bool descending_ = false;
    std::vector<std::uint32_t> positions_;
    std::size_t row_count_ = 0;  // of the rows the positions are in
};

}  // namespace ui

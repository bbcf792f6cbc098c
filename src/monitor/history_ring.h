#pragma once
// The fixed-length rings that every graph of the program draws from, and the unit conversions
// applied to the figures before they are stored.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace monitor {

// The most values any history ring holds.
inline constexpr std::size_t HISTORY_LEN = 180;

// The last HISTORY_LEN values of one figure, read oldest first. The storage is part of the
// object, so a push never allocates: once full, the newest value overwrites the oldest.
// A value that is not finite is stored as 0, so one bad sample cannot poison a graph's scale.
class HistoryRing {
public:
    class const_iterator {
    public:
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::forward_iterator_tag;
        using value_type = float;
        using difference_type = std::ptrdiff_t;
        using pointer = const float*;
        using reference = float;

        const_iterator() = default;
        float operator*() const { return (*ring_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }

    private:
        friend class HistoryRing;
        const_iterator(const HistoryRing* ring, std::size_t index) : ring_(ring), index_(index) {}
        const HistoryRing* ring_ = nullptr;
        std::size_t index_ = 0;
    };

    static constexpr std::size_t capacity() { return HISTORY_LEN; }

    void push(float value) {
        if (!std::isfinite(value)) value = 0.0f;
        if (size_ < HISTORY_LEN) {
            values_[size_++] = value;
        } else {
            values_[head_] = value;
            head_ = (head_ + 1) % HISTORY_LEN;
        }
    }

    void clear() {
        head_ = 0;
        size_ = 0;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool full() const { return size_ == HISTORY_LEN; }

    // 0 is the oldest value, size() - 1 the newest. `i` must be below size().
    float operator[](std::size_t i) const { return values_[(head_ + i) % HISTORY_LEN]; }
    float front() const { return (*this)[0]; }
    float back() const { return (*this)[size_ - 1]; }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

    std::vector<float> to_vector() const { return std::vector<float>(begin(), end()); }

    // The raw storage for plotters that read a circular buffer as (values, count, offset):
    // size() values starting at storage_offset() and wrapping at size(). The offset stays 0
    // until the ring is full, so the wrap is only ever at HISTORY_LEN.
    const float* storage() const { return values_.data(); }
    std::size_t storage_offset() const { return head_; }

    friend bool operator==(const HistoryRing& a, const HistoryRing& b) {
        if (a.size_ != b.size_) return false;
        for (std::size_t i = 0; i < a.size_; ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }

private:
    std::array<float, HISTORY_LEN> values_{};
    std::size_t head_ = 0;  // index of the oldest value once full; 0 before
    std::size_t size_ = 0;
};

// A percentage kept within 0..100 (a value that is not finite becomes 0).
inline float clamp_pct(float value) {
    if (!std::isfinite(value)) return 0.0f;
    return value < 0.0f ? 0.0f : (value > 100.0f ? 100.0f : value);
}

// A byte rate in KB/s, as the graphs and counters show it.
inline float to_kb_per_sec(std::uint64_t bytes_per_sec) { return static_cast<float>(bytes_per_sec) * (1.0f / 1024.0f); }

}  // namespace monitor

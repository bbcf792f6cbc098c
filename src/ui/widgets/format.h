#pragma once
// Byte counts, byte rates and shortened texts as the views show them, and the search text the
// views filter by. No toolkit types here.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ui {

// "512 B", "1.5 KB", "1024.0 KB", "1.0 MB", "3.25 GB": the largest unit the count reaches,
// gigabytes with two decimals, the smaller units with one.
std::string format_bytes(std::uint64_t bytes);

// "512 B/s", "1.5 KB/s", "12.34 MB/s": no gigabyte step, so a fast link reads "1024.00 MB/s".
std::string format_rate(std::uint64_t bps);

// A number with a fixed count of decimals, rounded to nearest (ties to even), the same on every
// C runtime; NaN and the infinities as "NaN", "inf" and "-inf".
std::string format_fixed(double value, int decimals);

// At most `limit` characters: a text of `limit` characters or more keeps its first limit - 1
// and gains ".." (ellipsis) or "..." (dots). Characters are code points, so a cut never splits
// a multi-byte UTF-8 sequence; ill-formed bytes count as one character each subpart and are
// copied as they are.
std::string truncate_with_ellipsis(std::string_view text, std::size_t limit);
std::string truncate_with_dots(std::string_view text, std::size_t limit);

// `text` where measure(text) is at most `width`; else its longest head (whole code points) that
// measures at most `width` with "…" after it, or "…" alone where no head fits, so a cut always
// shows. measure(s) is the drawn width of s.
std::string fit_with_ellipsis(std::string_view text, float width,
                              const std::function<float(std::string_view)>& measure);

// The search text as the filters compare it: white space (Unicode, the ideographic space
// included) removed from both ends, then lower-cased in full. Ill-formed UTF-8 reads as U+FFFD,
// as it does when the items' texts are lower-cased for the comparison.
std::string search_needle(std::string_view search);

// The search's substring test on bytes, of texts already lower-cased; an empty needle is
// contained in every text. σ and ς count as one letter: lower-casing writes ς at the end of a
// word only, so "ΟΔΟΣ" (οδος) is found in "ΟΔΟΣΤ" (οδοστ).
bool contains_text(std::string_view haystack, std::string_view needle);

}  // namespace ui

#pragma once
// The texts that the list rows draw (row_cells), for the one part of the program that must know
// what is on screen: the glyph demand, whose atlas holds what the rows in view need. The caller
// of the frame binds a listener for the frames it runs; while none is bound the texts go nowhere.
#include <functional>
#include <string_view>

namespace ui {

using RowTextListener = std::function<void(std::string_view)>;

class RowTextScope {
public:
    explicit RowTextScope(const RowTextListener& listener);
    ~RowTextScope();
    RowTextScope(const RowTextScope&) = delete;
    RowTextScope& operator=(const RowTextScope&) = delete;

private:
    const RowTextListener* previous_;
};

// Hands a text a row draws to the bound listener.
void row_text_drawn(std::string_view text);

}  // namespace ui

/*
 * A per-thread pointer holds the bound listener. RowTextScope saves the previous pointer and
 * restores it, so scopes nest, and row_text_drawn skips a missing or empty listener.
 */
#include "ui/widgets/row_texts.h"

namespace ui {

namespace {

thread_local const RowTextListener* g_row_text_listener = nullptr;

}  // namespace

RowTextScope::RowTextScope(const RowTextListener& listener) : previous_(g_row_text_listener) {
    g_row_text_listener = &listener;
}

RowTextScope::~RowTextScope() { g_row_text_listener = previous_; }

void row_text_drawn(std::string_view text) {
    if (g_row_text_listener != nullptr && *g_row_text_listener) (*g_row_text_listener)(text);
}

}  // namespace ui

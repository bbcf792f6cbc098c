/*
 * Swaps the toolkit's font atlas in two steps. put_in_place installs a new atlas and font set and
 * keeps the ones they replace. Then settle, after the host's upload, either frees the old atlas or
 * restores it with its fonts. The context's own atlas is remembered at the first swap and is only
 * cleared or restored here, never deleted.
 */
#include "ui/atlas_swap.h"

#include <utility>

namespace ui {

AtlasSwap::~AtlasSwap() {
    if (context_atlas_ != nullptr && ImGui::GetCurrentContext() != nullptr) ImGui::GetIO().Fonts = context_atlas_;
}

void AtlasSwap::put_in_place(BuiltAtlas next, FontSet& fonts) {
    ImGuiIO& io = ImGui::GetIO();
    if (context_atlas_ == nullptr) context_atlas_ = io.Fonts;
    before_ = std::exchange(current_, std::move(next.atlas));
    io.Fonts = current_.get();
    fonts_before_ = std::exchange(fonts, std::move(next.fonts));
}

void AtlasSwap::settle(bool uploaded, FontSet& fonts) {
    if (!fonts_before_) return;
    if (uploaded) {
        // The context's own atlas stays an object until the context goes, but empty.
        if (!before_) context_atlas_->Clear();
        before_.reset();
    } else {
        current_ = std::move(before_);
        ImGui::GetIO().Fonts = current_ ? current_.get() : context_atlas_;
        fonts = std::move(*fonts_before_);
    }
    fonts_before_.reset();
}

}  // namespace ui

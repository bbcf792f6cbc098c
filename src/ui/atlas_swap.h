#pragma once
// The atlas the toolkit draws with (io.Fonts). The context's own atlas serves from the start;
// every later one, built away from the GUI thread or for a new scale, is put in its place
// between two frames. The one it replaces stays until the host has uploaded the new texture, so
// that a refused upload puts it back and the window keeps its text.
#include <memory>
#include <optional>

#include <imgui.h>

#include "ui/glyph_demand.h"
#include "ui/widgets/fonts.h"

namespace ui {

class AtlasSwap {
public:
    AtlasSwap() = default;
    AtlasSwap(const AtlasSwap&) = delete;
    AtlasSwap& operator=(const AtlasSwap&) = delete;
    // Gives io.Fonts back to the context's own atlas, which the context frees with itself.
    ~AtlasSwap();

    // Makes `next` the current context's io.Fonts and `fonts` its fonts; the atlas and fonts they
    // replace are kept until settle().
    void put_in_place(BuiltAtlas next, FontSet& fonts);
    // After the upload of the atlas put in place: frees the one before when the upload succeeded,
    // else puts it and its fonts back.
    void settle(bool uploaded, FontSet& fonts);

private:
    ImFontAtlas* context_atlas_ = nullptr;  // the context's own, known from the first swap on
    std::unique_ptr<ImFontAtlas> current_;  // null while the context's own draws
    std::unique_ptr<ImFontAtlas> before_;   // null when the one before is the context's own
    std::optional<FontSet> fonts_before_;   // set from put_in_place to settle
};

}  // namespace ui

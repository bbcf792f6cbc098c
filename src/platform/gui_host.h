#pragma once
// The GUI host: a native window with an OpenGL context and the toolkit's backends, which
// calls an application once per frame. The interface is portable so the application can be
// driven by a test double of its window; the Win32 host lives in platform/win.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace platform {

// Straight (not premultiplied) 8-bit RGBA pixels, row by row.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

struct WindowOptions {
    // The folder of the window's own files (the toolkit's ini file, the window placement), created
    // at start; none keeps no such files. `earlier_files_dir` is where an earlier version kept them.
    std::filesystem::path files_dir;
    std::filesystem::path earlier_files_dir;
    std::string title;
    float inner_width = 0;  // logical pixels
    float inner_height = 0;
    float min_inner_width = 0;
    float min_inner_height = 0;
    RgbaImage icon;
};

enum class WindowLevel { Normal, AlwaysOnTop };

// Keys whose presses the application reads as counts, so that a press made between two frames
// is never lost. (Enter is the toolkit's: the field or button that has the focus takes it.)
enum class Key { F5, Escape };

// The toolkit's texture handle as an integer (ImTextureID holds it).
using TextureId = std::uintptr_t;

// The textures the window's renderer takes (platform/texture_limits.h says how they are found).
struct TextureLimits {
    int max_side = 16384;             // pixels, in either direction
    bool power_of_two_sides = false;  // both sides must be powers of two
};

// What the application may ask of its window.
class WindowControl {
public:
    virtual ~WindowControl() = default;
    virtual void set_window_level(WindowLevel level) = 0;
    virtual void close() = 0;
    // Draw the next frame no later than this many seconds from now.
    virtual void request_repaint_after(double seconds) = 0;
    // Uploads the image, resampled first where it is beyond texture_limits(); none when the
    // renderer refuses it.
    virtual std::optional<TextureId> load_texture(std::string_view name, const RgbaImage& image) = 0;
    virtual TextureLimits texture_limits() const { return {}; }
    // Physical pixels per logical pixel of the window's monitor.
    virtual float dpi_scale() const = 0;
    // The key-down events of `key` (auto-repeats included) since the previous call, counted
    // from the window's messages; the count starts again at 0.
    virtual int take_key_presses(Key key) = 0;
};

class GuiApp {
public:
    virtual ~GuiApp() = default;
    // One frame: called between the toolkit's NewFrame and Render.
    virtual void update(WindowControl& window) = 0;
    // The window has closed and the loop has ended, or the session is ending (the process may
    // be ended right after). Called once.
    virtual void on_exit() {}
    // The window moved to a monitor of another scale: rebuild fonts and rescale the style. The
    // new atlas is put in place by the prepare_frame that follows.
    virtual void on_dpi_changed(float /*old_scale*/, float /*new_scale*/) {}
    // Called before each frame, outside it: the application may put another font atlas in
    // io.Fonts here, with its RGBA pixels made. True when it did; the host then uploads its
    // texture and calls on_fonts_uploaded.
    virtual bool prepare_frame() { return false; }
    // Whether the atlas put in place reached the renderer. When not, the application puts its
    // previous atlas back, whose texture the host still holds.
    virtual void on_fonts_uploaded(bool /*uploaded*/) {}
};

// Called once, after the window and its OpenGL context and toolkit context exist.
using AppCreator = std::function<std::unique_ptr<GuiApp>(WindowControl&)>;

// Runs the native event loop until the window closes. Fails when no window or no
// OpenGL context can be made.
Status run_gui(const WindowOptions& options, const AppCreator& create);

}  // namespace platform

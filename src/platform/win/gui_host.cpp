// The Win32 GUI host: one window with a WGL OpenGL context, the toolkit's Win32 backend and
// whichever of its OpenGL renderers the context can run, and a loop that draws only when
// something asks for a frame.
#include "platform/gui_host.h"

#include <windows.h>
#include <objbase.h>
#include <GL/gl.h>

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_impl_opengl2.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_win32.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/error_text.h"
#include "platform/file_write.h"
#include "platform/frame_skip.h"
#include "platform/gl_renderer_choice.h"
#include "platform/placement_restore.h"
#include "platform/repaint_schedule.h"
#include "platform/texture_limits.h"
#include "platform/window_placement.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"

extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND, UINT, WPARAM, LPARAM);

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif
#ifndef GL_SHADING_LANGUAGE_VERSION
#define GL_SHADING_LANGUAGE_VERSION 0x8B8C
#endif

namespace platform {
namespace {

constexpr wchar_t kWindowClass[] = L"PelloraTaskManagerWindow";

// wglCreateContextAttribsARB and its constants, which mingw's headers do not carry.
using CreateContextAttribsFn = HGLRC(WINAPI*)(HDC, HGLRC, const int*);
constexpr int kWglContextMajorVersion = 0x2091;
constexpr int kWglContextMinorVersion = 0x2092;
constexpr int kWglContextProfileMask = 0x9126;
constexpr int kWglContextCoreProfileBit = 0x0001;

// The toolkit renderer in use, as one set of entry points, so that the frame loop never needs to
// know which one runs. Its first new frame makes its device objects, the first font texture
// among them; every later atlas the host uploads itself.
struct Renderer {
    bool (*init)();
    void (*shutdown)();
    void (*new_frame)();
    void (*render_draw_data)(ImDrawData*);
};

bool init_opengl3() { return ImGui_ImplOpenGL3_Init("#version 330 core"); }

const Renderer kOpenGL3Renderer{init_opengl3, ImGui_ImplOpenGL3_Shutdown, ImGui_ImplOpenGL3_NewFrame,
                                ImGui_ImplOpenGL3_RenderDrawData};
const Renderer kOpenGL2Renderer{ImGui_ImplOpenGL2_Init, ImGui_ImplOpenGL2_Shutdown, ImGui_ImplOpenGL2_NewFrame,
                                ImGui_ImplOpenGL2_RenderDrawData};

std::string_view gl_text(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? std::string_view(text) : std::string_view();
}

// A call that fails sets an error and leaves it pending until it is read; the driver keeps a few.
void clear_gl_errors() {
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

std::string gl_error_text(GLenum error) {
    char code[32];
    std::snprintf(code, sizeof code, "OpenGL エラー 0x%04X", static_cast<unsigned>(error));
    return code;
}

// The current context's texture limits. The extension list matters only before 2.0, and a core
// context refuses to give it as one text.
TextureLimits texture_limits_of_current_context() {
    const std::string_view version = gl_text(GL_VERSION);
    const std::string_view extensions = gl_version_number(version) < 200 ? gl_text(GL_EXTENSIONS) : "";
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    clear_gl_errors();
    return texture_limits_for(version, extensions, max_size);
}

// Makes a texture of straight RGBA pixels; none, and nothing left behind, when the driver
// refuses it (a size it cannot take, memory).
std::optional<GLuint> upload_rgba(const void* pixels, int width, int height, bool clamp_to_edge) {
    clear_gl_errors();
    GLuint tex = 0;
    glGenTextures(1, &tex);
    if (tex == 0) return std::nullopt;
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = clamp_to_edge ? GL_CLAMP_TO_EDGE : GL_CLAMP;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &tex);
        return std::nullopt;
    }
    return tex;
}

// Picks the renderer by the current context's versions. A 1.x context knows no shading
// language and flags the query as an error, which must not linger for the renderer to see.
const Renderer& renderer_for_current_context() {
    const std::string_view version = gl_text(GL_VERSION);
    const std::string_view glsl = gl_text(GL_SHADING_LANGUAGE_VERSION);
    clear_gl_errors();
    return choose_gl_renderer(version, glsl) == GlRenderer::OpenGL3 ? kOpenGL3Renderer : kOpenGL2Renderer;
}

struct IconOwner {
    HICON icon = nullptr;
    ~IconOwner() {
        if (icon) DestroyIcon(icon);
    }
};

// A 32-bit top-down DIB with straight alpha makes an icon with real transparency.
HICON make_icon(const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
        return nullptr;
    BITMAPV5HEADER bi{};
    bi.bV5Size = sizeof bi;
    bi.bV5Width = image.width;
    bi.bV5Height = -image.height;
    bi.bV5Planes = 1;
    bi.bV5BitCount = 32;
    bi.bV5Compression = BI_BITFIELDS;
    bi.bV5RedMask = 0x00FF0000;
    bi.bV5GreenMask = 0x0000FF00;
    bi.bV5BlueMask = 0x000000FF;
    bi.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!colour) return nullptr;
    auto* out = static_cast<std::uint8_t*>(bits);
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        out[i + 0] = image.pixels[i + 2];
        out[i + 1] = image.pixels[i + 1];
        out[i + 2] = image.pixels[i + 0];
        out[i + 3] = image.pixels[i + 3];
    }
    HBITMAP mask = CreateBitmap(image.width, image.height, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    if (mask) DeleteObject(mask);
    return icon;
}

// The folder of the window's own files, created if it is not there; none when it cannot be.
std::filesystem::path files_dir_made(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    return ec ? std::filesystem::path{} : dir;
}

class Win32Host final : public WindowControl, private PlacementWindow {
public:
    explicit Win32Host(const WindowOptions& options) : options_(options) {}
    ~Win32Host() override { shutdown(); }

    Status create();
    Status run(const AppCreator& create_app);

    // WindowControl
    void set_window_level(WindowLevel level) override {
        SetWindowPos(hwnd_, level == WindowLevel::AlwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    void close() override { PostMessageW(hwnd_, WM_CLOSE, 0, 0); }
    void request_repaint_after(double seconds) override {
        auto delay = std::chrono::duration_cast<RepaintSchedule::Clock::duration>(
            std::chrono::duration<double>(seconds < 0 ? 0 : seconds));
        schedule_.request_at(RepaintSchedule::Clock::now() + delay);
    }
    std::optional<TextureId> load_texture(std::string_view name, const RgbaImage& image) override;
    TextureLimits texture_limits() const override { return texture_limits_; }
    float dpi_scale() const override { return dpi_scale_; }
    int take_key_presses(Key key) override {
        int& count = key_presses_[static_cast<size_t>(key)];
        const int taken = count;
        count = 0;
        return taken;
    }

private:
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    Status create_gl_context();
    void draw_frame(GuiApp& app);
    void present_frame();
    // The renderer's device objects, with the texture of the first atlas.
    Status create_font_texture();
    // Makes the texture of the atlas in io.Fonts and frees the one before; false, with the one
    // before kept, when the driver refuses it.
    bool upload_font_texture();
    bool pump_messages();
    SIZE outer_size_for(float inner_w, float inner_h) const;
    // PlacementWindow
    std::optional<MonitorArea> monitor_of(const ScreenRect& rect) const override;
    FrameInsets frame_at(int dpi) const override;
    PixelSize minimum_size(int dpi) const override;
    int window_dpi() const override { return window_dpi_; }
    void set_placement(const WindowPlacement& placement) override;
    void restore_placement();
    void save_placement();
    void shutdown();
    void count_key_press(WPARAM vk);
    void run_exit_hook();

    WindowOptions options_;
    std::filesystem::path files_dir_;
    std::string ini_path_;  // the toolkit keeps a pointer to it
    HWND hwnd_ = nullptr;
    HDC hdc_ = nullptr;
    HGLRC glrc_ = nullptr;
    IconOwner icon_;
    bool imgui_ready_ = false;
    bool backends_ready_ = false;
    const Renderer* renderer_ = nullptr;  // set once the backends are up
    bool clamp_to_edge_ = true;           // OpenGL 1.1 has only GL_CLAMP
    bool quit_ = false;
    float dpi_scale_ = 1.0f;  // what fonts and style are built for; follows window_dpi_ between frames
    float pending_dpi_scale_ = 0;
    int window_dpi_ = kBaseDpi;            // the window's own DPI: frame and size arithmetic
    SuggestedRectangles suggested_rects_;  // held off while the placement is restored
    int client_w_ = 0;
    int client_h_ = 0;
    std::vector<GLuint> textures_;
    TextureLimits texture_limits_;
    GLuint font_texture_ = 0;  // the atlas's on screen: the renderer's first, then the host's own
    RepaintSchedule schedule_;
    PresentGate present_gate_;
    int last_window_count_ = 0;
    int last_popup_count_ = 0;
    int key_presses_[2] = {0, 0};  // by Key
    GuiApp* app_ = nullptr;
    bool exit_hook_done_ = false;
};

void Win32Host::count_key_press(WPARAM vk) {
    switch (vk) {
    case VK_F5: ++key_presses_[static_cast<size_t>(Key::F5)]; break;
    case VK_ESCAPE: ++key_presses_[static_cast<size_t>(Key::Escape)]; break;
    default: break;
    }
}

void Win32Host::run_exit_hook() {
    if (exit_hook_done_ || !app_) return;
    exit_hook_done_ = true;
    app_->on_exit();
    save_placement();
}

int dpi_of_scale(float scale) { return std::max(1, static_cast<int>(std::lround(scale * kBaseDpi))); }

FrameInsets frame_insets(int dpi) {
    RECT r{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&r, WS_OVERLAPPEDWINDOW, FALSE, 0, static_cast<UINT>(dpi));
    return {-r.left, -r.top, r.right, r.bottom};
}

PixelSize Win32Host::minimum_size(int dpi) const {
    return outer_size(options_.min_inner_width, options_.min_inner_height, dpi, frame_insets(dpi));
}

SIZE Win32Host::outer_size_for(float inner_w, float inner_h) const {
    const PixelSize size = outer_size(inner_w, inner_h, window_dpi_, frame_insets(window_dpi_));
    return SIZE{size.width, size.height};
}

Status Win32Host::create() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = &Win32Host::window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return fail("ウィンドウクラスを登録できませんでした: " + last_error_text());

    // The size is known in logical pixels only once the monitor's scale is: start on the
    // primary monitor's scale and correct it once the window exists.
    POINT origin{0, 0};
    dpi_scale_ = ImGui_ImplWin32_GetDpiScaleForMonitor(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY));
    window_dpi_ = dpi_of_scale(dpi_scale_);
    SIZE outer = outer_size_for(options_.inner_width, options_.inner_height);
    hwnd_ = CreateWindowExW(0, kWindowClass, widen(options_.title).c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, outer.cx, outer.cy, nullptr, nullptr, instance, this);
    if (!hwnd_) return fail("ウィンドウを作成できませんでした: " + last_error_text());
    float actual = ImGui_ImplWin32_GetDpiScaleForHwnd(hwnd_);
    if (actual > 0 && actual != dpi_scale_) {
        dpi_scale_ = actual;
        window_dpi_ = dpi_of_scale(actual);
        outer = outer_size_for(options_.inner_width, options_.inner_height);
        SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    icon_.icon = make_icon(options_.icon);
    if (icon_.icon) {
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.icon));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_.icon));
    }

    if (Status gl = create_gl_context(); !gl) return gl;

    files_dir_ = files_dir_made(options_.files_dir);
    restore_placement();
    return ok();
}

// The failure of `call`, made right after SetLastError(0): the system's text only when the call
// itself left an error, never one that an earlier call left behind.
Error call_failure(std::string_view what, std::string_view call) {
    const DWORD code = GetLastError();
    return fail(compose_call_failure(what, call, code != ERROR_SUCCESS ? system_error_text(code) : std::string()));
}

constexpr std::string_view kNoPixelFormat = "OpenGL のピクセル形式を設定できませんでした";
constexpr std::string_view kNoContext = "OpenGL コンテキストを作成できませんでした";

Status Win32Host::create_gl_context() {
    SetLastError(ERROR_SUCCESS);
    hdc_ = GetDC(hwnd_);
    if (!hdc_) return call_failure(kNoPixelFormat, "GetDC");
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    SetLastError(ERROR_SUCCESS);
    const int format = ChoosePixelFormat(hdc_, &pfd);
    if (format == 0) return call_failure(kNoPixelFormat, "ChoosePixelFormat");
    SetLastError(ERROR_SUCCESS);
    if (!SetPixelFormat(hdc_, format, &pfd)) return call_failure(kNoPixelFormat, "SetPixelFormat");
    SetLastError(ERROR_SUCCESS);
    HGLRC legacy = wglCreateContext(hdc_);
    if (!legacy) return call_failure(kNoContext, "wglCreateContext");
    glrc_ = legacy;
    SetLastError(ERROR_SUCCESS);
    if (!wglMakeCurrent(hdc_, legacy)) return call_failure(kNoContext, "wglMakeCurrent");
    // Prefer a 3.3 core context; the legacy one serves where the driver offers no other
    // (Windows' own OpenGL 1.1, old drivers), and the renderer is chosen to suit it.
    const PROC create_attribs_entry = wglGetProcAddress("wglCreateContextAttribsARB");
    if (wgl_entry_offered(reinterpret_cast<std::intptr_t>(create_attribs_entry))) {
        const auto create_attribs =
            reinterpret_cast<CreateContextAttribsFn>(reinterpret_cast<void*>(create_attribs_entry));
        const int attribs[] = {kWglContextMajorVersion,   3, kWglContextMinorVersion, 3, kWglContextProfileMask,
                               kWglContextCoreProfileBit, 0};
        if (HGLRC core = create_attribs(hdc_, nullptr, attribs)) {
            if (wglMakeCurrent(hdc_, core)) {
                wglDeleteContext(legacy);
                glrc_ = core;
            } else {
                wglDeleteContext(core);
                wglMakeCurrent(hdc_, legacy);
            }
        }
    }
    clamp_to_edge_ = gl_version_number(gl_text(GL_VERSION)) >= 120;
    return ok();
}

void Win32Host::restore_placement() {
    const std::optional<WindowPlacement> saved =
        files_dir_.empty() ? std::nullopt : load_window_placement(files_dir_, options_.earlier_files_dir);
    // A rectangle left on a monitor that is gone would put the window out of reach.
    if (!saved || !platform::restore_placement(*saved, suggested_rects_, *this)) {
        ShowWindow(hwnd_, SW_SHOWDEFAULT);
        UpdateWindow(hwnd_);
        return;
    }
    UpdateWindow(hwnd_);
}

std::optional<MonitorArea> Win32Host::monitor_of(const ScreenRect& rect) const {
    const RECT r{rect.left, rect.top, rect.right, rect.bottom};
    HMONITOR monitor = MonitorFromRect(&r, MONITOR_DEFAULTTONULL);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
    const RECT& m = info.rcMonitor;
    const RECT& w = info.rcWork;
    return MonitorArea{{m.left, m.top, m.right, m.bottom},
                       {w.left, w.top, w.right, w.bottom},
                       dpi_of_scale(ImGui_ImplWin32_GetDpiScaleForMonitor(monitor))};
}

FrameInsets Win32Host::frame_at(int dpi) const { return frame_insets(dpi); }

void Win32Host::set_placement(const WindowPlacement& placement) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    wp.showCmd = placement.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    wp.rcNormalPosition = RECT{placement.left, placement.top, placement.right, placement.bottom};
    SetWindowPlacement(hwnd_, &wp);
}

void Win32Host::save_placement() {
    if (files_dir_.empty() || !hwnd_) return;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!GetWindowPlacement(hwnd_, &wp)) return;
    const RECT& r = wp.rcNormalPosition;
    WindowPlacement p{r.left, r.top, r.right, r.bottom, wp.showCmd == SW_SHOWMAXIMIZED, window_dpi_};
    // Replaced whole, as the settings are: a kill during the save leaves the old placement.
    replace_whole_file(narrow((files_dir_ / kPlacementFileName).wstring()), format_window_placement(p));
}

std::optional<TextureId> Win32Host::load_texture(std::string_view, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
        return std::nullopt;
    const RgbaImage fitted = fit_texture(image, texture_limits_);
    const std::optional<GLuint> tex = upload_rgba(fitted.pixels.data(), fitted.width, fitted.height, clamp_to_edge_);
    if (!tex) return std::nullopt;
    textures_.push_back(*tex);
    present_gate_.invalidate();
    return static_cast<TextureId>(*tex);
}

LRESULT CALLBACK Win32Host::window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* creating = static_cast<Win32Host*>(cs->lpCreateParams);
        creating->hwnd_ = hwnd;  // messages arrive before CreateWindowExW returns
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
    }
    auto* host = reinterpret_cast<Win32Host*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!host) return DefWindowProcW(hwnd, msg, wp, lp);
    return host->handle(msg, wp, lp);
}

bool is_input_message(UINT msg) {
    return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) ||
           msg == WM_MOUSELEAVE || msg == WM_SETFOCUS || msg == WM_KILLFOCUS || msg == WM_SIZE || msg == WM_PAINT ||
           msg == WM_DPICHANGED || msg == WM_IME_COMPOSITION || msg == WM_IME_STARTCOMPOSITION ||
           msg == WM_IME_ENDCOMPOSITION || msg == WM_INPUTLANGCHANGE || msg == WM_DEVICECHANGE;
}

LRESULT Win32Host::handle(UINT msg, WPARAM wp, LPARAM lp) {
    if (is_input_message(msg)) schedule_.on_input();
    // What is on screen (or its size) no longer matches the last frame presented.
    if (msg == WM_PAINT || msg == WM_SIZE || msg == WM_DPICHANGED) present_gate_.invalidate();
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) count_key_press(wp);
    if (imgui_ready_ && ImGui_ImplWin32_WndProcHandler(hwnd_, msg, wp, lp)) return TRUE;
    switch (msg) {
    case WM_SIZE:
        if (wp != SIZE_MINIMIZED) {
            client_w_ = LOWORD(lp);
            client_h_ = HIWORD(lp);
        }
        return 0;
    case WM_GETMINMAXINFO: {
        const PixelSize min = minimum_size(window_dpi_);
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        info->ptMinTrackSize = POINT{min.width, min.height};
        return 0;
    }
    case WM_DPICHANGED: {
        // The frame and the minimum size follow the new scale at once, so that the suggested
        // rectangle is taken as it is; while the placement is restored the restore has sized the
        // window for this scale already. Rebuilding fonts inside a frame would pull the atlas
        // from under it: that waits for the next one.
        window_dpi_ = std::max<int>(HIWORD(wp), 1);
        pending_dpi_scale_ = static_cast<float>(window_dpi_) / kBaseDpi;
        if (suggested_rects_.taken()) {
            const RECT* suggested = reinterpret_cast<const RECT*>(lp);
            SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd_, &ps);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SYSCOMMAND:
        if ((wp & 0xfff0) == SC_KEYMENU) return 0;  // Alt must not open the system menu
        break;
    case WM_CLOSE:
        // The window stays until the loop has run the exit hook and saved its placement.
        quit_ = true;
        return 0;
    case WM_ENDSESSION:
        // The system may end the process as soon as this returns: save now, not in the loop.
        if (wp) run_exit_hook();
        quit_ = true;
        return 0;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

bool Win32Host::pump_messages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) quit_ = true;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return !quit_;
}

Status Win32Host::create_font_texture() {
    clear_gl_errors();
    renderer_->new_frame();
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        return fail("文字のテクスチャを作成できませんでした: " + gl_error_text(error));
    font_texture_ = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(ImGui::GetIO().Fonts->TexID));
    return ok();
}

bool Win32Host::upload_font_texture() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (!atlas.TexPixelsRGBA32) return false;
    const std::optional<GLuint> tex =
        upload_rgba(atlas.TexPixelsRGBA32, atlas.TexWidth, atlas.TexHeight, clamp_to_edge_);
    if (!tex) return false;
    // The renderer's own first texture goes too: the renderer keeps its name, which it only
    // deletes again at shutdown, and makes no other while it has one.
    glDeleteTextures(1, &font_texture_);
    font_texture_ = *tex;
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(*tex)));
    present_gate_.invalidate();
    return true;
}

void Win32Host::draw_frame(GuiApp& app) {
    // The atlas changes only here, between frames: a swap inside a frame would pull it from
    // under the draw lists.
    if (pending_dpi_scale_ > 0 && pending_dpi_scale_ != dpi_scale_) {
        float old_scale = dpi_scale_;
        dpi_scale_ = pending_dpi_scale_;
        app.on_dpi_changed(old_scale, dpi_scale_);
    }
    pending_dpi_scale_ = 0;
    if (app.prepare_frame()) app.on_fonts_uploaded(upload_font_texture());

    schedule_.begin_frame();
    renderer_->new_frame();
    ImGui_ImplWin32_NewFrame();
    ImGui::NewFrame();
    app.update(*this);
    ImGui::Render();
    present_frame();

    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const int windows = ImGui::GetIO().MetricsRenderWindows;
    const int popups = g.OpenPopupStack.Size;
    schedule_.end_frame({.windows_changed = windows != last_window_count_ || popups != last_popup_count_,
                         .input_queued = !g.InputEventsQueue.empty()});
    last_window_count_ = windows;
    last_popup_count_ = popups;
}

// Renders and swaps the frame unless it equals the one on screen and nothing asks for a repaint.
void Win32Host::present_frame() {
    // Pixels in memory mean the atlas was (re)built and uploaded for this frame.
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    const bool atlas_built = atlas.TexPixelsAlpha8 || atlas.TexPixelsRGBA32;
    if (atlas_built) present_gate_.invalidate();
    const ImVec4 clear = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    const std::array<float, 4> clear_rgba = {clear.x, clear.y, clear.z, 1.0f};
    if (present_gate_.should_present(frame_hash(*ImGui::GetDrawData(), clear_rgba))) {
        glViewport(0, 0, client_w_, client_h_);
        glClearColor(clear_rgba[0], clear_rgba[1], clear_rgba[2], clear_rgba[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer_->render_draw_data(ImGui::GetDrawData());
        SwapBuffers(hdc_);
    }
    // Once the atlas is on the GPU its pixels in memory (megabytes for a CJK face) are dead weight.
    if (atlas_built) atlas.ClearTexData();
}

Status Win32Host::run(const AppCreator& create_app) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imgui_ready_ = true;
    ImGuiIO& io = ImGui::GetIO();
    if (!files_dir_.empty()) {
        ini_path_ = narrow((files_dir_ / L"imgui.ini").wstring());
        io.IniFilename = ini_path_.c_str();
    } else {
        io.IniFilename = nullptr;
    }
    if (!ImGui_ImplWin32_InitForOpenGL(hwnd_)) return fail("GUI を初期化できませんでした");
    const Renderer& renderer = renderer_for_current_context();
    if (!renderer.init()) {
        ImGui_ImplWin32_Shutdown();
        return fail("OpenGL の描画を初期化できませんでした");
    }
    renderer_ = &renderer;
    backends_ready_ = true;
    texture_limits_ = texture_limits_of_current_context();

    RECT client;
    GetClientRect(hwnd_, &client);
    client_w_ = client.right - client.left;
    client_h_ = client.bottom - client.top;

    std::unique_ptr<GuiApp> app = create_app(*this);
    app_ = app.get();
    if (Status fonts = create_font_texture(); !fonts) {
        app_ = nullptr;
        return fonts;
    }
    while (pump_messages()) {
        auto now = RepaintSchedule::Clock::now();
        if (schedule_.frame_due(now)) {
            draw_frame(*app);
            continue;
        }
        auto wait = schedule_.wait_ms(now);
        MsgWaitForMultipleObjectsEx(0, nullptr, wait ? *wait : INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    run_exit_hook();
    // The app's end may wait for a font build on its worker; the window, no longer pumped, goes
    // out of sight first rather than stand frozen.
    ShowWindow(hwnd_, SW_HIDE);
    app_ = nullptr;
    app.reset();
    return ok();
}

void Win32Host::shutdown() {
    if (backends_ready_) {
        if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
        if (font_texture_) glDeleteTextures(1, &font_texture_);
        renderer_->shutdown();
        ImGui_ImplWin32_Shutdown();
        backends_ready_ = false;
    }
    if (imgui_ready_) {
        ImGui::DestroyContext();  // writes the toolkit's ini file
        imgui_ready_ = false;
    }
    if (glrc_) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(glrc_);
        glrc_ = nullptr;
    }
    if (hdc_) {
        ReleaseDC(hwnd_, hdc_);
        hdc_ = nullptr;
    }
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
}

// File dialogs and ShellExecuteW need an apartment-threaded GUI thread.
struct ComApartment {
    bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
    ~ComApartment() {
        if (initialised) CoUninitialize();
    }
};

}  // namespace

// A program started from the desktop has no console to read: say why it cannot start.
void show_start_failure(const WindowOptions& options, const std::string& error) {
    const std::wstring text = widen("起動できませんでした。\n" + error);
    MessageBoxW(nullptr, text.c_str(), widen(options.title).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

Status run_gui(const WindowOptions& options, const AppCreator& create) {
    ComApartment com;
    Status result = ok();
    {
        Win32Host host(options);
        result = host.create();
        if (result) result = host.run(create);
    }
    // The failed window is gone by now, so the box is the only window with this title.
    if (!result) show_start_failure(options, result.error());
    return result;
}

}  // namespace platform

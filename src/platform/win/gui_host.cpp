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
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/frame_skip.h"
#include "platform/gl_renderer_choice.h"
#include "platform/repaint_schedule.h"
#include "platform/window_placement.h"
#include "platform/win/known_folder.h"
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

// The toolkit renderer in use, as one set of entry points, so that the frame loop and the font
// texture upload never need to know which one runs.
struct Renderer {
    bool (*init)();
    void (*shutdown)();
    void (*new_frame)();
    void (*render_draw_data)(ImDrawData*);
    bool (*create_fonts_texture)();
    void (*destroy_fonts_texture)();
};

bool init_opengl3() { return ImGui_ImplOpenGL3_Init("#version 330 core"); }

const Renderer kOpenGL3Renderer{init_opengl3,
                                ImGui_ImplOpenGL3_Shutdown,
                                ImGui_ImplOpenGL3_NewFrame,
                                ImGui_ImplOpenGL3_RenderDrawData,
                                ImGui_ImplOpenGL3_CreateFontsTexture,
                                ImGui_ImplOpenGL3_DestroyFontsTexture};
const Renderer kOpenGL2Renderer{
    ImGui_ImplOpenGL2_Init,           ImGui_ImplOpenGL2_Shutdown,           ImGui_ImplOpenGL2_NewFrame,
    ImGui_ImplOpenGL2_RenderDrawData, ImGui_ImplOpenGL2_CreateFontsTexture, ImGui_ImplOpenGL2_DestroyFontsTexture};

std::string_view gl_text(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? std::string_view(text) : std::string_view();
}

// Picks the renderer by the current context's versions. A 1.x context knows no shading
// language and flags the query as an error, which must not linger for the renderer to see.
const Renderer& renderer_for_current_context() {
    const std::string_view version = gl_text(GL_VERSION);
    const std::string_view glsl = gl_text(GL_SHADING_LANGUAGE_VERSION);
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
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

// The toolkit's own files live in a folder named after the application.
std::filesystem::path app_files_dir(const std::string& app_name) {
    auto roaming = roaming_app_data_dir();
    if (!roaming) return {};
    std::filesystem::path dir = std::filesystem::path(widen(*roaming)) / widen(app_name);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return ec ? std::filesystem::path{} : dir;
}

class Win32Host final : public WindowControl {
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
    // Replaces the renderer's font texture with the atlas as it is now.
    void upload_font_texture();
    bool pump_messages();
    SIZE outer_size_for(float inner_w, float inner_h) const;
    void apply_placement(const WindowPlacement& placement);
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
    int window_dpi_ = kBaseDpi;  // the window's own DPI: frame and size arithmetic
    int client_w_ = 0;
    int client_h_ = 0;
    std::vector<GLuint> textures_;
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

    files_dir_ = app_files_dir(options_.app_name);
    restore_placement();
    return ok();
}

Status Win32Host::create_gl_context() {
    hdc_ = GetDC(hwnd_);
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    int format = ChoosePixelFormat(hdc_, &pfd);
    if (format == 0 || !SetPixelFormat(hdc_, format, &pfd))
        return fail("OpenGL のピクセル形式を設定できませんでした: " + last_error_text());
    HGLRC legacy = wglCreateContext(hdc_);
    if (!legacy) return fail("OpenGL コンテキストを作成できませんでした: " + last_error_text());
    glrc_ = legacy;
    if (!wglMakeCurrent(hdc_, legacy)) return fail("OpenGL コンテキストを作成できませんでした: " + last_error_text());
    // Prefer a 3.3 core context; the legacy one serves where the driver offers no other
    // (Windows' own OpenGL 1.1, old drivers), and the renderer is chosen to suit it.
    auto create_attribs = reinterpret_cast<CreateContextAttribsFn>(
        reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
    if (create_attribs) {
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
    WindowPlacement saved{};
    bool have = false;
    if (!files_dir_.empty()) {
        std::ifstream in(files_dir_ / L"window_placement.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (auto p = parse_window_placement(text.str())) {
            saved = *p;
            have = true;
        }
    }
    RECT rect{saved.left, saved.top, saved.right, saved.bottom};
    // A rectangle left on a monitor that is gone would put the window out of reach.
    HMONITOR monitor = have ? MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) : nullptr;
    if (!monitor) {
        ShowWindow(hwnd_, SW_SHOWDEFAULT);
        UpdateWindow(hwnd_);
        return;
    }
    // The rectangle keeps its logical size at the scale of the monitor it lands on. Moving there
    // may change the window's own scale on the way (WM_DPICHANGED); then it is placed once more
    // at the scale it has now.
    const FrameInsets saved_frame = frame_insets(saved.dpi);
    const int target_dpi = dpi_of_scale(ImGui_ImplWin32_GetDpiScaleForMonitor(monitor));
    apply_placement(rescale_placement(saved, saved_frame, target_dpi, frame_insets(target_dpi)));
    if (window_dpi_ != target_dpi)
        apply_placement(rescale_placement(saved, saved_frame, window_dpi_, frame_insets(window_dpi_)));
    UpdateWindow(hwnd_);
}

void Win32Host::apply_placement(const WindowPlacement& placement) {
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
    std::ofstream out(files_dir_ / L"window_placement.txt", std::ios::binary | std::ios::trunc);
    out << format_window_placement(p);
}

std::optional<TextureId> Win32Host::load_texture(std::string_view, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
        return std::nullopt;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    if (tex == 0) return std::nullopt;
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = clamp_to_edge_ ? GL_CLAMP_TO_EDGE : GL_CLAMP;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    textures_.push_back(tex);
    present_gate_.invalidate();
    return static_cast<TextureId>(tex);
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
        SIZE min = outer_size_for(options_.min_inner_width, options_.min_inner_height);
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        info->ptMinTrackSize = POINT{min.cx, min.cy};
        return 0;
    }
    case WM_DPICHANGED: {
        // The frame and the minimum size follow the new scale at once, so that the suggested
        // rectangle is taken as it is. Rebuilding fonts inside a frame would pull the atlas from
        // under it: that waits for the next one.
        window_dpi_ = std::max<int>(HIWORD(wp), 1);
        pending_dpi_scale_ = static_cast<float>(window_dpi_) / kBaseDpi;
        const RECT* suggested = reinterpret_cast<const RECT*>(lp);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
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

void Win32Host::upload_font_texture() {
    renderer_->destroy_fonts_texture();
    renderer_->create_fonts_texture();
}

void Win32Host::draw_frame(GuiApp& app) {
    // The atlas changes only here, between frames: a build inside a frame would pull it from
    // under the draw lists.
    bool fonts_changed = false;
    if (pending_dpi_scale_ > 0 && pending_dpi_scale_ != dpi_scale_) {
        float old_scale = dpi_scale_;
        dpi_scale_ = pending_dpi_scale_;
        app.on_dpi_changed(old_scale, dpi_scale_);
        fonts_changed = true;
    }
    pending_dpi_scale_ = 0;
    if (app.prepare_frame()) fonts_changed = true;
    if (fonts_changed) upload_font_texture();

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

    RECT client;
    GetClientRect(hwnd_, &client);
    client_w_ = client.right - client.left;
    client_h_ = client.bottom - client.top;

    std::unique_ptr<GuiApp> app = create_app(*this);
    app_ = app.get();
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
    app_ = nullptr;
    app.reset();
    return ok();
}

void Win32Host::shutdown() {
    if (backends_ready_) {
        if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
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

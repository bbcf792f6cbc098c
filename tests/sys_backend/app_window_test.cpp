// Which captions the Applications view lists, how windows are named after processes, and the
// window calls a switch makes.
#include "sys_backend/app_windows.h"

#include "support/fake_backend/fake_windows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using sys_backend::ProcessNames;
using sys_backend::ProcessRow;
using sys_backend::app_window_title;
using sys_backend::is_cloaked_attribute;
using sys_backend::process_name_of;
using sys_backend::process_names_by_pid;
using sys_backend::switch_to_window;

namespace {

// Each caption maps to the listed title, nullopt meaning the window is left out; ideographic and
// no-break spaces, CR and LF are trimmed like ASCII blanks, the desktop caption is matched only
// exactly and with case after trimming, and a lone high surrogate comes out as the UTF-8
// replacement character.
TEST(AppWindowTitle, TrimsAndSkipsTheDesktop) {
    const struct {
        std::u16string caption;
        std::optional<std::string> title;
    } cases[] = {
        {u"Notepad", "Notepad"},
        {u"  Untitled - Notepad \t", "Untitled - Notepad"},
        {u"\u3000\u30E1\u30E2\u5E33\u3000", "\xE3\x83\xA1\xE3\x83\xA2\xE5\xB8\xB3"},
        {u"   ", std::nullopt},
        {u"\u3000\u00A0\r\n", std::nullopt},
        {u"", std::nullopt},
        {u"Program Manager", std::nullopt},
        {u" Program Manager ", std::nullopt},  // trimmed first
        {u"program manager", "program manager"},
        {u"Program Manager 2", "Program Manager 2"},
        {u"Editor \xD83D", "Editor \xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        // Narrows each UTF-16 unit to a char only to label a failing case in the test output.
        SCOPED_TRACE(testing::PrintToString(std::string(c.caption.begin(), c.caption.end())));
        EXPECT_EQ(app_window_title(c.caption), c.title);
    }
}

TEST(AppWindowProcessNames, LaterRowWinsAndMissingIsUnknown) {
    std::vector<ProcessRow> rows(3);
    rows[0].pid = 10;
    rows[0].name = "old.exe";
    rows[1].pid = 20;
    rows[1].name = "explorer.exe";
    rows[2].pid = 10;
    rows[2].name = "new.exe";
    // PID 10 has two rows and the later one, new.exe, is kept; a PID without any row, 0 included,
    // gives "Unknown".
    const ProcessNames names = process_names_by_pid(rows);
    EXPECT_EQ(process_name_of(names, 10), "new.exe");
    EXPECT_EQ(process_name_of(names, 20), "explorer.exe");
    EXPECT_EQ(process_name_of(names, 30), "Unknown");
    EXPECT_EQ(process_name_of(names, 0), "Unknown");
}

// DWM_CLOAKED_APP, _SHELL and _INHERITED each hide a window; no reading (Wine) hides none.
TEST(AppWindowCloaked, AnyCloakedBitHidesAndUnreadableDoesNot) {
    const struct {
        std::optional<std::uint32_t> attribute;
        bool cloaked;
    } cases[] = {{std::nullopt, false}, {0u, false}, {1u, true}, {2u, true}, {4u, true}, {6u, true}};
    // The attribute is read as a bit set, so 6, with two bits set, also hides; the 99 in the
    // message only marks the nullopt case.
    for (const auto& c : cases) EXPECT_EQ(is_cloaked_attribute(c.attribute), c.cloaked) << c.attribute.value_or(99);
}

// Only a minimised window is restored, and without waiting for its program; a maximised or a
// normal one keeps its state. The foreground request decides the result.
TEST(SwitchToWindow, RestoresOnlyAMinimisedWindowThenBringsItToTheFront) {
    const struct {
        const char* what;
        bool minimised;
        bool refused;
        std::vector<std::string> calls;
    } cases[] = {
        {"minimised", true, false, {"minimised? 42", "restore 42", "foreground 42"}},
        {"maximised or normal", false, false, {"minimised? 42", "foreground 42"}},
        {"minimised, front refused", true, true, {"minimised? 42", "restore 42", "foreground 42"}},
        {"normal, front refused", false, true, {"minimised? 42", "foreground 42"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake_windows::reset();
        // Each case starts from reset(), so switch_calls holds only this switch's calls, in order.
        fake_windows::set({fake_windows::FakeWindow{.title = "w", .hwnd = 42, .minimised = c.minimised}});
        fake_windows::set_foreground_refused(c.refused);
        // The result follows only the foreground answer, whether or not a restore came first.
        EXPECT_EQ(switch_to_window(42), !c.refused);
        EXPECT_EQ(fake_windows::calls().switch_calls, c.calls);
    }
    // Leaves the shared fake state empty for the tests that run after this one.
    fake_windows::reset();
}

}  // namespace

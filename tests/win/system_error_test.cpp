// The error texts, folders and handle owners against the real system (Wine 8). The expected
// texts are Wine's English message table; Windows words some of them differently.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/win/handles.h"
#include "platform/win/known_folder.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"

namespace platform {
namespace {

// Only the primary language is compared, so any English variant runs the pinned texts.
bool english_messages() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_ENGLISH; }

TEST(SystemErrorText, OpenProcessOfMissingPid) {
    if (!english_messages()) GTEST_SKIP() << "the pinned texts are the English message table";
    // Cleared first, so the text can only come from OpenProcess's failure.
    SetLastError(0);
    UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, 0xFFFFFFF0));
    const std::string text = last_error_text();
    EXPECT_FALSE(process);
    // The Win32 invalid-parameter code 87 appears in HRESULT form: 0x80070000 combined with 0x57
    // gives 0x80070057.
    EXPECT_EQ(text, "Invalid parameter. (0x80070057)");
}

TEST(SystemErrorText, CodesWithAndWithoutMessage) {
    if (!english_messages()) GTEST_SKIP() << "the pinned texts are the English message table";
    struct Case {
        DWORD code;
        std::string_view system_form;
        std::string_view os_form;
    };
    // Each code appears once as an HRESULT in hex, 5 becoming 0x80070005, and once as a decimal OS
    // code, 0x3FFF becoming 16383; code 0 stays 0x00000000.
    const Case cases[] = {
        {ERROR_SUCCESS, "Success. (0x00000000)", "Success. (os error 0)"},
        {ERROR_ACCESS_DENIED, "Access denied. (0x80070005)", "Access denied. (os error 5)"},
        {ERROR_FILE_NOT_FOUND, "File not found. (0x80070002)", "File not found. (os error 2)"},
        // No message in the system's table: the bare code.
        {0x3FFF, "0x80073FFF", " (os error 16383)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(system_error_text(c.code), c.system_form);
        EXPECT_EQ(os_error_text(c.code), c.os_form);
        // Setting the last error must give the same text as passing the code directly.
        SetLastError(c.code);
        EXPECT_EQ(last_error_text(), c.system_form);
    }
    // With no table entry the message alone is empty, which is why the OS form begins with a bare
    // space.
    EXPECT_EQ(system_message(0x3FFF), "");
}

TEST(KnownFolder, RoamingAppDataExists) {
    const auto dir = roaming_app_data_dir();
    ASSERT_TRUE(dir.ok()) << dir.error();
    ASSERT_GE(dir->size(), 3u);
    EXPECT_EQ(dir->substr(1, 2), ":\\") << *dir;
    const DWORD attributes = GetFileAttributesW(widen(*dir).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << *dir;
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY) << *dir;
}

TEST(Wide, SixteenBitUnits) {
    // A four-byte UTF-8 sequence becomes a surrogate pair, and a byte that starts no valid
    // sequence becomes U+FFFD.
    EXPECT_EQ(widen("a\xF0\x9F\x98\x80\xFF"), L"a\xD83D\xDE00\xFFFD");
    EXPECT_EQ(narrow(L"\x30E1\xD83D\xDE00"), "\xE3\x83\xA1\xF0\x9F\x98\x80");
    // A lone high surrogate is replaced by narrow but makes narrow_exact return nothing.
    EXPECT_EQ(narrow(L"x\xD83D"), "x\xEF\xBF\xBD");
    EXPECT_FALSE(narrow_exact(L"x\xD83D").has_value());
}

UniqueHandle duplicate_of_own_process() {
    UniqueHandle h;
    // Duplicating this process's pseudo-handle yields a real handle that can be closed and then
    // probed with is_open.
    EXPECT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), h.put(), 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    EXPECT_TRUE(h);
    return h;
}

bool is_open(HANDLE h) {
    DWORD flags = 0;
    return GetHandleInformation(h, &flags) != 0;
}

TEST(UniqueHandle, ClosesWhatItOwnsOnce) {
    HANDLE raw = nullptr;
    {
        UniqueHandle owner = duplicate_of_own_process();
        raw = owner.get();
        ASSERT_TRUE(is_open(raw));
        UniqueHandle moved = std::move(owner);
        // The moved-from owner is empty, so only the new owner closes the handle.
        EXPECT_FALSE(owner);
        EXPECT_EQ(moved.get(), raw);
        EXPECT_TRUE(is_open(raw));
    }
    EXPECT_FALSE(is_open(raw));

    UniqueHandle kept = duplicate_of_own_process();
    // release hands the handle out unclosed; reset(raw) takes it back, and reset() then closes it.
    raw = kept.release();
    EXPECT_FALSE(kept);
    EXPECT_TRUE(is_open(raw));
    kept.reset(raw);
    kept.reset();
    EXPECT_FALSE(is_open(raw));
}

// An owner that goes out of scope between a failed call and the reading of its error must not
// change the error, even when its own close fails.
TEST(UniqueHandle, ClosingKeepsTheLastError) {
    // The second pass gives the owner a handle whose close fails, and the last error must still
    // survive reset.
    HANDLE stale = duplicate_of_own_process().get();  // already closed again
    for (HANDLE h : {duplicate_of_own_process().release(), stale}) {
        UniqueHandle owner(h);
        SetLastError(ERROR_ACCESS_DENIED);
        owner.reset();
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
}

TEST(UniqueHandle, FailureValuesAreEmpty) {
    EXPECT_FALSE(UniqueHandle());
    // Both null and INVALID_HANDLE_VALUE test false, since CreateFileW reports failure with the
    // latter.
    EXPECT_FALSE(UniqueHandle(INVALID_HANDLE_VALUE));
    UniqueHandle file(CreateFileW(L"C:\\no\\such\\folder\\file.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_EQ(file.get(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(file);
}

}  // namespace
}  // namespace platform

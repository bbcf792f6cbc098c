// Captured console output read with the system's own code-page tables.
#include "platform/win/console_output.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePageText, ReadsJapaneseWindowsConsoleBytes) {
    const struct {
        const char* what;
        std::string cp932;
        std::string text;
    } cases[] = {
        {"ASCII", " ID  STATE\r\n", " ID  STATE\r\n"},
        {"header",
         "\x83\x86\x81[\x83U\x81[\x96\xBC \x83Z\x83\x62\x83V\x83\x87\x83\x93\x96\xBC ID \x8F\xF3\x91\xD4 "
         "\x83\x41\x83\x43\x83h\x83\x8B\x8E\x9E\x8A\xD4 \x83\x8D\x83O\x83I\x83\x93\x8E\x9E\x8D\x8F",
         "ユーザー名 セッション名 ID 状態 アイドル時間 ログオン時刻"},
        {"active", "\x83\x41\x83N\x83\x65\x83\x42\x83u", "アクティブ"},
        {"disconnected", "\x90\xD8\x92\x66", "切断"},
        {"half-width katakana", "\xB1\xB8\xC3\xA8\xCC\xDE", "ｱｸﾃｨﾌﾞ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::code_page_text(c.cp932, 932), c.text);
    }
}

// A byte the code page does not define costs that character, not the text around it.
TEST(CodePageText, UndefinedBytesLeaveTheRestReadable) {
    const std::optional<std::string> text = platform::code_page_text("\x90\xD8\x92\x66 \xFF ok", 932);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->rfind("切断 ", 0), 0u) << *text;
    EXPECT_EQ(text->substr(text->size() - 3), " ok");
}

// Without the program's UTF-8 manifest, the process's OEM code page is the system's.
TEST(ConsoleOutputText, ConsoleCodePageIsTheSystemsOemCodePage) {
    EXPECT_EQ(platform::console_code_page(), GetOEMCP());
}

// UTF-8 output is taken as it is, whatever the console's code page.
TEST(ConsoleOutputText, Utf8WhateverTheCodePage) {
    EXPECT_EQ(platform::console_output_text("Intel(R) AI Boost|Intel Corporation\r\n"),
              "Intel(R) AI Boost|Intel Corporation\r\n");
    EXPECT_EQ(platform::console_output_text("アクティブ ①"), "アクティブ ①");
    EXPECT_EQ(platform::console_output_text(""), "");
}

}  // namespace

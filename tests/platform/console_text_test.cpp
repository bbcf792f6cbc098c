// Which reading of captured console output the parsers get.
#include "platform/console_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The CP932 bytes of what a Japanese Windows' `query user` writes.
const std::string kHeaderCp932 =
    "\x83\x86\x81[\x83U\x81[\x96\xBC \x83Z\x83\x62\x83V\x83\x87\x83\x93\x96\xBC ID \x8F\xF3\x91\xD4 "
    "\x83\x41\x83\x43\x83h\x83\x8B\x8E\x9E\x8A\xD4 \x83\x8D\x83O\x83I\x83\x93\x8E\x9E\x8D\x8F";
const std::string kActiveCp932 = "\x83\x41\x83N\x83\x65\x83\x42\x83u";
const std::string kDisconnectedCp932 = "\x90\xD8\x92\x66";

TEST(ConsoleText, Utf8AsItIsElseTheCodePage) {
    std::vector<std::string> asked;
    // The code page as far as this table goes; bytes it does not hold cannot be read.
    const std::map<std::string, std::string> known = {
        {kHeaderCp932, "ユーザー名 セッション名 ID 状態 アイドル時間 ログオン時刻"},
        {kActiveCp932, "アクティブ"},
        {kDisconnectedCp932, "切断"},
    };
    const platform::CodePageReader cp932 = [&](std::string_view bytes) -> std::optional<std::string> {
        asked.emplace_back(bytes);
        const auto found = known.find(std::string(bytes));
        return found != known.end() ? std::optional<std::string>(found->second) : std::nullopt;
    };
    const struct {
        const char* what;
        std::string bytes;
        std::string text;
        bool code_page_asked;
    } cases[] = {
        {"nothing", "", "", false},
        {"ASCII", " USERNAME  SESSIONNAME  ID  STATE\r\n", " USERNAME  SESSIONNAME  ID  STATE\r\n", false},
        {"UTF-8", "アクティブ 切断 ①\r\n", "アクティブ 切断 ①\r\n", false},
        {"CP932 header", kHeaderCp932, "ユーザー名 セッション名 ID 状態 アイドル時間 ログオン時刻", true},
        {"CP932 active", kActiveCp932, "アクティブ", true},
        {"CP932 disconnected", kDisconnectedCp932, "切断", true},
        {"bytes of neither", "ok \xFF\xFE end", "ok \xEF\xBF\xBD\xEF\xBF\xBD end", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        EXPECT_EQ(platform::console_text(c.bytes, cp932), c.text);
        EXPECT_EQ(!asked.empty(), c.code_page_asked);
    }
}

// Double-byte characters of code page 932 are two columns; its single-byte half-width katakana,
// and everything outside the East Asian blocks, one.
TEST(ConsoleText, ColumnsOfACharacter) {
    const struct {
        char32_t cp;
        int columns;
    } cases[] = {
        {U'A', 1},          {U'\u00E9', 1},          {U'\uFF71', 1} /* ｱ */,  {U'\u30A2', 2} /* ア */, {U'\u3000', 2},
        {U'\u303F', 1},     {U'\u6F22', 2} /* 漢 */, {U'\uFF21', 2} /* Ａ */, {U'\uD55C', 2},          {U'\uFFFD', 1},
        {U'\U00020B9F', 2}, {U'\u1100', 2},          {U'\u115F', 2},          {U'\u1160', 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.cp));
        EXPECT_EQ(platform::console_columns(c.cp), c.columns);
    }
}

}  // namespace

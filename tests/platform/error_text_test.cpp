/*
 * Checks the text built from Windows error codes and system messages. It covers converting a Win32
 * error into HRESULT form, appending a code to a trimmed message, and naming a failed call
 * together with its own error. Each test is a table of inputs and the exact text expected.
 */
#include "platform/error_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace platform {
namespace {

// Codes with the top bit clear get the 0x8007 prefix over their low 16 bits, so 5 becomes
// 0x80070005 and 0x12345 becomes 0x80072345. Codes with the top bit set pass through unchanged.
// Zero stays zero, and 0x7FFFFFFF becomes 0x8007FFFF because only the top bit decides.
TEST(ErrorText, HresultForm) {
    struct Case {
        std::uint32_t last_error;
        std::uint32_t hresult;
    };
    const Case cases[] = {
        {0, 0},
        {5, 0x80070005},
        {0x57, 0x80070057},
        {0x12345, 0x80072345},  // only the low 16 bits fit the HRESULT's code
        {0x80070005, 0x80070005},
        {0x80004005, 0x80004005},  // negative as a signed value: already an HRESULT
        {0xFFFFFFFF, 0xFFFFFFFF},
        {0x7FFFFFFF, 0x8007FFFF},
    };
    for (const auto& c : cases) EXPECT_EQ(hresult_form(c.last_error), c.hresult) << c.last_error;
}

// Trailing spaces, CR, LF and tabs are cut, but inner line breaks stay. The code is shown as eight
// hex digits in HRESULT form, so 1234 (0x4D2) becomes 0x800704D2. A message that is empty or only
// whitespace leaves the hex code alone.
TEST(ErrorText, SystemErrorForm) {
    struct Case {
        std::string_view message;
        std::uint32_t code;
        std::string_view text;
    };
    const Case cases[] = {
        {"Access is denied.\r\n", 5, "Access is denied. (0x80070005)"},
        {"Access is denied.", 5, "Access is denied. (0x80070005)"},
        {"アクセスが拒否されました。 \r\n\t", 5, "アクセスが拒否されました。 (0x80070005)"},
        {"The operation completed successfully.\r\n", 0, "The operation completed successfully. (0x00000000)"},
        {"Line one.\r\nLine two.\r\n", 0xABCD, "Line one.\r\nLine two. (0x8007ABCD)"},
        {"", 1234, "0x800704D2"},
        {" \r\n", 5, "0x80070005"},
        {"", 0, "0x00000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(compose_system_error(c.message, c.code), c.text);
}

// Here the code stays in decimal and is not converted to an HRESULT, up to the largest 32-bit
// value.
TEST(ErrorText, OsErrorForm) {
    struct Case {
        std::string_view message;
        std::uint32_t code;
        std::string_view text;
    };
    const Case cases[] = {
        {"Access is denied.\r\n", 5, "Access is denied. (os error 5)"},
        {"The system cannot find the file specified.", 2, "The system cannot find the file specified. (os error 2)"},
        {"x", 4294967295u, "x (os error 4294967295)"},
    };
    for (const auto& c : cases) EXPECT_EQ(compose_os_error(c.message, c.code), c.text);
}

// With an empty error text no colon is added. Otherwise ": " and the text follow the call's name.
TEST(ErrorText, CallFailureNamesTheCallAndOnlyItsOwnError) {
    EXPECT_EQ(compose_call_failure("OpenGL のピクセル形式を設定できませんでした", "ChoosePixelFormat", ""),
              "OpenGL のピクセル形式を設定できませんでした (ChoosePixelFormat)");
    EXPECT_EQ(
        compose_call_failure("OpenGL コンテキストを作成できませんでした", "wglCreateContext",
                             "The pixel format is invalid. (0x800707D0)"),
        "OpenGL コンテキストを作成できませんでした (wglCreateContext): The pixel format is invalid. (0x800707D0)");
}

}  // namespace
}  // namespace platform

// A query.exe for tests: `query user` as it answers on a Japanese Windows 11 machine with a
// console session (the caller's, marked ">"), a disconnected session (which has no session
// name) of an account whose name holds a blank, and a remote one. The fields are padded in
// display columns, a double-byte character taking two. Written as that machine writes it, in code page 932, whatever the
// caller's code page: a caller that reads it right runs with OEM code page 932 (under Wine,
// LANG=ja_JP.UTF-8). Any other command gets the tool's usage error and exit code 1.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

void write_out(HANDLE stream, const std::string& bytes) {
    DWORD written = 0;
    WriteFile(stream, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

constexpr char kTable[] =
    " ユーザー名            セッション名       ID  状態    アイドル時間   ログオン時刻\r\n"
    ">taro                  console             1  アクティブ      なし   2026/12/16 9:02\r\n"
    " 佐藤 花子                                 2  切断            1:05   2026/12/15 18:22\r\n"
    " jiro                  rdp-tcp#3           3  アクティブ         .   2026/12/16 8:40\r\n";

// The table (UTF-8 in this source) in code page 932.
std::string table_in_cp932() {
    const int n = static_cast<int>(std::strlen(kTable));
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, kTable, n, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, kTable, n, wide.data(), static_cast<int>(wide.size()));
    const int size = static_cast<int>(wide.size());
    std::string bytes(
        static_cast<std::size_t>(WideCharToMultiByte(932, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(932, 0, wide.data(), size, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2 || _wcsicmp(argv[1], L"user") != 0) {
        write_out(GetStdHandle(STD_ERROR_HANDLE), "Invalid parameter(s)\r\n");
        return 1;
    }
    write_out(GetStdHandle(STD_OUTPUT_HANDLE), table_in_cp932());
    return 0;
}

// A query.exe for tests: `query user` as it answers on a Japanese Windows 11 machine with a
// console session (the caller's, marked ">"), a disconnected session (which has no session
// name, so its columns shift) and a remote one. Written as UTF-8. Any other command gets the
// tool's usage error and exit code 1.
#include <windows.h>

#include <cstring>
#include <cwchar>

namespace {

void write_out(HANDLE stream, const char* text) {
    DWORD written = 0;
    WriteFile(stream, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

constexpr char kTable[] =
    " ユーザー名            セッション名       ID  状態    アイドル時間   ログオン時刻\r\n"
    ">taro                  console             1  アクティブ      なし   2026/12/16 9:02\r\n"
    " hanako                                    2  切断            1:05   2026/12/15 18:22\r\n"
    " jiro                  rdp-tcp#3           3  アクティブ         .   2026/12/16 8:40\r\n";

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2 || _wcsicmp(argv[1], L"user") != 0) {
        write_out(GetStdHandle(STD_ERROR_HANDLE), "Invalid parameter(s)\r\n");
        return 1;
    }
    write_out(GetStdHandle(STD_OUTPUT_HANDLE), kTable);
    return 0;
}

#include "platform/win/known_folder.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <utility>

#include "platform/win/handles.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"

namespace platform {

Result<std::string> roaming_app_data_dir() {
    // The shell may hand out a buffer even when it fails; the owner frees it either way.
    CoTaskMemPtr<wchar_t> path;
    const HRESULT hr = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, path.put());
    if (FAILED(hr)) return fail(system_error_text(HRESULT_CODE(hr)));
    if (!path) return fail(system_error_text(ERROR_PATH_NOT_FOUND));
    auto utf8 = narrow_exact(path.get());
    if (!utf8) return fail("ローミング アプリケーション データ フォルダーのパスが有効な UTF-16 ではありません");
    return std::move(*utf8);
}

}  // namespace platform

#include "platform/win/file_dialogs.h"

#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>

#include <string>

#include "platform/file_write.h"
#include "platform/win/handles.h"
#include "platform/win/wide.h"

namespace platform {
namespace {

// Joins the thread to a single-threaded apartment for the dialog's lifetime. A thread that
// already lives in one (the GUI host initialises COM) only gains a reference, which is
// given back; a thread in the multithreaded apartment keeps it, and the dialog still runs.
class ComApartment {
public:
    ComApartment() {
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        joined_ = SUCCEEDED(hr);
    }
    ~ComApartment() {
        if (joined_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool joined_ = false;
};

// The chosen item's file-system path; none when the dialog was cancelled or failed.
std::optional<std::wstring> show_and_take_path(IFileDialog& dialog) {
    if (FAILED(dialog.Show(GetActiveWindow()))) return std::nullopt;  // cancelled, or no dialog
    ComPtr<IShellItem> item;
    if (FAILED(dialog.GetResult(item.put())) || !item) return std::nullopt;
    CoTaskMemPtr<wchar_t> path;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, path.put())) || !path) return std::nullopt;
    return std::wstring(path.get());
}

void add_options(IFileDialog& dialog, FILEOPENDIALOGOPTIONS extra) {
    FILEOPENDIALOGOPTIONS options = 0;
    if (SUCCEEDED(dialog.GetOptions(&options))) dialog.SetOptions(options | extra);
}

class Win32FileDialogs final : public FileDialogs {
public:
    std::optional<std::string> save(std::string_view default_name, const FileTypeFilter& filter) override {
        ComApartment com;
        ComPtr<IFileSaveDialog> dialog;
        if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                                    dialog.put_void())) ||
            !dialog) {
            return std::nullopt;
        }
        const std::wstring name = widen(filter.name);
        const std::wstring extension = widen(filter.extension);
        const std::wstring pattern = L"*." + extension;
        const COMDLG_FILTERSPEC spec{name.c_str(), pattern.c_str()};
        dialog->SetFileTypes(1, &spec);
        dialog->SetFileTypeIndex(1);
        // A name typed without an extension gets the filter's.
        dialog->SetDefaultExtension(extension.c_str());
        dialog->SetFileName(widen(default_name).c_str());
        add_options(*dialog.get(), FOS_FORCEFILESYSTEM | FOS_OVERWRITEPROMPT);
        const auto path = show_and_take_path(*dialog.get());
        if (!path) return std::nullopt;
        // A repaired name would write some other file: a name that is not valid UTF-16
        // counts as no choice.
        return narrow_exact(*path);
    }

    std::optional<std::string> open() override {
        ComApartment com;
        ComPtr<IFileOpenDialog> dialog;
        if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                    dialog.put_void())) ||
            !dialog) {
            return std::nullopt;
        }
        add_options(*dialog.get(), FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST);
        const auto path = show_and_take_path(*dialog.get());
        if (!path) return std::nullopt;
        return narrow(*path);
    }

    Status write_file(const std::string& path, std::string_view bytes) override {
        if (const auto error = write_whole_file(path, bytes)) return fail(error->text);
        return ok();
    }
};

}  // namespace

std::unique_ptr<FileDialogs> make_file_dialogs() { return std::make_unique<Win32FileDialogs>(); }

}  // namespace platform

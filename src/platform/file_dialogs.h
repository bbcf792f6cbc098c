#pragma once
// The files the user picks: the native save and open dialogs, and writing the file that was
// picked. Exports go through this one object, so the shell and the exports are tested
// natively with a stand-in that picks a path, keeps the bytes and fails on request; the Win32
// implementation is made by make_file_dialogs() in platform/win/file_dialogs.h.
//
// Every call blocks the calling (GUI) thread until the user has closed the dialog.
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace platform {

// One entry of a dialog's file-type list: the name shown ("JSON") and the extension without
// its dot ("json").
struct FileTypeFilter {
    std::string name;
    std::string extension;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // The save dialog, with a proposed file name and one file type. The full path chosen,
    // as UTF-8; none when the user cancelled or no dialog could be shown.
    virtual std::optional<std::string> save(std::string_view default_name, const FileTypeFilter& filter) = 0;

    // The open dialog with no filter, title or start folder, for choosing a program. The
    // full path of the file chosen (a name that is not valid UTF-16 is repaired with
    // U+FFFD); none when cancelled.
    virtual std::optional<std::string> open() = 0;

    // Creates the file at `path` or replaces its whole content with `bytes`. A failure to
    // create, write, flush or close the file fails with the system's message for the error
    // followed by " (os error N)", as write_whole_file (platform/file_write.h) words it.
    virtual Status write_file(const std::string& path, std::string_view bytes) = 0;
};

}  // namespace platform

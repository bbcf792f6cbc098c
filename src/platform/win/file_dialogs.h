#pragma once
// The Win32 file dialogs (IFileSaveDialog, IFileOpenDialog) and file writes.
#include <memory>

#include "platform/file_dialogs.h"

namespace platform {

// The dialogs are owned by the window that is active when they open, so they are modal to
// the program's window. COM is initialised for each call (single-threaded apartment) when
// the calling thread has not done so already.
std::unique_ptr<FileDialogs> make_file_dialogs();

}  // namespace platform

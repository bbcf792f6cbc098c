#pragma once
// Folders the shell knows by name.
#include <string>

#include "platform/result.h"

namespace platform {

// The user's roaming application-data folder as UTF-8, e.g. C:\Users\name\AppData\Roaming.
// Fails with the system's error text, or when the path is not valid UTF-16 (an unpaired
// surrogate), since a repaired path would name another folder.
Result<std::string> roaming_app_data_dir();

}  // namespace platform

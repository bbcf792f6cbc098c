#pragma once
// Records shared by every subsystem. Window handles cross the seam as integers so that
// portable code never sees a Windows type.
#include <cstdint>

using WindowHandle = std::uint64_t;

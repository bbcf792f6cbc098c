#pragma once
// The back end's sampler state is opaque to portable code: the Win32 back end defines it,
// and so does the test double that native tests link instead.
#include <memory>

namespace sys_backend {

struct WinSampler;

struct WinSamplerDeleter {
    void operator()(WinSampler* sampler) const;
};

using WinSamplerPtr = std::unique_ptr<WinSampler, WinSamplerDeleter>;

// Reads the first system times, opens the performance-counter query and notes the drive set.
// Never fails: a call that fails leaves the figures that depend on it at 0.
WinSamplerPtr win_sampler_new();

}  // namespace sys_backend

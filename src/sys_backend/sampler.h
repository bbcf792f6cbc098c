#pragma once
// The back end's sampler state is opaque to portable code: the Win32 back end defines it,
// and so does the test double that native tests link instead.
#include <memory>

struct WinSampler;

struct WinSamplerDeleter {
    void operator()(WinSampler* sampler) const;
};

using WinSamplerPtr = std::unique_ptr<WinSampler, WinSamplerDeleter>;

WinSamplerPtr new_win_sampler();

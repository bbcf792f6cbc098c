// The test double's sampler state.
#include "fake_sample_state.h"

using sys_backend::WinSamplerDeleter;
using sys_backend::WinSamplerPtr;

namespace fake_sample {
void note_sampler_new();
}

namespace sys_backend {

// Frees with delete, matching the plain new in win_sampler_new.
void WinSamplerDeleter::operator()(WinSampler* sampler) const { delete sampler; }

WinSamplerPtr win_sampler_new() {
    // Counted before allocation, so fake_sample::calls().sampler_new includes every creation.
    fake_sample::note_sampler_new();
    return WinSamplerPtr(new WinSampler{});
}

}  // namespace sys_backend

#include "sys_backend/sampler.h"

struct WinSampler {};

void WinSamplerDeleter::operator()(WinSampler* sampler) const { delete sampler; }

WinSamplerPtr new_win_sampler() { return WinSamplerPtr(new WinSampler{}); }

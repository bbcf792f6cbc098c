#pragma once
// The test double of the back-end sample. By default win_sample builds its result from the
// system object alone, with the same row rules as the real back end (no OS figures: memory
// from the library, thread counts 0, priority "-", no disks, GPU or NPU). A test that needs
// particular figures queues whole results; each call takes the next one.
#include <cstdint>
#include <vector>

#include "sys_backend/records.h"
#include "sys_backend/sample.h"

namespace fake_sample {

// The next win_sample returns `sample` as it is.
void push(sys_backend::BackendSample sample);

struct Calls {
    int sampler_new = 0;
    int sample = 0;
    std::vector<sys_backend::VolumeRow> last_volumes;  // the volume rows of the latest win_sample
};
const Calls& calls();

// Drops queued results and zeroes the counts.
void reset();

}  // namespace fake_sample

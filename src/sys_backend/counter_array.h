#pragma once
// One reading of a wildcard performance counter: every instance with its formatted value, in
// the order the counter library returned them. Portable, so that the code that turns counter
// readings into figures can be fed recorded readings of real machines.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace sys_backend {

struct CounterItem {
    std::string instance;  // UTF-8; empty when the item had no name
    double value;
};

using CounterArray = std::vector<CounterItem>;

// A counter value as a percentage: a value that is not a number counts as 0, infinities clamp
// like any other value; clamping before the narrowing keeps huge values out of the float
// conversion and gives the same result as narrowing first, since 0 and 100 are exact in both.
inline float counter_percent(double value) {
    if (std::isnan(value)) return 0.0f;
    return static_cast<float>(std::clamp(value, 0.0, 100.0));
}

}  // namespace sys_backend

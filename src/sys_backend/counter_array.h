#pragma once
// One reading of a wildcard performance counter: every instance with its formatted value, in
// the order the counter library returned them. Portable, so that the code that turns counter
// readings into figures can be fed recorded readings of real machines.
#include <string>
#include <vector>

namespace sys_backend {

struct CounterItem {
    std::string instance;  // UTF-8; empty when the item had no name
    double value;
};

using CounterArray = std::vector<CounterItem>;

}  // namespace sys_backend

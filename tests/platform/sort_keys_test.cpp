// The order by text keys from a guess: whatever the guess, the order the full sort gives.
#include "platform/sort_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(StableKeyOrder, FromAnyGuessTheOrderOfTheFullSort) {
    // Ties, prefixes, bytes above 0x7F and a shared start, so every part of the comparison counts.
    const std::vector<std::string> texts = {"svc",  "svc10", "svc2", "svc",  "sv",   "svc\xC3\xA9",
                                            "svc1", "svc2",  "a",    "svc1", "svc0", "svc"};
    const std::vector<std::string_view> keys(texts.begin(), texts.end());
    std::mt19937 random(7);
    for (const bool descending : {false, true}) {
        const std::vector<std::size_t> sorted = platform::stable_key_order(keys, descending);
        std::vector<std::size_t> reversed(sorted.rbegin(), sorted.rend());
        std::vector<std::size_t> shuffled = sorted;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::vector<std::size_t> one_moved = sorted;  // the first row taken to the end
        std::rotate(one_moved.begin(), one_moved.begin() + 1, one_moved.end());
        std::vector<std::size_t> positions(keys.size());
        std::iota(positions.begin(), positions.end(), std::size_t{0});
        const struct {
            const char* name;
            std::vector<std::size_t> guess;
        } guesses[] = {
            {"none", {}},
            {"right", sorted},
            {"reversed", reversed},
            {"shuffled", shuffled},
            {"one moved", one_moved},
            {"by position", positions},
            {"half of the right one", std::vector<std::size_t>(sorted.begin() + 6, sorted.end())},
        };
        for (const auto& g : guesses) {
            EXPECT_EQ(platform::stable_key_order(keys, descending, g.guess), sorted) << g.name << " " << descending;
        }
    }
}

}  // namespace

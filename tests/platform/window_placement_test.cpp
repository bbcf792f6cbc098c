#include "platform/window_placement.h"

#include <gtest/gtest.h>

using platform::parse_window_placement;

TEST(WindowPlacement, RoundTrips) {
    platform::WindowPlacement p{-1200, 40, -100, 800, true};
    auto back = parse_window_placement(platform::format_window_placement(p));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->left, -1200);
    EXPECT_EQ(back->top, 40);
    EXPECT_EQ(back->right, -100);
    EXPECT_EQ(back->bottom, 800);
    EXPECT_TRUE(back->maximized);
}

TEST(WindowPlacement, RejectsBrokenFiles) {
    for (const char* text : {"", "1 2 3", "10 10 5 20 0", "10 10 20 10 0", "0 0 100 100 2", "0 0 100 100 0 junk",
                             "a b c d e", "0 0 100 100 99999999999999999999"}) {
        EXPECT_FALSE(parse_window_placement(text).has_value()) << text;
    }
    EXPECT_TRUE(parse_window_placement("0 0 100 100 0\r\n").has_value());
}

#include "platform/window_placement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using platform::FrameInsets;
using platform::parse_window_placement;
using platform::WindowPlacement;

TEST(WindowPlacement, RoundTrips) {
    WindowPlacement p{-1200, 40, -100, 800, true, 144};
    auto back = parse_window_placement(platform::format_window_placement(p));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->left, -1200);
    EXPECT_EQ(back->top, 40);
    EXPECT_EQ(back->right, -100);
    EXPECT_EQ(back->bottom, 800);
    EXPECT_TRUE(back->maximized);
    EXPECT_EQ(back->dpi, 144);
}

TEST(WindowPlacement, RejectsBrokenFiles) {
    for (const char* text : {"", "1 2 3", "10 10 5 20 0 96", "10 10 20 10 0 96", "0 0 100 100 2 96",
                             "0 0 100 100 0 96 junk", "a b c d e f", "0 0 100 100 99999999999999999999 96",
                             "0 0 100 100", "0 0 100 100 2", "0 0 100 100 0 0", "0 0 100 100 0 -96"}) {
        EXPECT_FALSE(parse_window_placement(text).has_value()) << text;
    }
    EXPECT_TRUE(parse_window_placement("0 0 100 100 0 96\r\n").has_value());
}

// Only what a window system can have saved is read: anything beyond would overflow the
// restore's arithmetic (a 2147483647-pixel width, a DPI of 2147483647) and is a bad file.
TEST(WindowPlacement, ReadsOnlyValuesWithinTheWindowSystemsBounds) {
    const struct {
        const char* text;
        bool read;
    } cases[] = {
        {"-2147483648 -2147483648 2147483647 2147483647 0 96", false},
        {"0 0 100 100 0 2147483647", false},
        {"-32767 -32767 0 0 0 96", true},
        {"0 0 32767 32767 1 96", true},
        {"-32768 0 100 100 0 96", false},
        {"0 -32768 100 100 0 96", false},
        {"0 0 32768 100 0 96", false},
        {"0 0 100 32768 0 96", false},
        {"-20000 0 20000 100 0 96", false},  // 40000 wide
        {"0 -16384 100 16384 0 96", false},  // 32768 high
        {"-32767 0 0 100 1", true},          // no DPI: the landing monitor's
        {"-32768 0 100 100 1", false},
        {"0 0 100 100 0 48", true},
        {"0 0 100 100 0 960", true},
        {"0 0 100 100 0 47", false},
        {"0 0 100 100 0 961", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_window_placement(c.text).has_value(), c.read) << c.text;
    }
}

// The earlier version wrote five fields, no DPI, and applied the rectangle as it stood: such a
// file is read as a placement taken at the DPI of the monitor it lands on, so an upgrading user
// finds the window where it was, at its size.
TEST(WindowPlacement, FiveFieldsAreTakenAtTheLandingMonitorsDpi) {
    for (const char* text : {"-1200 40 -100 800 1\n", "-1200 40 -100 800 1", "-1200 40 -100 800 1 \r\n"}) {
        SCOPED_TRACE(text);
        const auto read = parse_window_placement(text);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->left, -1200);
        EXPECT_EQ(read->top, 40);
        EXPECT_EQ(read->right, -100);
        EXPECT_EQ(read->bottom, 800);
        EXPECT_TRUE(read->maximized);
        EXPECT_EQ(read->dpi, platform::kDpiOfLandingMonitor);
    }
    const WindowPlacement old = *parse_window_placement("100 50 1196 829 0\n");
    for (const int dpi : {96, 144, 192}) {
        const WindowPlacement placed = platform::rescale_placement(old, {}, dpi, {16, 62, 16, 16});
        EXPECT_EQ(placed.left, 100);
        EXPECT_EQ(placed.top, 50);
        EXPECT_EQ(placed.right, 1196) << dpi;
        EXPECT_EQ(placed.bottom, 829) << dpi;
        EXPECT_FALSE(placed.maximized);
        EXPECT_EQ(placed.dpi, dpi);  // saved at that DPI from now on
    }
}

TEST(WindowPlacement, OuterSizeIsTheScaledClientAreaInItsFrame) {
    const struct {
        float w, h;
        int dpi;
        FrameInsets frame;
        int want_w, want_h;
    } cases[] = {
        {1080, 740, 96, {8, 31, 8, 8}, 1096, 779},
        {1080, 740, 192, {16, 62, 16, 16}, 2192, 1558},
        {620, 420, 144, {12, 46, 12, 12}, 954, 688},
        {620.5f, 420, 120, {0, 0, 0, 0}, 776, 525},  // 775.625 and 525 exactly
    };
    for (const auto& c : cases) {
        const platform::PixelSize got = platform::outer_size(c.w, c.h, c.dpi, c.frame);
        EXPECT_EQ(got.width, c.want_w) << c.dpi;
        EXPECT_EQ(got.height, c.want_h) << c.dpi;
    }
}

// A window taken at one scale keeps its corner and the logical size of its client area at
// another; going back gives the rectangle it started from, so nothing drifts between runs.
TEST(WindowPlacement, RescalingKeepsTheLogicalClientSize) {
    const FrameInsets f96{8, 31, 8, 8};
    const FrameInsets f144{12, 46, 12, 12};
    const FrameInsets f192{16, 62, 16, 16};
    const struct {
        WindowPlacement saved;
        FrameInsets saved_frame;
        int dpi;
        FrameInsets frame;
        WindowPlacement want;
    } cases[] = {
        // 1080 x 740 at 100 % becomes 2160 x 1480 at 200 %, and back.
        {{100, 50, 1196, 829, false, 96}, f96, 192, f192, {100, 50, 2292, 1608, false, 192}},
        {{100, 50, 2292, 1608, false, 192}, f192, 96, f96, {100, 50, 1196, 829, false, 96}},
        {{-1900, 10, -804, 789, true, 96}, f96, 144, f144, {-1900, 10, -256, 1178, true, 144}},
        {{0, 0, 1645, 1156, false, 144}, f144, 96, f96, {0, 0, 1097, 771, false, 96}},
        {{0, 0, 1096, 779, false, 96}, f96, 96, f96, {0, 0, 1096, 779, false, 96}},
        // A rectangle smaller than its frame keeps no client area rather than a negative one.
        {{0, 0, 10, 10, false, 96}, f96, 192, f192, {0, 0, 32, 78, false, 192}},
    };
    for (const auto& c : cases) {
        const WindowPlacement got = platform::rescale_placement(c.saved, c.saved_frame, c.dpi, c.frame);
        EXPECT_EQ(platform::format_window_placement(got), platform::format_window_placement(c.want))
            << platform::format_window_placement(c.saved);
    }
}

// The placement file lives in the settings folder; an earlier version kept it in a folder of its
// own, whose file is read while the settings folder has none.
TEST(WindowPlacement, LoadedFromTheSettingsFolderElseTheEarlierOne) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() /
                          ("pellora_placement_" + std::to_string(testing::UnitTest::GetInstance()->random_seed()));
    const std::optional<std::string> none;
    const struct {
        const char* what;
        std::optional<std::string> in_settings;
        std::optional<std::string> in_earlier;
        std::optional<int> left;  // of the placement read
    } cases[] = {
        {"both: the settings folder's", "10 10 500 400 0 96\n", "20 20 500 400 0 96\n", 10},
        {"only the earlier one", none, "20 20 500 400 0 96\n", 20},
        {"neither", none, none, std::nullopt},
        {"a bad file in the settings folder is not passed over", "junk", "20 20 500 400 0 96\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        const fs::path settings = root / "PelloraTaskManager";
        const fs::path earlier = root / "Pellora Task Manager";
        for (const auto& [dir, text] : {std::pair{settings, c.in_settings}, std::pair{earlier, c.in_earlier}}) {
            fs::create_directories(dir);
            if (text) std::ofstream(dir / platform::kPlacementFileName, std::ios::binary) << *text;
        }
        const std::optional<WindowPlacement> read = platform::load_window_placement(settings, earlier);
        EXPECT_EQ(read ? std::optional<int>(read->left) : std::nullopt, c.left);
        // Without an earlier folder nothing else is read (no file of the current directory).
        EXPECT_FALSE(platform::load_window_placement(settings, {}) && !c.in_settings);
    }
    fs::remove_all(root);
}

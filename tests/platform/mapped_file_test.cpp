// The file mapping of both builds: a file's bytes as written, shared by copies that outlive the
// first, and a failure for everything that is not a whole regular file within the limit.
#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The u8string is copied byte for byte, so non-ASCII names reach map_file as UTF-8.
std::string utf8_of(const fs::path& path) {
    const std::u8string u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

// Each test gets its own folder, named with the run's random seed, and TearDown removes it with
// everything inside.
class MappedFile : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("pellora_mapped_file_" + std::to_string(testing::UnitTest::GetInstance()->random_seed()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode keeps bytes such as 0 or 0xFF as written. The stream closes when the function
    // returns, so the file is complete before any test maps it.
    fs::path write(const fs::path& name, const std::vector<unsigned char>& content) {
        const fs::path path = dir_ / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
        return path;
    }

    fs::path dir_;
};

// The mapping is copied out and the Result is destroyed at the end of the block. The bytes must
// still match afterwards, so a copy keeps the mapping alive. The Japanese file name checks the
// UTF-8 path.
TEST_F(MappedFile, HoldsTheFilesBytesForAsLongAsACopyLives) {
    const std::vector<unsigned char> content = {0, 1, 2, 0xFF, 0x80, 'x'};
    const fs::path path = write(fs::path(u8"ヒラギノ角ゴシック W4.ttc"), content);
    platform::FileBytes kept;
    {
        platform::Result<platform::FileBytes> mapped = platform::map_file(utf8_of(path), 1 << 20);
        ASSERT_TRUE(mapped) << mapped.error();
        kept = *mapped;
    }
    EXPECT_EQ(std::vector<unsigned char>(kept.bytes().begin(), kept.bytes().end()), content);
}

// The empty file is refused although it is within the limit. The limit counts whole bytes: 100
// bytes fail at 99 and pass at 100.
TEST_F(MappedFile, RefusesWhatIsNoWholeFileWithinTheLimit) {
    const fs::path empty = write("empty.ttf", {});
    const fs::path large = write("large.ttf", std::vector<unsigned char>(100, 'a'));
    struct Case {
        const char* name;
        std::string path;
        std::uint64_t limit;
    };
    // The NUL case must fail even though the text before the NUL names an existing file.
    const std::vector<Case> cases = {
        {"a folder", utf8_of(dir_), 1 << 20},
        {"a missing file", utf8_of(dir_ / "missing.ttf"), 1 << 20},
        {"an empty file", utf8_of(empty), 1 << 20},
        {"a file over the limit", utf8_of(large), 99},
        {"no path", "", 1 << 20},
        {"a NUL inside the path", utf8_of(large) + std::string(1, '\0') + "x", 1 << 20},
    };
    for (const Case& c : cases) {
        const platform::Result<platform::FileBytes> mapped = platform::map_file(c.path, c.limit);
        EXPECT_FALSE(mapped) << c.name;
        // Each failure has to carry a non-empty message.
        if (!mapped) {
            EXPECT_NE(mapped.error(), "") << c.name;
        }
    }
    EXPECT_TRUE(platform::map_file(utf8_of(large), 100));
}

}  // namespace

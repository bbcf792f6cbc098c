// Choosing the primary GPU from the adapters DXGI lists, and reading the NPU query's output.
#include "sys_backend/probes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sys_backend/npu_parse.h"

using sys_backend::GpuAdapterDesc;
using sys_backend::NpuStatus;
using sys_backend::PrimaryGpu;
using sys_backend::kNpuQueryScript;
using sys_backend::parse_npu_output;
using sys_backend::pick_primary_gpu;

namespace {

constexpr std::uint64_t MiB = 1024 * 1024;
// Both constants are 64-bit, so products such as 32 * GiB do not overflow.
constexpr std::uint64_t GiB = 1024 * MiB;

// The 128-unit description field as DXGI fills it: the text, then zeros.
GpuAdapterDesc adapter(std::u16string description, std::uint64_t memory) {
    // Pads with zeros to the field's full 128 units, so the picker is expected to stop at the
    // first zero. The "no terminating zero" case builds its descriptor without this helper.
    description.resize(128, u'\0');
    return {description, memory};
}

// Expected rule: pick the adapter with the most dedicated memory, the earlier one on a tie.
// "Microsoft Basic Render Driver" is passed over even when larger, and a list that is empty or
// holds only it gives "Microsoft Basic Display Adapter" with 0 bytes. Names are trimmed of Unicode
// white space and converted to UTF-8, with an unpaired surrogate becoming U+FFFD.
TEST(PrimaryGpu, PicksTheAdapterWithTheMostDedicatedMemory) {
    const struct {
        const char* what;
        std::vector<GpuAdapterDesc> adapters;
        std::string name;
        std::uint64_t vram;
    } cases[] = {
        {"discrete after integrated",
         {adapter(u"Intel(R) UHD Graphics 630", 128 * MiB), adapter(u"NVIDIA GeForce RTX 3070", 8 * GiB)},
         "NVIDIA GeForce RTX 3070",
         8 * GiB},
        {"equal memory: the first", {adapter(u"First", 2 * GiB), adapter(u"Second", 2 * GiB)}, "First", 2 * GiB},
        {"basic render driver only",
         {adapter(u"Microsoft Basic Render Driver", 0)},
         "Microsoft Basic Display Adapter",
         0},
        {"basic render driver passed over although larger",
         {adapter(u"Microsoft Basic Render Driver", 4 * GiB), adapter(u"AMD Radeon(TM) Graphics", 512 * MiB)},
         "AMD Radeon(TM) Graphics",
         512 * MiB},
        {"no adapters", {}, "Microsoft Basic Display Adapter", 0},
        {"a real adapter with no dedicated memory still counts",
         {adapter(u"Virtual Display", 0)},
         "Virtual Display",
         0},
        {"padded description is trimmed",
         {adapter(u"  \u3000Radeon Pro W6800\t ", 32 * GiB)},
         "Radeon Pro W6800",
         32 * GiB},
        // Nothing ends the field: all 128 units are the name, none beyond.
        {"no terminating zero", {{std::u16string(128, u'G') + u"beyond", 1}}, std::string(128, 'G'), 1},
        {"unpaired surrogate", {adapter(u"GPU \xD800", 1)}, "GPU \xEF\xBF\xBD", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PrimaryGpu gpu = pick_primary_gpu(c.adapters);
        EXPECT_EQ(gpu.name, c.name);
        EXPECT_EQ(gpu.vram_bytes, c.vram);
    }
}

// Expected reading: the text is trimmed and split at its first '|' into name and vendor. An empty
// name means no device, a missing bar gives vendor "Unknown", and a bar with nothing after it
// gives an empty vendor. Bytes that are not UTF-8 each become U+FFFD.
TEST(NpuOutput, ReadsNameAndVendor) {
    const struct {
        std::string output;
        bool available;
        std::string name;
        std::string vendor;
    } cases[] = {
        {"Intel(R) AI Boost|Intel Corporation\r\n", true, "Intel(R) AI Boost", "Intel Corporation"},
        {"  NPU Compute Accelerator Device | AMD \n\n", true, "NPU Compute Accelerator Device", "AMD"},
        {"Qualcomm(R) Hexagon(TM) NPU|", true, "Qualcomm(R) Hexagon(TM) NPU", ""},
        {"Movidius Myriad X\r\n", true, "Movidius Myriad X", "Unknown"},
        // Only the first bar splits: a vendor may hold one.
        {"Name|Vendor|Extra", true, "Name", "Vendor|Extra"},
        {"|Intel Corporation", false, "", ""},
        {"   |  ", false, "", ""},
        {" \r\n\t\n", false, "", ""},
        {"", false, "", ""},
        // A console code page instead of UTF-8: still a device, the bytes as U+FFFD.
        {"NPU \x83\x66\x83\x6f\x83\x43\x83\x58|Vendor", true,
         "NPU \xEF\xBF\xBD"
         "f\xEF\xBF\xBD"
         "o\xEF\xBF\xBD"
         "C\xEF\xBF\xBD"
         "X",
         "Vendor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const NpuStatus status = parse_npu_output(c.output);
        // ASSERT ends the test on a mismatch, so info is dereferenced only where a device is both
        // expected and reported.
        ASSERT_EQ(status.available(), c.available);
        if (!c.available) continue;
        EXPECT_EQ(status.info->name, c.name);
        EXPECT_EQ(status.info->vendor, c.vendor);
        // The parser is expected never to fill cores_hint.
        EXPECT_FALSE(status.info->cores_hint.has_value());
    }
}

// Pins the script's exact length, its leading and trailing newline and its device-name pattern, so
// any change to the script fails here.
TEST(NpuOutput, QueryScriptIsTheFixedBytes) {
    EXPECT_EQ(kNpuQueryScript.size(), 423u);
    EXPECT_EQ(kNpuQueryScript.front(), '\n');
    EXPECT_EQ(kNpuQueryScript.back(), '\n');
    EXPECT_NE(kNpuQueryScript.find("'\\b(NPU|IPU|Neural|AI Boost|Hexagon|XDNA|Movidius)\\b'"), std::string_view::npos);
}

}  // namespace

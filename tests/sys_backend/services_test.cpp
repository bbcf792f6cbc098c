/*
 * Checks the service-list helpers against fixed inputs: a case-insensitive ordering of UTF-8
 * names, a sort of service records that keeps equal names in their input order, conversion of
 * NUL-terminated UTF-16 text to UTF-8, and the mapping of raw Windows state and start-type codes
 * to the library's enums. The last test ties both start-type mappings together by writing each
 * type's code and reading it back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys_backend/services.h"

using sys_backend::ServiceInfo;
using sys_backend::ServiceStartType;
using sys_backend::ServiceState;
using sys_backend::lowercase_less;
using sys_backend::service_start_type_from_win;
using sys_backend::service_start_type_to_win;
using sys_backend::service_state_from_win;
using sys_backend::sort_services;
using sys_backend::wide_ptr_to_string;

namespace {

struct OrderCase {
    std::string_view a;
    std::string_view b;
    bool less;
};

// Names are compared after full lower-casing, byte by byte. A prefix comes first, names equal once
// lowered are less in neither direction, and non-ASCII bytes sort after ASCII ones.
TEST(LowercaseLess, Cases) {
    const OrderCase cases[] = {
        {"a", "ab", true},
        {"ab", "a", false},
        {"a", "a", false},
        {"ABC", "abd", true},
        {"abc", "ABC", false},
        {"ABC", "abc", false},
        {"alpha", "Zeta", true},
        {"Zeta", "alpha", false},
        // Byte order of UTF-8: every non-ASCII letter after every ASCII one.
        {"z", "\xC3\xA9", true},
        {"\xC3\x89"
         "cole",
         "zebra", false},
        {"\xC3\x89", "\xC3\xA9", false},
        {"\xC3\xA9", "\xC3\x89", false},
        // Full mapping: İ lower-cases to "i" + U+0307, so plain "i" is a prefix of it.
        {"i", "\xC4\xB0", true},
        {"\xC4\xB0", "i", false},
        // Final sigma: "ΣΑΣ" lower-cases to "σας", equal to the lower-case text itself.
        {"\xCE\xA3\xCE\x91\xCE\xA3", "\xCF\x83\xCE\xB1\xCF\x82", false},
        {"\xCF\x83\xCE\xB1\xCF\x82", "\xCE\xA3\xCE\x91\xCE\xA3", false},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " < " + std::string(c.b));
        EXPECT_EQ(lowercase_less(c.a, c.b), c.less);
    }
}

// display_name records each record's input position. The second check therefore shows that names
// equal once lowered keep their input order, such as a at 2 before A at 4, and that Z at 7 sorts
// before the non-ASCII name at 6.
TEST(SortServices, CaseVariantsKeepEnumerationOrder) {
    std::vector<ServiceInfo> services;
    int position = 0;
    for (const char* name : {"b", "B", "a", "Ab", "A", "ab", "\xC3\xA9", "Z"}) {
        ServiceInfo info;
        info.name = name;
        info.display_name = std::to_string(position++);
        services.push_back(info);
    }
    sort_services(services);
    std::vector<std::string> names;
    std::vector<std::string> positions;
    for (const ServiceInfo& s : services) {
        names.push_back(s.name);
        positions.push_back(s.display_name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "A", "Ab", "ab", "b", "B", "Z", "\xC3\xA9"}));
    EXPECT_EQ(positions, (std::vector<std::string>{"2", "4", "3", "5", "0", "1", "7", "6"}));
}

TEST(WidePtrToString, Cases) {
    // A null pointer gives an empty string rather than being read.
    EXPECT_EQ(wide_ptr_to_string(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(wide_ptr_to_string(u""), "");
    EXPECT_EQ(wide_ptr_to_string(u" Plug and Play "), " Plug and Play ");
    EXPECT_EQ(wide_ptr_to_string(u"\u30B5\u30FC\u30D3\u30B9"), "\xE3\x82\xB5\xE3\x83\xBC\xE3\x83\x93\xE3\x82\xB9");
    // A high surrogate followed by a plain unit, and a lone low surrogate, each become the
    // three-byte replacement sequence, while the valid pair at the end becomes one four-byte
    // sequence.
    const char16_t surrogates[] = {u'x', 0xD800, u'y', 0xDE00, 0xD83D, 0xDE00, 0};
    EXPECT_EQ(wide_ptr_to_string(surrogates), "x\xEF\xBF\xBDy\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

// Only codes 1 to 4 and 7 have states of their own; 5, 6, 0 and any other value fall to Unknown.
TEST(ServiceStateFromWin, EveryState) {
    const std::pair<std::uint32_t, ServiceState> cases[] = {
        {1, ServiceState::Stopped}, {2, ServiceState::StartPending}, {3, ServiceState::StopPending},
        {4, ServiceState::Running}, {5, ServiceState::Unknown},      {6, ServiceState::Unknown},
        {7, ServiceState::Paused},  {0, ServiceState::Unknown},      {0xFFFFFFFF, ServiceState::Unknown},
    };
    for (const auto& [win, state] : cases) {
        SCOPED_TRACE(win);
        EXPECT_EQ(service_state_from_win(win), state);
    }
}

// The optional holds the delayed-start query's value. Any nonzero value, such as 0x100, makes code
// 2 AutoDelayed, and a failed query counts as not delayed. Codes 3 and 4 ignore the value, and
// codes 0, 1 and 5 give Unknown.
TEST(ServiceStartTypeFromWin, WithDelayedQueryOutcome) {
    struct Case {
        std::uint32_t start_type;
        std::optional<std::uint32_t> delayed;
        ServiceStartType expected;
    };
    const Case cases[] = {
        {2, std::nullopt, ServiceStartType::Auto},  // the delayed-start query failed
        {2, 0, ServiceStartType::Auto},
        {2, 1, ServiceStartType::AutoDelayed},
        {2, 0x100, ServiceStartType::AutoDelayed},
        // The flag means nothing for services that do not start automatically.
        {3, 1, ServiceStartType::Manual},
        {3, std::nullopt, ServiceStartType::Manual},
        {4, 1, ServiceStartType::Disabled},
        {0, std::nullopt, ServiceStartType::Unknown},  // boot start
        {1, std::nullopt, ServiceStartType::Unknown},  // system start
        {5, std::nullopt, ServiceStartType::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start_type << " delayed " << c.delayed.value_or(99));
        EXPECT_EQ(service_start_type_from_win(c.start_type, c.delayed), c.expected);
    }
}

// What set_service_start_type writes reads back as the type that was asked for.
TEST(ServiceStartTypeToWin, ReadsBackAsRequested) {
    for (ServiceStartType type : {ServiceStartType::Auto, ServiceStartType::AutoDelayed, ServiceStartType::Manual,
                                  ServiceStartType::Disabled}) {
        SCOPED_TRACE(static_cast<int>(type));
        const std::optional<std::uint32_t> win = service_start_type_to_win(type);
        ASSERT_TRUE(win.has_value());
        // Only AutoDelayed is read back with the delayed value set, so every other type must come
        // back from its code alone.
        const std::uint32_t delayed = type == ServiceStartType::AutoDelayed ? 1 : 0;
        EXPECT_EQ(service_start_type_from_win(*win, delayed), type);
    }
    // Unknown has no code to write, so the mapping returns an empty optional.
    EXPECT_FALSE(service_start_type_to_win(ServiceStartType::Unknown).has_value());
}

}  // namespace

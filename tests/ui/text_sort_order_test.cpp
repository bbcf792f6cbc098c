// The Processes and Services views sort their text columns by keys lower-cased once per row;
// the order must stay exactly that of a stable sort with each view's comparison function.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ui/proc_tab/proc_rows.h"
#include "ui/svc_tab/svc_rows.h"

using config::ProcSortCol;
using config::ProcTreeMode;
using config::SortDir;
using config::SysScope;
using sys_backend::ProcessRow;
using sys_backend::ServiceInfo;

namespace {

using ui::ServiceSortCol;

// Case, expansions (İ to i + U+0307), final and medial sigma, keys equal after lower-casing,
// prefixes, shared first eight bytes, bytes above 0x7F and ill-formed UTF-8.
const std::vector<std::string> kTrickyNames = {
    "Zeta",
    "alpha",
    "Alpha",
    "ALPHA",
    "alph",
    "alpha2",
    "",
    "a",
    "A",
    "a\x01",
    "\x7F",
    "İstanbul",
    "istanbul",
    "Istanbul",
    "i\xCC\x87stanbul",
    "ΟΔΟΣ",
    "οδος",
    "οδοσ",
    "ΣΑ",
    "σα",
    "É",
    "é",
    "E",
    "ẞ",
    "ß",
    "Ǆ",
    "ǆ",
    "ǅ",
    "process_",
    "process_1.exe",
    "process_10.exe",
    "PROCESS_1.EXE",
    "process_\x80",
    "a\x80",
    "a\xEF\xBF\xBD",
};

// Random names from fragments chosen to collide after lower-casing.
std::vector<std::string> random_names(std::uint32_t seed, std::size_t count) {
    // Fragments mix ASCII, multi-byte characters whose lower-cased forms meet those of others, and
    // a lone byte above 0x7F, so their joins give equal keys, shared prefixes and ill-formed
    // UTF-8.
    static const char* const fragments[] = {"a", "A", "İ", "i", "Σ", "σ",        "ς",
                                            " ", "_", "é", "É", "z", "process_", "\xFF"};
    // A fixed seed makes each list the same on every run with the same standard library, so a
    // failure points at an input that can be rebuilt.
    std::mt19937 gen(seed);
    // Lengths run from 0 to 6 fragments; a length of 0 yields an empty name, so empty keys appear
    // in every large list.
    std::uniform_int_distribution<std::size_t> length(0, 6);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(fragments) - 1);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        std::string name;
        for (std::size_t n = length(gen); n > 0; --n) name += fragments[pick(gen)];
        names.push_back(name);
    }
    return names;
}

std::vector<std::vector<std::string>> name_lists() {
    std::vector<std::vector<std::string>> lists = {kTrickyNames};
    std::vector<std::string> reversed = kTrickyNames;
    // Reversed input puts names with equal keys in the opposite order, so a stable sort must now
    // give them in that new order too.
    std::reverse(reversed.begin(), reversed.end());
    lists.push_back(reversed);
    // Keys that share their first bytes after lower-casing (the order then starts after them).
    std::vector<std::string> shared_start;
    for (const std::string& name : kTrickyNames) {
        // The prefix takes its case from the parity of the name's length, e.g. "alph" (4 bytes)
        // gets "pROCESS_" and "a" (1 byte) gets "Process_"; both lower-case to "process_", so keys
        // agree on their first eight bytes.
        shared_start.push_back((name.size() % 2 ? "Process_" : "pROCESS_") + name);
    }
    lists.push_back(shared_start);
    // Sizes grow with the seed: seed 1 gives 5 + 37 = 42 names, seed 20 gives 745.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) lists.push_back(random_names(seed, 5 + 37 * seed));
    return lists;
}

std::vector<ProcessRow> process_rows(const std::vector<std::string>& names) {
    std::vector<ProcessRow> rows;
    for (std::size_t i = 0; i < names.size(); ++i) {
        ProcessRow r;
        // Pids 4, 8, 12, … keep rows distinct and in input order.
        r.pid = static_cast<std::uint32_t>(4 * (i + 1));
        r.name = names[i];
        // The user comes from the mirrored position, so the User column sorts the same strings in
        // another input order than the Name column.
        r.user = names[names.size() - 1 - i];
        rows.push_back(r);
    }
    return rows;
}

TEST(TextSortOrder, ProcessesByNameAndUserAsTheComparisonOrdersThem) {
    for (const std::vector<std::string>& names : name_lists()) {
        const std::vector<ProcessRow> rows = process_rows(names);
        for (ProcSortCol column : {ProcSortCol::Name, ProcSortCol::User}) {
            for (SortDir dir : {SortDir::Asc, SortDir::Desc}) {
                std::vector<const ProcessRow*> expected;
                // Pointers into rows stand for row identity; rows is const and never resized, so
                // they stay valid for the whole loop.
                for (const ProcessRow& r : rows) expected.push_back(&r);
                // The expected order is a stable sort with the view's own comparison, treating a
                // negative result as "less", so rows with equal keys keep their input order.
                std::stable_sort(expected.begin(), expected.end(), [&](const ProcessRow* a, const ProcessRow* b) {
                    return ui::compare_process_rows(*a, *b, column, dir) < 0;
                });
                std::vector<const ProcessRow*> actual;
                for (const ui::ProcEntry& e :
                     ui::process_display_list(rows, "", "", ProcTreeMode::Flat, SysScope::AllUsers, column, dir)) {
                    // Comparing row pointers rather than names catches any swap of two rows whose
                    // keys are equal.
                    actual.push_back(e.row);
                }
                EXPECT_EQ(actual, expected) << names.size() << " names, column " << static_cast<int>(column)
                                            << (dir == SortDir::Desc ? " descending" : " ascending");
            }
        }
    }
}

TEST(TextSortOrder, ServicesByNameAndDisplayNameAsTheComparisonOrdersThem) {
    for (const std::vector<std::string>& names : name_lists()) {
        std::vector<ServiceInfo> services;
        for (std::size_t i = 0; i < names.size(); ++i) {
            ServiceInfo s;
            s.name = names[i];
            s.display_name = names[names.size() - 1 - i];
            services.push_back(s);
        }
        for (ServiceSortCol column : {ServiceSortCol::Name, ServiceSortCol::DisplayName}) {
            for (bool descending : {false, true}) {
                std::vector<const ServiceInfo*> expected;
                for (const ServiceInfo& s : services) expected.push_back(&s);
                std::stable_sort(expected.begin(), expected.end(), [&](const ServiceInfo* a, const ServiceInfo* b) {
                    // Unlike the process comparison, this one already returns a bool and is passed
                    // through as the "less" test.
                    return ui::compare_service_rows(*a, *b, column, descending);
                });
                // The display list is compared directly with a vector of pointers into services,
                // so it must hand back those same pointers in the stable order.
                EXPECT_EQ(ui::service_display_list(services, "", ui::ServiceStatusFilter::All, column, descending),
                          expected)
                    << names.size() << " names, column " << static_cast<int>(column)
                    << (descending ? " descending" : " ascending");
            }
        }
    }
}

}  // namespace

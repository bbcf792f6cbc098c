// The system-information library against the real system: processes (a child this test
// starts, this program itself), CPUs, memory, users, host facts, volumes and interfaces.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/command_line.h"
#include "platform/text.h"
#include "platform/win/wide.h"
#include "sysinfo/networks.h"
#include "sysinfo/system.h"
#include "sysinfo/volumes.h"
#include "win/sysinfo/sysinfo_helper.h"

namespace {

std::string lower(const std::string& s) { return platform::to_lower(s); }

const sysinfo::Process* find(const sysinfo::System& sys, DWORD pid) {
    const auto it = sys.processes().find(pid);
    return it == sys.processes().end() ? nullptr : &it->second;
}

// A child has its details once its start-up code has run; the library tries again for a few
// refreshes, so refresh until they are there or those refreshes are used up.
const sysinfo::Process* refresh_until_detailed(sysinfo::System& sys, DWORD pid) {
    for (int i = 0; i < 3; ++i) {
        sys.refresh_processes();
        const auto* p = find(sys, pid);
        if (p && p->exe && !p->args.empty() && p->user_id) return p;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return find(sys, pid);
}

TEST(SysinfoProcesses, ChildAppearsWithItsDetailsAndGoesWhenItEnds) {
    const auto before = static_cast<std::uint64_t>(std::time(nullptr));
    Child child = start_helper({"idle", "60000", "two words", "quote\"inside", "trailing\\"});
    ASSERT_TRUE(child.process);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    sysinfo::System sys;
    const sysinfo::Process* p = refresh_until_detailed(sys, child.pid);
    ASSERT_NE(p, nullptr);
    const auto after = static_cast<std::uint64_t>(std::time(nullptr));

    EXPECT_EQ(lower(p->name), lower(test_program_path().substr(test_program_path().find_last_of('\\') + 1)));
    ASSERT_TRUE(p->exe.has_value());
    EXPECT_EQ(lower(*p->exe), lower(test_program_path()));
    const std::vector<std::string> expected_tail = {kSysinfoHelperMarker, "idle",          "60000",
                                                    "two words",          "quote\"inside", "trailing\\"};
    ASSERT_EQ(p->args.size(), expected_tail.size() + 1);
    EXPECT_EQ(std::vector<std::string>(p->args.begin() + 1, p->args.end()), expected_tail);
    EXPECT_EQ(p->parent, GetCurrentProcessId());
    EXPECT_GE(p->start_time + 2, before);
    EXPECT_LE(p->start_time, after + 2);
    // The full-resolution creation time is the one the process's own handle gives: process
    // control compares the two to tell a process from a later one with its PID.
    FILETIME created{}, exited{}, kernel{}, user{};
    ASSERT_TRUE(GetProcessTimes(child.process.get(), &created, &exited, &kernel, &user));
    EXPECT_EQ(p->creation_time, (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime);
    EXPECT_GT(p->memory, 0u);
    EXPECT_GT(p->virtual_memory, 0u);

    // The owner is this program's user, and the user list names it.
    ASSERT_TRUE(p->user_id.has_value());
    const auto& users = sys.users();
    const auto owner =
        std::find_if(users.begin(), users.end(), [&](const sysinfo::User& u) { return u.id == *p->user_id; });
    ASSERT_NE(owner, users.end());
    EXPECT_FALSE(owner->name.empty());

    TerminateProcess(child.process.get(), 0);
    WaitForSingleObject(child.process.get(), 10'000);
    sys.refresh_processes();
    EXPECT_EQ(find(sys, child.pid), nullptr);
}

TEST(SysinfoProcesses, OwnEntryMatchesWhatThisProgramKnowsOfItself) {
    sysinfo::System sys;
    sys.refresh_processes();
    const auto* self = find(sys, GetCurrentProcessId());
    ASSERT_NE(self, nullptr);
    ASSERT_TRUE(self->exe.has_value());
    EXPECT_EQ(lower(*self->exe), lower(test_program_path()));
    EXPECT_EQ(self->args, platform::split_command_line(platform::narrow(GetCommandLineW())));
    EXPECT_EQ(self->cpu_usage, 0.0f);  // first refresh: nothing to measure against
    EXPECT_GT(sys.processes().size(), 1u);
}

TEST(SysinfoProcesses, CpuUsageMovesWhenTheChildWorks) {
    Child idle = start_helper({"idle", "60000"});
    Child busy = start_helper({"spin", "20000"});
    ASSERT_TRUE(idle.process);
    ASSERT_TRUE(busy.process);
    // Past the children's start-up, which under Wine keeps a CPU busy for half a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    sysinfo::System sys;
    sys.refresh_cpu();
    sys.refresh_processes();
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    sys.refresh_cpu();
    sys.refresh_processes();

    const auto* b = find(sys, busy.pid);
    const auto* i = find(sys, idle.pid);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(i, nullptr);
    EXPECT_GT(b->cpu_usage, 30.0f);  // one CPU's worth, give or take the machine's load
    EXPECT_LE(b->cpu_usage, 100.0f * static_cast<float>(sys.cpus().size()));
    EXPECT_LT(i->cpu_usage, 5.0f);
    EXPECT_GT(sys.global_cpu_usage(), 0.0f);
    EXPECT_LE(sys.global_cpu_usage(), 100.0f);
}

TEST(SysinfoMachine, CpusMemoryAndHostFacts) {
    sysinfo::System sys;
    sys.refresh_memory();
    sys.refresh_cpu();
    ASSERT_EQ(sys.cpus().size(), GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
    EXPECT_FALSE(platform::trim_white_space(sys.cpus().front().brand).empty());
    for (const auto& cpu : sys.cpus()) EXPECT_EQ(cpu.usage, 0.0f);  // first refresh
    EXPECT_GT(sys.total_memory(), 0u);
    EXPECT_LE(sys.available_memory(), sys.total_memory());

    const auto cores = sysinfo::physical_core_count();
    ASSERT_TRUE(cores.has_value());
    EXPECT_GE(*cores, 1u);
    EXPECT_LE(*cores, sys.cpus().size());
    const auto host = sysinfo::host_name();
    ASSERT_TRUE(host.has_value());
    EXPECT_FALSE(host->empty());
    const auto os = sysinfo::long_os_version();
    ASSERT_TRUE(os.has_value());
    EXPECT_NE(os->find("(build "), std::string::npos) << *os;
}

TEST(SysinfoUsers, BuiltInAccountsAndOwnersEachOnce) {
    sysinfo::System sys;
    sys.refresh_processes();
    const auto& users = sys.users();
    std::vector<std::string> ids;
    for (const auto& u : users) ids.push_back(u.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    const auto system = std::find_if(users.begin(), users.end(), [](const auto& u) { return u.id == "S-1-5-18"; });
    ASSERT_NE(system, users.end());
    EXPECT_EQ(system->name, "SYSTEM");

    const std::size_t before = users.size();
    sys.refresh_users();
    EXPECT_EQ(sys.users().size(), before);  // owners seen stay, accounts are not doubled
}

TEST(SysinfoVolumes, ListsTheSystemDriveAndRefreshesFreeSpace) {
    sysinfo::Volumes volumes = sysinfo::Volumes::list_mounted();
    const auto& list = volumes.list();
    const auto c = std::find_if(list.begin(), list.end(), [](const auto& v) { return v.mount_point == "C:\\"; });
    ASSERT_NE(c, list.end());
    EXPECT_GT(c->total_space, 0u);
    EXPECT_LE(c->available_space, c->total_space);
    EXPECT_FALSE(c->file_system.empty());
    EXPECT_EQ(c->type, sysinfo::DriveType::Fixed);

    // The free space is the caller's to overwrite, and refresh() reads it anew.
    volumes.list()[static_cast<std::size_t>(c - list.begin())].available_space = 1;
    volumes.refresh();
    EXPECT_GT(volumes.list()[static_cast<std::size_t>(c - list.begin())].available_space, 1u);
}

TEST(SysinfoNetworks, InterfacesWithoutPseudoOnesAndTheirCounters) {
    sysinfo::Networks nets = sysinfo::Networks::list_interfaces();
    for (const auto& itf : nets.list()) {
        SCOPED_TRACE(itf.name);
        EXPECT_FALSE(itf.name.empty());
        EXPECT_EQ(itf.name.find("Loopback"), std::string::npos);
        EXPECT_EQ(itf.received, 0u);  // nothing before the listing
        EXPECT_EQ(itf.transmitted, 0u);
    }
    const auto listed = nets.list();
    nets.refresh();
    ASSERT_EQ(nets.list().size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const auto& now = nets.list()[i];
        EXPECT_EQ(now.id, listed[i].id);
        EXPECT_GE(now.total_received, listed[i].total_received);
        EXPECT_EQ(now.received, now.total_received - listed[i].total_received);
        EXPECT_EQ(now.transmitted, now.total_transmitted - listed[i].total_transmitted);
    }
}

}  // namespace

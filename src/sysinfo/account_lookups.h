#pragma once
// The account names of the owner SIDs the process refresh meets. A SID is looked up when it is
// first seen; a lookup that fails (a domain controller out of reach at that moment) is tried
// again later, after a minute and then after twice the previous wait, up to ten minutes between
// tries, and at most one such retry per refresh, because a lookup of a domain account can block
// for the network's time-out. Kept free of Windows headers: the lookup is handed in, so the
// schedule is tested natively.
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "sysinfo/system.h"

namespace sysinfo {

class AccountLookups {
public:
    using Clock = std::chrono::steady_clock;
    // The account name of a SID in string form; none when it cannot be resolved now.
    using Lookup = std::function<std::optional<std::string>(const std::string& sid)>;

    static constexpr Clock::duration kFirstRetryWait = std::chrono::seconds(60);
    static constexpr Clock::duration kLongestRetryWait = std::chrono::minutes(10);

    explicit AccountLookups(Lookup lookup) : lookup_(std::move(lookup)) {}

    // A SID met by the refresh: looked up at once the first time it is met, never again here.
    // True when it gained its name.
    bool note(const std::string& sid, Clock::time_point now) {
        if (!met_.insert(sid).second) return false;
        if (resolve(sid)) return true;
        failed_.emplace(sid, Retry{now + kFirstRetryWait, kFirstRetryWait});
        return false;
    }

    // Tries the failed SID that has waited longest past its time, if any is due. True when it
    // gained its name.
    bool retry_one(Clock::time_point now) {
        auto due = std::min_element(failed_.begin(), failed_.end(),
                                    [](const auto& a, const auto& b) { return a.second.at < b.second.at; });
        if (due == failed_.end() || due->second.at > now) return false;
        if (resolve(due->first)) {
            failed_.erase(due);
            return true;
        }
        Retry& retry = due->second;
        retry.wait = std::min(retry.wait * 2, kLongestRetryWait);
        retry.at = now + retry.wait;
        return false;
    }

    // The SIDs resolved so far with their names, in the order they were resolved.
    const std::vector<User>& names() const { return names_; }

private:
    struct Retry {
        Clock::time_point at;
        Clock::duration wait;
    };

    bool resolve(const std::string& sid) {
        std::optional<std::string> name = lookup_(sid);
        if (!name) return false;
        names_.push_back({sid, std::move(*name)});
        return true;
    }

    Lookup lookup_;
    std::unordered_set<std::string> met_;
    std::unordered_map<std::string, Retry> failed_;
    std::vector<User> names_;
};

}  // namespace sysinfo

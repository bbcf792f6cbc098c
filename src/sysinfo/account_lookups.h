#pragma once
// The account names of the owner SIDs the process refresh meets. A SID is looked up when it is
// first seen; a lookup that fails for a time (a domain controller out of reach at that moment)
// is tried again later, after a minute and then after twice the previous wait, up to ten minutes
// between tries, and at most one such retry per refresh, because a lookup of a domain account can
// block for the network's time-out. A SID that maps to no account is mostly a deleted one, but
// the system gives the same answer when a network time-out kept the name from it: such a SID is
// asked about again only at the longest wait. Kept free of Windows headers: the lookup is handed
// in, its failure a portable kind, so the schedule is tested natively.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "sysinfo/system.h"

namespace sysinfo {

// Why a lookup gave no name.
enum class LookupFailure {
    kNoAccount,       // no account has this SID (or it is no SID), or a time-out hid it: ask rarely
    kBufferTooSmall,  // the name or its domain did not fit; `needed` holds the sizes to give
    kOther,           // anything else, a directory out of reach among them: worth asking later
};

// The buffers a lookup writes the name and the domain into, in UTF-16 units, terminator included.
struct NameBuffers {
    std::uint32_t name = 256;
    std::uint32_t domain = 256;
};

struct LookupAnswer {
    std::optional<std::string> name;  // none when the lookup failed
    LookupFailure failure = LookupFailure::kOther;
    NameBuffers needed;
};

// The account name of a SID in string form, written into buffers of the given sizes.
using SidLookup = std::function<LookupAnswer(const std::string& sid, NameBuffers buffers)>;

// The longest buffer worth giving: a UNICODE_STRING holds at most 32767 units.
inline constexpr std::uint32_t kLongestNameBuffer = 32768;

// Asks with the usual buffers, and once more at once with the sizes the lookup asked for when
// they did not fit (and are sizes a name can have).
inline LookupAnswer look_up_account(const SidLookup& lookup, const std::string& sid) {
    LookupAnswer answer = lookup(sid, NameBuffers{});
    const NameBuffers needed = answer.needed;
    const bool sane = needed.name <= kLongestNameBuffer && needed.domain <= kLongestNameBuffer;
    if (answer.failure == LookupFailure::kBufferTooSmall && !answer.name && sane) answer = lookup(sid, needed);
    return answer;
}

class AccountLookups {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr Clock::duration kFirstRetryWait = std::chrono::seconds(60);
    static constexpr Clock::duration kLongestRetryWait = std::chrono::minutes(10);

    explicit AccountLookups(SidLookup lookup) : lookup_(std::move(lookup)) {}

    // A SID met by the refresh: looked up at once the first time it is met, never again here.
    // True when it gained its name.
    bool note(const std::string& sid, Clock::time_point now) {
        if (!met_.insert(sid).second) return false;
        const std::optional<LookupFailure> failure = resolve(sid);
        if (!failure) return true;
        const Clock::duration wait = next_wait(*failure, kFirstRetryWait);
        failed_.emplace(sid, Retry{now + wait, wait});
        return false;
    }

    // Tries the failed SID that has waited longest past its time, if any is due. True when it
    // gained its name.
    bool retry_one(Clock::time_point now) {
        auto due = std::min_element(failed_.begin(), failed_.end(),
                                    [](const auto& a, const auto& b) { return a.second.at < b.second.at; });
        if (due == failed_.end() || due->second.at > now) return false;
        const std::optional<LookupFailure> failure = resolve(due->first);
        if (!failure) {
            failed_.erase(due);
            return true;
        }
        Retry& retry = due->second;
        retry.wait = next_wait(*failure, std::min(retry.wait * 2, kLongestRetryWait));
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

    static Clock::duration next_wait(LookupFailure failure, Clock::duration usual) {
        return failure == LookupFailure::kNoAccount ? kLongestRetryWait : usual;
    }

    // Why the SID gained no name; none when it did.
    std::optional<LookupFailure> resolve(const std::string& sid) {
        LookupAnswer answer = look_up_account(lookup_, sid);
        if (!answer.name) return answer.failure;
        names_.push_back({sid, std::move(*answer.name)});
        return std::nullopt;
    }

    SidLookup lookup_;
    std::unordered_set<std::string> met_;
    std::unordered_map<std::string, Retry> failed_;
    std::vector<User> names_;
};

}  // namespace sysinfo

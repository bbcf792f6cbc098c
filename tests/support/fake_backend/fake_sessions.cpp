/*
 * Scripts the user-session list behind a mutex: tests set rows and read how often
 * list_user_sessions ran. list_user_sessions hands the rows to sessions_or_fallback with no user
 * name, so an empty list yields its fallback row.
 */
#include "fake_sessions.h"

#include <mutex>
#include <optional>
#include <utility>

#include "sys_backend/session_parse.h"
#include "sys_backend/sessions.h"

using sys_backend::UserSessionRow;
using sys_backend::sessions_or_fallback;

namespace fake_sessions {
namespace {

struct State {
    std::mutex lock;
    std::vector<UserSessionRow> rows;
    int calls = 0;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void set(std::vector<UserSessionRow> rows) {
    std::lock_guard guard(state().lock);
    state().rows = std::move(rows);
}

int calls() {
    std::lock_guard guard(state().lock);
    return state().calls;
}

void reset() {
    std::lock_guard guard(state().lock);
    // Cleared rows mean the next list_user_sessions returns the fallback row.
    state().rows.clear();
    state().calls = 0;
}

}  // namespace fake_sessions

namespace sys_backend {

std::vector<UserSessionRow> list_user_sessions() {
    auto& s = fake_sessions::state();
    std::lock_guard guard(s.lock);
    // Counted under the same lock as the read, so calls() on another thread sees the count and
    // rows agree.
    ++s.calls;
    return sessions_or_fallback(s.rows, std::nullopt);
}

}  // namespace sys_backend

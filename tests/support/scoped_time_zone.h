#pragma once
// Sets the C runtime's time zone from a TZ rule for a test's duration; both runtimes read
// "JST-9" as nine hours east of UTC.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* rule) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        set(rule);
    }
    ~ScopedTimeZone() { set(saved_ ? saved_->c_str() : nullptr); }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    static void set(const char* rule) {
#ifdef _WIN32
        _putenv_s("TZ", rule ? rule : "");
        _tzset();
#else
        if (rule) {
            setenv("TZ", rule, 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
#endif
    }
    std::optional<std::string> saved_;
};

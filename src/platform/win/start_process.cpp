#include "platform/win/start_process.h"

#include <windows.h>

#include <memory>
#include <vector>

#include "platform/win/handles.h"
#include "platform/win/process_attributes.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"

namespace platform {
namespace {

// The standard streams handed to the child: inheritable duplicates of ours, which this process
// closes again once the child has its own.
struct StdStreams {
    UniqueHandle in, out, err;

    std::vector<HANDLE> inheritable() const {
        std::vector<HANDLE> list;
        for (const UniqueHandle* h : {&in, &out, &err}) {
            if (*h) list.push_back(h->get());
        }
        return list;
    }
};

UniqueHandle inheritable_copy(DWORD which) {
    const HANDLE own = GetStdHandle(which);
    UniqueHandle copy;
    if (own == nullptr || own == INVALID_HANDLE_VALUE) return copy;
    HANDLE raw = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &raw, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
        copy.reset(raw);
    }
    return copy;
}

// An attribute list that limits inheritance to the given handles. Without such a list an
// inheriting child would also get every inheritable handle of other threads' children (the
// pipe ends of a captured command, say) and keep their readers waiting as long as it runs.
class HandleListAttribute {
public:
    explicit HandleListAttribute(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
        built_ = list_.init(1) &&
                 list_.add(PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(), handles_.size() * sizeof(HANDLE));
    }

    // Null when the list could not be built.
    LPPROC_THREAD_ATTRIBUTE_LIST get() { return built_ ? list_.get() : nullptr; }

private:
    std::vector<HANDLE> handles_;  // must outlive the list, which points into it
    ProcessAttributeList list_;
    bool built_ = false;
};

}  // namespace

Status start_process(std::string_view command_line, std::string_view application) {
    const std::wstring image = widen(application);
    // CreateProcessW may write into the command line, so it gets a copy of its own.
    const std::wstring wide = widen(command_line);
    std::vector<wchar_t> line(wide.begin(), wide.end());
    line.push_back(L'\0');

    StdStreams streams{inheritable_copy(STD_INPUT_HANDLE), inheritable_copy(STD_OUTPUT_HANDLE),
                       inheritable_copy(STD_ERROR_HANDLE)};
    std::vector<HANDLE> inherited = streams.inheritable();
    std::unique_ptr<HandleListAttribute> attribute;
    if (!inherited.empty()) attribute = std::make_unique<HandleListAttribute>(std::move(inherited));
    // A GUI process has no streams to pass on; and when inheritance cannot be limited, nothing
    // is inherited at all.
    const bool pass_streams = attribute && attribute->get() != nullptr;

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(STARTUPINFOW);
    DWORD flags = 0;
    if (pass_streams) {
        startup.StartupInfo.cb = sizeof(STARTUPINFOEXW);
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = streams.in.get();
        startup.StartupInfo.hStdOutput = streams.out.get();
        startup.StartupInfo.hStdError = streams.err.get();
        startup.lpAttributeList = attribute->get();
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }

    PROCESS_INFORMATION info{};
    if (!CreateProcessW(image.empty() ? nullptr : image.c_str(), line.data(), nullptr, nullptr,
                        pass_streams ? TRUE : FALSE, flags, nullptr, nullptr, &startup.StartupInfo, &info)) {
        const DWORD code = GetLastError();
        return fail(os_error_text(code));
    }
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    return ok();
}

}  // namespace platform

#include "platform/win/child_process.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/command_line.h"
#include "platform/error_text.h"
#include "platform/win/handles.h"
#include "platform/win/system_error.h"
#include "platform/win/wide.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kDrainAfterExit{1'000};

// The error of the call that just failed, in the form for child processes.
Error os_failure() { return fail(os_error_text(GetLastError())); }

bool is_file(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool has_extension(std::wstring_view path) {
    const std::size_t dot = path.rfind(L'.');
    return dot != std::wstring_view::npos && path.find_first_of(L"\\/", dot) == std::wstring_view::npos;
}

// `path` itself, or with ".exe" when it names no extension and the bare name is not a file.
std::wstring existing_image(std::wstring path) {
    if (is_file(path) || has_extension(path)) return path;
    std::wstring with_exe = path + L".exe";
    return is_file(with_exe) ? with_exe : path;
}

std::wstring folder_of(UINT (*get)(LPWSTR, UINT)) {
    wchar_t buffer[MAX_PATH + 1];
    const UINT n = get(buffer, MAX_PATH + 1);
    return n > 0 && n <= MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

std::vector<std::wstring> search_folders() {
    std::vector<std::wstring> folders;
    // The system's own folders first: a writable folder early in PATH must not be able to
    // stand in for a system command.
    for (auto get : {&GetSystemDirectoryW, &GetWindowsDirectoryW}) {
        std::wstring folder = folder_of(get);
        if (!folder.empty()) folders.push_back(std::move(folder));
    }
    const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size == 0) return folders;
    std::wstring path(size, L'\0');
    const DWORD n = GetEnvironmentVariableW(L"PATH", path.data(), size);
    path.resize(n < size ? n : 0);
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(L';', start);
        if (end == std::wstring::npos) end = path.size();
        std::wstring entry = path.substr(start, end - start);
        if (entry.size() >= 2 && entry.front() == L'"' && entry.back() == L'"')
            entry = entry.substr(1, entry.size() - 2);
        if (!entry.empty()) folders.push_back(std::move(entry));
        start = end + 1;
    }
    return folders;
}

// The image to start: never searched for in the current directory, unlike CreateProcessW's
// own search, so a file dropped there cannot stand in for a system command.
Result<std::wstring> resolve_program(std::wstring_view program) {
    if (program.empty()) return fail(os_error_text(ERROR_FILE_NOT_FOUND));
    if (program.find_first_of(L"\\/:") != std::wstring_view::npos) return existing_image(std::wstring(program));
    for (const std::wstring& folder : search_folders()) {
        std::wstring candidate = folder;
        if (candidate.back() != L'\\' && candidate.back() != L'/') candidate += L'\\';
        candidate += program;
        if (is_file(candidate)) return candidate;
        if (!has_extension(program) && is_file(candidate + L".exe")) return candidate + L".exe";
    }
    return fail(os_error_text(ERROR_FILE_NOT_FOUND));
}

struct OutputPipe {
    UniqueHandle ours;    // overlapped server end, read by this process
    UniqueHandle theirs;  // inheritable client end, the child's standard output or error
};

// A named pipe rather than an anonymous one: only a named pipe can be read overlapped, which
// lets one thread drain both streams while it watches the clock.
Result<OutputPipe> make_output_pipe(SECURITY_ATTRIBUTES* inheritable) {
    static std::atomic<unsigned> serial{0};
    const std::wstring name = L"\\\\.\\pipe\\pellora-child-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(serial.fetch_add(1)) + L"-" + std::to_wstring(GetTickCount64());
    OutputPipe pipe;
    pipe.ours.reset(CreateNamedPipeW(name.c_str(),
                                     PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                     PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                     0, 64 * 1024, 0, nullptr));
    if (!pipe.ours) return os_failure();
    pipe.theirs.reset(
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!pipe.theirs) return os_failure();
    return pipe;
}

// One stream of the child, read with overlapped calls until the child's end is closed.
class PipeReader {
public:
    PipeReader(HANDLE pipe, std::string& sink) : pipe_(pipe), sink_(sink) {}
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;
    ~PipeReader() { cancel(); }

    Status open() {
        event_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!event_) return os_failure();
        overlapped_.hEvent = event_.get();
        return ok();
    }

    bool done() const { return done_; }
    HANDLE event() const { return event_.get(); }

    // Takes what is there until a read has to wait (or the stream has ended).
    void pump() {
        while (!done_ && !pending_) {
            DWORD n = 0;
            if (ReadFile(pipe_, buffer_.get(), kBufferSize, &n, &overlapped_)) {
                sink_.append(buffer_.get(), n);
            } else if (GetLastError() == ERROR_IO_PENDING) {
                pending_ = true;
            } else {
                done_ = true;  // ERROR_BROKEN_PIPE: every writer has closed its end
            }
        }
    }

    // The outstanding read has finished (its event is set).
    void complete() {
        if (!pending_) return;
        pending_ = false;
        DWORD n = 0;
        if (GetOverlappedResult(pipe_, &overlapped_, &n, FALSE)) {
            sink_.append(buffer_.get(), n);
        } else if (GetLastError() != ERROR_MORE_DATA) {
            done_ = true;
        }
        pump();
    }

    // An outstanding read must be over before its buffer and OVERLAPPED go away.
    void cancel() {
        if (!pending_) return;
        pending_ = false;
        CancelIoEx(pipe_, &overlapped_);  // fails with ERROR_NOT_FOUND when it has just completed
        DWORD n = 0;
        if (GetOverlappedResult(pipe_, &overlapped_, &n, TRUE)) sink_.append(buffer_.get(), n);
        done_ = true;
    }

private:
    static constexpr DWORD kBufferSize = 64 * 1024;
    HANDLE pipe_;
    std::string& sink_;
    UniqueHandle event_;
    OVERLAPPED overlapped_{};
    std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(kBufferSize);
    bool pending_ = false;
    bool done_ = false;
};

// The child's attributes: the handles it may inherit and, where the system offers it, the job
// it starts in.
class AttributeList {
public:
    AttributeList() = default;
    AttributeList(const AttributeList&) = delete;
    AttributeList& operator=(const AttributeList&) = delete;
    ~AttributeList() {
        if (initialised_) DeleteProcThreadAttributeList(get());
    }

    Status init(HANDLE* inherited, std::size_t count, HANDLE* job) {
        const DWORD attributes = job ? 2 : 1;
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, attributes, 0, &size);
        storage_.resize(size);
        if (!InitializeProcThreadAttributeList(get(), attributes, 0, &size)) return os_failure();
        initialised_ = true;
        if (!UpdateProcThreadAttribute(get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, count * sizeof(HANDLE),
                                       nullptr, nullptr))
            return os_failure();
        // Refused before Windows 10: the caller then assigns the job after creating the child.
        has_job_ = job && UpdateProcThreadAttribute(get(), 0, PROC_THREAD_ATTRIBUTE_JOB_LIST, job, sizeof(HANDLE),
                                                    nullptr, nullptr);
        return ok();
    }

    LPPROC_THREAD_ATTRIBUTE_LIST get() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data()); }
    bool has_job() const { return has_job_; }

private:
    std::vector<std::byte> storage_;
    bool initialised_ = false;
    bool has_job_ = false;
};

// A job that ends every process in it when its last handle closes: whatever the child starts
// is ended with it. Without one (the system refused) only the child itself can be ended.
UniqueHandle make_kill_on_close_job() {
    UniqueHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job) return job;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits))) job.reset();
    return job;
}

DWORD wait_millis(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return 0;
    return left >= static_cast<long long>(INFINITE) ? INFINITE - 1 : static_cast<DWORD>(left);
}

Result<ChildOutput> run(std::string_view program, std::wstring arguments, std::chrono::milliseconds time_limit) {
    const std::wstring program_w = widen(program);
    Result<std::wstring> image = resolve_program(program_w);
    if (!image) return fail(image.error());
    std::wstring command_line = widen(quote_argument(program));
    if (!arguments.empty()) command_line += L' ' + arguments;

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    UniqueHandle nul(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!nul) return os_failure();
    Result<OutputPipe> out_pipe = make_output_pipe(&inheritable);
    if (!out_pipe) return fail(out_pipe.error());
    Result<OutputPipe> err_pipe = make_output_pipe(&inheritable);
    if (!err_pipe) return fail(err_pipe.error());

    HANDLE inherited[] = {nul.get(), out_pipe->theirs.get(), err_pipe->theirs.get()};
    UniqueHandle job = make_kill_on_close_job();
    HANDLE job_handle = job.get();
    AttributeList attributes;
    if (Status s = attributes.init(inherited, std::size(inherited), job ? &job_handle : nullptr); !s)
        return fail(s.error());

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nul.get();
    startup.StartupInfo.hStdOutput = out_pipe->theirs.get();
    startup.StartupInfo.hStdError = err_pipe->theirs.get();
    startup.lpAttributeList = attributes.get();

    PROCESS_INFORMATION info{};
    const DWORD flags = CREATE_NO_WINDOW | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT;
    if (!CreateProcessW(image->c_str(), command_line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                        &startup.StartupInfo, &info))
        return os_failure();
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    // In the job from its creation where the attribute put it there; else before it runs (a
    // forced end of this process right here leaves the suspended child behind), so that
    // nothing it starts can escape it.
    if (job && !attributes.has_job() && !AssignProcessToJobObject(job.get(), process.get())) job.reset();
    // Our copies of the child's ends: the pipes report their end once the child's are closed.
    nul.reset();
    out_pipe->theirs.reset();
    err_pipe->theirs.reset();

    ChildOutput output;
    PipeReader readers[] = {{out_pipe->ours.get(), output.stdout_bytes},
                            {err_pipe->ours.get(), output.stderr_bytes}};
    for (PipeReader& reader : readers) {
        if (Status s = reader.open(); !s) {
            TerminateProcess(process.get(), 1);
            return fail(s.error());
        }
    }
    if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        Error error = os_failure();
        TerminateProcess(process.get(), 1);
        return error;
    }
    thread.reset();
    for (PipeReader& reader : readers) reader.pump();

    const Clock::time_point deadline = Clock::now() + time_limit;
    Clock::time_point stop = deadline;
    bool exited = false;
    std::optional<Error> wait_failure;
    while (!exited || !readers[0].done() || !readers[1].done()) {
        HANDLE waits[3];
        PipeReader* owners[3] = {};
        DWORD count = 0;
        for (PipeReader& reader : readers) {
            if (!reader.done()) {
                owners[count] = &reader;
                waits[count++] = reader.event();
            }
        }
        if (!exited) waits[count++] = process.get();
        const DWORD woke = WaitForMultipleObjects(count, waits, FALSE, wait_millis(stop));
        if (woke == WAIT_FAILED) wait_failure = os_failure();
        if (woke >= WAIT_OBJECT_0 + count) break;
        if (PipeReader* reader = owners[woke - WAIT_OBJECT_0]) {
            reader->complete();
        } else {
            exited = true;
            // What the child wrote is in the pipes by now; only a process it started and
            // left running could keep them open, and that one is not waited for.
            stop = std::min(deadline, Clock::now() + kDrainAfterExit);
        }
    }

    if (!exited) {
        // Past its limit (or no longer watchable): end it and everything it started. What it
        // wrote so far is dropped; a half-finished output is no answer.
        if (job) TerminateJobObject(job.get(), 1);
        TerminateProcess(process.get(), 1);
        WaitForSingleObject(process.get(), 5'000);
        for (PipeReader& reader : readers) reader.cancel();
        if (wait_failure) return std::move(*wait_failure);
        return fail(child_time_limit_text(time_limit));
    }
    // Closing the job ends whatever the child left running.
    for (PipeReader& reader : readers) reader.cancel();
    DWORD exit_code = 0;
    GetExitCodeProcess(process.get(), &exit_code);
    output.exit_code = exit_code;
    return output;
}

}  // namespace

std::string child_time_limit_text(std::chrono::milliseconds time_limit) {
    const long long ms = time_limit.count();
    const std::string amount = ms % 1000 == 0 ? std::to_string(ms / 1000) + " 秒" : std::to_string(ms) + " ミリ秒";
    return "プロセスが制限時間 (" + amount + ") 内に終了しなかったため、終了させました";
}

Result<ChildOutput> run_child(std::string_view program, const std::vector<std::string>& args,
                              std::chrono::milliseconds time_limit) {
    return run(program, widen(join_arguments(args)), time_limit);
}

Result<ChildOutput> run_child_raw(std::string_view program, std::string_view raw_arguments,
                                  std::chrono::milliseconds time_limit) {
    return run(program, widen(raw_arguments), time_limit);
}

}  // namespace platform

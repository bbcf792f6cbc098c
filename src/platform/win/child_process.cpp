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
#include "platform/job_fallback.h"
#include "platform/win/handles.h"
#include "platform/win/process_attributes.h"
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
    // stand in for a system command. The shared Windows folder, never a Remote Desktop user's
    // private one.
    for (auto get : {&GetSystemDirectoryW, &GetSystemWindowsDirectoryW}) {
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
                                     PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                                     64 * 1024, 0, nullptr));
    if (!pipe.ours) return os_failure();
    pipe.theirs.reset(CreateFileW(name.c_str(), GENERIC_WRITE, 0, inheritable, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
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

// The child's attributes: the handles it may inherit and, when asked for, the job it starts in.
class ChildAttributes {
public:
    // With `job`, fails where the system does not take the job as an attribute (before Windows 10).
    Status init(HANDLE* inherited, std::size_t count, HANDLE* job) {
        if (!list_.init(job ? 2 : 1)) return os_failure();
        if (!list_.add(PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, count * sizeof(HANDLE))) return os_failure();
        if (job && !list_.add(PROC_THREAD_ATTRIBUTE_JOB_LIST, job, sizeof(HANDLE))) return os_failure();
        return ok();
    }

    LPPROC_THREAD_ATTRIBUTE_LIST get() { return list_.get(); }

private:
    ProcessAttributeList list_;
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

// A child created suspended, its standard output and error piped to this process.
struct SuspendedChild {
    UniqueHandle process;
    UniqueHandle thread;
    UniqueHandle job;  // null when the child is in no job of ours
    UniqueHandle out;  // our ends of its output pipes
    UniqueHandle err;
};

struct ProcessThread {
    UniqueHandle process;
    UniqueHandle thread;
};

// The standard streams a child gets: input from NUL, output and error into our pipes.
struct ChildStreams {
    HANDLE input;
    HANDLE output;
    HANDLE error;
};

Result<ProcessThread> create_process_suspended(const std::wstring& image, std::wstring& command_line,
                                               const ChildStreams& streams, HANDLE* job) {
    HANDLE inherited[] = {streams.input, streams.output, streams.error};
    ChildAttributes attributes;
    if (Status s = attributes.init(inherited, std::size(inherited), job); !s) return fail(s.error());

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = streams.input;
    startup.StartupInfo.hStdOutput = streams.output;
    startup.StartupInfo.hStdError = streams.error;
    startup.lpAttributeList = attributes.get();

    PROCESS_INFORMATION info{};
    const DWORD flags = CREATE_NO_WINDOW | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT;
    if (!CreateProcessW(image.c_str(), command_line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                        &startup.StartupInfo, &info))
        return os_failure();
    return ProcessThread{UniqueHandle(info.hProcess), UniqueHandle(info.hThread)};
}

Result<SuspendedChild> create_suspended(const std::wstring& image, std::wstring& command_line) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    UniqueHandle nul(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!nul) return os_failure();
    Result<OutputPipe> out_pipe = make_output_pipe(&inheritable);
    if (!out_pipe) return fail(out_pipe.error());
    Result<OutputPipe> err_pipe = make_output_pipe(&inheritable);
    if (!err_pipe) return fail(err_pipe.error());

    const ChildStreams streams{nul.get(), out_pipe->theirs.get(), err_pipe->theirs.get()};
    UniqueHandle job = make_kill_on_close_job();
    HANDLE job_handle = job.get();
    // In the job from its creation where the system applies the attribute; else assigned while
    // still suspended (a forced end of this process right here leaves the suspended child
    // behind), so that nothing it starts can escape the job.
    const ChildCreationSteps<ProcessThread> steps{
        [&](bool with_job_attribute) {
            return create_process_suspended(image, command_line, streams, with_job_attribute ? &job_handle : nullptr);
        },
        [&](ProcessThread& child) { return job && AssignProcessToJobObject(job.get(), child.process.get()); }};
    Result<CreatedChild<ProcessThread>> created = create_child_in_job(steps, static_cast<bool>(job));
    if (!created) return fail(created.error());
    if (!created->in_job) job.reset();
    // Our copies of the child's ends close on return: the pipes then report their end once the
    // child's are closed.
    return SuspendedChild{std::move(created->child.process), std::move(created->child.thread), std::move(job),
                          std::move(out_pipe->ours), std::move(err_pipe->ours)};
}

// Lets the child run once both readers are ready; ends it when they cannot be.
Status let_run(SuspendedChild& child, PipeReader (&readers)[2]) {
    for (PipeReader& reader : readers) {
        if (Status s = reader.open(); !s) {
            TerminateProcess(child.process.get(), 1);
            return s;
        }
    }
    if (ResumeThread(child.thread.get()) == static_cast<DWORD>(-1)) {
        Error error = os_failure();
        TerminateProcess(child.process.get(), 1);
        return error;
    }
    child.thread.reset();
    for (PipeReader& reader : readers) reader.pump();
    return ok();
}

struct WaitOutcome {
    bool exited = false;
    std::optional<Error> failure;  // the wait itself failed
};

// Drains both streams until the child has exited and they have ended, or the deadline passes.
WaitOutcome wait_and_drain(HANDLE process, PipeReader (&readers)[2], Clock::time_point deadline) {
    WaitOutcome outcome;
    Clock::time_point stop = deadline;
    while (!outcome.exited || !readers[0].done() || !readers[1].done()) {
        HANDLE waits[3];
        PipeReader* owners[3] = {};
        DWORD count = 0;
        for (PipeReader& reader : readers) {
            if (!reader.done()) {
                owners[count] = &reader;
                waits[count++] = reader.event();
            }
        }
        if (!outcome.exited) waits[count++] = process;
        const DWORD woke = WaitForMultipleObjects(count, waits, FALSE, wait_millis(stop));
        if (woke == WAIT_FAILED) outcome.failure = os_failure();
        if (woke >= WAIT_OBJECT_0 + count) break;
        if (PipeReader* reader = owners[woke - WAIT_OBJECT_0]) {
            reader->complete();
        } else {
            outcome.exited = true;
            // What the child wrote is in the pipes by now; only a process it started and
            // left running could keep them open, and that one is not waited for.
            stop = std::min(deadline, Clock::now() + kDrainAfterExit);
        }
    }
    return outcome;
}

// Ends the child and everything it started.
void end_child(const SuspendedChild& child, PipeReader (&readers)[2]) {
    if (child.job) TerminateJobObject(child.job.get(), 1);
    TerminateProcess(child.process.get(), 1);
    WaitForSingleObject(child.process.get(), 5'000);
    for (PipeReader& reader : readers) reader.cancel();
}

Result<ChildOutput> run(std::string_view program, std::wstring arguments, std::chrono::milliseconds time_limit) {
    Result<std::wstring> image = resolve_program(widen(program));
    if (!image) return fail(image.error());
    std::wstring command_line = widen(quote_argument(program));
    if (!arguments.empty()) command_line += L' ' + arguments;
    Result<SuspendedChild> child = create_suspended(*image, command_line);
    if (!child) return fail(child.error());

    ChildOutput output;
    PipeReader readers[] = {{child->out.get(), output.stdout_bytes}, {child->err.get(), output.stderr_bytes}};
    if (Status s = let_run(*child, readers); !s) return fail(s.error());
    WaitOutcome outcome = wait_and_drain(child->process.get(), readers, Clock::now() + time_limit);
    if (!outcome.exited) {
        // Past its limit (or no longer watchable). What it wrote so far is dropped; a
        // half-finished output is no answer.
        end_child(*child, readers);
        if (outcome.failure) return std::move(*outcome.failure);
        return fail(child_time_limit_text(time_limit));
    }
    // Closing the job ends whatever the child left running.
    for (PipeReader& reader : readers) reader.cancel();
    DWORD exit_code = 0;
    GetExitCodeProcess(child->process.get(), &exit_code);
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

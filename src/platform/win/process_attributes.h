#pragma once
// The attribute list of a child process (STARTUPINFOEXW::lpAttributeList): owns the list's
// storage and deletes the list exactly once. The values an attribute points at (handle arrays,
// a job handle) are the caller's and must outlive the list.
#include <windows.h>

#include <cstddef>
#include <vector>

namespace platform {

class ProcessAttributeList {
public:
    ProcessAttributeList() = default;
    ~ProcessAttributeList();
    ProcessAttributeList(const ProcessAttributeList&) = delete;
    ProcessAttributeList& operator=(const ProcessAttributeList&) = delete;

    // Makes room for `count` attributes. False, with the thread's last error set, when the
    // system refuses.
    bool init(DWORD count);
    // Adds one attribute (a PROC_THREAD_ATTRIBUTE_* key). False, with the last error set, when
    // the system refuses it.
    bool add(DWORD_PTR attribute, void* value, std::size_t size);

    LPPROC_THREAD_ATTRIBUTE_LIST get() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data()); }

private:
    std::vector<std::byte> storage_;
    bool initialised_ = false;
};

}  // namespace platform

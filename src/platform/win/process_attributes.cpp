/*
 * Builds a child process's attribute list in a vector sized by a probing call; add and the
 * destructor act only after init has succeeded.
 */
#include "platform/win/process_attributes.h"

namespace platform {

ProcessAttributeList::~ProcessAttributeList() {
    if (initialised_) DeleteProcThreadAttributeList(get());
}

bool ProcessAttributeList::init(DWORD count) {
    SIZE_T size = 0;
    // This probe fails by design and only fills in the size.
    InitializeProcThreadAttributeList(nullptr, count, 0, &size);
    storage_.resize(size);
    initialised_ = InitializeProcThreadAttributeList(get(), count, 0, &size);
    return initialised_;
}

bool ProcessAttributeList::add(DWORD_PTR attribute, void* value, std::size_t size) {
    return initialised_ && UpdateProcThreadAttribute(get(), 0, attribute, value, size, nullptr, nullptr);
}

}  // namespace platform

#pragma once
// How a captured child gets into the job that ends it together with whatever it starts. The job
// can be handed to the process creation itself (an attribute the system accepts from Windows 10
// on), but whether it can be applied is decided only inside the creation: where this program
// already runs in a job that refuses it, the creation fails. Then the child is created once more
// without the attribute, still suspended, and assigned to the job before it ever runs; where that
// is refused too it runs without the job. Kept free of Windows headers, so that the order of the
// steps is tested natively with steps that fail on purpose.
#include <functional>
#include <utility>

#include "platform/result.h"

namespace platform {

template <class Child>
struct ChildCreationSteps {
    // Creates the child suspended, with the job in its attributes or without it.
    std::function<Result<Child>(bool with_job_attribute)> create;
    // Puts the suspended child into the job; false when the system refuses (or there is no job).
    std::function<bool(Child&)> assign_job;
};

template <class Child>
struct CreatedChild {
    Child child;  // still suspended
    bool in_job = false;
};

// The child in the job where the system allows it. `job_attribute_set`: the attribute list holds
// the job. When both creations fail, the error is the second one's.
template <class Child>
Result<CreatedChild<Child>> create_child_in_job(const ChildCreationSteps<Child>& steps, bool job_attribute_set) {
    if (job_attribute_set) {
        Result<Child> in_job = steps.create(true);
        if (in_job) return CreatedChild<Child>{std::move(*in_job), true};
    }
    Result<Child> child = steps.create(false);
    if (!child) return fail(child.error());
    const bool assigned = steps.assign_job(*child);
    return CreatedChild<Child>{std::move(*child), assigned};
}

}  // namespace platform

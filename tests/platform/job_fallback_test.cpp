// The order of the steps that put a captured child into its job, with steps that fail on purpose.
#include "platform/job_fallback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ChildCreationSteps;
using platform::Result;

// A child as the fake system hands it out: suspended until someone resumes it.
struct FakeChild {
    int id = 0;
    bool resumed = false;
    bool in_job = false;
};

// The system's answers to each step, and every step asked for, in order.
struct FakeSystem {
    bool creation_with_job_works = true;
    bool creation_without_job_works = true;
    bool assignment_works = true;
    std::vector<std::string> steps;
    int children = 0;

    ChildCreationSteps<FakeChild> creation_steps() {
        return {[this](bool with_job) -> Result<FakeChild> {
                    steps.push_back(with_job ? "create with job" : "create without job");
                    if (!(with_job ? creation_with_job_works : creation_without_job_works))
                        return platform::fail(with_job ? "first failure" : "second failure");
                    return FakeChild{++children, false, with_job};
                },
                [this](FakeChild& child) {
                    steps.push_back(child.resumed ? "assign after resume" : "assign while suspended");
                    child.in_job = assignment_works;
                    return assignment_works;
                }};
    }
};

using Steps = std::vector<std::string>;

TEST(ChildInJob, JobGivenAtCreationWhereTheSystemTakesIt) {
    FakeSystem system;
    auto created = platform::create_child_in_job(system.creation_steps(), true);
    ASSERT_TRUE(created);
    EXPECT_TRUE(created->in_job);
    EXPECT_TRUE(created->child.in_job);
    EXPECT_FALSE(created->child.resumed);
    EXPECT_EQ(system.steps, Steps{"create with job"});
}

// Running inside a job that refuses ours: created again without the attribute and put into the
// job before it runs, or left to run without it.
TEST(ChildInJob, RefusedJobAttributeCreatesOnceMoreAndAssignsWhileSuspended) {
    for (const bool assignment_works : {true, false}) {
        SCOPED_TRACE(assignment_works);
        FakeSystem system;
        system.creation_with_job_works = false;
        system.assignment_works = assignment_works;
        auto created = platform::create_child_in_job(system.creation_steps(), true);
        ASSERT_TRUE(created) << created.error();
        EXPECT_EQ(system.steps, (Steps{"create with job", "create without job", "assign while suspended"}));
        EXPECT_EQ(created->child.id, 1);
        EXPECT_FALSE(created->child.resumed);
        EXPECT_EQ(created->in_job, assignment_works);
        EXPECT_EQ(created->child.in_job, assignment_works);
    }
}

TEST(ChildInJob, BothCreationsFailingReportTheSecondError) {
    FakeSystem system;
    system.creation_with_job_works = false;
    system.creation_without_job_works = false;
    auto created = platform::create_child_in_job(system.creation_steps(), true);
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error(), "second failure");
    EXPECT_EQ(system.steps, (Steps{"create with job", "create without job"}));
}

// Before Windows 10 (or with no job at all) there is no attribute to try.
TEST(ChildInJob, WithoutTheAttributeTheJobIsAssignedAfterCreation) {
    FakeSystem system;
    auto created = platform::create_child_in_job(system.creation_steps(), false);
    ASSERT_TRUE(created);
    EXPECT_TRUE(created->in_job);
    EXPECT_EQ(system.steps, (Steps{"create without job", "assign while suspended"}));
}

}  // namespace

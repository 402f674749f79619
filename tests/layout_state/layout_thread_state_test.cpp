/*
 * Checks that layout state is kept per thread and starts out empty. The first test writes on its
 * own thread and looks from a second one; the other reads the initial values on the test thread.
 * Both run on that same test thread, so the policy pointer and the clearance are put back at the
 * end of the test that set them.
 */
#include "layout_state/layout_thread_state.h"

#include <gtest/gtest.h>

#include <thread>

namespace layout_thread_state_test {
namespace {

// Each solving thread starts with no policy and a zero count, whatever another thread holds.
TEST(LayoutThreadState, EveryThreadHasItsOwnPolicyAndCount) {
    tqlayout::TqShapeProposalPolicy policy;
    policy.kind = static_cast<std::uint32_t>(tqlayout::TqShapeProposalKind::ImportedRadialFan);
    tqlayout::gpShapeProposalPolicy = &policy;
    gLayoutAllocationFailureCount += 3;
    const std::uint64_t here = gLayoutAllocationFailureCount;

    // These starting values differ from the expected ones, so the checks fail if the lambda does
    // not write them.
    const tqlayout::TqShapeProposalPolicy* seenPolicy = &policy;
    std::uint64_t seenCount = 99;
    std::thread other([&] {
        seenPolicy = tqlayout::gpShapeProposalPolicy;
        seenCount = gLayoutAllocationFailureCount;
        ++gLayoutAllocationFailureCount;
    });
    // The join must come before the checks, since it makes the other thread's writes visible here.
    other.join();
    EXPECT_EQ(seenPolicy, nullptr);
    EXPECT_EQ(seenCount, 0u);
    EXPECT_EQ(gLayoutAllocationFailureCount, here);
    EXPECT_EQ(tqlayout::gpShapeProposalPolicy, &policy);
    // The policy object ends with this test, so the pointer must not outlive it.
    tqlayout::gpShapeProposalPolicy = nullptr;
}

}  // namespace
}  // namespace layout_thread_state_test

namespace layout_thread_state_test {
namespace {

// A thread outside every solve reads zero clearance and no installation.
TEST(LayoutThreadState, StartsZeroedAndReadsANegativeClearanceAsZero) {
    EXPECT_EQ(tqlayout::gMoldToMoldClearanceUm(), 0);
    EXPECT_FALSE(tqlayout::qLayoutThreadStateInstalled());
    EXPECT_EQ(tqlayout::gpLayoutProfile, nullptr);
    EXPECT_EQ(tqlayout::gpShapeProbeLedger, nullptr);
    EXPECT_EQ(tqlayout::gpShapeCandidateGateProfile, nullptr);
    EXPECT_EQ(tqlayout::gpShapeCandidateGateDeadline, nullptr);

    tqlayout::gMinimumMoldToMoldClearanceUm = -5;
    EXPECT_EQ(tqlayout::gMoldToMoldClearanceUm(), 0);
    tqlayout::gMinimumMoldToMoldClearanceUm = 7000;
    EXPECT_EQ(tqlayout::gMoldToMoldClearanceUm(), 7000);
    tqlayout::gMinimumMoldToMoldClearanceUm = 0;
}

}  // namespace
}  // namespace layout_thread_state_test

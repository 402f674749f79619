// The native no-op section puts the calling thread's layout profile back, whether it returns or
// an evaluation throws, and counts into its own profile meanwhile.
#include "selfcheck/geometry/native_noop_section.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "layout_state/layout_thread_state.h"

namespace zarncli {
namespace native_noop_section_test {
namespace {

TqLayoutProfile* gSeenProfile = nullptr;

TqGeometryEvaluation gThrowingEvaluation(const TqLayoutResult&, const std::vector<TqMold>&, const TqArmSpec&,
                                         const TqLayoutRuleProfile&, const std::vector<std::int32_t>*, TqGeometryCancel,
                                         const void*, bool, bool) {
    gSeenProfile = tqlayout::gpLayoutProfile;
    throw std::runtime_error("evaluation failed");
}

TEST(NativeNoOpSection, PutsTheThreadsProfileBackOnReturnAndOnAnException) {
    TqLayoutProfile outer;
    tqlayout::gpLayoutProfile = &outer;
    EXPECT_TRUE(gNativeGeometryNoOpTest().qPassed);
    EXPECT_EQ(tqlayout::gpLayoutProfile, &outer);

    EXPECT_THROW(gNativeGeometryNoOpTest(gThrowingEvaluation), std::runtime_error);
    EXPECT_NE(gSeenProfile, nullptr);
    EXPECT_NE(gSeenProfile, &outer);
    EXPECT_EQ(tqlayout::gpLayoutProfile, &outer);

    tqlayout::gpLayoutProfile = nullptr;
    EXPECT_THROW(gNativeGeometryNoOpTest(gThrowingEvaluation), std::runtime_error);
    EXPECT_EQ(tqlayout::gpLayoutProfile, nullptr);
}

}  // namespace
}  // namespace native_noop_section_test
}  // namespace zarncli

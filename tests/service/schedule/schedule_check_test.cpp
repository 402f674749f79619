// The fit-signal texts, the grey result of an edit that is not judged, and which results the
// edit answers count as accepted.
#include <gtest/gtest.h>

#include <string>

#include "service/schedule/schedule_check.h"

namespace schedule_check_test {
namespace {

using namespace zarncli;

// Raw integers cast to fit signals pin down the text and the acceptance of each one, and a grey
// result is shown to carry its reason twice, as plain fields and as a single diagnostic, without
// passing as accepted.
TEST(ServeScheduleCheckResult, EverySignalOutsideTheThreeIsGreyAndOnlyGreenOrYellowAccepts) {
    struct Case {
        std::int32_t signal;
        std::string text;
        bool qAcceptedWhenMarked;
    };
    for (const Case& c : {Case{0, "grey", false}, Case{1, "green", true}, Case{2, "yellow", true},
                          Case{3, "red", false}, Case{4, "grey", false}, Case{-1, "grey", false}}) {
        const TzFitSignal signal = static_cast<TzFitSignal>(c.signal);
        EXPECT_EQ(gServeScheduleFitSignal(signal), c.text) << c.signal;
        TzScheduleEditResult result;
        result.fitSignal = signal;
        EXPECT_FALSE(qServeScheduleEditAccepted(result)) << c.signal;
        // Both the flag and the signal have to agree: signal 3, red, still does not count once
        // accepted is true.
        result.accepted = true;
        EXPECT_EQ(qServeScheduleEditAccepted(result), c.qAcceptedWhenMarked) << c.signal;
    }
}

TEST(ServeScheduleCheckResult, TheGreyResultIsMarkedAcceptedYetNeverCounts) {
    const TzScheduleEditResult grey = gServeScheduleGrey(L"code_x", L"Some sentence.", L"ref-1");
    EXPECT_TRUE(grey.accepted);
    EXPECT_EQ(grey.fitSignal, TzFitSignal::Unset);
    EXPECT_EQ(grey.reasonCode, L"code_x");
    EXPECT_EQ(grey.message, L"Some sentence.");
    ASSERT_EQ(grey.reasons.size(), 1U);
    EXPECT_EQ(grey.reasons[0], (TzDiagnostic{L"code_x", L"Some sentence.", L"ref-1", {}}));
    EXPECT_TRUE(grey.timing.empty());
    // The flag is true here, so it is the unset signal that keeps the result from counting.
    EXPECT_FALSE(qServeScheduleEditAccepted(grey));
}

}  // namespace
}  // namespace schedule_check_test

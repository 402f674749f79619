#pragma once
// Checks that the schedule view writers' tests share: a written text equals the expected text
// byte for byte and is one JSON value to an independent reader; a member text (a leading comma,
// a key and a value) is read inside braces.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

inline void oExpectViewJson(const std::string& written, const std::string& expected) {
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(nlohmann::json::accept(written)) << written;
}

inline void oExpectViewMembers(const std::string& written, const std::string& expected) {
    EXPECT_EQ(written, expected);
    if (!written.empty()) {
        ASSERT_EQ(written.front(), ',') << written;
        EXPECT_TRUE(nlohmann::json::accept("{" + written.substr(1) + "}")) << written;
    }
}

// The result summary of a session whose totals are all zero.
inline const std::string kServeScheduleZeroSummaryJson =
    R"({"jobCount":0,"targetToMakeGoodQty":0,"plannedGoodQty":0,"plannedStartsQty":0,"fromStockGoodQty":0,)"
    R"("notPlacedGoodQty":0,"surplusGoodQty":0,"unmetRequiredGoodQty":0,"lateRequiredGoodQty":0,)"
    R"("lateRequiredPieceDays":0,"wantedShortGoodQty":0,"openedMachineDayCount":0,"sharingRuleWarningCount":0})";

// Runner entry: the orientation wire contract suite, its titles in the suite's order; and the
// fixture builders its tests send, where a mistake would hide behind a passing record.
#include "selfcheck/layout/orientation_wire_suite.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "selfcheck/layout/angle_carrier_tests.h"
#include "support/orientation_wire_suite_titles.h"
#include "support/suite_records.h"

namespace zarncli {
namespace orientation_wire_suite_test {
namespace {

TEST(OrientationWireSuite, EveryRecordPassesUnderItsTitle) {
    zarntest::oExpectSuiteRecords(gOrientationWireContractTests(), zarntest::kOrientationWireSuiteTitles);
}

// The angle member goes in verbatim, so a malformed one reaches the case reader as it is.
TEST(OrientationWireSuite, CaseTextsCarryTheAngleVerbatim) {
    const std::string q31 = gQ31LayoutCaseJson(R"("angleMilliDeg":30000)");
    const nlohmann::json parsed = nlohmann::json::parse(q31);
    EXPECT_EQ(parsed["request"]["begin"]["placements"][0]["angleMilliDeg"], 30000);
    EXPECT_EQ(parsed["factory"]["molds"][0]["name"], "Q31 Mold");
    EXPECT_EQ(q31.find('\n'), std::string::npos);
    EXPECT_EQ(q31.find(": "), std::string::npos);
    EXPECT_NE(gQ31LayoutCaseJson(R"("angleMilliDeg":30000.5)").find(R"({"iTqMold":0,"angleMilliDeg":30000.5,"qUpper")"),
              std::string::npos);
}

}  // namespace
}  // namespace orientation_wire_suite_test
}  // namespace zarncli

// Runner entry: the orientation wire contract suite, its titles in the suite's order; the
// masterdata source record without its workbook; and the fixture builders its tests send, where
// a mistake would hide behind a passing record.
#include "selfcheck/layout/orientation_wire_suite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "devtools/layout_cases.h"
#include "layout_state/layout_thread_state.h"
#include "foundation/utf8.h"
#include "selfcheck/layout/angle_carrier_tests.h"
#include "selfcheck/layout/carried_shapes_test.h"
#include "selfcheck/layout/masterdata_source_test.h"
#include "selfcheck/layout/serve_rotate_test.h"
#include "support/orientation_wire_suite_titles.h"
#include "support/suite_records.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

namespace zarncli {
namespace orientation_wire_suite_test {
namespace {

bool qEmptyFolder(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder, error) && std::filesystem::is_empty(folder, error) && !error;
}

// The tests work under the working folder's "out": the workbook and masterdata source tests keep
// their folders and remove every file they wrote in them, the serve rotate test shares the
// workbook test's folder, and the carried-shapes test removes its folder whole.
TEST(OrientationWireSuite, EveryRecordPassesUnderItsTitle) {
    const std::filesystem::path out = std::filesystem::path(gDefaultLayoutCasesPath()).parent_path() / "out";
    zarntest::oExpectSuiteRecords(gOrientationWireContractTests(), zarntest::kOrientationWireSuiteTitles);
    EXPECT_FALSE(tqlayout::qLayoutThreadStateInstalled());
    EXPECT_TRUE(qEmptyFolder(out / "q32-tests"));
    EXPECT_TRUE(qEmptyFolder(out / "masterdata-source-tests"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(out / "layout-carried-shapes")));
}

// Where the case folder stands but the masterdata workbook beside it does not, the masterdata
// source record fails naming the workbook and the path where it was sought, instead of reading
// an empty workbook; it leaves its work folder empty all the same.
TEST(OrientationWireSuite, MasterdataSourceNamesAMissingWorkbook) {
    const zarntest::TqTempFolder folder;
    const std::filesystem::path root = std::filesystem::canonical(folder.path());
    std::filesystem::create_directories(root / "cli" / "cases");
    const zarntest::TqWorkingFolder here(root);
    const TqCliLayoutTestResult record = gMasterdataSourceTest();
    EXPECT_FALSE(record.qPassed);
    const std::string fixture = "desktop/e2e/fixtures/client-schema.xlsx";
    const std::string thrown = "the masterdata source round-trip threw: masterdata fixture " + fixture +
                               " not found at " + (root / fixture).string();
    EXPECT_EQ(record.errors, std::vector<std::wstring>{gWideFromUtf8(thrown)});
    EXPECT_TRUE(qEmptyFolder(root / "cli" / "out" / "masterdata-source-tests"));
}

// The carried-shapes test removes a symbolic link standing for its folder without touching
// what the link points at.
TEST(OrientationWireSuite, CarriedShapesRemovesALinkedFolderNotItsTarget) {
    const std::filesystem::path out = std::filesystem::path(gDefaultLayoutCasesPath()).parent_path() / "out";
    const std::filesystem::path target = out / "carried-link-target";
    std::filesystem::create_directories(target);
    zarntest::oWriteTestFile(target / "keep.txt", "kept");
    std::filesystem::remove_all(out / "layout-carried-shapes");
    std::filesystem::create_directory_symlink(target, out / "layout-carried-shapes");
    const TqCliLayoutTestResult record = gLayoutCarriesShapesTest();
    EXPECT_TRUE(record.qPassed) << (record.errors.empty() ? "" : gUtf8FromWide(record.errors[0]));
    EXPECT_EQ(zarntest::gTestFileBytes(target / "keep.txt"), "kept");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(out / "layout-carried-shapes")));
    std::filesystem::remove_all(target);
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
    const nlohmann::json q32 = nlohmann::json::parse(gQ32CaseJson("90000"));
    EXPECT_EQ(q32["request"]["begin"]["placements"][0]["angleMilliDeg"], 90000);
    EXPECT_EQ(q32["factory"]["arm"]["model"], "Q32");
    const nlohmann::json frame = nlohmann::json::parse(gQ32EditActionFrame(gQ32CaseJson("0"), "{}"));
    EXPECT_EQ(frame["method"], "layout.editAction");
    EXPECT_EQ(frame["params"]["action"], "rotate");
    EXPECT_EQ(frame["params"]["pane"], "upper2d");
}

// Only exactly 90 and 270 degrees exchange the axes; an angle off the quarter turns is refused
// before anything is built.
TEST(OrientationWireSuite, SingleRectLayoutSwapsOnlyAtCrosswiseQuarterTurns) {
    struct TqRow {
        std::int32_t angle;
        std::int64_t w;
        std::int64_t h;
    };
    for (const TqRow& row : {TqRow{0, 500000, 400000}, TqRow{90000, 400000, 500000}, TqRow{270000, 400000, 500000},
                             TqRow{450000, 500000, 400000}, TqRow{-90000, 500000, 400000}}) {
        const TqLayoutResult layout = gQ32SingleRectLayout(row.angle, 500000, 400000);
        ASSERT_EQ(layout.placedRects.size(), 1u) << row.angle;
        EXPECT_EQ(layout.placedRects[0].wUm, row.w) << row.angle;
        EXPECT_EQ(layout.placedRects[0].hUm, row.h) << row.angle;
        EXPECT_EQ(layout.placedRects[0].angleMilliDeg, row.angle);
        ASSERT_EQ(layout.endPlacements.size(), 1u);
        EXPECT_EQ(layout.endPlacements[0].angleMilliDeg, row.angle);
    }
    try {
        gQ32SingleRectLayout(30000, 500000, 400000);
        ADD_FAILURE() << "30000 was accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_EQ(std::string(error.what()), "axis swapping requires a quarter-turn mold angle");
    }
}

}  // namespace
}  // namespace orientation_wire_suite_test
}  // namespace zarncli

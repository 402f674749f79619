// Runner entry: the schedule edit-invariant suite with the shadow metadata stripped and with it
// put back, each list under the suite's titles with every record passed, and the two paired as
// `schedule test` reports them. Beside it, what the geometry identity section leaves behind: its
// archive beside the case library, and the geometry library variable as it found it.
#include "selfcheck/schedule/edit_invariants/edit_invariant_suite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/layout_cases.h"
#include "devtools/scoped_environment.h"
#include "foundation/utf8.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_sections.h"
#include "selfcheck/schedule/fixtures/shadow_metadata.h"
#include "selfcheck/schedule/runner/schedule_test_command.h"
#include "support/edit_invariant_suite_titles.h"
#include "support/suite_records.h"
#include "support/temp_folder.h"

namespace zarncli {
namespace edit_invariant_suite_test {
namespace {

TEST(EditInvariantSuite, EverySectionPassesWithoutAndWithShadowMetadataAndThePairsSaySo) {
    const std::vector<TqCliScheduleTestResult> absent = gScheduleEditInvariantTests(gScheduleWithoutShadowMetadata);
    zarntest::oExpectSuiteRecords(absent, zarntest::kEditInvariantSuiteTitles);
    const std::vector<TqCliScheduleTestResult> present = gScheduleEditInvariantTests(gScheduleWithShadowMetadata);
    zarntest::oExpectSuiteRecords(present, zarntest::kEditInvariantSuiteTitles);

    std::vector<TqCliScheduleTestResult> paired = absent;
    oPairShadowResults(paired, present);
    zarntest::oExpectSuiteRecords(paired, zarntest::kEditInvariantSuiteTitles);
    for (const TqCliScheduleTestResult& result : paired) {
        EXPECT_EQ(result.shadowParity,
                  L"paired: invariant assertions with metadata absent/present on every dated problem")
            << result.errors.size();
    }
}

namespace fs = std::filesystem;

constexpr const char* kLibraryVariable = "ZARN_GEOMETRY_LIBRARY_DIR";

std::optional<std::string> gLibraryVariable() {
    const char* value = std::getenv(kLibraryVariable);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

// The section's library folder beside the case library, and the archives in it.
fs::path gLibraryFolder() {
    return fs::path(gUtf8FromWide(gDefaultScheduleCasesPath())).parent_path() / "out" / "d5-scheduler-tests";
}

std::vector<fs::path> gLibraryArchives() {
    std::vector<fs::path> archives;
    for (const fs::directory_entry& entry : fs::directory_iterator(gLibraryFolder()))
        archives.push_back(entry.path().filename());
    return archives;
}

TqCliErrorList gGeometryIdentityErrors(const TqEditInvariantTransform& transform) {
    TqCliErrorList errors;
    oEditInvariantGeometryIdentity(transform, errors);
    return errors;
}

TEST(EditInvariantSuite, GeometryIdentityLeavesItsArchiveAndTheLibraryVariableAsItWas) {
    const TqEditInvariantTransform same = [](TzProblem problem) { return problem; };
    const TqEditInvariantTransform failing = [](TzProblem) -> TzProblem { throw std::runtime_error("transform"); };
    // Whatever the test process started with comes back at the end.
    const TqCliScopedEnvironmentVariable outer(kLibraryVariable, "");

    // Unset before: unset after, when the section passes and when it ends by an exception.
    oSetCliEnvironmentValue(kLibraryVariable, std::nullopt, true);
    EXPECT_EQ(gGeometryIdentityErrors(same), TqCliErrorList{});
    EXPECT_EQ(gLibraryVariable(), std::nullopt);
    const std::vector<fs::path> archives = gLibraryArchives();
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_EQ(archives[0].extension(), ".zarngeom");
    EXPECT_EQ(archives[0].stem().string().size(), 64u);
    const std::string archiveBytes = zarntest::gTestFileBytes(gLibraryFolder() / archives[0]);
    EXPECT_THROW(gGeometryIdentityErrors(failing), std::runtime_error);
    EXPECT_EQ(gLibraryVariable(), std::nullopt);

    // Set before: the earlier value after; the second run writes the same archive over the first.
    const fs::path archive = gLibraryFolder() / archives[0];
    const fs::file_time_type aged = fs::last_write_time(archive) - std::chrono::hours(24);
    fs::last_write_time(archive, aged);
    const zarntest::TqTempFolder elsewhere;
    oSetCliEnvironmentValue(kLibraryVariable, elsewhere.path().string(), true);
    EXPECT_EQ(gGeometryIdentityErrors(same), TqCliErrorList{});
    EXPECT_EQ(gLibraryVariable(), elsewhere.path().string());
    EXPECT_EQ(gLibraryArchives(), archives);
    EXPECT_GT(fs::last_write_time(archive), aged);
    EXPECT_EQ(zarntest::gTestFileBytes(archive), archiveBytes);
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    EXPECT_THROW(gGeometryIdentityErrors(failing), std::runtime_error);
    EXPECT_EQ(gLibraryVariable(), elsewhere.path().string());
}

}  // namespace
}  // namespace edit_invariant_suite_test
}  // namespace zarncli

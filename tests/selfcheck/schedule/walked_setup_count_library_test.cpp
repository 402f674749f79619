// The walked setup-count suite over small case libraries of its own, made the working folder for
// a while: a missing "room" folder, an empty one and a file in its place; a case that expects a
// parse error, a stored plan refused as its case expects (which runs the negative control), one
// refused although no refusal is expected and one that reopens although a refusal is expected.
#include "selfcheck/schedule/setup_counts/walked_setup_count_suite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace zarncli {
namespace walked_setup_count_library_test {
namespace {

const std::filesystem::path kCases = ZARN_SCHEDULE_CASES_DIR;

// A case library of the given regression files, made the working folder for a while.
class ScratchCaseLibrary {
public:
    explicit ScratchCaseLibrary(const std::vector<std::pair<std::string, std::string>>& files)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::create_directories(Regression());
        for (const auto& [name, text] : files) zarntest::oWriteTestFile(Regression() / name, text);
        std::filesystem::current_path(root_.path());
        scheduler_ = std::filesystem::current_path() / "cli" / "cases" / "scheduler";
    }
    ~ScratchCaseLibrary() { std::filesystem::current_path(previous_); }

    std::filesystem::path Regression() const { return root_.path() / "cli" / "cases" / "scheduler" / "regression"; }
    std::filesystem::path Room() const { return scheduler_ / "room"; }

private:
    zarntest::TqTempFolder root_;
    std::filesystem::path previous_;
    std::filesystem::path scheduler_;
};

std::string gCaseText(const char* name) { return zarntest::gTestFileBytes(kCases / name); }

// The case text with `from` replaced by `to` once.
std::string gEdited(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("no " + from);
    return text.replace(at, from.size(), to);
}

TqCliScheduleTestResult gWalk() {
    std::vector<TqCliScheduleTestResult> records = gScheduleWalkedSetupCountTests();
    EXPECT_EQ(records.size(), 1u);
    return records.at(0);
}

TEST(WalkedSetupCountLibrary, AMissingRoomFolderIsOneLineAndTheDefaultFolderIsStillWalked) {
    const ScratchCaseLibrary library({{"a_refused.json", gCaseText("s23_stored_product_unknown.json")},
                                      {"b_parse_error.json", gCaseText("s23_parse_error_schema_v1.json")}});
    const TqCliScheduleTestResult result = gWalk();
    EXPECT_EQ(result.caseName, L"K3-SC (b) walked count over the case library");
    EXPECT_EQ(result.errors, (std::vector<std::wstring>{L"no case folder at " + library.Room().wstring()}));
    EXPECT_FALSE(result.ok);
    // The parse-error case counts nowhere; the refused one is solved, and refused as expected.
    EXPECT_EQ(result.shadowParity,
              L"K3-SC (b) walked count: generated comparisons 1; stored comparisons 0; expected stored refusals 1");
}

TEST(WalkedSetupCountLibrary, RefusalMismatchesAreTheChecksOwnLinesAndAnEmptyRoomFolderStopsTheWalk) {
    const std::string refused = gCaseText("s23_stored_product_unknown.json");
    const std::string unexpected = gEdited(refused, "\"rejected\"", "\"notRejected\"");
    const std::string reopens =
        gEdited(gCaseText("s23_stored_reopens.json"), "\"expect\": {",
                "\"expect\": {\"rejected\": {\"date\": \"2026-06-25\", \"machineId\": \"TQ-1\", \"armId\": \"A1\", "
                "\"cycleIndex\": 1, \"reasonCode\": \"source_changed\"},");
    const ScratchCaseLibrary library({{"a_unexpected.json", unexpected}, {"b_reopens.json", reopens}});
    std::filesystem::create_directories(library.Room());
    const TqCliScheduleTestResult result = gWalk();
    EXPECT_EQ(result.errors, (std::vector<std::wstring>{
                                 L"a_unexpected.json stored plan rejected: expected false, got true",
                                 L"b_reopens.json stored plan rejected: expected true, got false",
                                 L"b_reopens.json stored rejected.date: expected 2026-06-25, got ",
                                 L"b_reopens.json stored rejected.machineId: expected TQ-1, got ",
                                 L"b_reopens.json stored rejected.armId: expected A1, got ",
                                 L"b_reopens.json stored rejected.cycleIndex: expected 1, got 0",
                                 L"b_reopens.json stored rejected.reasonCode: expected source_changed, got ",
                                 L"no schedule json case files found",
                                 L"the stored-refusal negative control ran: expected true, got false",
                             }));
    // The plan that reopened is still walked; a refusal that was not expected counts nowhere.
    EXPECT_EQ(result.shadowParity,
              L"K3-SC (b) walked count: generated comparisons 2; stored comparisons 1; expected stored refusals 0");
}

TEST(WalkedSetupCountLibrary, AFileWhereTheRoomFolderShouldBeStopsTheWalkAfterTheControlRan) {
    const ScratchCaseLibrary library({{"a_refused.json", gCaseText("s23_stored_product_unknown.json")},
                                      {"b_refused.json", gCaseText("s23_stored_product_unknown.json")}});
    zarntest::oWriteTestFile(library.Room(), "{}");
    const TqCliScheduleTestResult result = gWalk();
    EXPECT_EQ(result.errors, (std::vector<std::wstring>{L"no case folder at " + library.Room().wstring()}));
    // Only the first correctly refused case runs the control; the second only counts.
    EXPECT_EQ(result.shadowParity,
              L"K3-SC (b) walked count: generated comparisons 2; stored comparisons 0; expected stored refusals 2");
}

}  // namespace
}  // namespace walked_setup_count_library_test
}  // namespace zarncli

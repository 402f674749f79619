// The length contract and guard suites: every entry passes on the engine's own scanners and
// writers, one GoogleTest per entry; and the round-trip check's own failure text.
#include "selfcheck/geometry/length_suites.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "foundation/utf8.h"

namespace zarncli {
namespace length_suites_test {
namespace {

// Entries address a result by suite and position, and the parameterized test runs the whole suite
// again to pick that one result out. The order and number of the returned results are thus checked
// along with their titles. The separate round-trip test hands one record to successive calls, so
// the order of its error texts follows the order of the calls.
struct TqSuiteEntry {
    bool qContract = true;  // else the guard suite
    std::size_t index = 0;
    std::wstring title;
};

// The index restarts at 0 for the guard suite, since it counts positions within that suite's own
// results.
const std::vector<TqSuiteEntry> kEntries = {
    {true, 0, L"length 3.2 in is exact"},
    {true, 1, L"length 0.01 in is exact"},
    {true, 2, L"length 1/8 in decimal is exact"},
    {true, 3, L"length 1/16 in rounds once to micrometres"},
    {true, 4, L"negative 1/16 in rounds away from zero"},
    {true, 5, L"length one micrometre round-trips"},
    {true, 6, L"length formatters round-trip canonical micrometres across the supported range"},
    {false, 0, L"over-range lengths are rejected at parse and validation"},
    {false, 1, L"exponent and excess-precision length text is rejected"},
    {false, 2, L"dual mm and inch aliases are rejected"},
};

void PrintTo(const TqSuiteEntry& entry, std::ostream* os) { *os << gUtf8FromWide(entry.title); }

class LengthSuiteEntry : public ::testing::TestWithParam<TqSuiteEntry> {};

TEST_P(LengthSuiteEntry, PassesWithNoText) {
    const TqSuiteEntry& entry = GetParam();
    const std::vector<TqCliLayoutTestResult> results = entry.qContract ? gLengthContractTests() : gLengthGuardTests();
    // Fatal, because the index below must be in range. When a suite gains an entry, all tests of
    // that suite fail until the number and the table are brought up to date.
    ASSERT_EQ(results.size(), entry.qContract ? 7u : 3u);
    const TqCliLayoutTestResult& result = results[entry.index];
    EXPECT_EQ(result.title, entry.title);
    EXPECT_TRUE(result.qPassed);
    for (const std::wstring& error : result.errors) ADD_FAILURE() << gUtf8FromWide(error);
}

INSTANTIATE_TEST_SUITE_P(Entries, LengthSuiteEntry, ::testing::ValuesIn(kEntries),
                         [](const ::testing::TestParamInfo<TqSuiteEntry>& info) {
                             // The prefix keeps the names unique: indices 0 to 2 occur in both
                             // suites, and GoogleTest does not accept duplicate test names.
                             return std::string(info.param.qContract ? "contract_" : "guard_") +
                                    std::to_string(info.param.index);
                         });

TEST(LengthRoundTrip, AppendsOneTextOnlyOnFailure) {
    TqCliLayoutTestResult record;
    record.title = L"kept";
    // Values in micrometres: both signs, zero, the smallest step below zero, half an inch (12700)
    // and magnitudes at or just under 100 metres.
    for (const std::int64_t value : {std::int64_t{-100000000}, std::int64_t{-1}, std::int64_t{0}, std::int64_t{12700},
                                     std::int64_t{99999999}}) {
        EXPECT_TRUE(qLengthRoundTrip(record, value, TqLengthUnit::Millimetres)) << value;
        EXPECT_TRUE(qLengthRoundTrip(record, value, TqLengthUnit::Inches)) << value;
    }
    EXPECT_TRUE(record.errors.empty());

    // Far outside the supported range the text is written but cannot be read back.
    const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    // The inch text is even exact: 0.205 inches are 5207 micrometres, which added to
    // 363124883340739 times 25400 give the value again. The failure therefore lies in reading the
    // text back.
    EXPECT_FALSE(qLengthRoundTrip(record, largest, TqLengthUnit::Inches));
    EXPECT_FALSE(qLengthRoundTrip(record, largest, TqLengthUnit::Millimetres));
    // Inches come first because that call was made first.
    EXPECT_EQ(record.errors,
              (std::vector<std::wstring>{
                  L"value 9223372036854775807 did not round-trip as in text 363124883340739.205",
                  L"value 9223372036854775807 did not round-trip as mm text 9223372036854775.807"}));
    EXPECT_EQ(record.title, L"kept");
    EXPECT_FALSE(record.qPassed);  // the section sets it, not the check
}

}  // namespace
}  // namespace length_suites_test
}  // namespace zarncli

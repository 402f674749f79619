// The refresh after an edit (which old diagnostics it drops and keeps, the new demand notes and
// the candidate's own notes after them, the totals and job exceptions it recomputes, what it
// leaves alone) and the apply tokens (prefix digits, counter, the device read and its failures,
// and the first tokens of a fresh process).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "service/schedule/schedule_session.h"
#include "service/schedule/schedule_session_refresh.h"
#include "support/demand_fixtures.h"

namespace schedule_session_refresh_test {
namespace {

using namespace zarncli;

TzDiagnostic gNote(const std::wstring& code) { return {code, L"m " + code, L"", {}}; }

std::vector<std::wstring> gCodes(const std::vector<TzDiagnostic>& diagnostics) {
    std::vector<std::wstring> codes;
    for (const TzDiagnostic& diagnostic : diagnostics) codes.push_back(diagnostic.code);
    return codes;
}

// A problem with product P1 of mold M1; with `requiredQty` above 0 an order O1 that requires it
// and that no load serves.
TqServeScheduleSession gSession(std::int32_t requiredQty) {
    TqServeScheduleSession session;
    session.documentId = "plan-A";
    session.revision = 7;
    session.resultCode = 2;
    session.problem = gDemandProblem();
    oAddDemandMold(session.problem, L"M1");
    oAddDemandProduct(session.problem, L"P1", L"M1");
    if (requiredQty > 0) oAddDemandOrder(session.problem, L"O1", L"P1", requiredQty, requiredQty, L"2024-03-08");
    session.qSelected = true;
    session.selected.products = gQuantityState(session.problem, {}, {});
    session.selected.diagnostics = {gNote(L"CANDIDATE_NOTE"), gNote(L"SHARING_RULE_WARNING")};
    session.diagnostics = {gNote(L"SHARING_RULE_WARNING"),
                           gNote(L"PROCESS_WINDOW"),
                           gNote(L"ZETA"),
                           gNote(L"DEMAND_UNMET_REQUIRED"),
                           gNote(L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT"),
                           gNote(L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT_2"),
                           gNote(L"SHARINGRULE"),
                           gNote(L"DEMAND"),
                           gNote(L"process_window"),
                           gNote(L"ALPHA")};
    return session;
}

const std::vector<std::wstring> kKeptCodes = {
    L"ZETA", L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT_2", L"SHARINGRULE", L"DEMAND", L"process_window", L"ALPHA"};

TEST(ScheduleSessionRefresh, DropsTheRecomputedFamiliesAndAppendsTheNewNotes) {
    struct TqCase {
        std::int32_t requiredQty;
        std::vector<std::wstring> added;  // after the kept codes
    };
    const std::vector<TqCase> cases = {
        {0, {L"CANDIDATE_NOTE", L"SHARING_RULE_WARNING"}},
        {3, {L"DEMAND_UNMET_REQUIRED", L"CANDIDATE_NOTE", L"SHARING_RULE_WARNING"}},
    };
    for (const TqCase& c : cases) {
        SCOPED_TRACE(c.requiredQty);
        TqServeScheduleSession session = gSession(c.requiredQty);
        const TqServeScheduleSession before = session;
        oRefreshServeScheduleSessionAfterEdit(session);
        std::vector<std::wstring> expected = kKeptCodes;
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(gCodes(session.diagnostics), expected);
        EXPECT_EQ(session.diagnostics.front(), before.diagnostics[2]);  // kept whole
        if (c.requiredQty > 0) {
            EXPECT_EQ(session.diagnostics[kKeptCodes.size()].message,
                      L"Required demand remains after the current manual plan.");
            EXPECT_EQ(session.summary.unmetRequiredGoodQty, c.requiredQty);
            EXPECT_FALSE(session.jobExceptions.empty());
        } else {
            EXPECT_TRUE(session.jobExceptions.empty());
        }
        EXPECT_EQ(session.resultCode, before.resultCode);
        EXPECT_EQ(session.revision, before.revision);
        EXPECT_EQ(session.selected, before.selected);
    }
}

TEST(ScheduleSessionRefresh, JobExceptionsComeFromTheSelectedQuantities) {
    TqServeScheduleSession session = gSession(3);
    session.jobExceptions = {};
    oRefreshServeScheduleSessionAfterEdit(session);
    EXPECT_EQ(session.jobExceptions, gComputedJobExceptions(session.problem, session.selected.products));
}

TEST(ScheduleApplyToken, PrefixDigitsAndTokenText) {
    EXPECT_EQ(gServeScheduleTokenPrefixText({255, 0, 0xdeadbeefu, 0xffffffffu}), "000000ff00000000deadbeefffffffff");
    EXPECT_EQ(gServeScheduleTokenText("0123", 1), "0123-1");
    EXPECT_EQ(gServeScheduleTokenText("0123", 18446744073709551615ULL), "0123-18446744073709551615");
}

TEST(ScheduleApplyToken, PrefixFromTheDeviceOrAnError) {
    const std::regex digits("^[0-9a-f]{32}$");
    const std::string first = gServeScheduleTokenPrefixFrom("/dev/urandom");
    EXPECT_TRUE(std::regex_match(first, digits)) << first;
    EXPECT_NE(gServeScheduleTokenPrefixFrom("/dev/urandom"), first);  // drawn anew on each read
    EXPECT_THROW(gServeScheduleTokenPrefixFrom("/nonexistent/zarn-random"), std::system_error);
    EXPECT_THROW(gServeScheduleTokenPrefixFrom("/dev/null"), std::system_error);  // no bytes at all
}

TEST(ScheduleApplyToken, TokensOfOneProcessShareThePrefixAndCount) {
    const std::string a = gServeSchedulePreviewToken();
    const std::string b = gServeSchedulePreviewToken();
    const std::regex shape("^([0-9a-f]{32})-([1-9][0-9]*)$");
    std::smatch ma;
    std::smatch mb;
    ASSERT_TRUE(std::regex_match(a, ma, shape)) << a;
    ASSERT_TRUE(std::regex_match(b, mb, shape)) << b;
    EXPECT_EQ(ma[1], mb[1]);
    EXPECT_EQ(std::stoull(mb[2]), std::stoull(ma[2]) + 1);
}

// A death test runs in a process of its own, so its tokens are the first of a process whatever
// the other tests of this program made.
TEST(ScheduleApplyTokenDeathTest, TheFirstTokensOfAProcessEndInOneAndTwo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string first = gServeSchedulePreviewToken();
            const std::string second = gServeSchedulePreviewToken();
            std::fprintf(stderr, "<%s %s>\n", first.c_str(), second.c_str());
            std::fflush(stderr);
            std::_Exit(first.substr(0, 33) == second.substr(0, 33) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "<[0-9a-f]{32}-1 [0-9a-f]{32}-2>");
}

}  // namespace
}  // namespace schedule_session_refresh_test

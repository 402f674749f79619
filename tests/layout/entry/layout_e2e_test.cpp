// Realistic cases solved end to end through the solver's doors: every answer judged from
// outside the solver, repeated with the memo off and on with the same bytes, and far from the
// work cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "devtools/q4_runs.h"
#include "layout/memo/layout_memo.h"
#include "layout/options/layout_options.h"
#include "support/layout_e2e_cases.h"

namespace zarntest {
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TqE2eCase& c, std::ostream* os) { *os << c.name; }
}  // namespace zarntest

namespace layout_e2e_test {
namespace {

using zarntest::TqE2eAnswer;
using zarntest::TqE2eCase;
using zarntest::TqE2eEntry;

// Matches a fragment inside any note, so the wording around it may change without breaking a case.
bool qNoteContains(const TqLayoutResult& result, const std::wstring& text) {
    return std::any_of(result.notes.begin(), result.notes.end(),
                       [&](const std::wstring& note) { return note.find(text) != std::wstring::npos; });
}

bool qHasDiagnostic(const TqLayoutResult& result, TqLayoutDiagnosticCode code) {
    return std::any_of(result.diagnostics.begin(), result.diagnostics.end(),
                       [&](const TqLayoutDiagnostic& d) { return d.code == code; });
}

// What one named case must give. The count and code are compared for each case; more holds extra
// checks and may stay empty, in which case the test skips it.
struct TqExpectedOutcome {
    std::int32_t placed = 0;
    TqLayoutResultCode code = TqLayoutResultCode::Feasible;
    std::function<void(const TqLayoutResult&)> more;
};

// Keyed by case name and built once, on the first call. A case added to gE2eCases needs an entry
// here too, because the test looks it up with at(), which throws for an unknown name.
const std::map<std::string, TqExpectedOutcome>& gExpected() {
    static const std::map<std::string, TqExpectedOutcome> expected = {
        {"sample_fast", {7, TqLayoutResultCode::Feasible, {}}},
        {"sample_balanced", {7, TqLayoutResultCode::Feasible, {}}},
        {"sample_deep", {7, TqLayoutResultCode::Feasible, {}}},
        {"sample_load_400",
         {6, TqLayoutResultCode::ExceedsWeightCapacity,
          [](const TqLayoutResult& r) {
              EXPECT_TRUE(qNoteContains(r, L"would exceed the arm maximum load weight"));
              // The budget message may appear either as a note or as the main reason; one of the
              // two is enough.
              EXPECT_TRUE(qNoteContains(r, L"The arm load weight budget is insufficient") ||
                          r.reason.find(L"load weight budget") != std::wstring::npos);
              EXPECT_TRUE(qHasDiagnostic(r, TqLayoutDiagnosticCode::WeightCapacityExceeded));
          }}},
        {"square_plates",
         {2, TqLayoutResultCode::InsufficientSpiderSpace,
          [](const TqLayoutResult& r) {
              // Two placed and three unplaced account for all five plates, with one placed on each
              // spider.
              EXPECT_EQ(r.unplacedRectIndexes.size(), 3u);
              EXPECT_EQ(r.upperPlacedRects.size(), 1u);
              EXPECT_EQ(r.lowerPlacedRects.size(), 1u);
              EXPECT_TRUE(qHasDiagnostic(r, TqLayoutDiagnosticCode::InsufficientSpiderSpace));
          }}},
        {"sample_pinned",
         {7, TqLayoutResultCode::Feasible,
          [](const TqLayoutResult& r) {
              // The pinned mold must come back exactly where it was asked for, at (0, 800000) and
              // unturned, so the whole rect is compared and not just its index.
              const TqFootprintRect pinned{0, 0, 800000, 720000, 520000, 0, false};
              EXPECT_NE(std::find(r.upperPlacedRects.begin(), r.upperPlacedRects.end(), pinned),
                        r.upperPlacedRects.end());
              // Mold 4 is checked only for its spider; where it lies on the lower one is left
              // open.
              EXPECT_TRUE(std::any_of(r.lowerPlacedRects.begin(), r.lowerPlacedRects.end(),
                                      [](const TqFootprintRect& rect) { return rect.moldIndex == 4; }));
              // rfind with start position 0 can match only at the beginning, which makes this a
              // prefix test. The rest of the algorithm name is free to vary.
              EXPECT_EQ(r.algorithm.rfind(L"DualSphereGreedyV4Constrained/", 0), 0u);
              // back() on an empty vector is undefined, so this must come first. The assertion
              // leaves only this lambda; the checks in the calling test still run.
              ASSERT_FALSE(r.notes.empty());
              EXPECT_EQ(r.notes.back().rfind(L"Manual edit strategy:", 0), 0u);
          }}},
        {"offset_risers",
         {5, TqLayoutResultCode::InsufficientSpiderSpace,
          [](const TqLayoutResult& r) {
              // The solver may pick any of the three riser heights, 0, 100 or 200 mm, but nothing
              // in between.
              EXPECT_TRUE(r.offsetArmRiserHeightUm == 0 || r.offsetArmRiserHeightUm == 100000 ||
                          r.offsetArmRiserHeightUm == 200000)
                  << r.offsetArmRiserHeightUm;
              // The end state has to carry the same riser height as the solve itself.
              EXPECT_EQ(r.endRiserHeightUm, r.offsetArmRiserHeightUm);
              EXPECT_TRUE(r.lowerPlacedRects.empty());
          }}},
        {"generated_l_prisms", {4, TqLayoutResultCode::Feasible, {}}},
        {"staircase_recovery",
         {2, TqLayoutResultCode::Feasible,
          [](const TqLayoutResult& r) {
              EXPECT_TRUE(zarncli::qQ4PerformanceExactRecovery(r));
              // A heading that was never probed has no map entry, and at() would throw for it.
              // Counting it as 0 turns that into an ordinary failed check. The 180 degree heading
              // must be probed at least once here.
              EXPECT_GE(r.profile.geometryShapeProbesByOrientation.count(180000)
                            ? r.profile.geometryShapeProbesByOrientation.at(180000)
                            : 0,
                        1);
              // No probe at 180 degrees may have been cut short by its budget; a missing entry
              // again reads as 0.
              EXPECT_EQ(r.profile.geometryShapeBudgetStopsByOrientation.count(180000)
                            ? r.profile.geometryShapeBudgetStopsByOrientation.at(180000)
                            : 0,
                        0);
              // The profile's totals are the sums of its per-heading maps.
              EXPECT_EQ(zarncli::gQ4PerformanceCounterSum(r.profile.geometryShapeProbesByOrientation),
                        static_cast<std::uint32_t>(r.profile.geometryShapeProbes));
              EXPECT_EQ(zarncli::gQ4PerformanceCounterSum(r.profile.geometryShapeBudgetStopsByOrientation),
                        static_cast<std::uint32_t>(r.profile.geometryShapeBudgetStops));
          }}},
    };
    return expected;
}

// Runs once per end-to-end case. The memo switch is shared by the whole process, so TearDown turns
// it off even after a failed check, and no case leaves it on for the next.
class LayoutE2e : public ::testing::TestWithParam<TqE2eCase> {
protected:
    void TearDown() override { zarntest::oSetE2eMemo(false); }
};

// Solves each case up to four times: twice with the memo off, then cold and warm with it on. All
// digests must equal the first, so neither repetition nor the memo may change the answer.
TEST_P(LayoutE2e, SoundRepeatableAndFarFromTheWorkCap) {
    const TqE2eCase& c = GetParam();
    zarntest::oSetE2eMemo(false);
    const TqE2eAnswer first = zarntest::gSolveE2eCase(c);
    const TqLayoutResult& r = first.result;

    // Each fault is recorded as its own non-fatal failure, so one run shows them all along with
    // the later checks.
    for (const std::string& fault : zarntest::gLayoutAnswerFaults(r, first.context)) ADD_FAILURE() << fault;
    const TqExpectedOutcome& expected = gExpected().at(c.name);
    // The reason is narrowed character by character for the failure message, which keeps ASCII
    // text readable.
    EXPECT_EQ(r.placedCount, expected.placed) << std::string(r.reason.begin(), r.reason.end());
    EXPECT_EQ(r.resultCode, expected.code);
    if (expected.more) expected.more(r);
    // Staying below a tenth of the cap shows that the answer comes from a finished search and not
    // from one stopped by the cap.
    EXPECT_LT(first.workSteps, tqlayout::kLayoutSearchWorkCapSteps / 10);

    EXPECT_EQ(zarntest::gSolveE2eCase(c).digest, first.digest) << "second solve, memo off";
    if (c.entry == TqE2eEntry::recoveryRoundPack) return;  // the round-pack door has no memo
    zarntest::oSetE2eMemo(true);
    EXPECT_EQ(zarntest::gSolveE2eCase(c).digest, first.digest) << "cold solve, memo on";
    // Read after the cold solve, so that the warm solve alone accounts for the one extra hit
    // expected below.
    const std::uint64_t hits = gLayoutMemo().gCounters().resultHits;
    EXPECT_EQ(zarntest::gSolveE2eCase(c).digest, first.digest) << "warm solve, memo on";
    EXPECT_EQ(gLayoutMemo().gCounters().resultHits, hits + 1) << "the warm answer comes from the memo";
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutE2e, ::testing::ValuesIn(zarntest::gE2eCases()),
                         [](const ::testing::TestParamInfo<TqE2eCase>& info) { return info.param.name; });

}  // namespace
}  // namespace layout_e2e_test

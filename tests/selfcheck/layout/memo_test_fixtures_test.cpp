// The fixtures the memo tests share: the guard that restores the memo it found, the fresh answer
// that empties the memo without counting, the memo form a question is solved in, the handle
// range of an answer and the case text.
#include "selfcheck/layout/memo_test_fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "support/error_text.h"

namespace zarncli {
namespace memo_test_fixtures_test {
namespace {

// The tests drive the shared fixtures against the one memo of the process, so whatever a test
// leaves in it is what the next one finds. The guard tests set a budget by hand, open a guard,
// disturb the memo inside and read the counters after the scope closes. The tests that count
// stores or misses hold a guard themselves and compare with a snapshot taken after it opened. The
// remaining tests need no snapshot: they check the handle range, the case text and the shared
// question by their values alone.
TEST(MemoStateGuard, RestoresTheBudgetItFoundAndDisarmsAFault) {
    // Budget 0 and factor 1 differ from the 67108864 and 4 that the guard sets on opening, so the
    // values read after the scope can only pass if the found ones were put back.
    gLayoutMemo().oSetBudget(0, 1);
    {
        const TqLayoutMemoStateGuard guard;
        const TqLayoutMemoCounters opened = gLayoutMemo().gCounters();
        EXPECT_EQ(opened.budgetBytes, 67108864u);
        EXPECT_EQ(opened.chargeFactor, 4u);
        EXPECT_EQ(opened.bytes, 0u);
        gLayoutMemoTestSolve(gLayoutMemoTestCall());
        // An entry has to exist here, otherwise the zero entries expected after the scope would
        // also hold for a guard that empties nothing.
        EXPECT_EQ(gLayoutMemo().gCounters().resultEntries, 1u);
        // The fault is left armed on purpose: only the guard's closing stands between it and the
        // oThrowIfFault call after the scope, which must then throw nothing and give an empty
        // text.
        gLayoutMemo().oInjectFaultForTest(kMemoFaultHitCopy);
    }
    const TqLayoutMemoCounters closed = gLayoutMemo().gCounters();
    EXPECT_EQ(closed.budgetBytes, 0u);
    EXPECT_EQ(closed.chargeFactor, 1u);
    EXPECT_EQ(closed.resultEntries, 0u);
    EXPECT_EQ(closed.bytes, 0u);
    EXPECT_EQ(zarntest::gErrorText([] { gLayoutMemo().oThrowIfFault(kMemoFaultHitCopy); }), "");
}

TEST(MemoStateGuard, ClosesWhenAnExceptionLeavesTheTest) {
    gLayoutMemo().oSetBudget(1000000, 2);
    // The guard is a local of the lambda, so unwinding destroys it before gErrorText hands back
    // "left". The budget, the factor and the fault are therefore read after the guard has closed.
    EXPECT_EQ(zarntest::gErrorText([] {
                  const TqLayoutMemoStateGuard guard;
                  gLayoutMemo().oInjectFaultForTest(kMemoFaultStoreClone);
                  throw std::runtime_error("left");
              }),
              "left");
    EXPECT_EQ(gLayoutMemo().gCounters().budgetBytes, 1000000u);
    EXPECT_EQ(gLayoutMemo().gCounters().chargeFactor, 2u);
    EXPECT_EQ(zarntest::gErrorText([] { gLayoutMemo().oThrowIfFault(kMemoFaultStoreClone); }), "");
}

TEST(MemoTestFresh, EmptiesTheMemoAndCountsNothing) {
    const TqLayoutMemoStateGuard guard;
    // The counters run for the whole process; earlier tests of the program have added to them.
    const std::uint64_t storesOpened = gLayoutMemo().gCounters().stores;
    const TqLayoutMemoTestCall call = gLayoutMemoTestCall();
    // This solve leaves the entry that the fresh answer has to clear away, and its result is the
    // one the fresh answer must equal.
    const TqLayoutResult stored = gLayoutMemoTestSolve(call);
    const TqLayoutMemoCounters before = gLayoutMemo().gCounters();
    ASSERT_EQ(before.resultEntries, 1u);
    ASSERT_EQ(before.stores, storesOpened + 1);

    const TqLayoutResult fresh = gLayoutMemoTestFresh(call);
    const TqLayoutMemoCounters after = gLayoutMemo().gCounters();
    EXPECT_EQ(after.resultEntries, 0u);
    EXPECT_EQ(after.bytes, 0u);
    EXPECT_EQ(after.budgetBytes, 67108864u);
    EXPECT_EQ(after.chargeFactor, 4u);
    // Hits, misses and stores all stand still although the question was solved again, so a test
    // may ask for a fresh answer between two snapshots without spoiling its differences.
    EXPECT_EQ(after.resultHits, before.resultHits);
    EXPECT_EQ(after.misses, before.misses);
    EXPECT_EQ(after.stores, before.stores);
    EXPECT_EQ(fresh, stored);
}

// The same question with and without a constraint never shares an entry: forms 0 and 1.
TEST(MemoTestSolve, ConstraintsSelectTheConstrainedForm) {
    const TqLayoutMemoStateGuard guard;
    const TqLayoutMemoCounters opened = gLayoutMemo().gCounters();
    TqLayoutMemoTestCall call = gLayoutMemoTestCall();
    gLayoutMemoTestSolve(call);
    // Only the constraints differ from the first solve, so a second miss can have no other cause
    // in the question.
    call.constraints = {TqPlacementConstraint{0, -1, 0, true, 0, 0, kTqPlacementFree}};
    gLayoutMemoTestSolve(call);
    const TqLayoutMemoCounters counters = gLayoutMemo().gCounters();
    // Two misses, two entries and no hit together show that the second solve neither read the
    // first entry nor replaced it.
    EXPECT_EQ(counters.misses, opened.misses + 2);
    EXPECT_EQ(counters.resultEntries, 2u);
    EXPECT_EQ(counters.resultHits, opened.resultHits);
    EXPECT_NE(gLayoutMemoTestKey(call, kMemoFormSingle), gLayoutMemoTestKey(call, kMemoFormConstrained));
    // The form is the first byte of the key, 0 or 1, so keys of different forms differ even where
    // all the bytes after it agree.
    EXPECT_EQ(gLayoutMemoTestKey(call, kMemoFormSingle)[0], '\0');
    EXPECT_EQ(gLayoutMemoTestKey(call, kMemoFormConstrained)[0], '\1');
}

TEST(MemoHandlesWithin, EndPlacementsAndDiagnosticsInRange) {
    const auto placement = [](std::int32_t handle) {
        TqMoldPlacement p;
        p.iTqMold = handle;
        return p;
    };
    const auto diagnostic = [](std::int32_t moldIndex) {
        return TqLayoutDiagnostic{TqLayoutDiagnosticCode::InsufficientSpiderSpace, moldIndex, 1};
    };
    struct TqCase {
        const char* name;
        std::vector<TqMoldPlacement> placements;
        std::vector<TqLayoutDiagnostic> diagnostics;
        bool qWithin;
    };
    // Every row is checked against the range 2 to 3, both ends included. Handles 2 and 3 pass, 1
    // and 4 fail. A diagnostic with index -1 is passed over, while index 0 is a real mold outside
    // the range and fails. An answer without end placements fails even when its diagnostics are in
    // range.
    const TqCase cases[] = {
        {"no end placement, diagnostics in range", {}, {diagnostic(2)}, false},
        {"placements at both ends", {placement(2), placement(3)}, {}, true},
        {"a diagnostic of no mold is ignored", {placement(2)}, {diagnostic(-1)}, true},
        {"a placement below the range", {placement(1), placement(2)}, {}, false},
        {"a placement above the range", {placement(2), placement(4)}, {}, false},
        {"a diagnostic outside the range", {placement(2)}, {diagnostic(0)}, false},
    };
    for (const TqCase& c : cases) {
        TqLayoutResult result;
        result.endPlacements = c.placements;
        result.diagnostics = c.diagnostics;
        EXPECT_EQ(qLayoutMemoHandlesWithin(result, 2, 3), c.qWithin) << c.name;
    }
}

TEST(MemoCaseJson, EmptyTextsGiveEmptyArraysAndTheCaseSolves) {
    // Both texts are pasted between the brackets of their arrays, so empty ones must still leave
    // valid JSON with "molds":[] and "addITqMolds":[].
    EXPECT_EQ(gLayoutMemoCaseJson("", ""),
              R"({"schema":"zarn.layout.case.v3","factory":{"arm":{"model":"memo-arm","armType":"Straight",)"
              R"("straightSpiderDiameterMm":2600,"spiderDiameterMm":2600,"rotationEnvelopeDiameterMm":2600,)"
              R"("centerDeadHeightMm":420},"molds":[]},"request":{"arm":{"iTqMachine":0,"iArm":0},)"
              R"("change":{"addITqMolds":[],"removeITqMolds":[]}}})");

    // The answer names the request's own handles: the mold added second is handle 1.
    const TqLayoutResult result = gLayoutMemoCaseSolve(
        gLayoutMemoCaseJson(R"({"name":"a","footprintXMm":300,"footprintZMm":200,"heightMm":180,"weightKg":25},)"
                            R"({"name":"b","footprintXMm":400,"footprintZMm":300,"heightMm":180,"weightKg":25})",
                            "1"));
    EXPECT_TRUE(result.feasible);
    // The range 1 to 1 admits only the second mold. Since an answer without end placements is out
    // of range, this also shows that the mold was placed.
    EXPECT_TRUE(qLayoutMemoHandlesWithin(result, 1, 1));
}

TEST(MemoTestCall, HoldsTheQuestionTheMemoTestsShare) {
    const TqLayoutMemoTestCall call = gLayoutMemoTestCall();
    ASSERT_EQ(call.molds.size(), 2u);
    EXPECT_EQ(call.molds[1].name, L"memo-b");
    // The call holds micrometres where the case text takes millimetres: 400000 here is a footprint
    // of 400 there.
    EXPECT_EQ(call.molds[1].footprintXUm, 400000);
    EXPECT_EQ(call.molds[1].footprintZUm, 300000);
    EXPECT_EQ(call.molds[1].heightUm, 180000);
    EXPECT_EQ(call.molds[1].weightKg, 25.0);
    EXPECT_EQ(call.quantities, (std::vector<std::int32_t>{1, 1}));
    EXPECT_FALSE(call.options.qCn);
    EXPECT_EQ(call.options.searchProfile, TqLayoutSearchProfile{});
    EXPECT_EQ(call.arm.model, L"memo-test-arm");
    EXPECT_TRUE(call.arm.spiders.empty());
}

}  // namespace
}  // namespace memo_test_fixtures_test
}  // namespace zarncli

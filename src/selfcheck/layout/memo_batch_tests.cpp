/*
 * Solves one call with the memo off, cold, warm and again after an eviction, and compares the
 * answers as byte strings against the one made with the memo off. Equal bytes cannot tell a served
 * answer from a recomputed one, so counter snapshots are taken around the solves and their
 * differences show which happened. A snapshot must therefore stay next to the solve it measures.
 * Both tests change the budget of the one memo behind gLayoutMemo(), and the constraint check runs
 * inside the first test, under its guard and budget.
 */
#include "selfcheck/layout/memo_batch_tests.h"

#include <algorithm>
#include <string>
#include <vector>

#include "factory/mold_orientation.h"
#include "geometry/archive_reader.h"
#include "layout/entry/layout_entries.h"
#include "layout/memo/layout_answer_bytes.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/synthetic_archives.h"
#include "selfcheck/layout/memo_test_fixtures.h"

namespace zarncli {
namespace {

// Asks through the ordinary batch entry, so the same call gives the off, cold or warm bytes
// depending on the memo's budget and contents at that moment.
std::string gBatchBytes(const TqLayoutMemoTestCall& call) {
    return gLayoutAnswerBytes(
        gSolveLayoutCandidates(call.molds, gLayoutMemoTestQuantities(call), call.arm, call.options));
}

std::string gSolvedBytes(const TqLayoutMemoTestCall& call) { return gLayoutAnswerBytes(gLayoutMemoTestSolve(call)); }

// The lane text of a prepared imported-angle fan: its prefix, then the three parts in order.
bool qImportedLaneText(const std::wstring& tag) {
    // rfind from position 0 can match only at the very start, so this is a prefix test that does
    // not scan the rest of the tag.
    if (tag.rfind(L"imported-radial-fan-", 0) != 0) return false;
    std::size_t from = 0;
    // Each search begins where the previous part was found, which enforces the order but lets
    // neighbours share a hyphen: "imported-radial-fan-search-refine-auth-" passes, while a tag
    // whose only "-refine-" stands before "-search-" does not.
    for (const wchar_t* part : {L"-search-", L"-refine-", L"-auth-"}) {
        from = tag.find(part, from);
        if (from == std::wstring::npos) return false;
    }
    return true;
}

TqLayoutMemoTestCall gImportedCall() {
    TqMold mold = gLayoutMemoTestMold(L"memo imported radial", 300, 200);
    mold.heightUm = 100000;
    const std::vector<std::uint8_t> archive =
        gGeometryPackageV3Fixture("", false, false, false, false, kTqShadowGeometrySources, kTqIdentitySourceToMount,
                                  TqV3AnalyticFixtureMutation::None, false);
    oBindGeometryAssetFixture(mold, gLoadGeometryPackageBytes(archive));
    TqLayoutMemoTestCall call = gLayoutMemoTestCall();
    // Molds and quantities are replaced together, to keep one quantity for each mold.
    call.molds = {mold};
    call.quantities = {5};
    TqLayoutSearchProfile& search = call.options.searchProfile;
    search.mode = TqSearchMode::balanced;
    search.maxSequenceVariants = 1;
    search.qDeterministic = true;
    // Profiling has to be off: the memo refuses a profiled request, and the cold batch would then
    // not be stored.
    search.qProfile = false;
    search.qUsePolarRings = true;
    search.qUseImportedRadialAngles = true;
    return call;
}

// Solves order A, order B, then A again, and expects two stores and one hit. If the key ignored
// the order of constraints, B would be served A's entry, giving one store and two hits. The caller
// must have set a budget that keeps both entries.
void oCheckConstraintOrders(TqCliLayoutTestResult& result) {
    TqLayoutMemoTestCall callA = gLayoutMemoTestCall();
    callA.constraints = {TqPlacementConstraint{0, -1, 0, true, 0, 0, kTqPlacementFree},
                         TqPlacementConstraint{1, -1, 0, true, 0, 0, kTqPlacementFree}};
    TqLayoutMemoTestCall callB = callA;
    std::swap(callB.constraints[0], callB.constraints[1]);
    // The fresh answers are made before the first snapshot, so nothing they do to the counters
    // enters the difference.
    const std::string freshA = gLayoutAnswerBytes(gLayoutMemoTestFresh(callA));
    const std::string freshB = gLayoutAnswerBytes(gLayoutMemoTestFresh(callB));
    const TqLayoutMemoCounters c6 = gLayoutMemo().gCounters();
    const std::string a1 = gSolvedBytes(callA);
    const std::string b = gSolvedBytes(callB);
    const std::string a2 = gSolvedBytes(callA);
    const TqLayoutMemoCounters c7 = gLayoutMemo().gCounters();
    if (c7.stores != c6.stores + 2 || c7.resultHits != c6.resultHits + 1) {
        result.errors.push_back(L"the two constraint orders did not make two entries");
    }
    if (a1 != freshA || a2 != freshA || b != freshB) {
        result.errors.push_back(L"a constrained answer through the memo differs from its fresh answer");
    }
}

}  // namespace

TqCliLayoutTestResult gLayoutMemoBatchTest() {
    TqCliLayoutTestResult result;
    result.title =
        L"layout memo: candidate batches and constrained answers are kept whole: off, cold, warm and after an "
        L"eviction give the same bytes";
    // Declared before the first budget change, so that the memo's settings are put back on every
    // way out, a throwing solve included.
    const TqLayoutMemoStateGuard guard;
    TqLayoutMemo& memo = gLayoutMemo();
    TqLayoutMemoTestCall batchCall = gLayoutMemoTestCall();
    batchCall.options.searchProfile.mode = TqSearchMode::balanced;
    batchCall.options.searchProfile.qUsePolarRings = true;

    // With budget 0 the memo keeps nothing, which makes this answer the reference for the three
    // that follow.
    memo.oSetBudget(0, kLayoutMemoTestChargeFactor);
    const std::string off = gBatchBytes(batchCall);
    memo.oSetBudget(kLayoutMemoTestBudgetBytes, kLayoutMemoTestChargeFactor);
    const std::string cold = gBatchBytes(batchCall);
    const TqLayoutMemoCounters c1 = memo.gCounters();
    const std::string warm = gBatchBytes(batchCall);
    const TqLayoutMemoCounters c2 = memo.gCounters();
    // The hit is checked as a difference but the entry count as an absolute, so the memo must hold
    // no batch when the test starts.
    if (c2.batchHits != c1.batchHits + 1 || c2.batchEntries != 1) {
        result.errors.push_back(L"the repeated batch did not hit");
    }

    // The single answer is stored after the batch was last used, so the batch is the older one.
    gLayoutMemoTestSolve(gLayoutMemoTestCall());
    // One byte under the current total forces out exactly one entry, and either would do. With
    // charges of 6000 for the batch, 2000 for the single answer and 500 for the store, the budget
    // becomes 8499 against 8500 held. Which entry leaves therefore shows the recency order.
    memo.oSetBudget(memo.gCounters().bytes - 1, kLayoutMemoTestChargeFactor);
    const TqLayoutMemoCounters c3 = memo.gCounters();
    if (c3.batchEntries != 0 || c3.resultEntries != 1 || c3.evictions != c2.evictions + 1) {
        result.errors.push_back(L"the least recently used batch was not the one evicted");
    }

    memo.oSetBudget(kLayoutMemoTestBudgetBytes, kLayoutMemoTestChargeFactor);
    const TqLayoutMemoCounters c4 = memo.gCounters();
    const std::string afterEviction = gBatchBytes(batchCall);
    // An unchanged hit count proves that the bytes after the eviction were computed again.
    if (memo.gCounters().batchHits != c4.batchHits) result.errors.push_back(L"an evicted batch was served");
    if (cold != off || warm != off || afterEviction != off) {
        result.errors.push_back(L"a batch through the memo differs from the batch without it");
    }
    // Four empty strings would pass the comparison above, so an empty reference is an error of its
    // own.
    if (off.empty()) result.errors.push_back(L"the batch fixture produced nothing");

    oCheckConstraintOrders(result);
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gLayoutMemoImportedBatchTest() {
    TqCliLayoutTestResult result;
    result.title = L"layout memo: native imported-angle batch bytes agree off, cold, warm and after eviction";
    const TqLayoutMemoStateGuard guard;
    TqLayoutMemo& memo = gLayoutMemo();
    const TqLayoutMemoTestCall call = gImportedCall();
    const TqMold& mold = call.molds[0];
    // Without an asset id and this capability the batch could still agree in all four states, yet
    // say nothing about imported angles.
    if (mold.geometryAssetId.empty() ||
        gTqMoldManualAngleCapability(mold).kind != TqMoldManualAngleCapabilityKind::ImportedAnglePreparation) {
        result.errors.push_back(L"the package did not provide identified imported-angle authority");
    }

    memo.oSetBudget(0, kLayoutMemoTestChargeFactor);
    // Kept as a batch and not reduced to bytes at once, because its lane tags are inspected first.
    const TqLayoutCandidateBatch offBatch =
        gSolveLayoutCandidates(call.molds, gLayoutMemoTestQuantities(call), call.arm, call.options);
    if (offBatch.results.empty() ||
        std::none_of(offBatch.laneTags.begin(), offBatch.laneTags.end(), qImportedLaneText)) {
        result.errors.push_back(
            L"the batch did not exercise prepared imported angles and their authority lane strings");
    }
    const std::string off = gLayoutAnswerBytes(offBatch);

    memo.oSetBudget(kLayoutMemoTestBudgetBytes, kLayoutMemoTestChargeFactor);
    const TqLayoutMemoCounters c0 = memo.gCounters();
    const std::string cold = gBatchBytes(call);
    const TqLayoutMemoCounters c1 = memo.gCounters();
    // The raw total includes the store's share, while storeBytes is already charged, so it is
    // divided by the factor before it is subtracted. With factor 4, a raw total of 1100 and a
    // store charge of 400, the entry is 1100 - 100 = 1000 raw; its charge is 4400 - 400 = 4000,
    // which is 4 times 1000. A zero factor gives 0 and is reported below instead of dividing by
    // zero.
    const std::uint64_t entryRaw = c1.chargeFactor == 0 ? 0 : c1.rawAccountedBytes - c1.storeBytes / c1.chargeFactor;
    const std::uint64_t entryCharge = c1.bytes - c1.storeBytes;
    result.title += L"; entry accounted=" + std::to_wstring(entryRaw) + L" B, charged=" + std::to_wstring(entryCharge) +
                    L" B, factor=" + std::to_wstring(c1.chargeFactor) + L", fixed store=" +
                    std::to_wstring(c1.storeBytes);
    // The sizes describe a single entry only while the memo holds nothing else, hence the check
    // for exactly one batch.
    if (c1.stores != c0.stores + 1 || entryRaw == 0 || c1.misses != c0.misses + 1 || c1.batchEntries != 1 ||
        entryCharge != c1.chargeFactor * entryRaw) {
        result.errors.push_back(L"the cold imported-angle batch was not stored with its charged size");
    }

    const std::string warm = gBatchBytes(call);
    const TqLayoutMemoCounters c2 = memo.gCounters();
    if (c2.batchHits != c1.batchHits + 1 || c2.bytes != c1.bytes) {
        result.errors.push_back(L"the warm imported-angle batch did not hit");
    }

    memo.oSetBudget(1, kLayoutMemoTestChargeFactor);
    const TqLayoutMemoCounters c3 = memo.gCounters();
    // The store's fixed charge must go with the last entry, so both byte counts reach zero.
    if (c3.batchEntries != 0 || c3.bytes != 0 || c3.storeBytes != 0 || c3.evictions != c2.evictions + 1) {
        result.errors.push_back(L"the imported-angle batch and its store were not evicted");
    }

    memo.oSetBudget(kLayoutMemoTestBudgetBytes, kLayoutMemoTestChargeFactor);
    const std::string afterEviction = gBatchBytes(call);
    const TqLayoutMemoCounters c4 = memo.gCounters();
    if (c4.batchHits != c3.batchHits || c4.misses != c3.misses + 1 || c4.stores != c3.stores + 1) {
        result.errors.push_back(L"the evicted imported-angle batch did not recompute and store");
    }
    if (cold != off || warm != off || afterEviction != off) {
        result.errors.push_back(L"the complete imported-angle batch changed through the memo");
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli

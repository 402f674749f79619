/*
 * Drives the memo through requests and solves whose answers it must not keep, and checks by
 * counter that each was turned away for the expected reason. Requests are refused before any
 * lookup, while a solve that caught an allocation failure is refused at the store, by comparing
 * the failure counter with a value saved earlier. The asker test repeats the second rule for
 * single results and for candidate batches. The voxel checks confirm that caught allocation
 * failures raise that counter in the first place.
 */
#include "selfcheck/layout/memo_refusal_tests.h"

#include <new>

#include "geometry/voxel_clearance.h"
#include "layout/memo/layout_answer_bytes.h"
#include "layout/memo/layout_memo_ask.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout_state/layout_thread_state.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"

namespace zarncli {
namespace {

// Plain function pointers are enough because none of the table's lambdas captures anything. The
// counter reader picks the one refusal count that has to move, so a refusal for the wrong reason
// fails too.
struct TqRefusalCase {
    const wchar_t* label;
    void (*change)(TqLayoutMemoTestCall&);
    TqLayoutMemoRefusal expected;
    TqLayoutMemoCounterRead counter;
};

const TqRefusalCase kRefusalCases[] = {
    {L"a live deadline",
     [](TqLayoutMemoTestCall& call) {
         // Both settings are needed: with the deterministic flag on the budget sets no live
         // deadline, and with a budget of zero a fast search is stored.
         call.options.searchProfile.qDeterministic = false;
         call.options.searchProfile.timeBudgetMs = 25;
     },
     kMemoRefusalLiveDeadline, [](const TqLayoutMemoCounters& c) { return c.refusedLiveDeadline; }},
    {L"a deadline the mode defaults raise",
     [](TqLayoutMemoTestCall& call) {
         // The raw budget is zero, yet the request must be refused because balanced mode supplies
         // a positive one. A rule that read the budget before the mode defaults would let this
         // through.
         call.options.searchProfile.qDeterministic = false;
         call.options.searchProfile.mode = TqSearchMode::balanced;
         call.options.searchProfile.timeBudgetMs = 0;
     },
     kMemoRefusalLiveDeadline, [](const TqLayoutMemoCounters& c) { return c.refusedLiveDeadline; }},
    {L"a profiled request", [](TqLayoutMemoTestCall& call) { call.options.searchProfile.qProfile = true; },
     kMemoRefusalProfile, [](const TqLayoutMemoCounters& c) { return c.refusedProfile; }},
    // Handed over without the binder, the asset keeps its empty id.
    {L"an id-less asset",
     [](TqLayoutMemoTestCall& call) { call.molds[1].geometryAsset = gGeometryAssetFixture(400.0, 300.0, 180.0); },
     kMemoRefusalAssetWithoutId, [](const TqLayoutMemoCounters& c) { return c.refusedAssetWithoutId; }},
};

// Throwing from the callback reaches the scan's catch without having to exhaust memory. The cancel
// callback below does the same for the distance query.
bool qThrowingSpanVisitor(void*, const TqVoxelBounds&) { throw std::bad_alloc(); }
bool qThrowingCancel(void*) { throw std::bad_alloc(); }

// Each walk must report the allocation cause and raise the failure counter by exactly one. Without
// that increase, the memo could not tell that an answer came from a solve that ran short of
// memory.
void oCheckVoxelCatches(TqCliLayoutTestResult& result) {
    const TqGeometryVoxelGrid grid = gGeometryVoxelFixture(50, 100.0, 100.0, 100.0);
    const TqVoxelAxisTransform placementA;
    TqVoxelAxisTransform placementB;
    placementB.origin = {1000.0, 0.0, 0.0};

    TqVoxelWorkBudget scanBudget(1048576, 16777216);
    TqVoxelInconclusiveCause cause = TqVoxelInconclusiveCause::none;
    std::uint64_t count = gLayoutAllocationFailureCount;
    const TqVoxelWalkResult walk = gTqVoxelForEachSpanBounds(grid, placementA, scanBudget, qThrowingSpanVisitor,
                                                             nullptr, nullptr, nullptr, &cause);
    if (walk != TqVoxelWalkResult::Abandoned || cause != TqVoxelInconclusiveCause::allocationFailed ||
        gLayoutAllocationFailureCount != count + 1) {
        result.errors.push_back(L"the span scan's allocation catch did not move the counter");
    }

    TqVoxelWorkBudget queryBudget(1048576, 16777216);
    TqVoxelSpanCache cacheA;
    TqVoxelSpanCache cacheB;
    // Both values are taken afresh, because the scan above has already set the cause and raised
    // the counter.
    cause = TqVoxelInconclusiveCause::none;
    count = gLayoutAllocationFailureCount;
    const TqVoxelDecision decision = gTqVoxelDefiniteClear(grid, placementA, cacheA, grid, placementB, cacheB, 10.0,
                                                           queryBudget, qThrowingCancel, nullptr, &cause, nullptr);
    if (decision != TqVoxelDecision::Inconclusive || cause != TqVoxelInconclusiveCause::allocationFailed ||
        gLayoutAllocationFailureCount != count + 1) {
        result.errors.push_back(L"the distance query's allocation catch did not move the counter");
    }
}

// The pieces of one answer form that the asker test tells apart.
template <typename Answer>
struct TqAskForm;

// The primary template is only declared, so using an answer type without a specialization fails to
// compile. The member pointers let one test body read the right counters for either type.
template <>
struct TqAskForm<TqLayoutResult> {
    static constexpr TqLayoutMemoForm form = kMemoFormSingle;
    static constexpr std::uint64_t TqLayoutMemoCounters::*hits = &TqLayoutMemoCounters::resultHits;
    static constexpr std::uint64_t TqLayoutMemoCounters::*otherHits = &TqLayoutMemoCounters::batchHits;
    static constexpr std::uint64_t TqLayoutMemoCounters::*entries = &TqLayoutMemoCounters::resultEntries;
    static constexpr std::uint64_t TqLayoutMemoCounters::*otherEntries = &TqLayoutMemoCounters::batchEntries;
};

// Mirrors the specialization above with own and other counters swapped, so an answer filed under
// the wrong type shows up.
template <>
struct TqAskForm<TqLayoutCandidateBatch> {
    static constexpr TqLayoutMemoForm form = kMemoFormBatch;
    static constexpr std::uint64_t TqLayoutMemoCounters::*hits = &TqLayoutMemoCounters::batchHits;
    static constexpr std::uint64_t TqLayoutMemoCounters::*otherHits = &TqLayoutMemoCounters::resultHits;
    static constexpr std::uint64_t TqLayoutMemoCounters::*entries = &TqLayoutMemoCounters::batchEntries;
    static constexpr std::uint64_t TqLayoutMemoCounters::*otherEntries = &TqLayoutMemoCounters::resultEntries;
};

// The bytes are checked with the entry counts, so a refused store that left its charge behind is
// caught.
bool qNothingHeld(const TqLayoutMemoCounters& c) { return c.resultEntries == 0 && c.batchEntries == 0 && c.bytes == 0; }

// The steps build on each other: each compares its counters with those of the step before, so they
// cannot be reordered freely.
template <typename Answer>
void oRunAskForm(TqCliLayoutTestResult& result, const std::wstring& label, const TqLayoutMemoTestCall& call) {
    using F = TqAskForm<Answer>;
    TqLayoutMemo& memo = gLayoutMemo();
    // A new asker is made for each request, because an asker carries the failure count saved for
    // its own solve.
    const auto gAsker = [&] {
        return TqLayoutMemoAsk(F::form, call.molds, call.quantities, call.arm, call.constraints, call.options);
    };
    const auto oFail = [&](const wchar_t* suffix) { result.errors.push_back(label + suffix); };
    memo.oClear();

    TqLayoutMemoAsk asker1 = gAsker();
    const TqLayoutMemoCounters b = memo.gCounters();
    Answer lookedUp;
    if (asker1.qFind(lookedUp) || memo.gCounters().misses != b.misses + 1) oFail(L": the first lookup did not miss");

    // Stands in for a failure caught between lookup and store. If the asker saved 4 and the
    // counter now reads 5, the store has to be refused.
    ++gLayoutAllocationFailureCount;
    asker1.oStore(Answer{});
    const TqLayoutMemoCounters c = memo.gCounters();
    if (c.refusedAllocationFailure != b.refusedAllocationFailure + 1 || c.stores != b.stores || !qNothingHeld(c)) {
        oFail(L": the asker did not forward its saved failure counter");
    }

    // This asker saves the raised count, so only a kept answer could turn its lookup into a hit.
    TqLayoutMemoAsk asker2 = gAsker();
    if (asker2.qFind(lookedUp) || memo.gCounters().misses != c.misses + 1) {
        oFail(L": the next lookup found the refused answer");
    }

    memo.oClear();
    TqLayoutMemoAsk asker3 = gAsker();
    // Read after the clear, so the comparison holds whether or not clearing touches the counters.
    const TqLayoutMemoCounters d0 = memo.gCounters();
    // Here the counter rises inside the solver, which shows that gSolve compares against a count
    // taken before the solver runs.
    asker3.gSolve([] {
        ++gLayoutAllocationFailureCount;
        return Answer{};
    });
    const TqLayoutMemoCounters d1 = memo.gCounters();
    if (d1.refusedAllocationFailure != d0.refusedAllocationFailure + 1 || d1.misses != d0.misses + 1 ||
        d1.stores != d0.stores || !qNothingHeld(d1)) {
        oFail(L": gSolve kept an answer after a caught allocation failure");
    }

    bool qCalled = false;
    const auto cleanSolver = [&] {
        qCalled = true;
        return Answer{};
    };
    // The earlier failures are already in the count this asker saves, so they do not block it.
    // Only a rise during its own solve would.
    TqLayoutMemoAsk asker4 = gAsker();
    asker4.gSolve(cleanSolver);
    const TqLayoutMemoCounters e = memo.gCounters();
    // Exactly one entry is expected because the memo was cleared above and the failed solve left
    // nothing.
    if (!qCalled || e.misses != d1.misses + 1 || e.stores != d1.stores + 1 || e.*F::entries != 1 ||
        e.*F::otherEntries != 0) {
        oFail(L": the clean gSolve did not miss, solve once and store");
    }

    // Reset so that the flag reports on this request alone.
    qCalled = false;
    TqLayoutMemoAsk asker5 = gAsker();
    const Answer hit = asker5.gSolve(cleanSolver);
    const TqLayoutMemoCounters f = memo.gCounters();
    // The other type's hit count must stand still, which shows that the hit was booked under the
    // right form.
    if (qCalled || f.*F::hits != e.*F::hits + 1 || f.*F::otherHits != e.*F::otherHits || f.stores != e.stores ||
        gLayoutAnswerBytes(hit) != gLayoutAnswerBytes(Answer{})) {
        oFail(L": a gSolve hit called the solver or changed its answer");
    }
}

}  // namespace

// Asks the storability rule directly and then through two real solves, so rule and solver path
// must agree. The memo is passed in for its counters only.
void oExpectLayoutMemoRefusal(TqCliLayoutTestResult& result, TqLayoutMemo& memo, const std::wstring& label,
                              const TqLayoutMemoTestCall& call, TqLayoutMemoRefusal expected,
                              TqLayoutMemoCounterRead counter) {
    if (gLayoutMemoRefusal(call.molds, call.options) != expected) {
        result.errors.push_back(label + L": the storability rule answered otherwise");
    }
    const TqLayoutMemoCounters before = memo.gCounters();
    gLayoutMemoTestSolve(call);
    // The second solve would hit if the first had been kept. From a refusal count of 3, the two
    // must bring it to 5 with stores, hits and misses unchanged, which shows that each was refused
    // before the lookup.
    gLayoutMemoTestSolve(call);
    const TqLayoutMemoCounters after = memo.gCounters();
    if (counter(after) != counter(before) + 2 || after.stores != before.stores ||
        after.resultHits != before.resultHits || after.misses != before.misses) {
        result.errors.push_back(label + L" reached the memo");
    }
}

TqCliLayoutTestResult gLayoutMemoNeverStoreTest() {
    TqCliLayoutTestResult result;
    result.title =
        L"layout memo: a live deadline, a profiled request, an id-less asset, a solver scope or a caught allocation "
        L"failure never stores";
    const TqLayoutMemoStateGuard guard;
    TqLayoutMemo& memo = gLayoutMemo();
    for (const TqRefusalCase& refusal : kRefusalCases) {
        // Each case starts from a new call, so one case's change cannot cause the next refusal.
        TqLayoutMemoTestCall call = gLayoutMemoTestCall();
        refusal.change(call);
        oExpectLayoutMemoRefusal(result, memo, refusal.label, call, refusal.expected, refusal.counter);
    }

    // A fast search with no positive budget runs no clock, so the answer is the question's alone.
    TqLayoutMemoTestCall zeroBudget = gLayoutMemoTestCall();
    zeroBudget.options.searchProfile.qDeterministic = false;
    zeroBudget.options.searchProfile.timeBudgetMs = 0;
    TqLayoutMemoCounters before = memo.gCounters();
    gLayoutMemoTestSolve(zeroBudget);
    gLayoutMemoTestSolve(zeroBudget);
    TqLayoutMemoCounters after = memo.gCounters();
    // The first solve stores and the second hits. This guards against a rule that refuses every
    // search without the deterministic flag.
    if (after.stores != before.stores + 1 || after.resultHits != before.resultHits + 1) {
        result.errors.push_back(L"a search without a positive time budget did not store and hit");
    }

    const TqLayoutMemoTestCall call = gLayoutMemoTestCall();
    // Puts the answer in the memo first, so the scoped request below has an entry it could hit and
    // its refusal must come from the scope.
    gLayoutMemoTestSolve(call);
    {
        // Declared before the scope, so the profile outlives the pointer to it. The closing brace
        // ends the scope before the same call is asked again.
        TqLayoutProfile scopeProfile;
        const tqlayout::TqThreadValueScope<TqLayoutProfile*> scope(tqlayout::gpLayoutProfile, &scopeProfile);
        before = memo.gCounters();
        gLayoutMemoTestSolve(call);
        after = memo.gCounters();
    }
    if (after.refusedSolverScope != before.refusedSolverScope + 1 || after.resultHits != before.resultHits ||
        after.misses != before.misses) {
        result.errors.push_back(L"a request under a solver scope reached the memo");
    }

    // The same question without the scope must still find its entry, so the scoped request neither
    // replaced nor removed it.
    before = memo.gCounters();
    gLayoutMemoTestSolve(call);
    after = memo.gCounters();
    if (after.resultHits != before.resultHits + 1) result.errors.push_back(L"the unscoped twin did not hit");

    const TqLayoutResult kept = gLayoutMemoTestSolve(call);
    // Saved before the increase, as an asker would do, so the store sees a count one higher than
    // its snapshot.
    const std::uint64_t snapshot = gLayoutAllocationFailureCount;
    ++gLayoutAllocationFailureCount;
    before = memo.gCounters();
    memo.oStore("memo-test-failure", kept, snapshot);
    after = memo.gCounters();
    TqLayoutResult found;
    // The lookup comes last because the counters must already have been read, and it confirms that
    // no entry exists under the key.
    if (after.refusedAllocationFailure != before.refusedAllocationFailure + 1 || after.stores != before.stores ||
        memo.qFind("memo-test-failure", found)) {
        result.errors.push_back(L"an answer whose solve caught an allocation failure was kept");
    }

    oCheckVoxelCatches(result);
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gLayoutMemoAskFailureCounterTest() {
    TqCliLayoutTestResult result;
    result.title = L"layout memo asker: a failure after a miss refuses both result types and the next lookup misses";
    const TqLayoutMemoStateGuard guard;
    const TqLayoutMemoTestCall call = gLayoutMemoTestCall();
    // Both answer types are run on the same call, and each run clears the memo first, so the batch
    // checks do not depend on what the single ones left.
    oRunAskForm<TqLayoutResult>(result, L"single result", call);
    oRunAskForm<TqLayoutCandidateBatch>(result, L"candidate batch", call);
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli

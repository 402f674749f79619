/*
 * Arms one fault at a time in the memo, solves through it and compares the answer with one made
 * without that fault, while counter differences show whether the memo missed, stored, hit,
 * replaced or refused. An armed fault fires once and stays armed until its point is reached, and
 * the tests use both facts. The main fault test is a chain: its table of faults must leave the
 * memo empty, and the entry stored next is the one that the hit copy and replacement steps work
 * on.
 */
#include "selfcheck/layout/memo_fault_tests.h"

#include <new>

#include "layout/entry/layout_entries.h"
#include "layout/memo/layout_answer_bytes.h"
#include "layout/memo/layout_memo_ask.h"
#include "layout_state/layout_thread_state.h"

namespace zarncli {
namespace {

struct TqFaultRow {
    const wchar_t* label;
    TqLayoutMemoFault fault;
};

// These faults strike on the way to a first store, so each row can start from an empty memo. The
// hit copy needs an existing entry and is tested after them.
const TqFaultRow kStoreFaults[] = {
    {L"the key build", kMemoFaultKeyBuild},
    {L"the store's clone", kMemoFaultStoreClone},
    {L"the map insertion", kMemoFaultMapInsertion},
    {L"the list insertion", kMemoFaultListInsertion},
};

// The lookup fault is armed while the memo is off and has to outlast two requests that should
// build no destination: the one with budget 0 and the profiled one. It then fires in the third
// request and is spent by the fourth. From zero, the failure count after each of the four is 0, 0,
// 1, 1.
void oCheckLookupConstruction(TqCliLayoutTestResult& result, const TqLayoutMemoTestCall& call) {
    TqLayoutMemo& memo = gLayoutMemo();
    TqLayoutOptions unstorable = call.options;
    unstorable.searchProfile.qProfile = true;
    for (const TqLayoutMemoForm form : {kMemoFormSingle, kMemoFormConstrained, kMemoFormBatch}) {
        memo.oSetBudget(0, kLayoutMemoTestChargeFactor);
        memo.oInjectFaultForTest(kMemoFaultLookupDestination);
        const TqLayoutMemoCounters c0 = memo.gCounters();
        const std::string off = gLayoutMemoFormAnswerBytes(form, call, call.options);

        memo.oSetBudget(kLayoutMemoTestBudgetBytes, kLayoutMemoTestChargeFactor);
        gLayoutMemoFormAnswerBytes(form, call, unstorable);
        const TqLayoutMemoCounters c1 = memo.gCounters();
        // A profiled request is counted as a refusal and not as a miss, because it never reaches
        // the lookup.
        if (c1.memoFailures != c0.memoFailures || c1.misses != c0.misses ||
            c1.refusedProfile != c0.refusedProfile + 1) {
            result.errors.push_back(L"an off or unstorable request constructed a lookup destination");
        }

        const std::string failed = gLayoutMemoFormAnswerBytes(form, call, call.options);
        const TqLayoutMemoCounters c2 = memo.gCounters();
        // The misses stay level because the lookup failed before it could search, yet the computed
        // answer is still stored.
        if (failed != off || c2.memoFailures != c1.memoFailures + 1 || c2.stores != c1.stores + 1 ||
            c2.misses != c1.misses) {
            result.errors.push_back(L"lookup construction failure escaped, changed the answer or prevented its store");
        }

        const std::string again = gLayoutMemoFormAnswerBytes(form, call, call.options);
        const TqLayoutMemoCounters c3 = memo.gCounters();
        const bool qBatch = form == kMemoFormBatch;
        // Batches have their own hit counter; the single and constrained forms share resultHits.
        if (again != off || c3.memoFailures != c2.memoFailures || c3.resultHits != c2.resultHits + (qBatch ? 0 : 1) ||
            c3.batchHits != c2.batchHits + (qBatch ? 1 : 0)) {
            result.errors.push_back(L"the lookup after a construction failure did not hit the ordinary answer");
        }
    }

    // Emptied so that the single answer stored in the loop cannot be served; a hit would leave the
    // throwing solver below uncalled.
    memo.oClear();
    TqLayoutMemoAsk ask(kMemoFormSingle, call.molds, call.quantities, call.arm, call.constraints, call.options);
    const TqLayoutMemoCounters c4 = memo.gCounters();
    bool qPassedThrough = false;
    try {
        // The solver throws the same type as a failed allocation inside the memo. It must reach
        // the caller and must not be counted as a failure of the memo.
        ask.gSolve([]() -> TqLayoutResult { throw std::bad_alloc(); });
    } catch (const std::bad_alloc&) {
        qPassedThrough = memo.gCounters().memoFailures == c4.memoFailures;
    }
    if (!qPassedThrough) result.errors.push_back(L"the memo caught the ordinary solver's exception");
}

}  // namespace

// Reads the options from the parameter and ignores call.options, which lets a test ask the same
// call with a changed profile.
std::string gLayoutMemoFormAnswerBytes(TqLayoutMemoForm form, const TqLayoutMemoTestCall& call,
                                       const TqLayoutOptions& options) {
    if (form == kMemoFormConstrained) {
        return gLayoutAnswerBytes(
            gSolveLayoutConstrained(call.molds, gLayoutMemoTestQuantities(call), call.arm, call.constraints, options));
    }
    if (form == kMemoFormBatch) {
        return gLayoutAnswerBytes(
            gSolveLayoutCandidates(call.molds, gLayoutMemoTestQuantities(call), call.arm, options));
    }
    return gLayoutAnswerBytes(gSolveLayout(call.molds, gLayoutMemoTestQuantities(call), call.arm, options));
}

TqCliLayoutTestResult gLayoutMemoLookupConstructionTest() {
    TqCliLayoutTestResult result;
    result.title =
        L"layout memo: lookup construction is skipped for unstorable calls and its failure preserves the answer and "
        L"the next lookup";
    const TqLayoutMemoStateGuard guard;
    oCheckLookupConstruction(result, gLayoutMemoTestCall());
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gLayoutMemoFaultTest() {
    TqCliLayoutTestResult result;
    result.title =
        L"layout memo: its own allocation failures at the key, the hit copy and the store are contained and leave it "
        L"consistent";
    const TqLayoutMemoStateGuard guard;
    TqLayoutMemo& memo = gLayoutMemo();
    const TqLayoutMemoTestCall call = gLayoutMemoTestCall();
    const TqLayoutResult fresh = gLayoutMemoTestFresh(call);
    const std::string freshBytes = gLayoutAnswerBytes(fresh);
    // Every call is a real solve through the memo and moves the counters, so snapshots must
    // enclose exactly one call.
    const auto qSolvesFresh = [&] { return gLayoutAnswerBytes(gLayoutMemoTestSolve(call)) == freshBytes; };

    for (const TqFaultRow& row : kStoreFaults) {
        memo.oInjectFaultForTest(row.fault);
        const TqLayoutMemoCounters b0 = memo.gCounters();
        if (!qSolvesFresh()) result.errors.push_back(std::wstring(row.label) + L": the answer changed");
        const TqLayoutMemoCounters b1 = memo.gCounters();
        // No entries and no bytes means that a half-made insertion was undone, together with the
        // store's own charge.
        if (b1.memoFailures != b0.memoFailures + 1 || b1.stores != b0.stores || b1.resultEntries != 0 ||
            b1.bytes != 0) {
            result.errors.push_back(std::wstring(row.label) + L": the failure was not contained");
        }
    }

    const TqLayoutMemoCounters d0 = memo.gCounters();
    // The first solve must miss and store, the second must hit. An entry left over from a failed
    // insertion would turn the first into a hit or show up as a second entry.
    gLayoutMemoTestSolve(call);
    gLayoutMemoTestSolve(call);
    const TqLayoutMemoCounters d1 = memo.gCounters();
    if (d1.misses != d0.misses + 1 || d1.stores != d0.stores + 1 || d1.resultHits != d0.resultHits + 1 ||
        d1.resultEntries != 1) {
        result.errors.push_back(L"a contained store failure left an entry behind");
    }

    memo.oInjectFaultForTest(kMemoFaultHitCopy);
    const TqLayoutMemoCounters h0 = memo.gCounters();
    const bool qHitCopyFresh = qSolvesFresh();
    const TqLayoutMemoCounters h1 = memo.gCounters();
    // The entry is found but cannot be copied out, so this is no hit: the answer is solved again
    // and stored over the same key. That gives one replacement, still one entry and, the answer
    // being equal, the same bytes as before.
    if (!qHitCopyFresh || h1.memoFailures != h0.memoFailures + 1 || h1.resultHits != h0.resultHits ||
        h1.replacements != h0.replacements + 1 || h1.resultEntries != 1 || h1.bytes != d1.bytes) {
        result.errors.push_back(L"a failed hit copy was not contained");
    }
    const TqLayoutMemoCounters h2 = memo.gCounters();
    if (!qSolvesFresh() || memo.gCounters().resultHits != h2.resultHits + 1) {
        result.errors.push_back(L"the look-up after a failed hit copy did not hit");
    }

    const std::string key = gLayoutMemoTestKey(call, kMemoFormSingle);
    TqLayoutResult probe = fresh;
    // The probe differs from the stored answer only in its reason, enough to tell which of the two
    // a later find returns.
    probe.reason = L"memo replacement probe";
    memo.oInjectFaultForTest(kMemoFaultStoreClone);
    const TqLayoutMemoCounters r0 = memo.gCounters();
    // A copy of the key is handed over, since the same key is needed for the finds and the second
    // store below.
    memo.oStore(std::string(key), probe, gLayoutAllocationFailureCount);
    const TqLayoutMemoCounters r1 = memo.gCounters();
    TqLayoutResult found;
    const bool qFound = memo.qFind(key, found);
    // The new copy must succeed before the old entry is given up: after the failed clone, the find
    // still has to return the old answer at its old charge.
    if (r1.replacements != r0.replacements || r1.memoFailures != r0.memoFailures + 1 || !qFound ||
        gLayoutAnswerBytes(found) != freshBytes || r1.bytes != d1.bytes) {
        result.errors.push_back(L"a failed replacement did not keep the old entry");
    }

    // The fault was spent on the previous store, so the same request now goes through.
    memo.oStore(std::string(key), probe, gLayoutAllocationFailureCount);
    found = TqLayoutResult{};
    const bool qReplaced = memo.qFind(key, found);
    const TqLayoutMemoCounters r2 = memo.gCounters();
    if (!qReplaced || found.reason != probe.reason || r2.replacements != r1.replacements + 1) {
        result.errors.push_back(L"a repeated store did not replace");
    }

    memo.oSetBudget(1, kLayoutMemoTestChargeFactor);
    const TqLayoutMemoCounters evicted = memo.gCounters();
    if (evicted.resultEntries != 0 || evicted.batchEntries != 0 || evicted.bytes != 0) {
        result.errors.push_back(L"eviction left entries or bytes behind");
    }
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gLayoutMemoOversizeTest() {
    TqCliLayoutTestResult result;
    result.title = L"layout memo: an answer over the per-entry limit is refused before it is cloned";
    const TqLayoutMemoStateGuard guard;
    TqLayoutMemo& memo = gLayoutMemo();
    const TqLayoutMemoTestCall call = gLayoutMemoTestCall();

    gLayoutMemoTestSolve(call);
    const TqLayoutMemoCounters s1 = memo.gCounters();
    // Cleared so that the next solve has to attempt a store instead of hitting the entry just
    // measured.
    memo.oClear();
    // The charge of the entry without the store's share. The per-entry limit is a quarter of the
    // budget: for a charge of 3000, a budget of 6000 sets the limit at 1500 and refuses the
    // answer, while 12000 sets it at exactly 3000 and accepts it.
    const std::uint64_t entryBytes = s1.bytes - s1.storeBytes;

    // A limit of half the charge: refused before the armed clone fault could fire.
    memo.oSetBudget(2 * entryBytes, kLayoutMemoTestChargeFactor);
    // The clone fault serves as a tripwire: if the answer were copied before its size was checked,
    // memoFailures would rise.
    memo.oInjectFaultForTest(kMemoFaultStoreClone);
    const TqLayoutMemoCounters s2 = memo.gCounters();
    gLayoutMemoTestSolve(call);
    const TqLayoutMemoCounters s3 = memo.gCounters();
    if (s3.refusedOversize != s2.refusedOversize + 1 || s3.memoFailures != s2.memoFailures || s3.resultEntries != 0) {
        result.errors.push_back(L"an oversized answer was not refused before its clone");
    }

    // The fault has not fired and is still armed; left so, it would break the store that the next
    // step expects to succeed.
    memo.oInjectFaultForTest(kMemoFaultNone);
    memo.oSetBudget(4 * entryBytes, kLayoutMemoTestChargeFactor);
    gLayoutMemoTestSolve(call);
    if (memo.gCounters().resultEntries != 1) {
        result.errors.push_back(L"an answer exactly at the per-entry limit was refused");
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli

/*
 * Checks the layout memo through its counters and lookups: answers are stored under chosen keys
 * and the reported bytes are compared with sums worked out beforehand. The accounting test reads
 * the cost of the store and of a plain entry from the first counters and predicts the later totals
 * from them, once for each charge factor. The eviction test sizes a budget for exactly four
 * entries, watches which one leaves, and then solves real requests under a tight budget. Steps
 * build on the entries and settings left by the step before, so their order matters. Both tests
 * create a state guard before they touch the memo.
 */
#include "selfcheck/layout/memo_accounting_tests.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "layout/memo/layout_answer_bytes.h"
#include "layout/memo/layout_memo.h"
#include "layout_state/layout_thread_state.h"
#include "selfcheck/layout/memo_test_fixtures.h"

namespace zarncli {
namespace {

// A single entry may take a quarter of the budget; the first counters must report this limit.
constexpr std::uint64_t kEntryLimitBytes = kLayoutMemoTestBudgetBytes / 4;
// A 1024-byte key reserves 1032 bytes on the heap; "key-a" counts the 23 of a key held inline.
constexpr std::uint64_t kLongKeyExtraBytes = 1009;

// Every store of these tests passes the thread's own count, so none is refused for it.
template <typename Answer>
void oStore(std::string key, const Answer& answer) {
    gLayoutMemo().oStore(std::move(key), answer, gLayoutAllocationFailureCount);
}

// What a text reserves on the heap, terminator included; a text kept inside its own object
// counts 20, as the memo counts it.
std::uint64_t gReservedTextBytes(const std::wstring& text) {
    const auto* const object = reinterpret_cast<const char*>(&text);
    // If the characters lie within the string object itself, the text has no heap block of its
    // own.
    const auto* const data = reinterpret_cast<const char*>(text.data());
    if (data >= object && data < object + sizeof text) return 20;
    // The capacity counts, not the length: with a capacity of 1031 and a two-byte wchar_t, the
    // result is 1032 * 2 = 2064 bytes.
    return (static_cast<std::uint64_t>(text.capacity()) + 1) * sizeof(wchar_t);
}

// What a one-note list and its note reserve: the result's only heap payload besides defaults.
std::uint64_t gNotePayloadBytes(const TqLayoutResult& result) {
    std::uint64_t bytes = static_cast<std::uint64_t>(result.notes.capacity()) * sizeof(std::wstring);
    for (const std::wstring& note : result.notes) bytes += gReservedTextBytes(note);
    return bytes;
}

// A note of 1024 characters is far too long to be kept inline, so it surely adds a heap block to
// be charged.
TqLayoutResult gNotedResult() {
    TqLayoutResult result;
    result.notes.push_back(std::wstring(1024, L'x'));
    return result;
}

TqLayoutCandidateBatch gBatchOf(TqLayoutResult result) {
    TqLayoutCandidateBatch batch;
    batch.results.push_back(std::move(result));
    return batch;
}

// The bytes must be zero as well as the entry counts: with its last entry the memo has to give up
// the store too.
bool qEmpty(const TqLayoutMemoCounters& c) {
    return c.bytes == 0 && c.rawAccountedBytes == 0 && c.storeBytes == 0 && c.resultEntries == 0 && c.batchEntries == 0;
}

// The quote before the name keeps "bytes" from matching inside "storeBytes", and the comma after
// the value keeps 12 from matching 123. A member that stands last in its object would therefore
// not be found.
bool qJsonHas(const std::string& json, const char* member, std::uint64_t value) {
    return json.find(std::string("\"") + member + "\":" + std::to_string(value) + ",") != std::string::npos;
}

void oAccountingPass(TqCliLayoutTestResult& result, std::uint64_t f) {
    TqLayoutMemo& memo = gLayoutMemo();
    const auto oExpect = [&](bool qHolds, const wchar_t* text) {
        if (!qHolds) result.errors.push_back(text);
    };
    // Entries charged at different factors cannot be added up, so setting another factor has to
    // empty the memo.
    memo.oSetBudget(kLayoutMemoTestBudgetBytes, f);
    const TqLayoutMemoCounters a = memo.gCounters();
    oExpect(qEmpty(a) && a.chargeFactor == f, L"changing the factor retained entries charged at the old factor");

    const TqLayoutResult r1;
    const TqLayoutResult r2 = gNotedResult();
    const std::uint64_t p = gNotePayloadBytes(r2);

    oStore("charge-a", r1);
    const TqLayoutMemoCounters c1 = memo.gCounters();
    // s is the charge for the store itself and e what one entry with a default result adds to it.
    // Both are read from charged bytes, so they already include the factor.
    const std::uint64_t s = c1.storeBytes;
    const std::uint64_t e = c1.bytes - s;
    oExpect(c1.resultEntries == 1 && s != 0 && c1.bytes != s && c1.chargeFactor == f &&
                c1.entryLimitBytes == kEntryLimitBytes && c1.rawAccountedBytes * f == c1.bytes,
            L"the first entry or the fixed store charge was not accounted");

    oStore("charge-b", r2);
    const TqLayoutMemoCounters c2 = memo.gCounters();
    // Two entries, one note payload at the factor, and the store once. With s = 400, e = 600, p =
    // 2000 and f = 4 that makes 8000 + 1200 + 400 = 9600. The two keys are equally long, so e fits
    // both.
    const std::uint64_t t = f * p + 2 * e + s;
    oExpect(c2.resultEntries == 2 && c2.storeBytes == s && c2.bytes == t && c2.rawAccountedBytes * f == t,
            L"the added payload was not charged at the host's factor or the store was charged twice");

    const std::string json = gLayoutMemoCountersJson();
    oExpect(qJsonHas(json, "bytes", t) && qJsonHas(json, "rawAccountedBytes", t / f) &&
                qJsonHas(json, "storeBytes", s) && qJsonHas(json, "chargeFactor", f),
            L"the report did not publish the charged total and its breakdown");

    // The noted result takes the place of the default one under the same key, which adds a second
    // f * p to t and leaves the entry count and the store charge alone.
    oStore("charge-a", r2);
    const TqLayoutMemoCounters c3 = memo.gCounters();
    oExpect(
        c3.replacements == c2.replacements + 1 && c3.resultEntries == 2 && c3.storeBytes == s && c3.bytes == t + f * p,
        L"replacement did not retain exactly the charged replacement and shared store");

    // No entry fits into one byte, so both must leave and count as evictions, and the store must
    // go with the last.
    memo.oSetBudget(1, f);
    const TqLayoutMemoCounters g = memo.gCounters();
    oExpect(qEmpty(g) && g.evictions == c3.evictions + 2,
            L"evicting the last entry retained the allocated store or its charge");

    memo.oSetBudget(kLayoutMemoTestBudgetBytes, f);
    // Each batch holds one result, so the two differ only by the note. Its payload is measured
    // inside the batch, where it was moved.
    const TqLayoutCandidateBatch b1 = gBatchOf(TqLayoutResult{});
    const TqLayoutCandidateBatch b2 = gBatchOf(gNotedResult());
    const std::uint64_t pb = gNotePayloadBytes(b2.results[0]);
    oStore("batch-a", b1);
    const TqLayoutMemoCounters h1 = memo.gCounters();
    oStore("batch-b", b2);
    const TqLayoutMemoCounters h2 = memo.gCounters();
    oExpect(h2.batchEntries == 2 && h2.bytes == f * pb + 2 * (h1.bytes - h1.storeBytes) + h1.storeBytes,
            L"the batch note's bytes were not charged at the host's factor");

    // Clearing drops the entries but must keep the budget and the factor, which the key step below
    // goes on using.
    memo.oClear();
    const TqLayoutMemoCounters i = memo.gCounters();
    oExpect(i.chargeFactor == f && i.budgetBytes == kLayoutMemoTestBudgetBytes && i.bytes == 0 && i.storeBytes == 0,
            L"clearing changed the host settings or retained storage");

    oStore("key-a", r1);
    const TqLayoutMemoCounters j1 = memo.gCounters();
    // Both entries hold the same result, so the difference comes from the key alone: 4036 bytes at
    // factor 4, 1009 at factor 1.
    oStore(std::string(1024, 'k'), r1);
    const TqLayoutMemoCounters j2 = memo.gCounters();
    oExpect(
        j2.resultEntries == 2 && j2.bytes == kLongKeyExtraBytes * f + 2 * (j1.bytes - j1.storeBytes) + j1.storeBytes,
        L"the longer key's bytes were not charged at the host's factor");
}

}  // namespace

TqCliLayoutTestResult gLayoutMemoAccountingTest() {
    TqCliLayoutTestResult result;
    result.title =
        L"layout memo: reported bytes use host factors 4 and 1, share the store overhead and release it at zero "
        L"entries";
    const TqLayoutMemoStateGuard guard;
    // The first pass ends with two entries charged at 4, so the second begins by changing the
    // factor on a filled memo.
    for (const std::uint64_t factor : {std::uint64_t{4}, std::uint64_t{1}}) oAccountingPass(result, factor);

    TqLayoutMemo& memo = gLayoutMemo();
    // Two entries are left from the last pass, so the zero budget has something to drop.
    memo.oSetBudget(0, 1);
    const TqLayoutMemoCounters off = memo.gCounters();
    if (off.budgetBytes != 0 || off.entryLimitBytes != 0 || off.chargeFactor != 1 || !qEmpty(off) || memo.qEnabled()) {
        result.errors.push_back(L"a zero budget retained entries or changed the requested factor");
    }
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gLayoutMemoLruTest() {
    TqCliLayoutTestResult result;
    result.title =
        L"layout memo: the least recently used entry leaves first under a small budget and every answer stays the "
        L"same";
    const TqLayoutMemoStateGuard guard;
    TqLayoutMemo& memo = gLayoutMemo();
    const TqLayoutMemoTestCall base = gLayoutMemoTestCall();
    const TqLayoutResult fresh = gLayoutMemoTestFresh(base);
    const std::string freshBytes = gLayoutAnswerBytes(fresh);

    // A trial entry gives the price of one. With a store of 400 and an entry of 600 the budget
    // becomes 400 + 4 * 600 = 2800, and a fifth entry would need 3400. The trial key is as long as
    // the later ones, so they cost the same.
    oStore("memo-lru-a", fresh);
    const TqLayoutMemoCounters one = memo.gCounters();
    const std::uint64_t fourEntries = one.storeBytes + 4 * (one.bytes - one.storeBytes);
    memo.oClear();
    memo.oSetBudget(fourEntries, kLayoutMemoTestChargeFactor);

    for (const char* key : {"memo-lru-a", "memo-lru-b", "memo-lru-c", "memo-lru-d"}) oStore(key, fresh);
    const TqLayoutMemoCounters c1 = memo.gCounters();
    if (c1.resultEntries != 4 || c1.bytes != fourEntries) {
        result.errors.push_back(L"four entries did not fill the budget exactly");
    }
    TqLayoutResult found;
    // This lookup also makes the oldest entry the most recently used one, so that "memo-lru-b" is
    // next to leave. Without it the fifth store would evict "memo-lru-a".
    if (!memo.qFind("memo-lru-a", found)) result.errors.push_back(L"the first entry was not found");

    oStore("memo-lru-e", fresh);
    const TqLayoutMemoCounters c2 = memo.gCounters();
    if (c2.evictions != c1.evictions + 1 || c2.resultEntries != 4 || c2.bytes != fourEntries) {
        result.errors.push_back(L"the fifth entry did not evict exactly one");
    }
    found = TqLayoutResult{};
    if (memo.qFind("memo-lru-b", found)) {
        result.errors.push_back(L"the least recently used entry was not the one evicted");
    }
    for (const char* key : {"memo-lru-a", "memo-lru-c", "memo-lru-d", "memo-lru-e"}) {
        // Emptied before each lookup so that the answer of an earlier hit cannot pass the
        // comparison.
        found = TqLayoutResult{};
        if (!memo.qFind(key, found) || gLayoutAnswerBytes(found) != freshBytes) {
            result.errors.push_back(L"a kept entry was lost or changed: " + gWideFromUtf8(key));
        }
    }

    std::vector<TqLayoutMemoTestCall> variants;
    for (const std::int64_t footprintXUm : {200000, 250000, 300000, 350000, 400000, 450000}) {
        TqLayoutMemoTestCall variant = gLayoutMemoTestCall();
        variant.molds[1].footprintXUm = footprintXUm;
        variants.push_back(std::move(variant));
    }
    std::vector<std::string> variantBytes;
    std::uint64_t largestBytes = 0;
    for (const TqLayoutMemoTestCall& variant : variants) {
        variantBytes.push_back(gLayoutAnswerBytes(gLayoutMemoTestFresh(variant)));
        // Setting the budget to zero and back empties the memo, so the counters afterwards show
        // what this one solve stored.
        memo.oSetBudget(0, kLayoutMemoTestChargeFactor);
        memo.oSetBudget(kLayoutMemoTestBudgetBytes, kLayoutMemoTestChargeFactor);
        gLayoutMemoTestSolve(variant);
        largestBytes = std::max(largestBytes, memo.gCounters().bytes);
    }
    // Room for four times the largest single solve: each variant fits alone, while the six
    // together are expected to force evictions.
    const std::uint64_t smallBudget = 4 * largestBytes;
    memo.oSetBudget(0, kLayoutMemoTestChargeFactor);
    memo.oSetBudget(smallBudget, kLayoutMemoTestChargeFactor);
    // Taken after the reset, so the evictions counted from here on come from the two passes.
    const TqLayoutMemoCounters c3 = memo.gCounters();
    // The second pass repeats requests whose entries may have been evicted meanwhile. Whether an
    // answer is found or solved anew, its bytes must equal those of the fresh one.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < variants.size(); ++i) {
            if (gLayoutAnswerBytes(gLayoutMemoTestSolve(variants[i])) != variantBytes[i]) {
                result.errors.push_back(L"an answer under the small budget differs from its fresh answer");
            }
        }
    }
    const TqLayoutMemoCounters c4 = memo.gCounters();
    if (c4.evictions <= c3.evictions || c4.bytes > smallBudget) {
        result.errors.push_back(L"the small budget did not evict or was exceeded");
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli

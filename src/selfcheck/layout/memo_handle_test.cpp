/*
 * Solves four related layout requests, first for reference answers and then through the memo, and
 * compares hit, miss and store counts as well as answer bytes. The shifted request has to be
 * served from the entry the base request left, so the base is asked first. The two requests that
 * differ in a name or a size must each add an entry of their own. Failures gather in one error
 * list, so a single run can report several.
 */
#include "selfcheck/layout/memo_handle_test.h"

#include <algorithm>
#include <string>

#include "layout/memo/layout_answer_bytes.h"
#include "selfcheck/layout/memo_test_fixtures.h"

namespace zarncli {
namespace {

// The name goes into the JSON unescaped, so it must hold no quotes or backslashes.
std::string gMoldText(const char* name, int xMm, int zMm, int heightMm, int weightKg) {
    return std::string(R"({"name":")") + name + R"(","footprintXMm":)" + std::to_string(xMm) + R"(,"footprintZMm":)" +
           std::to_string(zMm) + R"(,"heightMm":)" + std::to_string(heightMm) + R"(,"weightKg":)" +
           std::to_string(weightKg) + R"(,"quantity":1})";
}

// Compares against the handle the asker used, so a diagnostic still carrying the stored request's
// handle does not count.
bool qNamesMold(const TqLayoutResult& result, std::int32_t handle) {
    return std::any_of(result.diagnostics.begin(), result.diagnostics.end(),
                       [&](const TqLayoutDiagnostic& diagnostic) { return diagnostic.moldIndex == handle; });
}

}  // namespace

TqCliLayoutTestResult gLayoutMemoHandleTest() {
    TqCliLayoutTestResult result;
    result.title =
        L"layout memo: the same content under other handles hits and carries the asker's handles; other names or "
        L"geometry never share";
    const std::string a = gMoldText("memo-a", 300, 200, 180, 25);
    const std::string b = gMoldText("memo-b", 400, 300, 200, 30);
    const std::string h = gMoldText("memo-huge", 2900, 2900, 200, 30);
    const std::string u = gMoldText("memo-unused", 100, 100, 100, 5);
    // Same size and weight as a, so only the name can keep the two apart.
    const std::string r = gMoldText("memo-a-renamed", 300, 200, 180, 25);
    // Same name as b but 450 mm wide instead of 400, so only the geometry differs.
    const std::string w = gMoldText("memo-b", 450, 300, 200, 30);
    const std::string baseCase = gLayoutMemoCaseJson(a + "," + b + "," + h, "0,1,2");
    const std::string shiftedCase = gLayoutMemoCaseJson(u + "," + a + "," + b + "," + h, "1,2,3");
    const std::string nameCase = gLayoutMemoCaseJson(u + "," + r + "," + b + "," + h, "1,2,3");
    const std::string otherCase = gLayoutMemoCaseJson(a + "," + w + "," + h, "0,1,2");

    const TqLayoutMemoStateGuard guard;
    TqLayoutMemo& memo = gLayoutMemo();
    // The references are solved under a zero budget, before the memo gets room to keep answers.
    memo.oSetBudget(0, kLayoutMemoTestChargeFactor);
    const TqLayoutResult freshBase = gLayoutMemoCaseSolve(baseCase);
    const TqLayoutResult freshShifted = gLayoutMemoCaseSolve(shiftedCase);
    const TqLayoutResult freshName = gLayoutMemoCaseSolve(nameCase);
    const TqLayoutResult freshOther = gLayoutMemoCaseSolve(otherCase);
    memo.oSetBudget(kLayoutMemoTestBudgetBytes, kLayoutMemoTestChargeFactor);

    const TqLayoutResult memoBase = gLayoutMemoCaseSolve(baseCase);
    const TqLayoutMemoCounters c1 = memo.gCounters();
    const TqLayoutResult memoShifted = gLayoutMemoCaseSolve(shiftedCase);
    const TqLayoutMemoCounters c2 = memo.gCounters();

    // An unchanged miss count shows that the shifted request was answered by the base entry and
    // not solved anew.
    if (c2.resultHits != c1.resultHits + 1 || c2.misses != c1.misses) {
        result.errors.push_back(L"the request with every handle shifted by one did not hit");
    }
    const std::string baseBytes = gLayoutAnswerBytes(memoBase);
    const std::string shiftedBytes = gLayoutAnswerBytes(memoShifted);
    if (baseBytes != gLayoutAnswerBytes(freshBase) || shiftedBytes != gLayoutAnswerBytes(freshShifted)) {
        result.errors.push_back(L"a memo answer differs from the fresh answer");
    }
    // Base handles run from 0 to 2 and shifted ones from 1 to 3, so equal bytes would mean the
    // stored handles came back untranslated.
    if (!qLayoutMemoHandlesWithin(memoBase, 0, 2) || !qLayoutMemoHandlesWithin(memoShifted, 1, 3) ||
        baseBytes == shiftedBytes) {
        result.errors.push_back(L"the hit does not carry the asker's handles");
    }
    // The huge mold is slot 2 in the base and slot 3 here, after the unused mold in front.
    if (!qNamesMold(freshShifted, 3) || !qNamesMold(memoShifted, 3)) {
        result.errors.push_back(L"the unplaced mould's diagnostic does not name the asker's handle");
    }

    // Holds references to the locals above, which outlive the loop.
    struct TqNeverShared {
        const wchar_t* name;
        const std::string& caseText;
        const TqLayoutResult& fresh;
    };
    for (const TqNeverShared& entry :
         {TqNeverShared{L"another name", nameCase, freshName},
          TqNeverShared{L"another geometry under the same handles", otherCase, freshOther}}) {
        const TqLayoutMemoCounters before = memo.gCounters();
        const TqLayoutResult answer = gLayoutMemoCaseSolve(entry.caseText);
        const TqLayoutMemoCounters after = memo.gCounters();
        // One new store with no new hit means the request was solved and kept on its own.
        if (after.resultHits != before.resultHits || after.stores != before.stores + 1) {
            result.errors.push_back(std::wstring(entry.name) + L" shared an answer");
        }
        if (gLayoutAnswerBytes(answer) != gLayoutAnswerBytes(entry.fresh)) {
            result.errors.push_back(std::wstring(entry.name) + L" differs from its fresh answer");
        }
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli

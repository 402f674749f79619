/*
 * Builds small layout questions and answers them either through the layout entries, which consult
 * the process-wide memo, or by way of a case text read into a factory. A test usually opens the
 * state guard first, takes the standard call, changes a field and compares solve, key and fresh
 * answer. These functions share one state, the memo returned by gLayoutMemo(), so the guard and
 * the fresh solve each note its budget before changing it and put it back afterwards.
 */
#include "selfcheck/layout/memo_test_fixtures.h"

#include <algorithm>

#include "factory/factory.h"
#include "factory/layout_case.h"
#include "layout/entry/layout_entries.h"
#include "layout/entry/layout_solver.h"

namespace zarncli {
TqMold gLayoutMemoTestMold(const std::wstring& name, std::int32_t footprintXMm, std::int32_t footprintZMm) {
    TqMold mold;
    mold.name = name;
    // Widening before multiplying keeps the product in 64 bits: 300 mm becomes 300000, while a
    // 32-bit product would overflow above 2147483 mm.
    mold.footprintXUm = std::int64_t{footprintXMm} * 1000;
    mold.footprintZUm = std::int64_t{footprintZMm} * 1000;
    mold.heightUm = 180000;
    mold.weightKg = 25.0;
    mold.colorRgb = -1;
    mold.heatMinutes = -1;
    mold.partsPerCycle = 1;
    mold.yieldGoodTenths = 1000;
    mold.qAvailable = true;
    return mold;
}

TqLayoutMemoTestCall gLayoutMemoTestCall() {
    TqLayoutMemoTestCall call;
    call.molds = {gLayoutMemoTestMold(L"memo-a", 300, 200), gLayoutMemoTestMold(L"memo-b", 400, 300)};
    call.quantities = {1, 1};
    call.arm.armType = TqArmType::Straight;
    call.arm.model = L"memo-test-arm";
    call.arm.rotationEnvelopeDiameterUm = 2600000;
    call.arm.spiderDiameterUm = 2600000;
    call.arm.straightSpiderDiameterUm = 2600000;
    call.arm.centerDeadHeightUm = 420000;
    call.options.qCn = false;
    return call;
}

std::vector<int> gLayoutMemoTestQuantities(const TqLayoutMemoTestCall& call) {
    return std::vector<int>(call.quantities.begin(), call.quantities.end());
}

TqLayoutResult gLayoutMemoTestSolve(const TqLayoutMemoTestCall& call) {
    if (!call.constraints.empty()) {
        return gSolveLayoutConstrained(call.molds, gLayoutMemoTestQuantities(call), call.arm, call.constraints,
                                       call.options);
    }
    return gSolveLayout(call.molds, gLayoutMemoTestQuantities(call), call.arm, call.options);
}

std::string gLayoutMemoTestKey(const TqLayoutMemoTestCall& call, TqLayoutMemoForm form) {
    return gLayoutMemoKey(form, call.molds, call.quantities, call.arm, call.constraints, call.options);
}

TqLayoutResult gLayoutMemoTestFresh(const TqLayoutMemoTestCall& call) {
    TqLayoutMemo& memo = gLayoutMemo();
    // Must be read before the budget is set to 0, or the restore below would put back 0 and leave
    // the memo off.
    const std::uint64_t budgetBytes = memo.gCounters().budgetBytes;
    memo.oSetBudget(0, kLayoutMemoTestChargeFactor);
    TqLayoutResult answer = gLayoutMemoTestSolve(call);
    memo.oSetBudget(budgetBytes, kLayoutMemoTestChargeFactor);
    return answer;
}

// The counters are copied in the initializer, ahead of the body, so the destructor restores the
// budget found and not the test's own.
TqLayoutMemoStateGuard::TqLayoutMemoStateGuard() : opened_(gLayoutMemo().gCounters()) {
    gLayoutMemo().oClear();
    gLayoutMemo().oSetBudget(kLayoutMemoTestBudgetBytes, kLayoutMemoTestChargeFactor);
}

TqLayoutMemoStateGuard::~TqLayoutMemoStateGuard() {
    TqLayoutMemo& memo = gLayoutMemo();
    // Disarmed first, so that neither the clearing nor the budget change runs with a fault still
    // armed.
    memo.oInjectFaultForTest(kMemoFaultNone);
    memo.oClear();
    memo.oSetBudget(opened_.budgetBytes, opened_.chargeFactor);
}

std::string gLayoutMemoCaseJson(const std::string& moldsText, const std::string& addText) {
    // The adjacent raw strings join into one JSON line. An empty `addText` yields an empty array;
    // several entries need their own commas.
    return R"({"schema":"zarn.layout.case.v3","factory":{"arm":{"model":"memo-arm","armType":"Straight",)"
           R"("straightSpiderDiameterMm":2600,"spiderDiameterMm":2600,"rotationEnvelopeDiameterMm":2600,)"
           R"("centerDeadHeightMm":420},"molds":[)" +
           moldsText + R"(]},"request":{"arm":{"iTqMachine":0,"iArm":0},"change":{"addITqMolds":[)" + addText +
           R"(],"removeITqMolds":[]}}})";
}

TqLayoutResult gLayoutMemoCaseSolve(const std::string& caseText) {
    TqSolverSettings settings;
    TqFactory factory;
    const TqLayoutRequest request = gLayoutRequestFromJsonText(caseText, &settings, nullptr, factory);
    // The factory is filled by the read above and has to outlive the solver built on it.
    const TqLayoutSolver solver(factory);
    return solver.gSolve(request, &settings);
}

bool qLayoutMemoHandlesWithin(const TqLayoutResult& result, std::int32_t first, std::int32_t last) {
    const auto qWithin = [&](std::int32_t handle) { return first <= handle && handle <= last; };
    const bool qPlacementsWithin =
        std::all_of(result.endPlacements.begin(), result.endPlacements.end(),
                    [&](const TqMoldPlacement& placement) { return qWithin(placement.iTqMold); });
    const bool qDiagnosticsWithin =
        std::all_of(result.diagnostics.begin(), result.diagnostics.end(), [&](const TqLayoutDiagnostic& diagnostic) {
            return diagnostic.moldIndex < 0 || qWithin(diagnostic.moldIndex);
        });
    // The emptiness test is needed because all_of is true on an empty list, so a result that
    // placed nothing would otherwise pass.
    return qPlacementsWithin && qDiagnosticsWithin && !result.endPlacements.empty();
}

}  // namespace zarncli

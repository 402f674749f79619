#pragma once
// Solved layouts to edit: a straight 3000 mm arm, native boxes and drums of a few mold types
// added to the empty arm, solved under a 20 mm minimum and 25 mm target clearance by the real
// solver, with runtime bindings "i01", "i02", ... in target order, the target molds and their
// factory indexes, and the solver baseline document of that layout. Header-only, so that only
// the suites that include it link the solver. A solve of 16 molds takes a good part of a
// second under the sanitizers: build each case once per suite and copy it.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "factory/factory.h"
#include "factory/layout_request.h"
#include "factory/layout_result.h"
#include "layout/edit/user_edit_baseline.h"
#include "layout/edit/user_edit_prepare.h"
#include "layout/entry/layout_solver.h"

namespace zarntest {

struct TqUserEditCase {
    TqFactory factory;
    TqLayoutRequest request;
    TqLayoutRuleProfile rules;
    TqArmSpec arm;                                   // as the layout was solved on it
    std::vector<TqMold> targetMolds;                 // binding order
    std::vector<std::int32_t> targetFactoryIndexes;  // binding order
    std::vector<zarncli::TqUserEditInstanceBinding> bindings;
    TqLayoutResult layout;                 // the solver's answer
    zarncli::TqUserEditDocument baseline;  // its solver baseline, revision 0
};

// Builds the case's solver baseline, revision 0, from its layout, factory and request; throws
// std::logic_error when the builder refuses it.
inline void oRebuildUserEditBaseline(TqUserEditCase& c) {
    const zarncli::TqUserEditBuildResult built = zarncli::gBuildTqUserEditSolverBaselineDocument(
        "doc-1", c.bindings, c.layout, c.factory, c.request, c.rules, {}, 0);
    if (built.error != zarncli::TqUserEditBuildError::None) {
        throw std::logic_error(std::string("the edit case baseline was refused: ") +
                               std::string(zarncli::gTqUserEditBuildErrorKey(built.error)));
    }
    c.baseline = built.document;
}

// `moldCount` molds (3 and 16 fit on the arm), one factory mold each: 400 x 300 mm boxes,
// 350 mm drums and 300 x 300 mm boxes in turn, 250 mm high and 10 kg, of mold types "box",
// "drum" and "small"; the document id is "doc-1". Throws std::logic_error when the solver
// leaves a mold off or the baseline is refused, so a broken fixture never passes as a test.
inline TqUserEditCase gNativeUserEditCase(int moldCount) {
    TqUserEditCase c;
    TqArmSpec arm;
    arm.model = L"Edit-3000";
    arm.straightSpiderDiameterUm = 3000000;
    arm.spiderDiameterUm = 3000000;
    arm.rotationEnvelopeDiameterUm = 3400000;
    arm.centerDeadHeightUm = 600000;
    arm.maxLoadWeightKg = 1000;
    arm.spiders = arm.gDefaultSpiders();
    TqMachine machine;
    machine.machineId = L"M1";
    machine.arms.push_back({L"A", 0, c.factory.armSpecMaster.oAdd(arm)});
    c.request.arm = {c.factory.machineManager.oAdd(machine), 0};
    c.arm = arm;
    c.rules.moldToMoldClearanceMinUm = 20000;
    c.rules.moldToMoldClearanceTargetUm = 25000;

    const char* types[] = {"box", "drum", "small"};
    for (int i = 0; i < moldCount; ++i) {
        TqMold mold;
        const int kind = i % 3;
        mold.footprintXUm = kind == 0 ? 400000 : kind == 1 ? 350000 : 300000;
        mold.footprintZUm = kind == 0 ? 300000 : mold.footprintXUm;
        mold.qCircleFootprint = kind == 1;
        mold.heightUm = 250000;
        mold.weightKg = 10;
        mold.name = L"mold-" + std::to_wstring(i);
        const std::int32_t index = c.factory.moldManager.oAdd(mold);
        c.request.addITqMolds.push_back(index);
        c.targetFactoryIndexes.push_back(index);
        c.targetMolds.push_back(mold);
        const std::string number = (i < 9 ? "0" : "") + std::to_string(i + 1);
        c.bindings.push_back({"i" + number, types[kind], "", i / 3 + 1});
    }

    TqSolverSettings settings;
    settings.ruleProfile = c.rules;
    c.layout = TqLayoutSolver(c.factory).gSolve(c.request, &settings);
    if (c.layout.placedCount != moldCount) throw std::logic_error("the edit case does not fit its arm");
    oRebuildUserEditBaseline(c);
    return c;
}

// A transaction input over the case with the baseline as both the base and the solver
// baseline; the operation and permissions are left at their defaults.
inline zarncli::TqUserEditTransactionInput gUserEditTransactionInput(const TqUserEditCase& c) {
    zarncli::TqUserEditTransactionInput input;
    input.targetMolds = c.targetMolds;
    input.targetFactoryIndexes = c.targetFactoryIndexes;
    input.arm = c.arm;
    input.rules = c.rules;
    input.runtimeBindings = c.bindings;
    input.baseDocument = c.baseline;
    input.baselineDocument = c.baseline;
    return input;
}

}  // namespace zarntest

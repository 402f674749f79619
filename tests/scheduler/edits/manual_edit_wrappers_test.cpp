// The three ways into each manual edit over the small edit plan: a check keeps nothing and no
// timing, a preview writes the edited candidate only when it accepts, an apply replaces the
// candidate only when it accepts; the three agree on the verdict, except that a preview lists
// the layout findings of every failing cycle.
#include "scheduler/edits/manual_edit_wrappers.h"

#include <gtest/gtest.h>

#include "support/manual_edit_fixture.h"

namespace manual_edit_wrappers_test {
namespace {

using manual_edit_fixture::gCopies;
using manual_edit_fixture::kDay1;

// K1 holds one copy of MB for one start of P-B in cycles 2 to 4.
struct Plan : manual_edit_fixture::TzEditPlan {
    Plan() {
        Run(L"K1", 2, 3, {gCopies(L"MB", 1)}, {{L"P-B", L"MB", 1}});
        Refresh();
    }
};

std::vector<std::wstring> gCodes(const TzScheduleEditResult& result) {
    std::vector<std::wstring> codes;
    for (const TzDiagnostic& reason : result.reasons) codes.push_back(reason.code);
    return codes;
}

// Equal records; each refresh makes the product quantities anew, so they compare by value.
bool qSameCandidate(TzFactoryScheduleCand a, TzFactoryScheduleCand b) {
    if (a.products.size() != b.products.size()) return false;
    for (const auto& [id, quantity] : a.products) {
        const auto other = b.products.find(id);
        if (other == b.products.end() || (quantity == nullptr) != (other->second == nullptr)) return false;
        if (quantity != nullptr && !(*quantity == *other->second)) return false;
    }
    a.products.clear();
    b.products.clear();
    return a == b;
}

using TzCheck = std::function<TzScheduleEditResult(const TzFactoryScheduleCand&, const TzProblem&)>;
using TzPreview =
    std::function<TzScheduleEditResult(const TzFactoryScheduleCand&, const TzProblem&, TzFactoryScheduleCand&)>;
using TzApply = std::function<TzScheduleEditResult(TzFactoryScheduleCand&, const TzProblem&)>;

struct Case {
    const char* name;
    bool qAccepted;
    TzCheck check;
    TzPreview preview;
    TzApply apply;
};

template <typename TzEdit>
Case gCase(const char* name, bool qAccepted, const TzEdit& edit,
           TzScheduleEditResult (*check)(const TzFactoryScheduleCand&, const TzProblem&, const TzEdit&, bool),
           TzScheduleEditResult (*preview)(const TzFactoryScheduleCand&, const TzProblem&, const TzEdit&,
                                           TzFactoryScheduleCand&, bool),
           TzScheduleEditResult (*apply)(TzFactoryScheduleCand&, const TzProblem&, const TzEdit&, bool)) {
    return {name, qAccepted, [=](const auto& c, const auto& p) { return check(c, p, edit, false); },
            [=](const auto& c, const auto& p, auto& out) { return preview(c, p, edit, out, false); },
            [=](auto& c, const auto& p) { return apply(c, p, edit, false); }};
}

TEST(ManualEditWrappers, CheckPreviewAndApplyAgreeAndOnlyAnAcceptedEditIsKept) {
    const std::vector<Case> cases = {
        gCase("a move", true, TzAssignmentMove{kDay1, L"M1", L"K1", kDay1, L"M1", L"K2", L"MB", 2, 2, 3, 1},
              gCheckAssignmentMove, gPreviewAssignmentMove, gApplyAssignmentMove),
        gCase("a move onto itself", false, TzAssignmentMove{kDay1, L"M1", L"K1", kDay1, L"M1", L"K1", L"MB", 2, 2, 3, 1},
              gCheckAssignmentMove, gPreviewAssignmentMove, gApplyAssignmentMove),
        gCase("a job", true, TzJobAssignment{kDay1, L"M1", L"K3", L"P-C", L"MB", 1, 2, 1}, gCheckJobAssignment,
              gPreviewJobAssignment, gApplyJobAssignment),
        gCase("a job of an unknown product", false, TzJobAssignment{kDay1, L"M1", L"K3", L"P-Z", L"MB", 1, 2, 1},
              gCheckJobAssignment, gPreviewJobAssignment, gApplyJobAssignment),
        gCase("an unschedule", true, TzAssignmentUnschedule{kDay1, L"M1", L"K1", L"MB", 2, 2, 1},
              gCheckAssignmentUnschedule, gPreviewAssignmentUnschedule, gApplyAssignmentUnschedule),
        gCase("an unschedule of an empty arm", false, TzAssignmentUnschedule{kDay1, L"M1", L"K4", L"MB", 2, 2, 1},
              gCheckAssignmentUnschedule, gPreviewAssignmentUnschedule, gApplyAssignmentUnschedule),
        gCase("a resize", true, TzRunResize{kDay1, L"M1", L"K1", L"MB", 2, 3, 1, 4}, gCheckRunResize,
              gPreviewRunResize, gApplyRunResize),
        gCase("a resize to the same size", false, TzRunResize{kDay1, L"M1", L"K1", L"MB", 2, 3, 1, 3},
              gCheckRunResize, gPreviewRunResize, gApplyRunResize),
    };
    const Plan plan;
    for (const Case& c : cases) {
        const TzScheduleEditResult checked = c.check(plan.candidate, plan.problem);
        EXPECT_EQ(checked.accepted, c.qAccepted) << c.name << " " << checked.reasonCode.size();
        EXPECT_TRUE(checked.timing.empty()) << c.name;

        TzFactoryScheduleCand previewed;
        previewed.candId = L"untouched";
        const TzScheduleEditResult preview = c.preview(plan.candidate, plan.problem, previewed);
        TzFactoryScheduleCand applied = plan.candidate;
        const TzScheduleEditResult apply = c.apply(applied, plan.problem);
        for (const TzScheduleEditResult* other : {&preview, &apply}) {
            EXPECT_EQ(other->accepted, checked.accepted) << c.name;
            EXPECT_EQ(other->fitSignal, checked.fitSignal) << c.name;
            EXPECT_EQ(gCodes(*other), gCodes(checked)) << c.name;
        }
        EXPECT_TRUE(apply.timing.empty()) << c.name;
        if (!c.qAccepted) {
            EXPECT_EQ(checked.fitSignal, TzFitSignal::Red) << c.name;
            EXPECT_EQ(previewed.candId, L"untouched") << c.name;
            EXPECT_EQ(applied, plan.candidate) << c.name;
            continue;
        }
        EXPECT_FALSE(preview.timing.empty()) << c.name;
        EXPECT_NE(applied, plan.candidate) << c.name;
        EXPECT_TRUE(qSameCandidate(applied, previewed)) << c.name;
    }
}

// K4 carries the unknown mold ZZ in cycles 2 and 3, which fail the schedule check: a preview of
// a job over cycles 1 to 3 lists the findings of both, refs naming the cycle first; a check and
// an apply refuse with the first failing cycle's own diagnostics.
TEST(ManualEditWrappers, APreviewListsEveryFailingCycle) {
    Plan plan;
    plan.Run(L"K4", 2, 2, {gCopies(L"ZZ", 1)});
    plan.Refresh();
    const TzJobAssignment job{kDay1, L"M1", L"K4", L"P-B", L"MB", 1, 3, 1};
    TzFactoryScheduleCand previewed;
    const TzScheduleEditResult preview = gPreviewJobAssignment(plan.candidate, plan.problem, job, previewed, false);
    const TzScheduleEditResult checked = gCheckJobAssignment(plan.candidate, plan.problem, job, false);
    TzFactoryScheduleCand applied = plan.candidate;
    const TzScheduleEditResult apply = gApplyJobAssignment(applied, plan.problem, job, false);

    EXPECT_FALSE(checked.accepted);
    EXPECT_EQ(apply, checked);
    EXPECT_EQ(applied, plan.candidate);
    ASSERT_EQ(checked.reasons.size(), 1u);
    EXPECT_EQ(checked.reasons[0].code, L"EDIT_MOLD_UNKNOWN");
    EXPECT_EQ(checked.reasons[0].ref, L"ZZ");

    EXPECT_FALSE(preview.accepted);
    EXPECT_EQ(preview.reasonCode, checked.reasonCode);
    std::vector<std::wstring> refs;
    for (const TzDiagnostic& reason : preview.reasons) refs.push_back(reason.ref);
    EXPECT_EQ(refs, (std::vector<std::wstring>{kDay1 + L"|M1|K4|2|ZZ", kDay1 + L"|M1|K4|3|ZZ"}));
}

}  // namespace
}  // namespace manual_edit_wrappers_test

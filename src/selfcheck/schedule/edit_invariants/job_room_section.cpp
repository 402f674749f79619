// The job room search on a two-day plan: which arm-days it paints green with which begins, where
// a run continues onto the next date, which start it leaves to the exact check, how it says that
// the only copy is taken, and what its date filter keeps.
#include <map>
#include <string>
#include <vector>

#include "devtools/schedule_rechecks.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/edits/room_search.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_fixtures.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_sections.h"
#include "selfcheck/schedule/edit_invariants/edit_reason_checks.h"

namespace zarncli {
namespace {

constexpr const wchar_t* kJobRoomNextDate = L"2026-07-31";

bool qJobRoomOneCycleLeftToCheck(const TzRoomStretch& stretch, std::int32_t cycle) {
    return !stretch.qRoom && stretch.beginCycleIndex == cycle && stretch.endCycleIndex == cycle &&
           stretch.validBegins.empty() && stretch.continuation.empty() &&
           stretch.checkBegins == std::vector<TzBeginInterval>{{cycle, cycle}};
}

// One stretch of the whole-plan answer against the picture of the pass with `copies` copies.
void oJobRoomExpectStretch(const TzRoomStretch& stretch, const std::wstring& firstDate, std::int32_t copies,
                           TqCliErrorList& errors) {
    const bool qFirstDate = stretch.date == firstDate;
    if (qFirstDate && stretch.machineId == L"M1" && stretch.armId == L"A") {
        // The arm that holds the run: its free cycle 1 cannot take a two-cycle run that stays on
        // the arm's own cycles, so the exact check decides it.
        if (!qJobRoomOneCycleLeftToCheck(stretch, 1)) {
            errors.push_back(L"job room: M1/A cycle 1 must be a red one-cycle stretch left to the full check");
        }
        if (!stretch.reason.code.empty()) {
            errors.push_back(L"job room: a stretch left to the full check has no reason, got " + stretch.reason.code);
        }
        return;
    }
    if (stretch.beginCycleIndex != 1 || stretch.endCycleIndex != 3) {
        errors.push_back(L"job room: expected free cycles 1 to 3");
    }
    if (copies == 1 && qFirstDate) {
        if (stretch.qRoom || !stretch.validBegins.empty() || !stretch.continuation.empty()) {
            errors.push_back(L"job room: the sole copy is occupied at every two-cycle begin");
        }
        oExpectRoomReason(stretch, L"mold_copies_exhausted", errors);
        if (stretch.reason.message != L"No free copy of MOLD-X on 2026-07-30, cycle 2.") {
            errors.push_back(L"job room: unexpected copies-exhausted message");
        }
        return;
    }
    // A two-cycle run may begin at cycle 3 of the first date only by going on one cycle into the
    // second; on the second, the last plan date, it must begin at 1 or 2.
    const std::vector<TzBeginInterval> begins =
        qFirstDate ? std::vector<TzBeginInterval>{{1, 3}} : std::vector<TzBeginInterval>{{1, 2}};
    const std::map<std::int32_t, std::int32_t> continuation =
        qFirstDate ? std::map<std::int32_t, std::int32_t>{{3, 1}} : std::map<std::int32_t, std::int32_t>{};
    if (!stretch.qRoom || stretch.validBegins != begins || stretch.continuation != continuation ||
        !stretch.reason.code.empty() || !stretch.reason.message.empty()) {
        errors.push_back(L"job room: unexpected green begins or next-day continuation");
    }
}

void oJobRoomPass(const TqEditInvariantTransform& transform, std::int32_t copies, TqCliErrorList& errors) {
    TzProblem problem = gTransformedEditInvariantProblem(transform, copies, 0, 6);
    oExtendEditInvariantProblem(problem, kJobRoomNextDate);
    TzFactoryScheduleCand candidate = gEditInvariantStartingPlan(problem);
    if (!gApplyJobAssignment(candidate, problem, gCliJobAssignment(L"M1", L"A", 2, 2, L"PRODUCT-X", L"MOLD-X"), false)
             .accepted) {
        errors.push_back(L"job room setup assignment failed");
        return;
    }
    TzJobAssignment room;
    room.productId = L"PRODUCT-X";
    room.moldId = L"MOLD-X";
    room.cycleCount = 2;
    room.copyCount = 1;

    const std::vector<TzRoomStretch> stretches = gJobAssignmentRoom(candidate, problem, room, nullptr);
    oExpectInt(L"job room stretch count", static_cast<std::int64_t>(stretches.size()), 8, errors);
    for (const TzRoomStretch& stretch : stretches) oJobRoomExpectStretch(stretch, problem.firstDate, copies, errors);
    oCheckJobRoomGreenBegins(candidate, problem, room, stretches, errors);

    const std::vector<std::wstring> lastDate{problem.lastDate};
    const std::vector<TzRoomStretch> filtered = gJobAssignmentRoom(candidate, problem, room, &lastDate);
    oExpectInt(L"job room one-date stretch count", static_cast<std::int64_t>(filtered.size()), 4, errors);
    for (const TzRoomStretch& stretch : filtered) {
        if (stretch.date != kJobRoomNextDate) errors.push_back(L"job room: date filter returned another date");
    }

    const std::vector<std::wstring> noDates;
    for (std::size_t i = gJobAssignmentRoom(candidate, problem, room, &noDates).size(); i > 0; --i) {
        errors.push_back(L"job room: empty date filter must answer no stretches");
    }
}

}  // namespace

void oEditInvariantJobRoom(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    for (const std::int32_t copies : {2, 1}) oJobRoomPass(transform, copies, errors);
}

}  // namespace zarncli

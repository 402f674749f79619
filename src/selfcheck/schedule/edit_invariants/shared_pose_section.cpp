// Two adjacent loads of one arm on a real general board: the scheduler solves the board read
// from the case library's desktop folder, and the first two cycles of arm T1-A on 2026-08-03 must
// each be a complete layout of fourteen molds that meets its target clearance (at least 220 mm),
// the same layout where the solver admitted it, where the schedule kept it and where an
// inspection sees it, and from the first cycle to the second thirteen molds keep their exact
// poses while the replaced barrel takes its own. Every failure ends the section.
#include <cstddef>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "devtools/layout_cases.h"
#include "devtools/schedule_requests.h"
#include "foundation/utf8.h"
#include "scheduler/solve/arm_cycle_inspection.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_sections.h"
#include "selfcheck/schedule/edit_invariants/layout_witness_fixtures.h"

namespace zarncli {
namespace {

constexpr const wchar_t* kGeneralBoardDate = L"2026-08-03";
constexpr const wchar_t* kGeneralBoardMachine = L"3600-T1";
constexpr const wchar_t* kGeneralBoardArm = L"T1-A";
constexpr std::int32_t kGeneralBoardLoadMolds = 14;
constexpr std::size_t kGeneralBoardSharedPoses = 13;
constexpr std::int64_t kGeneralBoardClearanceUm = 220000;

// (mold id, upper spider, x, y, angle) of one placed footprint.
using TqSharedPose = std::tuple<std::wstring, bool, std::int64_t, std::int64_t, TqMoldOrient>;

// The board file in the "desktop" folder beside the default schedule case folder.
std::wstring gGeneralBoardDemoPath() {
    const std::filesystem::path cases(gUtf8FromWide(gDefaultScheduleCasesPath()));
    return gWideFromUtf8((cases.parent_path() / "desktop" / "general_board_demo.json").string());
}

[[noreturn]] void oFailSharedPoses(const char* text) { throw std::runtime_error(text); }

// The poses of the inspected layout, upper spider first. A rect's mold id is its place among the
// load's mold ids, each repeated as often as its quantity; a place outside them throws
// std::out_of_range.
std::set<TqSharedPose> gInspectedPoses(const TzArmCycleLayoutInspection& inspection) {
    std::vector<std::wstring> moldIds;
    for (const TzMoldQty& entry : inspection.moldQtys) {
        for (std::int32_t copy = 0; copy < entry.qty; ++copy) moldIds.push_back(entry.moldId);
    }
    std::set<TqSharedPose> poses;
    for (const bool qUpper : {true, false}) {
        for (const TqFootprintRect& rect :
             qUpper ? inspection.layout.upperPlacedRects : inspection.layout.lowerPlacedRects) {
            poses.emplace(moldIds.at(static_cast<std::size_t>(rect.moldIndex)), qUpper, rect.xUm, rect.yUm,
                          rect.angleMilliDeg);
        }
    }
    return poses;
}

bool qCompleteTargetLayout(const TzArmCycleLayoutInspection& inspection) {
    const TqLayoutResult& layout = inspection.layout;
    return inspection.qAvailable && !inspection.layoutRecordKey.empty() && layout.feasible &&
           layout.placedCount == kGeneralBoardLoadMolds && layout.clearanceMetrics.qMeetsTarget &&
           layout.clearanceMetrics.minimumActual >= kGeneralBoardClearanceUm;
}

// Whether the candidate's layout summary repeats the layout exactly.
bool qSummaryRepeatsLayout(const TzArmLoadCandidate& candidate, const TqLayoutResult& layout) {
    return candidate.layoutPlacedCount == layout.placedCount &&
           candidate.layoutRequestedCount == layout.requestedCount &&
           candidate.layoutResultCode == gLayoutResultCodeKey(layout.resultCode) &&
           candidate.clearanceMm == layout.clearanceMetrics.minimumActual &&
           candidate.targetClearanceMm == layout.clearanceMetrics.target &&
           candidate.minClearanceMm == layout.clearanceMetrics.minAllowed;
}

// The solver admitted, the schedule kept and the inspection shows one and the same layout.
void oExpectOneAdmittedLayout(const TzResult& result, const TzFactoryScheduleCand& candidate,
                              const TzArmCycleLayoutInspection& inspection) {
    const TzArmLoadCandidate* admitted = nullptr;
    for (const TzArmLoadCandidate& proposal : result.candidates) {
        if (proposal.accepted && proposal.layoutRecordKey == inspection.layoutRecordKey) {
            admitted = &proposal;
            break;
        }
    }
    const TzArmCycleLayout* kept = nullptr;
    for (const TzArmCycleLayout& layout : candidate.armCycleLayouts) {
        if (layout.layoutRecordKey == inspection.layoutRecordKey) {
            kept = &layout;
            break;
        }
    }
    const std::string inspected = gEditInvariantLayoutJson(inspection.layout);
    if (admitted == nullptr || kept == nullptr || gEditInvariantLayoutJson(*admitted->layoutResult) != inspected ||
        gEditInvariantLayoutJson(*kept->layoutResult) != inspected ||
        !qSummaryRepeatsLayout(*admitted, inspection.layout)) {
        oFailSharedPoses("admitted, saved and inspected layouts disagree");
    }
}

}  // namespace

void oEditInvariantSharedPoses(const TqEditInvariantTransform& transform, TqCliErrorList&) {
    const TzProblem problem = transform(gSchedulerProblemFromJsonFile(gGeneralBoardDemoPath()));
    const TzResult result = gSolveSchedule(problem, nullptr);
    if (result.factoryScheduleCands.empty()) oFailSharedPoses("general scheduler fixture did not solve");
    const TzFactoryScheduleCand& candidate = result.factoryScheduleCands.front();

    std::set<TqSharedPose> firstPoses;
    for (const std::int32_t cycle : {1, 2}) {
        const TzArmCycleLayoutInspection inspection = gInspectArmCycleLayout(
            candidate, problem, kGeneralBoardDate, kGeneralBoardMachine, kGeneralBoardArm, cycle);
        if (!qCompleteTargetLayout(inspection)) oFailSharedPoses("continuity lost a complete target-clearance layout");
        oExpectOneAdmittedLayout(result, candidate, inspection);
        std::set<TqSharedPose> poses = gInspectedPoses(inspection);
        if (cycle == 1) {
            firstPoses = std::move(poses);
            continue;
        }
        std::size_t shared = 0;
        for (const TqSharedPose& pose : poses) shared += firstPoses.count(pose);
        if (poses.empty() || shared != kGeneralBoardSharedPoses)
            oFailSharedPoses("the barrel replacement moved a shared mold");
    }
}

}  // namespace zarncli

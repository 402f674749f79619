/*
 * Judges how long shots stayed in their thermal phases, in two separate ways.
 * oAssessTimelineExposures compares each residence with the bounds of the shot's requirement for
 * that phase, and writes statuses and findings into the timeline. The excess functions change
 * nothing and compare the residence with each source mold's own maximum, adding the standing of
 * that mold's recipe. In both, a negative bound means unknown and is not compared, and a residence
 * equal to a bound is within it.
 */
#include "scheduler/timing/exposure_findings.h"

#include "scheduler/problem/cycle_recipes.h"
#include "scheduler/problem/validate_topologies.h"
#include "scheduler/timing/phase_requirements.h"
#include "scheduler/timing/ring_checks.h"

namespace {

// The shot's requirement of the phase, or null: an exposure without one is left alone.
const TzThermalPhaseRequirement* gRequirement(const TzProjectedArmShot& shot, TzCyclePhase phase) {
    // The first requirement of the phase wins if there are several.
    for (const TzThermalPhaseRequirement& requirement : shot.thermalRequirements) {
        if (requirement.phase == phase) return &requirement;
    }
    return nullptr;
}

// Basis and standing must both qualify: a measured maximum with an approved standing passes, while
// any basis other than measured or standard fails whatever the standing. An observed-only standing
// passes just when the rule profile counts practice as approval.
bool qApprovedMaximum(TzTimingBasis basis, TzProcessStanding standing, bool qPracticedCountsAsApproved) {
    if (basis != TzTimingBasis::Measured && basis != TzTimingBasis::Standard) return false;
    return standing == TzProcessStanding::Approved ||
           (standing == TzProcessStanding::ObservedOnly && qPracticedCountsAsApproved);
}

void oAssessExposure(TzMachineTimeline& timeline, const TzMachineTopology& topology, const TzProjectedArmShot& shot,
                     TzPhaseExposure& exposure, const std::wstring& timelineReference) {
    // For a shot of a planned cycle, history is complete exactly when its begin is known; other
    // shots keep the flag they came with. This is set even when no requirement follows.
    if (shot.hasSourceCycle) exposure.qCompletePhaseHistory = shot.beginOffset.has_value();
    const TzThermalPhaseRequirement* requirement = gRequirement(shot, exposure.phase);
    if (requirement == nullptr) return;
    const TzProcessRouteRule* route = gFirstRouteRule(topology, exposure.phase);
    // The reference is only built when a finding is written.
    const auto reference = [&] {
        return gJoinedReference({timelineReference, shot.shotId, gCyclePhaseKey(exposure.phase)});
    };

    const bool qProven = exposure.qCompletePhaseHistory && exposure.qPhaseComplete;
    // A requirement without a basis makes the exposure incomplete, but writes no finding by
    // itself.
    if (!qProven || requirement->basis == TzTimingBasis::None) exposure.status = TzTimelineStatus::Incomplete;
    // One source with an unknown bound is enough to leave the exposure incomplete, even if the
    // combined bounds are known and met.
    for (const TzPhaseSource& source : requirement->sources) {
        if (source.window.minimumMinutes < 0 || source.window.maximumMinutes < 0)
            exposure.status = gReduceTimelineStatus(exposure.status, TzTimelineStatus::Incomplete);
    }
    // Needs no proof of history, since the visible minutes alone are already too many. With a
    // maximum of 40, 40 passes and 41 conflicts.
    if (requirement->maximumMinutes >= 0 && exposure.actualMinutes > requirement->maximumMinutes) {
        exposure.status = TzTimelineStatus::Conflict;
        oAddTimelineDiagnostic(timeline, TzTimelineStatus::Conflict, L"TIMELINE_EXPOSURE_ABOVE_MAXIMUM", reference(),
                               L"Visible residence exceeds the known phase maximum.");
    }
    if (requirement->minimumMinutes >= 0 && exposure.actualMinutes < requirement->minimumMinutes) {
        // Too short a stay is a conflict only if the whole residence is known and the route has a
        // single step. With several steps or no route, minutes may be unrecorded, so the result is
        // merely unprovable.
        if (route != nullptr && qProven && route->steps.size() == 1) {
            exposure.status = TzTimelineStatus::Conflict;
            oAddTimelineDiagnostic(timeline, TzTimelineStatus::Conflict, L"TIMELINE_EXPOSURE_BELOW_MINIMUM", reference(),
                                   L"Complete residence is below the known phase minimum.");
        } else {
            exposure.status = gReduceTimelineStatus(exposure.status, TzTimelineStatus::Incomplete);
            oAddTimelineDiagnostic(
                timeline, TzTimelineStatus::Incomplete, L"TIMELINE_EXPOSURE_UNPROVABLE", reference(),
                L"Missing history, unfinished work or unrecorded intra-phase movement prevents a lower-bound proof.");
        }
    }
    // Written whatever the bounds say, so an unproven exposure below its minimum gets this text
    // besides the one above.
    if (!qProven)
        oAddTimelineDiagnostic(timeline, TzTimelineStatus::Incomplete, L"TIMELINE_EXPOSURE_UNPROVABLE", reference(),
                               L"The phase's earlier history or visible completion is unknown.");
    // Exposures without a requirement returned earlier, so they do not affect the timeline's
    // status.
    timeline.status = gReduceTimelineStatus(timeline.status, exposure.status);
}

}  // namespace

std::wstring_view gExposurePhaseVerb(TzCyclePhase phase) {
    switch (phase) {
        case TzCyclePhase::Heating: return L"heat";
        case TzCyclePhase::PreCooling: return L"pre-cool";
        case TzCyclePhase::Cooling: return L"cool";
        default: return L"";
    }
}

std::wstring gExposureMaximumText(const TzExposureExcess& excess) {
    const std::wstring maximum = std::to_wstring(excess.maximumMinutes);
    // Both tests are needed because qApproved can also be true for an observed-only standing; that
    // case takes the longer wording, which names the standing.
    if (excess.qApproved && excess.standing == TzProcessStanding::Approved)
        return excess.moldId + L"'s approved " + maximum + L"-minute maximum";
    return excess.moldId + L"'s " + maximum + L"-minute maximum (" + std::wstring(gTimingBasisText(excess.basis)) +
           L", standing " + std::wstring(gProcessStandingText(excess.standing)) + L")";
}

std::vector<TzExposureExcess> gShotExposureExcesses(const TzProblem& problem, const TzProjectedArmShot& shot,
                                                    const TzMachineDayConfig& config) {
    std::vector<TzExposureExcess> excesses;
    for (const TzPhaseExposure& exposure : shot.exposures) {
        const TzThermalPhaseRequirement* requirement = gRequirement(shot, exposure.phase);
        if (requirement == nullptr) continue;
        // Each mold is held to its own maximum, not the combined one. At 50 minutes, molds with
        // maxima of 40 and 55 give one excess, for the first.
        for (const TzPhaseSource& source : requirement->sources) {
            const std::int32_t maximum = source.window.maximumMinutes;
            if (maximum < 0 || exposure.actualMinutes <= maximum) continue;
            // The standing is looked up for this machine and date, and only once an excess is
            // certain.
            const TzProcessStanding standing =
                gResolvedMoldCycleRecipe(problem, source.moldId, config.machineId, config.date).standing;
            excesses.push_back({shot.carrierId, shot.hasSourceCycle ? shot.cycleIndex : 0, shot.shotId, exposure.phase,
                                exposure.actualMinutes, maximum, source.moldId, source.window.basis, standing,
                                qApprovedMaximum(source.window.basis, standing,
                                                 problem.scheduleRuleProfile.practicedCountsAsApproved)});
        }
    }
    return excesses;
}

std::vector<TzExposureExcess> gExposureExcesses(const TzProblem& problem, const TzMachineTimeline& timeline,
                                                const TzMachineDayConfig& config) {
    std::vector<TzExposureExcess> excesses;
    // Arms form the outer loop to set the order: for arms A, B and shots B1, A1, A2 the result
    // runs A1, A2, B1. Shots on a carrier that the configuration does not list are left out.
    for (const TzMachineArm& arm : config.arms) {
        for (const TzProjectedArmShot& shot : timeline.projectedShots) {
            if (!shot.hasSourceCycle || shot.carrierId != arm.armId) continue;
            std::vector<TzExposureExcess> ofShot = gShotExposureExcesses(problem, shot, config);
            excesses.insert(excesses.end(), std::make_move_iterator(ofShot.begin()),
                            std::make_move_iterator(ofShot.end()));
        }
    }
    return excesses;
}

void oAssessTimelineExposures(TzMachineTimeline& timeline, const TzMachineTopology& topology) {
    const std::wstring timelineReference = gTimelineReference(timeline);
    // The loops hold references into projectedShots while the timeline itself is passed on for
    // findings, so nothing called from here may add or remove shots.
    for (TzProjectedArmShot& shot : timeline.projectedShots) {
        for (TzPhaseExposure& exposure : shot.exposures)
            oAssessExposure(timeline, topology, shot, exposure, timelineReference);
    }
}

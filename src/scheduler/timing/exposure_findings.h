#pragma once
// What the measured residences of a timeline's shots in the thermal phases mean. An excess is
// one mold that stayed longer in a phase than its own maximum, with how far that maximum is
// approved; the exposure findings judge each residence against the phase's known bounds (above
// the maximum, below the minimum when the whole residence was seen at one station, or not
// provable). Also the words every exposure sentence uses: the phase verb and the maximum.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/timing/machine_timeline.h"

struct TzExposureExcess {
    std::wstring armId;
    std::int32_t cycleIndex = 0;  // 0 for a shot of no planned cycle
    std::wstring shotId;
    TzCyclePhase phase = TzCyclePhase::None;
    std::int64_t actualMinutes = 0;
    std::int32_t maximumMinutes = 0;  // the mold's maximum, below actualMinutes
    std::wstring moldId;
    TzTimingBasis basis = TzTimingBasis::None;  // of that maximum
    TzProcessStanding standing = TzProcessStanding::Unknown;
    bool qApproved = false;

    bool operator==(const TzExposureExcess&) const = default;
};

// "heat", "pre-cool", "cool"; empty for every other phase.
std::wstring_view gExposurePhaseVerb(TzCyclePhase phase);

// "MLD-7's approved 40-minute maximum" for an approved maximum of an approved recipe, else
// "MLD-7's 40-minute maximum (estimated, standing conditional)".
std::wstring gExposureMaximumText(const TzExposureExcess& excess);

// The excesses of one shot, in exposure order and, within one, in the order of the sources.
std::vector<TzExposureExcess> gShotExposureExcesses(const TzProblem& problem, const TzProjectedArmShot& shot,
                                                    const TzMachineDayConfig& config);

// The excesses of the planned shots of the timeline, by the configuration's arms in order and
// the shots in timeline order within an arm.
std::vector<TzExposureExcess> gExposureExcesses(const TzProblem& problem, const TzMachineTimeline& timeline,
                                                const TzMachineDayConfig& config);

// Sets the status of every exposure of every shot, writes the exposure findings into the
// timeline and raises its status. Run once, after the last dwell.
void oAssessTimelineExposures(TzMachineTimeline& timeline, const TzMachineTopology& topology);

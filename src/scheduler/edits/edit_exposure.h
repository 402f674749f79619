#pragma once
// Process exposure before and after a manual edit: the excesses of a candidate's projected
// timelines laid out by schedule position and phase, the rule that tells an excess the edit
// created from one that was already there or that moved copies brought along, the choice of
// the worst created excess, and its wording. An edit may keep or carry existing over-exposure;
// a certified one it creates refuses the edit unless a saved edit is replayed.
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/timing/exposure_findings.h"
#include "scheduler/timing/machine_timeline.h"

// One excess placed in the schedule: the timeline's date and machine and the absolute minute at
// which its witness shot ends (0 when no shot gives one).
struct TzPositionExposure {
    TzExposureExcess excess;
    std::int64_t absoluteMinute = 0;
    std::wstring date;
    std::wstring machineId;

    bool operator==(const TzPositionExposure&) const = default;
};

// Position (timeline date and machine, the excess's arm, cycle and mold), then phase.
struct TzExposureKey {
    TzEditPosition position;
    TzCyclePhase phase = TzCyclePhase::None;

    auto operator<=>(const TzExposureKey&) const = default;
    bool operator==(const TzExposureKey&) const = default;
};

using TzExposureMap = std::map<TzExposureKey, TzPositionExposure>;

// actualMinutes - maximumMinutes, in 64 bits.
std::int64_t gExposureExcessSize(const TzExposureExcess& excess);

// Every excess of every timeline; a key keeps the first excess met. A timeline whose date and
// machine have no configuration throws std::logic_error.
TzExposureMap gExposureExcessesByPosition(const TzProblem& problem, const std::vector<TzMachineTimeline>& timelines);

// The placed excess of the key; null when there is none.
const TzPositionExposure* gFindPositionExposure(const TzExposureMap& exposures, const TzEditPosition& position,
                                                TzCyclePhase phase);

// Whether the edit created the after excess `a`. With the before flag, it did when there was no
// excess before or this one is longer or larger; an equal or smaller certified one then counts
// only when the one before was uncertified, or, with the reference flag, goes to the reference;
// an uncertified one goes to the reference. Without the before flag the reference decides:
// nothing without the reference flag; with it, created unless the reference excess is certified
// and at least as large.
bool qCreatedExposure(const TzExposureExcess& a, const TzExposureExcess* b, bool qBefore, bool qReference,
                      const TzExposureExcess* c);

// Whether `candidate` replaces `current` as the worst created excess of its kind: larger, then
// on equal size ending later, then of a smaller phase, then of a smaller mold id.
bool qWorseCreatedExposure(const TzPositionExposure& candidate, const TzPositionExposure& current);

// The worst created certified and the worst created uncertified excess of an edit; either may
// be absent.
struct TzCreatedExposures {
    std::optional<TzPositionExposure> certified;
    std::optional<TzPositionExposure> uncertified;

    bool operator==(const TzCreatedExposures&) const = default;
};

// The copies of a position's mold at the position in one candidate.
using TzEditMoldQtyAt = std::function<std::int32_t(const TzEditPosition&)>;

// Compares the excesses before and after an edit. Every source position of the mapping is
// credited with `copyCount` per target that takes from it. A target position keeps copies of its
// own when it held more copies before than its credits, and its excess is judged against the one
// before (when it keeps copies) and the one its source had; any other position's excess counts
// only against the one before, and not at all when no copy of its mold is left there. The day of
// every excess that changed, appeared, disappeared or was created is added to `touchedDays`.
TzCreatedExposures gCreatedEditExposures(const TzExposureMap& before, const TzExposureMap& after,
                                         const TzExposureMapping& mapping, std::int32_t copyCount,
                                         const TzEditMoldQtyAt& unchangedQty, const TzEditMoldQtyAt& workingQty,
                                         TzEditDays& touchedDays);

// "after this edit, {machine} arm {arm} on {date}: cycle {cycle} {phase}s {minutes} min, above
// {maximum}", or, replayed, "this saved edit makes ... {phase} {minutes} min, above {maximum};
// it was accepted before the maximum was enforced".
std::wstring gExposureExcessSentence(const TzPositionExposure& placed, bool qReplayed);

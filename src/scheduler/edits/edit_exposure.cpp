/*
 * Lays the exposure excesses of projected timelines out by position and phase, so that the map
 * from before an edit can be compared key by key with the one from after it. The comparison
 * decides for each later excess whether the edit created it, keeps the worst created one of each
 * kind, and collects the days whose excesses differ. Copies that moved are followed through the
 * mapping from target to source position, so exposure they had at the source is not blamed on the
 * edit.
 */
#include "scheduler/edits/edit_exposure.h"

#include <stdexcept>

#include "scheduler/problem/validate_manual_edit.h"
#include "scheduler/timing/calendar.h"

// 130 minutes against a maximum of 120 give 10. The size is compared as well as the minutes
// because the maximum can differ between two excesses.
std::int64_t gExposureExcessSize(const TzExposureExcess& excess) {
    return excess.actualMinutes - std::int64_t{excess.maximumMinutes};
}

TzExposureMap gExposureExcessesByPosition(const TzProblem& problem, const std::vector<TzMachineTimeline>& timelines) {
    TzExposureMap exposures;
    for (const TzMachineTimeline& timeline : timelines) {
        const TzMachineDayConfig* config = gMachineDayConfig(problem, timeline.date, timeline.machineId);
        if (config == nullptr)
            throw std::logic_error("exposure of an edit: no machine-day configuration for a projected timeline");
        // Shot offsets count from the timeline's origin, whose date is a separate field from the
        // timeline's own date used in the key.
        const std::int64_t origin = gTimelineAbsoluteMinute({timeline.originDate, timeline.originMinuteOfDay});
        for (TzExposureExcess& excess : gExposureExcesses(problem, timeline, *config)) {
            std::int64_t minute = 0;
            // There is no break, so if several shots match, the last one with an end offset gives
            // the minute.
            for (const TzProjectedArmShot& shot : timeline.projectedShots)
                if (shot.shotId == excess.shotId && shot.endOffset) minute = origin + *shot.endOffset;
            // Built before the excess is moved into the map below, since it copies the arm, cycle,
            // mold and phase out of it.
            TzExposureKey key{{timeline.date, timeline.machineId, excess.armId, excess.cycleIndex, excess.moldId},
                              excess.phase};
            if (exposures.contains(key)) continue;
            exposures.emplace(std::move(key),
                              TzPositionExposure{std::move(excess), minute, timeline.date, timeline.machineId});
        }
    }
    return exposures;
}

const TzPositionExposure* gFindPositionExposure(const TzExposureMap& exposures, const TzEditPosition& position,
                                                TzCyclePhase phase) {
    const auto found = exposures.find(TzExposureKey{position, phase});
    return found == exposures.end() ? nullptr : &found->second;
}

// Here `b` is the excess before at the same position and `c` the one at the source of the moved
// copies; either may be null. Say `b` was 130 minutes over a maximum of 120 and `a` is 130 over
// 115: the minutes are equal, but the size grew from 10 to 15, so it is created.
bool qCreatedExposure(const TzExposureExcess& a, const TzExposureExcess* b, bool qBefore, bool qReference,
                      const TzExposureExcess* c) {
    // The source excuses an excess only with a certified one of at least the same size: a size of
    // 10 is excused by 10 or 12, not by 8.
    const auto referenceTest = [&] {
        if (!qReference) return false;
        return c == nullptr || !c->qApproved || gExposureExcessSize(a) > gExposureExcessSize(*c);
    };
    if (!qBefore) return referenceTest();
    if (b == nullptr || a.actualMinutes > b->actualMinutes || gExposureExcessSize(a) > gExposureExcessSize(*b))
        return true;
    if (!a.qApproved) return referenceTest();
    // An uncertified excess that has become certified counts as created even if it did not grow.
    if (!b->qApproved) return true;
    return referenceTest();
}

// Full ties answer false, so the excess already chosen stays and the result does not flip between
// equals.
bool qWorseCreatedExposure(const TzPositionExposure& candidate, const TzPositionExposure& current) {
    const std::int64_t size = gExposureExcessSize(candidate.excess);
    const std::int64_t currentSize = gExposureExcessSize(current.excess);
    if (size != currentSize) return size > currentSize;
    if (candidate.absoluteMinute != current.absoluteMinute) return candidate.absoluteMinute > current.absoluteMinute;
    if (candidate.excess.phase != current.excess.phase) return candidate.excess.phase < current.excess.phase;
    return candidate.excess.moldId < current.excess.moldId;
}

namespace {

// Leaves out the witness shot, so an excess that differs only in its shot counts as unchanged.
bool qSameExcessValues(const TzExposureExcess& a, const TzExposureExcess& b) {
    return a.actualMinutes == b.actualMinutes && a.maximumMinutes == b.maximumMinutes && a.basis == b.basis &&
           a.standing == b.standing && a.qApproved == b.qApproved;
}

}  // namespace

TzCreatedExposures gCreatedEditExposures(const TzExposureMap& before, const TzExposureMap& after,
                                         const TzExposureMapping& mapping, std::int32_t copyCount,
                                         const TzEditMoldQtyAt& unchangedQty, const TzEditMoldQtyAt& workingQty,
                                         TzEditDays& touchedDays) {
    // Copies that left each source position. Two targets fed by one source with a copyCount of 2
    // credit it with 4.
    std::map<TzEditPosition, std::int64_t> credits;
    for (const auto& [target, source] : mapping)
        if (source) credits[*source] += copyCount;

    TzCreatedExposures worst;
    for (const auto& [key, placed] : after) {
        const TzEditPosition& position = key.position;
        const TzExposureExcess& a = placed.excess;
        const auto earlier = before.find(key);
        const TzExposureExcess* b = earlier == before.end() ? nullptr : &earlier->second.excess;
        if (b == nullptr || !qSameExcessValues(a, *b)) touchedDays.insert({position.date, position.machineId});

        bool created = false;
        if (const auto target = mapping.find(position); target != mapping.end()) {
            const TzPositionExposure* source =
                target->second ? gFindPositionExposure(before, *target->second, key.phase) : nullptr;
            const auto credit = credits.find(position);
            // Matters when a move overlaps itself and a target is also a source. With 4 copies
            // credited, a position that held 5 keeps one of its own and is also judged against its
            // earlier excess; one that held 4 keeps none and is judged by the source alone. A
            // position that is no source has no credit, so a single copy held before is enough.
            const bool keepsCopies = unchangedQty(position) > (credit == credits.end() ? 0 : credit->second);
            created = qCreatedExposure(a, b, keepsCopies, true, source == nullptr ? nullptr : &source->excess);
        } else if (workingQty(position) >= 1) {
            created = qCreatedExposure(a, b, true, false, nullptr);
        }
        if (!created) continue;
        // Not covered by the insertion above: an excess with unchanged values can still be
        // created, for instance at a target that kept none of its own copies and whose source had
        // no excess.
        touchedDays.insert({position.date, position.machineId});
        // The two kinds compete separately, so a large uncertified excess cannot hide a smaller
        // certified one.
        std::optional<TzPositionExposure>& kind = a.qApproved ? worst.certified : worst.uncertified;
        if (!kind || qWorseCreatedExposure(placed, *kind)) kind = placed;
    }
    // The loop above sees only the excesses that remain; those the edit removed are found from the
    // earlier map.
    for (const auto& [key, placed] : before)
        if (!after.contains(key)) touchedDays.insert({key.position.date, key.position.machineId});
    return worst;
}

std::wstring gExposureExcessSentence(const TzPositionExposure& placed, bool qReplayed) {
    const TzExposureExcess& excess = placed.excess;
    std::wstring phase(gExposurePhaseVerb(excess.phase));
    if (!qReplayed) phase += L"s";
    const std::wstring sentence =
        qReplayed
            ? L"this saved edit makes {machine} arm {arm} on {date}: cycle {cycle} {phase} {minutes} min, above "
              L"{maximum}; it was accepted before the maximum was enforced"
            : L"after this edit, {machine} arm {arm} on {date}: cycle {cycle} {phase} {minutes} min, above {maximum}";
    return gEditSentence(sentence, {{L"{machine}", placed.machineId},
                                    {L"{arm}", excess.armId},
                                    {L"{date}", placed.date},
                                    {L"{cycle}", std::to_wstring(excess.cycleIndex)},
                                    {L"{phase}", phase},
                                    {L"{minutes}", std::to_wstring(excess.actualMinutes)},
                                    {L"{maximum}", gExposureMaximumText(excess)}});
}

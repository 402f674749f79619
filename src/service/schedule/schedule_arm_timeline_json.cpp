/*
 * Builds one arm's timeline members as text that opens with a comma, so that it can follow members
 * already written. One walk over the projected shots indexes the arm's shots by id and by cycle
 * and collects the opening spans on the side. The lane's intervals are then written with the help
 * of the id index, the cycle spans from the cycle index, and the lane's passes last. Both indexes
 * point into the timeline, which must stay alive and unchanged until the text is done.
 */
#include "service/schedule/schedule_arm_timeline_json.h"

#include <map>

#include "scheduler/problem/validate_topologies.h"
#include "scheduler/timing/machine_timeline.h"
#include "service/schedule/schedule_json_text.h"
#include "service/schedule/schedule_timeline_json.h"

namespace zarncli {

namespace {

using TzArmShotsById = std::map<std::wstring_view, const TzProjectedArmShot*>;

// Work on a copy in these phases handles the copy itself, so the interval names its mold.
bool qCopyHandlingPhase(TzCyclePhase phase) {
    return phase == TzCyclePhase::ChargeAndClose || phase == TzCyclePhase::Demolding ||
           phase == TzCyclePhase::Mounting || phase == TzCyclePhase::Unmounting;
}

// The span fields land directly after a member's value, so they have to bring their own leading
// comma.
void oAppendArmShotSpan(std::string& out, const TzMachineTimeline& timeline, const TzProjectedArmShot& shot) {
    out += gServeScheduleTimelineSpanFields(timeline, shot.beginOffset, shot.endOffset);
}

void oAppendArmIntervalJson(std::string& out, const TzTimelineInterval& interval, const TzArmShotsById& shotsById) {
    // The shot is needed because "opening" and "cycleIndex" come from it, not from the interval;
    // at() throws for an unknown id, so no null pointer is ever read here.
    const TzProjectedArmShot& shot = *shotsById.at(interval.shotId);
    out += "{\"intervalId\":";
    oAppendJsonString(out, interval.intervalId);
    out += ",\"shotId\":";
    oAppendJsonString(out, interval.shotId);
    out += interval.kind == TzTimelineIntervalKind::Work ? ",\"kind\":\"work\",\"phase\":"
                                                         : ",\"kind\":\"slack\",\"phase\":";
    oAppendJsonString(out, gCyclePhaseName(interval.phase));
    oAppendJsonIntegerMembers(out,
                              {{",\"beginOffset\":", interval.beginOffset}, {",\"endOffset\":", interval.endOffset}});
    out += ",\"stationId\":";
    oAppendJsonString(out, interval.stationId);
    out += ",\"basis\":";
    oAppendJsonString(out, gTimingBasisText(interval.basis));
    out += ",\"opening\":";
    // A shot with source cycle 3 gives "opening":false,"cycleIndex":3; one without a source cycle
    // gives "opening":true and no cycle index.
    oAppendJsonTruth(out, !shot.hasSourceCycle);
    if (shot.hasSourceCycle) oAppendJsonIntegerMembers(out, {{",\"cycleIndex\":", shot.cycleIndex}});
    // Slack in the same phases gets neither member. Work without a copy still writes both, with an
    // empty mold id.
    if (interval.kind == TzTimelineIntervalKind::Work && qCopyHandlingPhase(interval.phase)) {
        out += ",\"moldId\":";
        oAppendJsonString(out, interval.copy ? interval.copy->moldId.gText() : std::wstring_view());
        out += ",\"copyCount\":1";
    }
    out += '}';
}

void oAppendArmSlotPassJson(std::string& out, const TzMachineTimeline& timeline, const TzCycleSpan& pass) {
    oAppendJsonIntegerMembers(out, {{"{\"cycleIndex\":", pass.cycleIndex}});
    // A pass of a kind not listed here keeps only its cycle index, which still closes as a valid
    // object.
    switch (pass.kind) {
        case TzCycleSpanKind::Shot:
            out += ",\"kind\":\"shot\",\"shotId\":";
            oAppendJsonString(out, pass.shotId);
            break;
        case TzCycleSpanKind::EmptyPass:
            out += ",\"kind\":\"emptyPass\"";
            out += gServeScheduleTimelineSpanFields(timeline, pass.beginOffset, pass.endOffset);
            break;
        case TzCycleSpanKind::Nominal: out += ",\"kind\":\"nominal\""; break;
        default: break;
    }
    out += '}';
}

}  // namespace

std::string gServeScheduleArmTimelineFields(const TzMachineTimeline* timeline, const TzMachineDayConfig& /*config*/,
                                            const std::wstring& armId) {
    // Empty text leaves all four members out of the entry, whereas an arm that merely has no lane
    // still gets them, with "intervals" and "slotPasses" as [].
    if (timeline == nullptr || timeline->status == TzTimelineStatus::NotSupported || timeline->lanes.empty()) return {};

    const TzTimelineLane* lane = nullptr;
    for (const TzTimelineLane& candidate : timeline->lanes) {
        if (candidate.carrierId == armId) {
            lane = &candidate;
            break;
        }
    }

    // The first shot with an id, and the first with a cycle, speak for it; a later shot of the
    // same cycle is listed nowhere.
    TzArmShotsById shotsById;
    // The ordered map lists cycle spans by ascending cycle whatever the order of the shots: shots
    // of cycles 3, 1 and 3 give a span for 1, then one for 3 from the earlier of its two shots.
    std::map<std::int32_t, const TzProjectedArmShot*> shotsByCycle;
    std::string openingSpans = "[";
    for (const TzProjectedArmShot& shot : timeline->projectedShots) {
        if (shot.carrierId != armId) continue;
        // Opening shots are indexed too, before the branch on the source cycle, because lane
        // intervals may refer to them.
        shotsById.emplace(shot.shotId, &shot);
        if (shot.hasSourceCycle) {
            shotsByCycle.emplace(shot.cycleIndex, &shot);
            continue;
        }
        // A length of 1 is the bracket alone, so the first span gets no comma.
        if (openingSpans.size() > 1) openingSpans += ',';
        openingSpans += "{\"shotId\":";
        oAppendJsonString(openingSpans, shot.shotId);
        oAppendArmShotSpan(openingSpans, *timeline, shot);
        openingSpans += '}';
    }
    openingSpans += ']';

    // A timeline that has lanes but none for this arm shows the arm with no time of its own.
    std::string out = ",\"intervals\":[";
    if (lane != nullptr) {
        bool qFirst = true;
        for (const TzTimelineInterval& interval : lane->intervals) {
            // The interval writer relies on this filter: it looks up the shot of whatever it is
            // given and writes every kind other than work as slack.
            if (interval.shotId.empty() ||
                (interval.kind != TzTimelineIntervalKind::Work && interval.kind != TzTimelineIntervalKind::Slack)) {
                continue;
            }
            if (!qFirst) out += ',';
            qFirst = false;
            oAppendArmIntervalJson(out, interval, shotsById);
        }
    }
    out += "],\"cycleSpans\":[";
    bool qFirst = true;
    for (const auto& [cycleIndex, shot] : shotsByCycle) {
        if (!qFirst) out += ',';
        qFirst = false;
        out += "{\"shotId\":";
        oAppendJsonString(out, shot->shotId);
        oAppendJsonIntegerMembers(out, {{",\"cycleIndex\":", cycleIndex}});
        oAppendArmShotSpan(out, *timeline, *shot);
        out += '}';
    }
    out += "],\"openingSpans\":";
    out += openingSpans;
    out += ",\"slotPasses\":[";
    if (lane != nullptr) {
        // The flag was used up by the cycle spans; without the reset the first pass would follow a
        // stray comma.
        qFirst = true;
        for (const TzCycleSpan& pass : lane->cycleSpans) {
            if (!qFirst) out += ',';
            qFirst = false;
            oAppendArmSlotPassJson(out, *timeline, pass);
        }
    }
    out += ']';
    return out;
}

}  // namespace zarncli

/*
 * Reads small JSON objects into scheduler records, parsing each text on its own. The two apply
 * functions work over the values that the caller's record already holds and leave it alone when
 * the text is empty; the pair reader fills a fresh record.
 */
#include "scheduler/problem/small_readers.h"

#include <algorithm>

#include "foundation/length_text.h"
#include "foundation/scheduler_json.h"
#include "scheduler/problem/member_range.h"

namespace zarncli {

void oApplySchedulerClearanceJson(TqClearanceConstraint& clearance, std::string_view objectText) {
    if (objectText.empty()) return;
    const TqSchedulerJsonObject object{std::string(objectText), false};
    std::int64_t minimum = std::max<std::int64_t>(clearance.minAllowedUm, 0);
    // The stored target is lifted first: a minimum of 50 with a target of 30 starts from 50.
    std::int64_t target = std::max(clearance.targetUm, minimum);
    qJsonLength(object, "minMm", minimum);
    qJsonLength(object, "targetMm", target);
    // Both checks come before the assignments, so a length that stops the reading leaves the
    // clearance as it was.
    oValidateDimension(minimum, "moldToMoldClearance.minMm", true);
    oValidateDimension(target, "moldToMoldClearance.targetMm", true);
    clearance.minAllowedUm = minimum;
    // Lifted again, since minMm may have grown past the target: 80 against 50 stores 80.
    clearance.targetUm = std::max(minimum, target);
}

TzHistoricalCompatibilityPair gSchedulerHistoricalCompatibilityPairFromJson(std::string_view objectText) {
    const TqSchedulerJsonObject object{std::string(objectText), false};
    TzHistoricalCompatibilityPair pair;
    qJsonString(object, "moldIdA", pair.moldIdA);
    qJsonString(object, "moldIdB", pair.moldIdB);
    qJsonString(object, "machineId", pair.machineId);
    qSchedulerJsonInt(object, "sampleCount", pair.sampleCount);
    qJsonString(object, "firstObservedDate", pair.firstObservedDate);
    qJsonString(object, "lastObservedDate", pair.lastObservedDate);
    qJsonString(object, "sourceRef", pair.sourceRef);
    return pair;
}

void oApplySchedulerEditPolicyJson(TzEditPolicy& policy, std::string_view objectText) {
    if (objectText.empty()) return;
    const TqSchedulerJsonObject object{std::string(objectText), false};
    qSchedulerJsonInt(object, "machineDayStartMinute", policy.machineDayStartMinute);
    qSchedulerJsonInt(object, "machineDayEndMinute", policy.machineDayEndMinute);
}

}  // namespace zarncli

/*
 * Writes the outcome of the dispatched-plan test as a JSON member that can be appended to an
 * object already begun. The test itself is computed by gDispatchedPlanTest; the code here only
 * lays out its result, handing each worse owner and each surplus entry to its own small writer.
 * Without a result the answer is an empty text, so a caller can append it without asking first.
 */
#include "service/schedule/schedule_dispatch_json.h"

#include <cstdint>
#include <optional>

#include "service/schedule/schedule_json_text.h"

namespace zarncli {

namespace {

void oAppendDispatchOwnerJson(std::string& out, const TzDispatchOwner& owner) {
    out += "{\"ownerId\":";
    oAppendJsonString(out, owner.ownerId);
    oAppendJsonIntegerMembers(out, {{",\"unmetRequiredGoodQty\":", owner.unmetRequiredGoodQty},
                                    {",\"lateRequiredGoodQty\":", owner.lateRequiredGoodQty},
                                    {",\"lateRequiredPieceDays\":", owner.lateRequiredPieceDays}});
    out += '}';
}

// The owner id is taken from the present figures. Both "now" and "reference" go through the same
// owner writer, so their members match one to one and can be compared directly.
void oAppendWorseOwnerJson(std::string& out, const TzWorseOwner& worse) {
    out += "{\"ownerId\":";
    oAppendJsonString(out, worse.now.ownerId);
    out += ",\"productId\":";
    oAppendJsonString(out, worse.productId);
    // Only 0 is written as "order"; any other demand kind is written as "stock".
    out += worse.demandKind == 0 ? ",\"demandKind\":\"order\"" : ",\"demandKind\":\"stock\"";
    out += ",\"now\":";
    oAppendDispatchOwnerJson(out, worse.now);
    out += ",\"reference\":";
    oAppendDispatchOwnerJson(out, worse.reference);
    out += ",\"missingGoodQty\":";
    // The missing quantity is passed on as the test recorded it, not worked out here from the two
    // owner records.
    oAppendJsonInteger(out, worse.missingGoodQty);
    out += ",\"dueDate\":";
    oAppendJsonString(out, worse.dueDate);
    out += ",\"urgent\":";
    oAppendJsonTruth(out, worse.urgent);
    out += '}';
}

void oAppendSurplusJson(std::string& out, const TzSurplusEntry& surplus) {
    out += "{\"productId\":";
    oAppendJsonString(out, surplus.productId);
    out += ",\"surplusGoodQty\":";
    oAppendJsonInteger(out, surplus.surplusGoodQty);
    // A surplus with no cycle to name leaves the member out instead of writing null, so readers
    // must treat "cycle" as optional.
    if (surplus.cycle) {
        const TzPlannedStart& cycle = *surplus.cycle;
        out += ",\"cycle\":{\"date\":";
        oAppendJsonString(out, cycle.date);
        out += ",\"machineId\":";
        oAppendJsonString(out, cycle.machineId);
        out += ",\"armId\":";
        oAppendJsonString(out, cycle.armId);
        out += ",\"cycleIndex\":";
        oAppendJsonInteger(out, cycle.cycleIndex);
        out += ",\"moldId\":";
        oAppendJsonString(out, cycle.moldId);
        out += '}';
    }
    out += '}';
}

}  // namespace

std::string gServeDispatchOwnerJson(const TzDispatchOwner& owner) { return gJsonText(owner, oAppendDispatchOwnerJson); }

std::string gServeDispatchedPlanTestJson(const TzProblem& problem, const TzFactoryScheduleCand& candidate) {
    const std::optional<TzDispatchedPlanTest> test = gDispatchedPlanTest(problem, candidate);
    if (!test) return {};
    // The leading comma belongs to the text: it must follow an earlier member of an open object
    // and cannot stand alone as a JSON value.
    std::string out = ",\"dispatchedPlanTest\":{\"referenceLineId\":";
    oAppendJsonString(out, test->referenceLineId);
    out += ",\"newPlanCalledFor\":";
    oAppendJsonTruth(out, test->newPlanCalledFor);
    out += ",\"urgent\":";
    oAppendJsonTruth(out, test->urgent);
    out += ",\"worseOwners\":";
    oAppendJsonArray(out, test->worseOwners, oAppendWorseOwnerJson);
    out += ",\"surplus\":";
    oAppendJsonArray(out, test->surplus, oAppendSurplusJson);
    out += '}';
    return out;
}

}  // namespace zarncli

/*
 * Builds problem JSON from small text pieces, reads it into a problem, opens a stored plan on it
 * and turns the outcome into comparable text. Molds and orders arrive as joined object texts; the
 * products are derived from the molds, so an order finds its product through the shared "P-"
 * prefix. The fixed date, machine and arm names here must agree with those the stored-load
 * fixtures use. The two text functions accept empty lists and then return an empty text.
 */
#include "selfcheck/schedule/facts/plan_facts_builders.h"

#include <charconv>
#include <stdexcept>

#include "factory/case_factory.h"
#include "foundation/decimal_text.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/problem/problem_reader.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"

namespace zarncli {
namespace {

std::string gPlanFactsDecimal(std::int64_t value) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the buffer cannot
    // run out and the error code needs no check.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    // to_chars writes no terminator, so the end pointer sets the length.
    return std::string(digits, written.ptr);
}

// The arms of the fixture day: straight, 2600 mm spider and envelope, 420 mm dead height.
std::string gPlanFactsArmJson(std::string_view armId, int armIndex) {
    return std::string("{\"armId\":\"") + std::string(armId) + "\",\"armIndex\":" + gPlanFactsDecimal(armIndex) +
           ",\"armType\":\"Straight\",\"qAvailable\":true,\"straightSpiderDiameterMm\":2600,"
           "\"rotationEnvelopeDiameterMm\":2600,\"centerDeadHeightMm\":420}";
}

}  // namespace

std::string gPlanFactsMoldJson(std::string_view moldId, std::int32_t footprintMm) {
    // One number serves both sides, so the mold is square: 500 gives 500 by 500 mm.
    const std::string footprint = gPlanFactsDecimal(footprintMm);
    // A single copy is requested, so two arms cannot both hold this mold in one cycle; the
    // double-booking section relies on that. Two parts per cycle is the figure behind the piece
    // counts the sections expect.
    return "{\"moldId\":\"" + std::string(moldId) + "\",\"moldInstanceIds\":" + gTestMoldInstanceIds(moldId, 1) +
           ",\"partsPerCycle\":2,\"footprintXMm\":" + footprint + ",\"footprintZMm\":" + footprint +
           ",\"heightMm\":320,\"weightKg\":45,\"material\":\"PE\",\"paramMatch\":\"PE\"}";
}

std::string gPlanFactsOrderJson(std::string_view orderId, std::string_view productSuffix, std::int32_t orderedQty) {
    const std::string id(orderId);
    // The suffix has to be the id of a mold in the same problem: "M1" gives P-M1, the product
    // derived from mold M1.
    return "{\"orderId\":\"" + id + "\",\"number\":\"" + id + "\",\"productId\":\"P-" + std::string(productSuffix) +
           "\",\"orderedQty\":" + gPlanFactsDecimal(orderedQty) + ",\"dueDate\":\"2026-06-25\",\"priority\":80}";
}

std::string gPlanFactsProblemText(std::string_view moldObjects, std::string_view orderObjects) {
    std::string products;
    // The brackets turn the joined objects into an array, so the scanner splits between objects
    // and not at the commas inside them. An empty text becomes "[]" and yields no products.
    for (const std::string& mold : gJsonObjectTexts("[" + std::string(moldObjects) + "]")) {
        const std::string moldId = gUtf8FromWide(gOptionalJsonString(mold, "moldId", L""));
        if (!products.empty()) products += ",";
        products += "{\"productId\":\"P-" + moldId + "\",\"name\":\"" + moldId +
                    "\",\"heldSince\":\"2026-06-24\",\"moldId\":\"" + moldId + "\"}";
    }
    // The plan inside the problem has no loads; the plan under test is handed to the open
    // separately. Four slots on two arms give eight places for its loads.
    return "{\"schema\":\"zarn.scheduler.problem.v2\",\"basePlan\":\"automatic\","
        "\"plan\":{\"schema\":\"zarn.schedule.plan.v3\",\"firstDate\":\"2026-06-25\",\"lastDate\":\"2026-06-25\","
        "\"loads\":[]},\"moldTransferLagSlots\":0,\"moldToMoldClearance\":{\"minMm\":150,\"targetMm\":300},"
        "\"machineDayConfigs\":[{\"date\":\"2026-06-25\",\"machineId\":\"TQ-1\",\"qAvailable\":true,"
        "\"cycleSlotCount\":4,\"arms\":[" +
        gPlanFactsArmJson("A1", 1) + "," + gPlanFactsArmJson("A2", 2) + "]}],\"molds\":[" + std::string(moldObjects) +
        "],\"products\":[" + products + "],\"netting\":{\"orders\":[" + std::string(orderObjects) + "]}}";
}

TzProblem gPlanFactsProblem(std::string_view moldObjects, std::string_view orderObjects) {
    return gSchedulerProblemFromJsonText(gPlanFactsProblemText(moldObjects, orderObjects));
}

TzResult gPlanFactsTakeOffOpen(const TzProblem& problem, const TzStoredPlan& plan) {
    TzResult opened = gLoadScheduleFromStoredPlan(problem, plan, true, {});
    // Both conditions are checked, so callers may take the first candidate without testing for it.
    if (opened.qStoredPlanRejected || opened.factoryScheduleCands.empty())
        throw std::runtime_error("the take-off open left no plan");
    return opened;
}

std::wstring gPlanFactsTakenOffText(const std::vector<TzTakenOffEntry>& notes) {
    std::wstring text;
    for (const TzTakenOffEntry& note : notes) {
        // The separator goes before each note except the first, so no notes give an empty text,
        // which the sections expect when nothing came off.
        if (!text.empty()) text += L"; ";
        text += note.armId + L"|" + gDecimalText(note.cycleIndex) + L" " + note.reasonCode + L" (" + note.message +
                L"):";
        for (const TzMoldQty& mold : note.molds) text += L" " + mold.moldId + L"x" + gDecimalText(mold.qty);
    }
    return text;
}

std::wstring gPlanFactsLoadsText(const std::vector<TzMachineDay>& machineDays) {
    std::wstring text;
    // Entries come from arm loads, so an arm with nothing in a slot leaves no trace in the text.
    for (const TzMachineDay& day : machineDays)
        for (const TzCycleSlot& slot : day.cycleSlots)
            for (const TzArmLoad& load : slot.armLoads) {
                if (!text.empty()) text += L"; ";
                text += day.date + L"|" + day.machineId + L"|" + load.armId + L"|" + gDecimalText(slot.cycleIndex) + L":";
                for (const TzMoldQty& mold : load.moldQtys) text += L" " + mold.moldId + L"x" + gDecimalText(mold.qty);
                // Services follow the molds on the same entry. A load that serves no order ends
                // after its molds, as in "A1|3: M1x1", and pieces beyond the orders do not show.
                for (const TzLoadService& service : load.services)
                    text += L" " + service.ownerId + L":" + gDecimalText(service.goodQty);
            }
    return text;
}

}  // namespace zarncli

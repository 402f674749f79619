// Whole numbers out of their member's range, over every integer member of the scheduler's
// documents: the problem with its production log, read as the engine reads it, and the stored
// plan. Each member gets the numbers just inside and just outside its limits, 18 and 21 digits
// and a negative of 21 digits; none of them may answer in the words of the C library.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"
#include "scheduler/plans/stored_plan_reader.h"
#include "scheduler/problem/member_range.h"
#include "scheduler/problem/problem_reader.h"

namespace member_range_test {
namespace {

using Json = nlohmann::ordered_json;
using Int128 = __int128;

// Held in 64 bits to match the limits in the member table, where they stand beside quantities that
// need that width.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// A document that states every integer member the readers take, with a log line of each kind
// dated well before its entry, so that minutes up to ten days still come before it.
Json gProblem() {
    // The dates leave room for the largest minute. 14399 minutes after March 4 is March 13, 23:59,
    // just before the stop's ends on March 14; the same offset on those ends gives March 23, still
    // before the entry on March 30. Spans run from 0 to 14399, so either end can take both limits
    // without begin passing end. Where an array has two items, the second often states the number,
    // so that paths with an index above 0 are covered too.
    return Json::parse(R"({
      "schema": "zarn.scheduler.problem.v2",
      "plan": {"firstDate": "2024-03-04", "lastDate": "2024-03-05"},
      "moldTransferLagSlots": 1,
      "moldTransferMinutes": {"defaultMinutes": 30, "basis": "measured"},
      "objectiveProfile": {"rates": {"unmetRequiredGoodQty": 7, "lateRequiredPieceDays": 6, "wantedShortGoodQty": 5,
                                     "openedMachineDayCount": 4, "moldChangeoverCount": 3}},
      "layoutRuleProfile": {"placedCountWeight": 1, "spiderUtilizationWeight": 1, "axisBalanceObjectiveWeight": 1,
                            "balanceWeightPenaltyWeight": 1, "spacingWeight": 1},
      "layoutSearchProfile": {"timeBudgetMs": 25, "maxSequenceVariants": 6, "randomSeed": 1},
      "editPolicy": {"machineDayStartMinute": 480, "machineDayEndMinute": 1200},
      "machines": [{"machineId": "R1", "arms": [{"armId": "A1"}, {"armId": "A2", "armIndex": 2}]}],
      "machineTopologies": [{"machineId": "R1", "stationInstances": [{"stationId": "H1"},
                                                                      {"stationId": "H2", "maximumResidentCarriers": 1}],
                             "movementResources": [{"resourceId": "C1", "maximumConcurrentMoves": 1}],
                             "transitions": [{"transitionId": "T1", "duration": {"targetMinutes": 5}}],
                             "processRouteRules": [{"phase": "heating", "mode": "orderedSplit",
                                                    "steps": [{"stationId": "H1"},
                                                              {"stationId": "H2", "durationSharePermille": 500}]}]}],
      "machineDayConfigs": [{"date": "2024-03-04", "machineId": "R1", "cycleSlotCount": 4, "nominalCycleMinutes": 90,
                             "declaredTurnsPerArm": 2, "machineDayStartMinute": 480, "machineDayEndMinute": 1200,
                             "shiftBoundaryMinutes": [480, 840], "arms": [{"armId": "A1"}, {"armId": "A2", "armIndex": 2}]}],
      "molds": [{"moldId": "M1", "moldInstanceIds": ["M1-a"], "minimumMachine": 1, "colorRgb": 255, "heatMinutes": 20,
                 "partsPerCycle": 1, "cycleRecipe": {"heating": {"minimumMinutes": 20}}}],
      "machineMoldCycleOverrides": [{"machineId": "R1", "moldId": "M1", "cooling": {"maximumMinutes": 30}}],
      "historicalCompatibilityPairs": [{"moldIdA": "M1", "moldIdB": "M2", "machineId": "R1", "sampleCount": 3}],
      "products": [], "netting": {},
      "log": [
        {"lineId": "D", "kind": "dispatch", "enteredAt": {"date": "2024-03-30", "minuteOfDay": 0},
         "owners": [{"ownerId": "O1", "unmetRequiredGoodQty": 0, "lateRequiredGoodQty": 0, "lateRequiredPieceDays": 0}],
         "date": "2024-03-04", "machineId": "R1",
         "positions": [{"armId": "A1", "cycleIndex": 1, "beginMinuteOfDay": 0, "endMinuteOfDay": 14399,
                        "basis": "estimated"}],
         "loads": [],
         "moldRemovals": [{"date": "2024-03-04", "machineId": "R1", "carrierId": "A1", "moldInstanceId": "M1-a",
                           "afterCycle": 0, "beginMinuteOfDay": 0}]},
        {"lineId": "C", "kind": "count", "enteredAt": {"date": "2024-03-30", "minuteOfDay": 0},
         "productId": "P1", "goodQty": 5, "throughDay": "2024-03-04"},
        {"lineId": "Y", "kind": "cycles", "enteredAt": {"date": "2024-03-30", "minuteOfDay": 0},
         "date": "2024-03-04", "machineId": "R1", "armId": "A1", "beginCycleIndex": 1, "endCycleIndex": 1,
         "status": "ran", "beginMinuteOfDay": 0, "endMinuteOfDay": 14399, "loads": [],
         "products": [{"productId": "P1", "goodQty": 3, "nonConformingQty": 0}]},
        {"lineId": "S", "kind": "stop", "enteredAt": {"date": "2024-03-30", "minuteOfDay": 0},
         "date": "2024-03-04", "minuteOfDay": 0, "machineId": "R1", "armId": "A1", "afterCycle": 2,
         "estimatedEnd": {"date": "2024-03-14", "minuteOfDay": 0},
         "confirmedEnd": {"date": "2024-03-14", "minuteOfDay": 0}},
        {"lineId": "M", "kind": "moldCopies", "enteredAt": {"date": "2024-03-30", "minuteOfDay": 0},
         "date": "2024-03-04", "minuteOfDay": 0, "machineId": "R1", "armId": "A1", "event": "seen",
         "moldInstanceIds": ["M1-a"]}]
    })");
}

Json gPlan() {
    // Every integer here is 1, which lies inside the limits of all three plan members, so only the
    // number under test can be at fault.
    return Json::parse(R"({
      "schema": "zarn.schedule.plan.v3", "firstDate": "2024-03-04", "lastDate": "2024-03-04",
      "crewReleases": [{"date": "2024-03-04", "machineId": "R1", "carrierId": "A1", "moldInstanceId": "M1-a",
                        "afterCycle": 1}],
      "loads": [{"date": "2024-03-04", "machineId": "R1", "armId": "A1", "cycleIndex": 1, "molds": [],
                 "products": [{"productId": "P1", "moldId": "M1", "startsQty": 1}]}]
    })");
}

// Written by hand because std::to_string has no overload for 128-bit integers. The leading digits
// come from the recursion and the last digit is added after them: 47 is the text of 4 followed by
// 7. Zero gives one digit, since the last digit is added in any case. Negating is fine for the
// 21-digit numbers used here, which are far from the type's lowest value.
std::string gDecimal(Int128 value) {
    if (value < 0) return "-" + gDecimal(-value);
    std::string digits = value >= 10 ? gDecimal(value / 10) : "";
    return digits + static_cast<char>('0' + static_cast<int>(value % 10));
}

// The document with the number written as it stands at the pointer, then its reader's answer:
// "(read)", the thrown text, or a stored plan's fault as "<path> [<rule>]: <message>".
std::string gAnswer(bool qPlan, const std::string& pointer, const std::string& number) {
    // Built anew for each call, so one member's number cannot leak into the check of another.
    Json document = qPlan ? gPlan() : gProblem();
    // A text marker stands in first because the Json type cannot hold 21 digits as an integer and
    // would turn them into a floating value. The pointer must name an existing member: on a
    // mistyped last name this operator adds a new member instead of failing.
    document[Json::json_pointer(pointer)] = "@number";
    std::string text = document.dump();
    // Replaces the marker together with its quotes, 9 characters in all, so that the number stands
    // bare in the text. Only the first match is replaced, which is enough because neither document
    // contains the marker itself.
    text.replace(text.find("\"@number\""), 9, number);
    try {
        if (!qPlan) {
            // The problem itself is dropped; all that matters is whether reading it throws, and
            // with which words.
            zarncli::gSchedulerProblemFromJsonText(text);
            return "(read)";
        }
        // The plan reader works on an already parsed value, so the text is parsed from offset 0
        // first. It also receives the text and the reader, which therefore have to outlive the
        // call.
        const TqServeJsonReader reader{text};
        std::uint64_t offset = 0;
        const TqServeJsonValue value = reader.gParseValue(offset, 0);
        TzStoredPlan plan;
        std::string path, rule, message;
        // A refusal comes back as false with path, rule and message filled in, not as an
        // exception. The path passed in is the prefix that the plan's members carry in the table
        // below.
        if (zarncli::qServeStoredPlan(text, reader, value, "$.params.plan", plan, path, rule, message)) return "(read)";
        return path + " [" + rule + "]: " + message;
    } catch (const std::exception& error) {
        // Also catches what the parsing of the plan throws, so a failure there appears as an
        // answer to compare instead of ending the test.
        return error.what();
    }
}

struct TqMember {
    bool qPlan;
    // Names the same member as the path below in another notation: /machines/0/arms/1/armIndex is
    // $.machines[0].arms[1].armIndex. The pointer places the number and the path is what the
    // refusal prints, so the two must be changed together.
    const char* pointer;
    const char* path;  // as the refusal names it
    // Both limits are inclusive. 64 bits are enough for them, while the numbers one step outside
    // are computed in 128.
    std::int64_t minimum;
    std::int64_t maximum;
    // What a number below the minimum answers when the member's own rule words it; otherwise
    // it is out of range like one above the maximum.
    const char* belowMinimum = nullptr;
    // The member's own words for a number above its maximum that 32 bits still hold.
    const char* aboveWithin32Bits = nullptr;
    // The member's own words for every number outside its limits.
    const char* outside = nullptr;
};

// The answer the member's readers give for a number outside its limits.
std::string gExpected(const TqMember& member, Int128 value) {
    const std::string path = member.path;
    // Takes what follows the last dot, up to a bracket:
    // $.machineDayConfigs[0].shiftBoundaryMinutes[1] gives shiftBoundaryMinutes. Without a bracket
    // after the dot, the length comes out huge and substr stops at the end of the path.
    const std::string name =
        path.substr(path.find_last_of('.') + 1, path.find('[', path.find_last_of('.')) - path.find_last_of('.') - 1);
    if (member.qPlan) {
        // Tested before the 64-bit check, because product starts get this one message for every
        // number outside their limits, whatever its size.
        if (name == "startsQty") return path + " [integer]: Product starts must be a positive whole quantity.";
        // A number that does not fit 64 bits is refused as not being an integer at all, before any
        // limit is looked at. Thus 21 digits give the integer rule, while 18 digits give the
        // maximum rule.
        if (value < std::numeric_limits<std::int64_t>::min() || value > kInt64Max) {
            return path + " [integer]: " + path + " must be an integer";
        }
        // For cycleIndex, 0 falls under the minimum rule and 2147483648 under the maximum rule,
        // with the same words after the path.
        return path + (value < member.minimum ? " [minimum]: " : " [maximum]: ") + path +
               " is outside the supported integer range";
    }
    if (member.outside != nullptr) return member.outside;
    // Has no lower bound of its own, so a negative number of 21 digits gets the same words as the
    // minimum less 1.
    if (value < member.minimum && member.belowMinimum != nullptr) return member.belowMinimum;
    // Splits the numbers above the maximum by size. For enteredAt's minuteOfDay, 1440 still fits
    // 32 bits and gets the calendar message, while 18 digits fall through to the range message.
    // Rows without such words go straight to the range message.
    if (value > member.maximum && value <= kInt32Max && member.aboveWithin32Bits != nullptr) {
        return member.aboveWithin32Bits;
    }
    return path + " [range]: " + name + " must be a whole number from " + std::to_string(member.minimum) + " to " +
           std::to_string(member.maximum);
}

TEST(SchedulerMemberRange, EveryIntegerMemberRefusesNumbersOutsideItsLimitsByName) {
    // Shared by several log rows and picked by position: goodQty, afterCycle, nonConformingQty.
    // Reordering the entries would give those rows the wrong text.
    const char* const kLogMinimum0[] = {"log requires a valid goodQty", "log requires a valid afterCycle",
                                        "log requires a valid nonConformingQty"};
    // The rates are judged together, so one text answers for any of them and names no single
    // member. The table tries the first and the last rate.
    const char* const kObjective =
        "objectiveProfile must be one object whose only member, rates, states each of unmetRequiredGoodQty, "
        "lateRequiredPieceDays, wantedShortGoodQty, openedMachineDayCount and moldChangeoverCount once, as a whole "
        "number from 0 to 1,000,000.";
    // A row that ends after its two limits expects the general range message on both sides. A
    // single extra text covers numbers below the minimum, a second one those just above the
    // maximum, and a third one replaces both. A new integer member needs a row here and a value in
    // one of the two documents above.
    const std::vector<TqMember> members{
        // Whole numbers that the problem reader judges in its own words.
        {false, "/moldTransferMinutes/defaultMinutes", "$.moldTransferMinutes.defaultMinutes", 0, kInt32Max, nullptr,
         nullptr, "moldTransferMinutes.defaultMinutes must be whole nonnegative engine minutes"},
        {false, "/objectiveProfile/rates/unmetRequiredGoodQty", "$.objectiveProfile.rates.unmetRequiredGoodQty", 0,
         1000000, nullptr, nullptr, kObjective},
        {false, "/objectiveProfile/rates/moldChangeoverCount", "$.objectiveProfile.rates.moldChangeoverCount", 0,
         1000000, nullptr, nullptr, kObjective},
        {false, "/moldTransferLagSlots", "$.moldTransferLagSlots", kInt32Min, kInt32Max},
        {false, "/layoutRuleProfile/placedCountWeight", "$.layoutRuleProfile.placedCountWeight", kInt32Min, kInt32Max},
        {false, "/layoutRuleProfile/spiderUtilizationWeight", "$.layoutRuleProfile.spiderUtilizationWeight", kInt32Min,
         kInt32Max},
        {false, "/layoutRuleProfile/axisBalanceObjectiveWeight", "$.layoutRuleProfile.axisBalanceObjectiveWeight",
         kInt32Min, kInt32Max},
        {false, "/layoutRuleProfile/balanceWeightPenaltyWeight", "$.layoutRuleProfile.balanceWeightPenaltyWeight",
         kInt32Min, kInt32Max},
        {false, "/layoutRuleProfile/spacingWeight", "$.layoutRuleProfile.spacingWeight", kInt32Min, kInt32Max},
        {false, "/layoutSearchProfile/timeBudgetMs", "$.layoutSearchProfile.timeBudgetMs", kInt32Min, kInt32Max},
        {false, "/layoutSearchProfile/maxSequenceVariants", "$.layoutSearchProfile.maxSequenceVariants", kInt32Min,
         kInt32Max},
        {false, "/layoutSearchProfile/randomSeed", "$.layoutSearchProfile.randomSeed", kInt32Min, kInt32Max},
        {false, "/editPolicy/machineDayStartMinute", "$.editPolicy.machineDayStartMinute", kInt32Min, kInt32Max},
        {false, "/editPolicy/machineDayEndMinute", "$.editPolicy.machineDayEndMinute", kInt32Min, kInt32Max},
        {false, "/machines/0/arms/1/armIndex", "$.machines[0].arms[1].armIndex", kInt32Min, kInt32Max},
        {false, "/machineTopologies/0/stationInstances/1/maximumResidentCarriers",
         "$.machineTopologies[0].stationInstances[1].maximumResidentCarriers", kInt32Min, kInt32Max},
        {false, "/machineTopologies/0/movementResources/0/maximumConcurrentMoves",
         "$.machineTopologies[0].movementResources[0].maximumConcurrentMoves", kInt32Min, kInt32Max},
        {false, "/machineTopologies/0/transitions/0/duration/targetMinutes",
         "$.machineTopologies[0].transitions[0].duration.targetMinutes", kInt32Min, kInt32Max},
        {false, "/machineTopologies/0/processRouteRules/0/steps/1/durationSharePermille",
         "$.machineTopologies[0].processRouteRules[0].steps[1].durationSharePermille", kInt32Min, kInt32Max},
        {false, "/machineDayConfigs/0/cycleSlotCount", "$.machineDayConfigs[0].cycleSlotCount", kInt32Min, kInt32Max},
        {false, "/machineDayConfigs/0/nominalCycleMinutes", "$.machineDayConfigs[0].nominalCycleMinutes", kInt32Min,
         kInt32Max},
        {false, "/machineDayConfigs/0/declaredTurnsPerArm", "$.machineDayConfigs[0].declaredTurnsPerArm", kInt32Min,
         kInt32Max},
        {false, "/machineDayConfigs/0/machineDayStartMinute", "$.machineDayConfigs[0].machineDayStartMinute", kInt32Min,
         kInt32Max},
        {false, "/machineDayConfigs/0/machineDayEndMinute", "$.machineDayConfigs[0].machineDayEndMinute", kInt32Min,
         kInt32Max},
        {false, "/machineDayConfigs/0/shiftBoundaryMinutes/1", "$.machineDayConfigs[0].shiftBoundaryMinutes[1]",
         kInt32Min, kInt32Max},
        {false, "/machineDayConfigs/0/arms/1/armIndex", "$.machineDayConfigs[0].arms[1].armIndex", kInt32Min,
         kInt32Max},
        {false, "/molds/0/minimumMachine", "$.molds[0].minimumMachine", kInt32Min, kInt32Max},
        {false, "/molds/0/colorRgb", "$.molds[0].colorRgb", kInt32Min, kInt32Max},
        {false, "/molds/0/heatMinutes", "$.molds[0].heatMinutes", kInt32Min, kInt32Max},
        {false, "/molds/0/partsPerCycle", "$.molds[0].partsPerCycle", kInt32Min, kInt32Max},
        {false, "/molds/0/cycleRecipe/heating/minimumMinutes", "$.molds[0].cycleRecipe.heating.minimumMinutes",
         kInt32Min, kInt32Max},
        {false, "/machineMoldCycleOverrides/0/cooling/maximumMinutes",
         "$.machineMoldCycleOverrides[0].cooling.maximumMinutes", kInt32Min, kInt32Max},
        {false, "/historicalCompatibilityPairs/0/sampleCount", "$.historicalCompatibilityPairs[0].sampleCount",
         kInt32Min, kInt32Max},
        // The log: 32-bit counts and indexes from 0 or 1, quantities of 64 bits, minutes of ten days.
        {false, "/log/0/owners/0/unmetRequiredGoodQty", "$.log[0].owners[0].unmetRequiredGoodQty", 0, kInt64Max,
         "dispatch owner requires a nonnegative unmetRequiredGoodQty"},
        {false, "/log/0/owners/0/lateRequiredGoodQty", "$.log[0].owners[0].lateRequiredGoodQty", 0, kInt64Max,
         "dispatch owner requires a nonnegative lateRequiredGoodQty"},
        {false, "/log/0/owners/0/lateRequiredPieceDays", "$.log[0].owners[0].lateRequiredPieceDays", 0, kInt64Max,
         "dispatch owner requires a nonnegative lateRequiredPieceDays"},
        {false, "/log/0/positions/0/cycleIndex", "$.log[0].positions[0].cycleIndex", 1, kInt32Max,
         "log requires a valid cycleIndex"},
        {false, "/log/0/positions/0/beginMinuteOfDay", "$.log[0].positions[0].beginMinuteOfDay", 0, 14399,
         "log requires a valid beginMinuteOfDay"},
        {false, "/log/0/positions/0/endMinuteOfDay", "$.log[0].positions[0].endMinuteOfDay", 0, 14399,
         "log requires a valid endMinuteOfDay"},
        {false, "/log/0/moldRemovals/0/afterCycle", "$.log[0].moldRemovals[0].afterCycle", 0, kInt32Max,
         kLogMinimum0[1]},
        {false, "/log/0/moldRemovals/0/beginMinuteOfDay", "$.log[0].moldRemovals[0].beginMinuteOfDay", 0, 14399,
         "log requires a valid beginMinuteOfDay"},
        {false, "/log/1/enteredAt/minuteOfDay", "$.log[1].enteredAt.minuteOfDay", 0, 1439,
         "log requires a valid minuteOfDay", "log enteredAt must be a calendar date and minute of day"},
        {false, "/log/1/goodQty", "$.log[1].goodQty", 0, kInt32Max, kLogMinimum0[0]},
        {false, "/log/2/beginCycleIndex", "$.log[2].beginCycleIndex", 1, kInt32Max,
         "log requires a valid beginCycleIndex"},
        {false, "/log/2/endCycleIndex", "$.log[2].endCycleIndex", 1, kInt32Max, "log requires a valid endCycleIndex"},
        {false, "/log/2/beginMinuteOfDay", "$.log[2].beginMinuteOfDay", 0, 14399,
         "log requires a valid beginMinuteOfDay"},
        {false, "/log/2/endMinuteOfDay", "$.log[2].endMinuteOfDay", 0, 14399, "log requires a valid endMinuteOfDay"},
        {false, "/log/2/products/0/goodQty", "$.log[2].products[0].goodQty", 0, kInt32Max, kLogMinimum0[0]},
        {false, "/log/2/products/0/nonConformingQty", "$.log[2].products[0].nonConformingQty", 0, kInt32Max,
         kLogMinimum0[2]},
        {false, "/log/3/minuteOfDay", "$.log[3].minuteOfDay", 0, 14399, "log requires a valid minuteOfDay"},
        {false, "/log/3/afterCycle", "$.log[3].afterCycle", 0, kInt32Max, kLogMinimum0[1]},
        {false, "/log/3/estimatedEnd/minuteOfDay", "$.log[3].estimatedEnd.minuteOfDay", 0, 14399,
         "log requires a valid minuteOfDay"},
        {false, "/log/3/confirmedEnd/minuteOfDay", "$.log[3].confirmedEnd.minuteOfDay", 0, 14399,
         "log requires a valid minuteOfDay"},
        {false, "/log/4/minuteOfDay", "$.log[4].minuteOfDay", 0, 14399, "log requires a valid minuteOfDay"},
        // The stored plan keeps its own rules and words.
        {true, "/loads/0/cycleIndex", "$.params.plan.loads[0].cycleIndex", 1, kInt32Max},
        {true, "/crewReleases/0/afterCycle", "$.params.plan.crewReleases[0].afterCycle", 1, kInt32Max},
        {true, "/loads/0/products/0/startsQty", "$.params.plan.loads[0].products[0].startsQty", 1, 9007199254740991},
    };
    // Fits 64 bits but not 32, which separates the quantities of 64 bits from the other members.
    const Int128 k18Digits = 123456789012345678;
    // Composed because no integer literal can be that long. The conversion has to come before the
    // multiplication, which would otherwise overflow 64 bits. The result is the 18 digits followed
    // by 901.
    const Int128 k21Digits = Int128(123456789012345678) * 1000 + 901;
    for (const TqMember& member : members) {
        // Adds the member's path to a failure, as the same assertions run for every row.
        SCOPED_TRACE(member.path);
        // Tries both limits themselves, which have to be accepted. The skip below looks for a
        // capital C, so it leaves out the largest beginCycleIndex and endCycleIndex, while a plain
        // cycleIndex is still tried at its maximum.
        for (const Int128 inside : {Int128(member.minimum), Int128(member.maximum)}) {
            // A cycles line through the last 32-bit index would report two billion positions.
            if (inside == kInt32Max && std::string_view(member.pointer).ends_with("CycleIndex")) continue;
            // Numbers inside the limits are read; judging them is left to validation, but for a
            // mold's parts per cycle, which the mold reader refuses below 1 in its own words.
            const bool qPartsBelowOne = std::string_view(member.path).ends_with("partsPerCycle") && inside < 1;
            // For partsPerCycle the lower limit is the 32-bit minimum, so that number passes the
            // range check and is then refused by the mold reader. Its upper limit is read like the
            // others.
            EXPECT_EQ(gAnswer(member.qPlan, member.pointer, gDecimal(inside)),
                      qPartsBelowOne ? "partsPerCycle must be at least 1" : "(read)")
                << gDecimal(inside);
        }
        // One step beyond each limit is computed in 128 bits, since the largest 64-bit value plus
        // 1 would overflow in its own type.
        for (const Int128 outside :
             {Int128(member.minimum) - 1, Int128(member.maximum) + 1, k18Digits, k21Digits, -k21Digits}) {
            // The fixed numbers are not outside for every member: the dispatch owners' quantities
            // take all 64 bits, so 18 digits are valid there and have no refusal to compare.
            if (outside >= member.minimum && outside <= member.maximum) continue;
            const std::string answer = gAnswer(member.qPlan, member.pointer, gDecimal(outside));
            // Compares the whole text, so path, rule and wording all have to agree.
            EXPECT_EQ(answer, gExpected(member, outside)) << gDecimal(outside);
            // The C++ library's number conversions commonly put their own name into the exception
            // text. Finding it would mean that a conversion failed before the member's range was
            // checked.
            EXPECT_EQ(answer.find("stoi"), std::string::npos) << answer;
            EXPECT_EQ(answer.find("stoll"), std::string::npos) << answer;
        }
    }
}

// The path counts every item of an array, those the section readers skip included; the wrapped
// form puts the problem's members under "problem", the log stays at the root.
TEST(SchedulerMemberRange, PathsCountSkippedItemsAndFollowTheWrappedForm) {
    Json document = gProblem();
    // The null in front is an item the section reader skips, and it moves the real entry to index
    // 1. A path counted over the kept items only would wrongly say 0.
    document["machineDayConfigs"].insert(document["machineDayConfigs"].begin(), nullptr);
    // One above the largest 32-bit value.
    document["machineDayConfigs"][1]["cycleSlotCount"] = 2147483648LL;
    // Checked on its own because the try block below would pass silently if nothing were thrown.
    // It also fixes the exception's type, which callers need to reach path and message separately.
    EXPECT_THROW(zarncli::gSchedulerProblemFromJsonText(document.dump()), zarncli::TzSchedulerRangeError);
    try {
        zarncli::gSchedulerProblemFromJsonText(document.dump());
    } catch (const zarncli::TzSchedulerRangeError& error) {
        // Path and message are separate members here; the text of the exception joins them with
        // the rule between, as the expected strings further down show.
        EXPECT_EQ(error.path, "$.machineDayConfigs[1].cycleSlotCount");
        EXPECT_EQ(error.message, "cycleSlotCount must be a whole number from -2147483648 to 2147483647");
    }

    Json inner = gProblem();
    // Copied before the erase below, which would otherwise lose the log.
    Json log = inner["log"];
    inner.erase("log");
    // The only fault in this document, placed inside the part that gets wrapped, so that the path
    // has to begin with $.problem.
    inner["molds"][0]["cycleRecipe"]["heating"]["minimumMinutes"] = 2147483648LL;
    // Each inner pair starts with a text, so the list becomes an object with the members problem,
    // plan and log.
    const Json wrapped = {{"problem", inner}, {"plan", inner["plan"]}, {"log", log}};
    // Gives the same kind of answer as gAnswer, but dumps the document directly, because the
    // numbers used here fit the Json type.
    const auto gText = [](const Json& text) {
        try {
            zarncli::gSchedulerProblemFromJsonText(text.dump());
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
        return std::string("(read)");
    };
    EXPECT_EQ(gText(wrapped),
              "$.problem.molds[0].cycleRecipe.heating.minimumMinutes [range]: minimumMinutes must be "
              "a whole number from -2147483648 to 2147483647");
    Json wrappedLog = wrapped;
    // Puts a valid number back, so that the log's minute is the only fault left and decides the
    // answer.
    wrappedLog["problem"]["molds"][0]["cycleRecipe"]["heating"]["minimumMinutes"] = 20;
    // One minute past the ten days: 10 * 1440 = 14400. The expected path starts at the root,
    // without problem in it.
    wrappedLog["log"][3]["minuteOfDay"] = 14400;
    EXPECT_EQ(gText(wrappedLog), "$.log[3].minuteOfDay [range]: minuteOfDay must be a whole number from 0 to 14399");
    wrappedLog["log"][3]["minuteOfDay"] = 14399;
    // At 14399 the stop begins on March 13, 23:59. Both ends go to the same later day, which is
    // still before the line's entry on March 30, so the order of the three dates holds.
    wrappedLog["log"][3]["estimatedEnd"]["date"] = wrappedLog["log"][3]["confirmedEnd"]["date"] = "2024-03-20";
    // Shows that the wrapped form is accepted as such once its numbers are in range, so the
    // refusals above came from the numbers and not from the wrapping.
    EXPECT_EQ(gText(wrappedLog), "(read)");
}

}  // namespace
}  // namespace member_range_test

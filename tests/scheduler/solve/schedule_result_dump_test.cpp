// The dump behind the determinism tests: equal results dump alike, and one change anywhere in a
// nested record (a real by one ulp, a text, a list length, a flag, an optional, a shared
// product quantity) changes the digest.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/schedule_result_dump.h"

namespace schedule_result_dump_test {
namespace {

using zarntest::gScheduleResultDigest;
using zarntest::gScheduleResultDump;

// The step goes towards 1e300, so for the values used here it gives the next larger double: 1.5,
// bits 3ff8000000000000, becomes 3ff8000000000001.
double gNextUp(double value) { return std::nextafter(value, 1e300); }

// Builds each object afresh, shared ones included, so two calls give equal results with no pointer
// in common, and a caller may change its own without touching another. The cases below index
// straight into these lists, so an element removed here would leave them reading past an end.
TzResult gRichResult() {
    TzResult result;
    result.resultCode = TzResultCode::Partial;
    result.summary.plannedGoodQty = 12;
    result.score.overHeatingMinutes = 3;

    TzArmLoadCandidate candidate;
    candidate.candidateId = L"c1";
    candidate.moldQtys = {{L"MOLD-1", 2, {}, false}};
    candidate.layoutResult.gOwned().usedAreaMm2 = 1.5;
    candidate.layoutResult.gOwned().placedRects = {{0, 100, 200, 300, 300, 90000, false}};
    candidate.layoutResult.gOwned().profile.elapsedMs = 0.25;
    candidate.thermalAssessment.gOwned().phases.push_back({});
    candidate.sharing.gEditable().operands.push_back({L"MOLD-1", L"M1", true, {TzAttributeKind::Number, L"", 2.5, false, L"mm", L"2.5"}});
    result.candidates.push_back(candidate);
    result.diagnostics.push_back({L"CODE", L"A message.", L"ref", {}});

    TzFactoryScheduleCand cand;
    cand.candId = L"factory_schedule_cand_1";
    TzMachineDay day;
    day.date = L"2026-01-01";
    day.machineId = L"M1";
    day.cycleSlots.push_back({1, {TzArmLoad{{0, 0}, L"A1", L"c1|layout", {{L"MOLD-1", 2, {L"MOLD-1#1", L"MOLD-1#2"}, false}}, {}, {}}}});
    day.armCycleBounds.push_back({});
    cand.machineDays.push_back(day);
    TzMachineTimeline timeline;
    timeline.date = day.date;
    timeline.machineId = day.machineId;
    TzCarrierDayAllocation carrierDay;
    TzAllocatedShot shot;
    shot.shotId = L"2026-01-01|M1|A1|1";
    // Slots name their copy by its index in this table: {1, 2, 3} is copy 1, MOLD-1#2, with
    // release slot 2 and blocked until slot 3.
    shot.blockedCopies.table = std::make_shared<const std::vector<TzMoldCopy>>(
        std::vector<TzMoldCopy>{{L"MOLD-1#1", L"MOLD-1"}, {L"MOLD-1#2", L"MOLD-1"}});
    shot.blockedCopies.slots = {{1, 2, 3}};
    carrierDay.shots.push_back(shot);
    timeline.carrierAllocations[{day.date, day.machineId, L"A1"}] = carrierDay;
    timeline.lanes.push_back({L"A1", {}, {}});
    cand.timelines.push_back(timeline);
    cand.clocks.push_back({});
    cand.armCycleLayouts.push_back({L"c1|layout", {0, 0}, day.date, 1, {},
                                    std::make_shared<const TqLayoutResult>(*candidate.layoutResult), {}, {}, {}, {}});
    auto quantity = std::make_shared<TzProductQuantity>();
    quantity->productId = L"P1";
    quantity->allowedStartsQty = 8;
    cand.products[L"P1"] = quantity;
    result.factoryScheduleCands.push_back(cand);
    result.takenOff.push_back({});
    return result;
}

TEST(ScheduleResultDump, EqualResultsDumpAlikeAndRealsAndTextsAreWrittenExactly) {
    const TzResult a = gRichResult();
    TzResult b = gRichResult();
    EXPECT_EQ(gScheduleResultDump(a), gScheduleResultDump(b));
    EXPECT_EQ(gScheduleResultDigest(a), gScheduleResultDigest(b));
    EXPECT_EQ(gScheduleResultDigest(a).size(), 64u);

    const std::string dump = gScheduleResultDump(a);
    // Reals are written as the 16 hex digits of their IEEE 754 bits, so no rounding can hide a
    // difference. 1.5 has exponent field 3ff and its top fraction bit set, giving 3ff8; 0.25 is 2
    // to the power -2, so its exponent field is 3ff - 2 = 3fd.
    EXPECT_NE(dump.find("\nusedAreaMm2=d:3ff8000000000000\n"), std::string::npos);
    EXPECT_NE(dump.find("\nelapsedMs=d:3fd0000000000000\n"), std::string::npos);
    // The dump writes out the copy a slot points at, not its index, so the text shows which mold
    // copy is blocked without the table.
    EXPECT_NE(dump.find("\nblockedCopies[1\n-{\ncopy{\ninstanceId=\"MOLD-1#2\"\nmoldId=\"MOLD-1\"\n}\nreleaseSlot=2\nblockedUntilSlot=3\n}\n]\n"),
              std::string::npos);
    // Quotes, backslashes, line breaks and characters outside ASCII are escaped, so a text cannot
    // end its own quotes or add a line to the dump. Code points take four digits, or eight for one
    // beyond FFFF.
    b.diagnostics[0].message = L"\u00e9\"\\\n\U0001F600";
    EXPECT_NE(gScheduleResultDump(b).find("message=\"\\u{00e9}\\u{0022}\\u{005c}\\u{000a}\\u{0001f600}\""),
              std::string::npos);
    // The standard test value for SHA-256: digests compared only with one another would not show a
    // wrong hash function.
    EXPECT_EQ(zarntest::gSha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(ScheduleResultDump, OneChangeAnywhereChangesTheDigest) {
    const std::string base = gScheduleResultDigest(gRichResult());
    struct Case {
        const char* name;
        std::function<void(TzResult&)> change;
    };
    // The negative zero case depends on reals being dumped as bits: -0.0 == 0.0 holds, yet the
    // sign bit makes one 8000000000000000 and the other 0000000000000000.
    const std::vector<Case> cases{
        {"result code", [](TzResult& r) { r.resultCode = TzResultCode::Ok; }},
        {"summary figure", [](TzResult& r) { ++r.summary.plannedGoodQty; }},
        {"layout real by one ulp", [](TzResult& r) { r.candidates[0].layoutResult.gOwned().usedAreaMm2 = gNextUp(1.5); }},
        {"profile real by one ulp", [](TzResult& r) {
             // The record points at a const answer, so the case copies it, changes the copy and
             // puts that in its place.
             auto layout = std::make_shared<TqLayoutResult>(*r.factoryScheduleCands[0].armCycleLayouts[0].layoutResult);
             layout->profile.elapsedMs = gNextUp(layout->profile.elapsedMs);
             r.factoryScheduleCands[0].armCycleLayouts[0].layoutResult = std::move(layout);
         }},
        {"sharing operand real by one ulp", [](TzResult& r) {
             double& number = r.candidates[0].sharing.gEditable().operands[0].value.number;
             number = gNextUp(number);
         }},
        {"placed rect", [](TzResult& r) { ++r.candidates[0].layoutResult.gOwned().placedRects[0].yUm; }},
        {"negative zero", [](TzResult& r) { r.candidates[0].layoutResult.gOwned().spiderAreaMm2 = -0.0; }},
        {"load text", [](TzResult& r) {
             r.factoryScheduleCands[0].machineDays[0].cycleSlots[0].armLoads[0].moldQtys[0].moldInstanceIds[1] = L"MOLD-1#3";
         }},
        {"diagnostic text", [](TzResult& r) { r.diagnostics[0].ref = L"reg"; }},
        {"list length", [](TzResult& r) { r.factoryScheduleCands[0].timelines[0].lanes.emplace_back(); }},
        {"empty list member", [](TzResult& r) { r.factoryScheduleCands[0].timelines[0].lanes[0].cycleSpans.emplace_back(); }},
        {"flag", [](TzResult& r) { r.candidates[0].accepted = true; }},
        {"enum", [](TzResult& r) { r.factoryScheduleCands[0].armCycleLayouts[0].fitClaim = TzFitClaim::Feasible; }},
        {"optional", [](TzResult& r) { r.factoryScheduleCands[0].machineDays[0].armCycleBounds[0].transfer.emplace(); }},
        {"map key", [](TzResult& r) {
             auto& days = r.factoryScheduleCands[0].timelines[0].carrierAllocations;
             // A key is const while it is in the map. Taking the node out lets the key change, and
             // putting it back keeps the shots as they were, so only the key differs.
             auto node = days.extract(days.begin());
             node.key().carrierId = L"A2";
             days.insert(std::move(node));
         }},
        {"blocked copy", [](TzResult& r) {
             // Index 1 becomes 0, so the slot now names MOLD-1#1 instead of MOLD-1#2, with the
             // table and the slot numbers unchanged.
             r.factoryScheduleCands[0].timelines[0].carrierAllocations.begin()->second.shots[0].blockedCopies.slots[0].copy = 0;
         }},
        {"shared product quantity", [](TzResult& r) {
             // Replaced rather than edited, since the map's quantity is const; the new object
             // differs from the old in plannedStartsQty alone.
             auto copy = std::make_shared<TzProductQuantity>(*r.factoryScheduleCands[0].products.at(L"P1"));
             copy->plannedStartsQty = 1;
             r.factoryScheduleCands[0].products[L"P1"] = copy;
         }},
        {"thermal phase", [](TzResult& r) { r.candidates[0].thermalAssessment.gOwned().phases[0].selectedMinutes = 20; }},
        {"clock", [](TzResult& r) { r.factoryScheduleCands[0].clocks[0].qIdleOvenKnown = true; }},
        {"taken off", [](TzResult& r) { r.takenOff[0].molds.push_back({}); }},
        {"reopening count", [](TzResult& r) { r.constrainedLayoutSolves = 1; }},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh result, so an earlier change cannot make a later one pass.
        TzResult changed = gRichResult();
        c.change(changed);
        EXPECT_NE(gScheduleResultDigest(changed), base) << c.name;
    }
}

}  // namespace
}  // namespace schedule_result_dump_test

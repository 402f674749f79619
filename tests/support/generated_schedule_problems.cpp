/*
 * Turns a seed into a scheduler problem in two stages: all random draws go into an outline, and
 * the outline is then printed as JSON text without further randomness and parsed by the problem
 * reader. The append helpers share one growing string, and each writes a complete object while its
 * caller places the commas. Sections refer to each other only by ids rebuilt from indices, so a
 * change to an id's form must reach every section that writes it. The order of the draws is part
 * of the result: adding or moving one changes what the later draws give for the same seed.
 */
#include "support/generated_schedule_problems.h"

#include <algorithm>
#include <random>

#include "scheduler/problem/problem_reader.h"
#include "support/scheduler_problem_documents.h"

namespace zarntest {
namespace {

// Draws by hand from the engine's raw output: the library's distributions may differ between
// standard libraries, and a seed must give the same problem everywhere.
struct TqSpecRandom {
    std::mt19937 engine;
    explicit TqSpecRandom(std::uint32_t seed) : engine(seed) {}
    // Both ends are included and each call uses up one engine output, even when low equals high.
    // For gIn(30, 60) there are 31 values, so a raw output of 100 gives 100 % 31 = 7 and the
    // result 37. Needs low <= high: high = low - 1 would make the divisor zero.
    std::int32_t gIn(std::int32_t low, std::int32_t high) {
        return low + static_cast<std::int32_t>(engine() % static_cast<std::uint32_t>(high - low + 1));
    }
    bool qOneIn(std::int32_t n) { return gIn(1, n) == 1; }
};

// Machine numbers start at 1, mold and product numbers at 0. The last two put the index after
// fixed zeros, so the ids keep one width only for indices 0 to 9; the outline draws at most eight
// molds.
std::string gMachineId(std::size_t m) { return "M" + std::to_string(m + 1); }
std::string gMoldId(std::size_t k) { return "MOLD-000" + std::to_string(k); }
std::string gProductId(std::size_t k) { return "P-0000" + std::to_string(k); }

// Index a counts from 0 while the id and armIndex count from 1, so a = 0 writes A1. Each raw
// literal that follows a text value begins with the quote that closes this value.
void oAppendArm(std::string& out, std::size_t a, bool qGeometry) {
    out += R"({"armId":"A)" + std::to_string(a + 1) + R"(","armIndex":)" + std::to_string(a + 1);
    out += R"(,"armType":"Straight","qAvailable":true,"maxLoadWeightKg":400,"model":"RS-1600-)" +
           std::to_string(a + 1) + '"';
    // An arm without geometry leaves these keys out altogether instead of writing zeros.
    if (qGeometry) {
        out += R"(,"spiderDiameterMm":1600,"straightSpiderDiameterMm":1600,"rotationEnvelopeDiameterMm":2000)";
        out += R"(,"centerDeadHeightMm":350)";
    }
    out += '}';
}

// A synchronized ring of three stations, the arms its carriers: one service station where molds
// are demolded, taken off, mounted and charged, then heating and cooling.
constexpr const char* kRingStations[] = {"SERVICE-1", "HEAT-1", "COOL-1"};

void oAppendTopology(std::string& out, const std::string& machineId, std::size_t arms) {
    out += R"({"machineId":")" + machineId + R"(","dispatchMode":"synchronizedIndex","carrierIds":[)";
    for (std::size_t a = 0; a < arms; ++a) out += std::string(a > 0 ? "," : "") + "\"A" + std::to_string(a + 1) + '"';
    out += R"(],"stationInstances":[{"stationId":"SERVICE-1","capabilities":["load","unload"]},)";
    out += R"({"stationId":"HEAT-1","capabilities":["heat"]},{"stationId":"COOL-1","capabilities":["cool"]}],)";
    out += R"("movementResources":[{"resourceId":"INDEXER","maximumConcurrentMoves":1}],"transitions":[)";
    // The modulo closes the ring: T1 runs from SERVICE-1 to HEAT-1, T2 on to COOL-1, and T3 from
    // there back to SERVICE-1.
    for (std::size_t t = 0; t < 3; ++t) {
        out += std::string(t > 0 ? "," : "") + R"({"transitionId":"T)" + std::to_string(t + 1);
        out += R"(","fromStationId":")" + std::string(kRingStations[t]) + R"(","toStationId":")";
        out += std::string(kRingStations[(t + 1) % 3]) + R"(","duration":{"targetMinutes":2,"basis":"measured"},)";
        // All three transitions name the same coupled move and the same single indexer, so the
        // text describes one turn of the whole ring, not three separate moves.
        out += R"("movementResourceIds":["INDEXER"],"coupledMoveId":"index"})";
    }
    // Each phase has a single station, which therefore takes the full 1000 permille of the phase's
    // duration.
    out += R"(],"processRouteRules":[{"phase":"heating","mode":"orderedSplit","steps":[{"stationId":"HEAT-1",)";
    out += R"("durationSharePermille":1000}]},{"phase":"cooling","mode":"orderedSplit","steps":[{"stationId":"COOL-1",)";
    out += R"("durationSharePermille":1000}]}]})";
}

void oAppendMachineDay(std::string& out, const TqGeneratedScheduleOutline& outline, std::size_t m, std::int32_t d) {
    const TqGeneratedMachine& machine = outline.machines[m];
    // The list holds only the exceptions as (machine, day), so a pair not found means available.
    // The cast gives the searched pair the same element types as the stored ones.
    const bool qAvailable = std::find(outline.unavailableDays.begin(), outline.unavailableDays.end(),
                                      std::pair{static_cast<std::int32_t>(m), d}) == outline.unavailableDays.end();
    out += R"({"date":")" + gProblemDocumentDate(d) + R"(","machineId":")" + gMachineId(m) + R"(","qAvailable":)";
    out += qAvailable ? "true" : "false";
    out += R"(,"cycleSlotCount":)" + std::to_string(outline.cycleSlots);
    out += R"(,"nominalCycleMinutes":60,"declaredTurnsPerArm":)" + std::to_string(outline.cycleSlots);
    // The day runs from 420 to 1380, and the three boundaries cut it into four spans of 240
    // minutes. These figures are fixed and do not follow cycleSlots, whose default is also 4.
    out += R"(,"machineDayStartMinute":420,"machineDayEndMinute":1380,"shiftBoundaryMinutes":[660,900,1140],"arms":[)";
    for (std::size_t a = 0; a < machine.armGeometry.size(); ++a) {
        if (a > 0) out += ',';
        oAppendArm(out, a, machine.armGeometry[a]);
    }
    out += ']';
    if (machine.qTurret) {
        out += R"(,"stationAvailability":[{"stationId":"SERVICE-1","qAvailable":true},{"stationId":"HEAT-1",)";
        out += R"("qAvailable":true},{"stationId":"COOL-1","qAvailable":true}],"carrierOpeningStates":[)";
        // Carriers open on successive stations: A1 at SERVICE-1, A2 at HEAT-1, A3 at COOL-1. With
        // at most three arms per drawn machine no two share a station; a fourth would wrap round
        // to SERVICE-1.
        for (std::size_t a = 0; a < machine.armGeometry.size(); ++a) {
            out += std::string(a > 0 ? "," : "") + R"({"carrierId":"A)" + std::to_string(a + 1) + R"(","stationId":")";
            out += std::string(kRingStations[a % 3]) + R"(","openingShotState":"noActiveShot"})";
        }
        out += ']';
    }
    out += '}';
}

void oAppendMold(std::string& out, const TqGeneratedMold& mold, std::size_t k) {
    const std::string moldId = gMoldId(k);
    out += R"({"moldId":")" + moldId + R"(","footprintXMm":)" + std::to_string(mold.footprintXMm);
    out += R"(,"footprintZMm":)" + std::to_string(mold.footprintZMm);
    out += R"(,"heightMm":)" + std::to_string(mold.heightMm) + R"(,"weightKg":)" + std::to_string(mold.weightKg);
    out += R"(,"baseWallThicknessMm":5,"heatMinutes":22,"partsPerCycle":)" + std::to_string(mold.partsPerCycle);
    out += R"(,"material":")" + mold.material + R"(","yield":{"goodPercent":95,"basis":"estimated"})";
    out += R"(,"moldInstanceIds":[)";
    // Copies are numbered from 1 behind the mold id, so two copies of the third mold are
    // MOLD-0002#1 and MOLD-0002#2.
    for (std::int32_t c = 0; c < mold.copies; ++c)
        out += std::string(c > 0 ? "," : "") + '"' + moldId + "#" + std::to_string(c + 1) + '"';
    out += ']';
    // The heating target repeats the 22 heatMinutes written above, so the two must be changed
    // together to stay equal. Without a recipe the key is absent.
    if (mold.qRecipe) {
        out += R"(,"cycleRecipe":{"standing":"approved","heating":{"minimumMinutes":18,"targetMinutes":22,)";
        out += R"("maximumMinutes":26,"basis":"measured"},"cooling":{"targetMinutes":20,"basis":"standard"}})";
    }
    out += '}';
}

}  // namespace

// Sizes are drawn before the elements they count. The slots per day are not drawn and keep the
// outline's default.
TqGeneratedScheduleOutline gGeneratedScheduleOutline(std::uint32_t seed) {
    static constexpr const char* kMaterials[] = {"PE", "PP", "PVC"};
    TqSpecRandom random(seed);
    TqGeneratedScheduleOutline outline;
    outline.machines.resize(static_cast<std::size_t>(random.gIn(2, 3)));
    for (TqGeneratedMachine& machine : outline.machines) {
        machine.qTurret = random.qOneIn(2);
        machine.armGeometry.resize(static_cast<std::size_t>(random.gIn(1, 3)));
        // About two arms in three get geometry, since the one-in-three draw is negated.
        for (std::size_t a = 0; a < machine.armGeometry.size(); ++a) machine.armGeometry[a] = !random.qOneIn(3);
    }
    outline.dates = random.gIn(2, 4);
    outline.lagSlots = random.gIn(0, 2);
    outline.molds.resize(static_cast<std::size_t>(random.gIn(3, 8)));
    for (TqGeneratedMold& mold : outline.molds) {
        mold.copies = random.gIn(1, 3);
        // The upper bound is the last index of kMaterials and must move with that list.
        mold.material = kMaterials[random.gIn(0, 2)];
        mold.footprintXMm = 10 * random.gIn(30, 60);
        mold.footprintZMm = 10 * random.gIn(30, 60);
        mold.heightMm = 10 * random.gIn(20, 50);
        mold.weightKg = random.gIn(20, 60);
        mold.partsPerCycle = random.gIn(1, 2);
        mold.qRecipe = random.qOneIn(2);
        mold.orderedQty = random.gIn(2, 30);
        // Depends on the number of dates, which must therefore be drawn before the molds; with 3
        // dates the due day is 0, 1 or 2.
        mold.dueDay = random.gIn(0, outline.dates - 1);
        mold.priority = random.gIn(0, 2);
    }
    // Every machine day takes its own one-in-eight draw, so a pair is listed at most once, and a
    // machine may lose several days or none.
    for (std::int32_t m = 0; m < static_cast<std::int32_t>(outline.machines.size()); ++m)
        for (std::int32_t d = 0; d < outline.dates; ++d)
            if (random.qOneIn(8)) outline.unavailableDays.emplace_back(m, d);
    return outline;
}

std::string gGeneratedScheduleDocument(const TqGeneratedScheduleOutline& outline) {
    std::string out = R"({"schema":"zarn.scheduler.problem.v2","plan":{"schema":"zarn.schedule.plan.v3","firstDate":")";
    // The last date is inclusive: 2 dates cover days 0 and 1.
    out += gProblemDocumentDate(0) + R"(","lastDate":")" + gProblemDocumentDate(outline.dates - 1);
    out += R"(","loads":[]},"moldTransferLagSlots":)" + std::to_string(outline.lagSlots) + ',';
    // A comma is written before the rules but none after them, so the text this helper appends has
    // to end with its own.
    oAppendProblemDocumentRules(out);
    out += R"("machineDayConfigs":[)";
    for (std::int32_t d = 0; d < outline.dates; ++d) {
        for (std::size_t m = 0; m < outline.machines.size(); ++m) {
            if (d > 0 || m > 0) out += ',';
            oAppendMachineDay(out, outline, m, d);
        }
    }
    out += R"(],"machines":[)";
    for (std::size_t m = 0; m < outline.machines.size(); ++m) {
        out += std::string(m > 0 ? "," : "") + R"({"machineId":")" + gMachineId(m) + R"(","arms":[)";
        for (std::size_t a = 0; a < outline.machines[m].armGeometry.size(); ++a)
            out += std::string(a > 0 ? "," : "") + R"({"armId":"A)" + std::to_string(a + 1) + R"("})";
        out += "]}";
    }
    out += R"(],"machineTopologies":[)";
    // Machines without a turret are skipped, so the index cannot tell whether a comma is due: if
    // M1 has no turret and M2 has one, M2 is still the first entry.
    bool qFirst = true;
    for (std::size_t m = 0; m < outline.machines.size(); ++m) {
        if (!outline.machines[m].qTurret) continue;
        if (!qFirst) out += ',';
        qFirst = false;
        oAppendTopology(out, gMachineId(m), outline.machines[m].armGeometry.size());
    }
    out += R"(],"molds":[)";
    for (std::size_t k = 0; k < outline.molds.size(); ++k) {
        if (k > 0) out += ',';
        oAppendMold(out, outline.molds[k], k);
    }
    out += R"(],"products":[)";
    for (std::size_t k = 0; k < outline.molds.size(); ++k) {
        out += std::string(k > 0 ? "," : "") + R"({"productId":")" + gProductId(k) + R"(","moldId":")" + gMoldId(k);
        out += R"(","name":"Tank )" + std::to_string(k) + R"(","heldSince":"2025-12-01"})";
    }
    out += R"(],"netting":{"orders":[)";
    for (std::size_t k = 0; k < outline.molds.size(); ++k) {
        const TqGeneratedMold& mold = outline.molds[k];
        out += std::string(k > 0 ? "," : "") + R"({"orderId":"O-)" + std::to_string(k) + R"(","number":"SO-)" +
               std::to_string(k) + R"(","customer":"Customer )" + std::to_string(k) + R"(","productId":")";
        out += gProductId(k) + R"(","orderedQty":)" + std::to_string(mold.orderedQty) + R"(,"dueDate":")";
        out += gProblemDocumentDate(mold.dueDay) + R"(","priority":)" + std::to_string(mold.priority);
        // The upper quantity leaves 20 pieces above the order, so an order of 30 allows up to 50.
        out += R"(,"minQty":0,"maxQty":)" + std::to_string(mold.orderedQty + 20) + R"(,"closed":false})";
    }
    // Every turret carrier is seen empty before each date, so the openings are known.
    out += R"(]},"log":[)";
    // Counts the lines written across all dates and machines. The comma test reads it before the
    // increment and the id after it, so the first line has no comma and is L-1; one turret with 3
    // arms over 2 dates ends at L-6.
    std::int32_t line = 0;
    for (std::int32_t d = 0; d < outline.dates; ++d) {
        for (std::size_t m = 0; m < outline.machines.size(); ++m) {
            if (!outline.machines[m].qTurret) continue;
            for (std::size_t a = 0; a < outline.machines[m].armGeometry.size(); ++a) {
                if (line++ > 0) out += ',';
                out += R"({"lineId":"L-)" + std::to_string(line);
                // Minute 300 lies before the machine day's start at 420, so the sighting precedes
                // that day's work.
                out += R"(","kind":"moldCopies","date":")" + gProblemDocumentDate(d) + R"(","minuteOfDay":300,)";
                out += R"("machineId":")" + gMachineId(m) + R"(","armId":"A)" + std::to_string(a + 1);
                out += R"(","event":"seen","moldInstanceIds":[],"enteredAt":{"date":"2026-12-31","minuteOfDay":0}})";
            }
        }
    }
    out += "]}";
    return out;
}

TzProblem gGeneratedScheduleProblem(std::uint32_t seed) {
    return zarncli::gSchedulerProblemFromJsonText(gGeneratedScheduleDocument(gGeneratedScheduleOutline(seed)));
}

}  // namespace zarntest

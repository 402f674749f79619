/*
 * Builds scheduler problems as JSON text by appending literals and numbers to one string.
 * gSchedulerProblemDocument creates one random generator and hands it by reference to the writers
 * of machine days, molds and orders, so a draw added, removed or moved in one of them changes the
 * values that follow it. Topologies, products, overrides, historical pairs and the log draw
 * nothing and follow from index arithmetic. The sections refer to each other through ids that the
 * same small helpers make from an index, reduced modulo the size of the section it points into.
 */
#include "support/scheduler_problem_documents.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// A small linear congruential generator: the documents must not depend on the library's
// random engines or distributions.
struct TqDocumentRandom {
    // The fixed start state gives each new generator the same sequence, which is what makes two
    // documents of one size equal.
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    std::int32_t gNext(std::int32_t bound) {
        // The unsigned product wraps modulo 2^64, and that wrap is the modulus of the generator.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so the upper 31 bits are
        // used; they also keep the value non-negative. The result lies in 0 to bound - 1, and
        // bound must be positive because it is a divisor.
        return static_cast<std::int32_t>((state >> 33) % static_cast<std::uint64_t>(bound));
    }
};

// Pads with zeros up to the width but never cuts: 42 at width 5 gives 00042, while 123456 keeps
// its six digits, so ids stay distinct beyond the width.
std::string gNumbered(const char* prefix, std::int32_t n, int width) {
    std::string digits = std::to_string(n);
    while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
    return prefix + digits;
}

// The leading number repeats after eight machines and the part after -M keeps the ids apart:
// machine 2 is 2000-M02 and machine 10 is 2000-M10.
std::string gMachineId(std::int32_t m) { return std::to_string(1800 + 100 * (m % 8)) + gNumbered("-M", m, 2); }
std::string gMoldId(std::int32_t k) { return gNumbered("MOLD-", k, 4); }
std::string gProductId(std::int32_t p) { return gNumbered("P-", p, 5); }

// 2026-01-01 plus d days, d below 365.
std::string gDate(std::int32_t d) {
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Takes whole months off d until the rest falls inside one. Day 59 loses 31 and then 28, which
    // leaves day 0 of month index 2, so the result is 2026-03-01. A d of 365 or more would run
    // past the end of the table.
    int month = 0;
    while (d >= kMonthDays[month]) d -= kMonthDays[month++];
    return "2026-" + gNumbered("", month + 1, 2) + "-" + gNumbered("", d + 1, 2);
}

// True for machines 3, 7, 11 and so on, so the small size with its two machines has no topology at
// all. Both the machine days and the topology list ask this function, which keeps stations and
// carriers on exactly the machines that have a topology.
bool qSynchronized(std::int32_t m) { return m % 4 == 3; }

// A synchronized turret of four stations; each arm is one of its carriers (four arms at most).
constexpr const char* kTurretStations[] = {"LOAD-1", "HEAT-1", "COOL-1", "UNLOAD-1"};

// Takes four draws for a plain machine and a fifth for a synchronized one, so a change to
// qSynchronized also shifts the values of later machine days, molds and orders.
void oAppendMachineDay(std::string& out, const TqProblemDocumentSize& size, std::int32_t m, std::int32_t d,
                       TqDocumentRandom& random) {
    out += R"({"date":")" + gDate(d) + R"(","machineId":")" + gMachineId(m) + R"(","qAvailable":)";
    // About one machine day in twenty is unavailable.
    out += random.gNext(20) == 0 ? "false" : "true";
    out += R"(,"cycleSlotCount":)" + std::to_string(8 + random.gNext(5));
    out += R"(,"nominalCycleMinutes":)" + std::to_string(40 + random.gNext(30));
    out += R"(,"declaredTurnsPerArm":)" + std::to_string(6 + random.gNext(4));
    // The day runs from 07:00 to 23:00, and the three boundaries cut it into four shifts of 240
    // minutes. The edit window in oAppendProblemDocumentRules has the same two ends.
    out += R"(,"machineDayStartMinute":420,"machineDayEndMinute":1380,"shiftBoundaryMinutes":[660,900,1140],"arms":[)";
    for (std::int32_t a = 0; a < size.armsPerMachine; ++a) {
        if (a > 0) out += ',';
        // The third arm of a machine is the offset arm, so a document needs at least three arms
        // per machine to contain one.
        const bool qOffset = a % 3 == 2;
        out += R"({"armId":"A)" + std::to_string(a + 1) + R"(","armIndex":)" + std::to_string(a + 1);
        out += R"(,"armType":")" + std::string(qOffset ? "OffsetArm" : "Straight") + R"(","qAvailable":true)";
        // The diameters follow the machine index in the same steps as the machine id and involve
        // no draw, so an arm has the same geometry on each date. Machine 3 has an id starting with
        // 2100, a spider of 1900 mm and an envelope of 2300 mm.
        out += R"(,"spiderDiameterMm":)" + std::to_string(1600 + 100 * (m % 8));
        out += R"(,"rotationEnvelopeDiameterMm":)" + std::to_string(2000 + 100 * (m % 8));
        out += R"(,"centerDeadHeightMm":350,"maxLoadWeightKg":)" + std::to_string(400 + 50 * a);
        out += R"(,"model":"RS-)" + std::to_string(1600 + 100 * (m % 8)) + "-" + std::to_string(a + 1) + '"';
        out += R"(,"straightSpiderDiameterMm":)" + std::to_string(1600 + 100 * (m % 8));
        if (qOffset) {
            out += R"(,"offsetArmVertDiameterMm":2100,"offsetArmHorzDiameterMm":2300,"offsetArmSpiderDiameterMm":1500)";
            out += R"(,"offsetArmSpiderYOffsetMm":120,"offsetArmRiserHeightsMm":[0,100,200])";
        }
        out += '}';
    }
    out += ']';
    // Stations and carriers exist only where a topology installs them.
    if (!qSynchronized(m)) {
        out += '}';
        return;
    }
    out += R"(,"stationAvailability":[{"stationId":"HEAT-1","qAvailable":true},{"stationId":"COOL-1","qAvailable":)";
    // The cooling station is out on about one synchronized machine day in forty; the other three
    // stations are always available.
    out += random.gNext(40) == 0 ? "false" : "true";
    out += R"(},{"stationId":"LOAD-1","qAvailable":true},{"stationId":"UNLOAD-1","qAvailable":true}],)";
    out += R"("carrierOpeningStates":[)";
    for (std::int32_t a = 0; a < size.armsPerMachine; ++a) {
        if (a > 0) out += ',';
        // Carriers start on successive stations, A1 at LOAD-1 and A2 at HEAT-1. A fifth arm would
        // come back to LOAD-1 and share it with A1.
        out += R"({"carrierId":"A)" + std::to_string(a + 1) + R"(","stationId":")" + kTurretStations[a % 4];
        // No shot is under way: a shot in progress needs mounted copies that the log does not place.
        out += R"(","openingShotState":"noActiveShot"})";
    }
    out += "]}";
}

// The carrier ids and station ids written here must be the ones that oAppendMachineDay uses for
// the same machine, since its openings and availabilities name them.
void oAppendTopology(std::string& out, const TqProblemDocumentSize& size, std::int32_t m) {
    out += R"({"machineId":")" + gMachineId(m) + R"(","dispatchMode":"synchronizedIndex","carrierIds":[)";
    for (std::int32_t a = 0; a < size.armsPerMachine; ++a)
        out += std::string(a > 0 ? "," : "") + "\"A" + std::to_string(a + 1) + '"';
    out += R"(],"stationInstances":[{"stationId":"LOAD-1","capabilities":["load"]},)";
    out +=
        R"({"stationId":"HEAT-1","capabilities":["heat"]},{"stationId":"COOL-1","capabilities":["cool","preCool"]},)";
    out += R"({"stationId":"UNLOAD-1","capabilities":["unload"]}],)";
    out += R"("movementResources":[{"resourceId":"INDEXER","maximumConcurrentMoves":1}],"transitions":[)";
    // The transitions close a ring: for t = 3 the target index is (3 + 1) % 4 = 0, so T4 leads
    // from UNLOAD-1 back to LOAD-1.
    for (int t = 0; t < 4; ++t) {
        if (t > 0) out += ',';
        out += R"({"transitionId":"T)" + std::to_string(t + 1) + R"(","fromStationId":")" + kTurretStations[t];
        out += R"(","toStationId":")" + std::string(kTurretStations[(t + 1) % 4]);
        out += R"(","duration":{"targetMinutes":2,"basis":"measured"},"movementResourceIds":["INDEXER"],)";
        // The four transitions share one coupledMoveId and the one INDEXER resource, so the ring
        // is described as a single joint move.
        out += R"("coupledMoveId":"index"})";
    }
    out += R"(],"processRouteRules":[{"phase":"heating","mode":"orderedSplit","steps":[{"stationId":"HEAT-1",)";
    // The split has a single step, which therefore carries the full 1000 permille of the heating
    // time.
    out +=
        R"("durationSharePermille":1000}]},{"phase":"cooling","mode":"alternatives","steps":[{"stationId":"COOL-1"}]}]})";
}

// Takes eight draws per mold, for the dimensions, weight, wall, heat time, parts and yield; the
// remaining members depend on k alone.
void oAppendMold(std::string& out, const TqProblemDocumentSize& size, std::int32_t k, TqDocumentRandom& random) {
    static constexpr const char* kMaterials[] = {"PE", "PP", "PVC"};
    const std::string moldId = gMoldId(k);
    out += R"({"moldId":")" + moldId + R"(","footprintXMm":)" + std::to_string(300 + random.gNext(500));
    out += R"(,"footprintZMm":)" + std::to_string(300 + random.gNext(500));
    out += R"(,"heightMm":)" + std::to_string(200 + random.gNext(600));
    // The half is appended as text, which avoids formatting a floating-point number: weights run
    // from 20.5 to 99.5. The yield below does the same and stays between 90.5 and 99.5, under 100.
    out += R"(,"weightKg":)" + std::to_string(20 + random.gNext(80)) + ".5";
    // Walls are 4 to 7 mm thick. The wall rule tolerates a difference of 2, so only a 4 beside a 7
    // exceeds it.
    out += R"(,"baseWallThicknessMm":)" + std::to_string(4 + random.gNext(4));
    out += R"(,"heatMinutes":)" + std::to_string(15 + random.gNext(20));
    out += R"(,"partsPerCycle":)" + std::to_string(1 + random.gNext(2));
    out += R"(,"material":")" + std::string(kMaterials[k % 3]) + R"(","paramMatch":"P)" + std::to_string(k % 4) + '"';
    // This is the bare leading number of a machine id, without the -M part: mold 5 gets 1900. The
    // values stay within 1800 to 2100.
    if (k % 5 == 0) out += R"(,"minMachineId":")" + std::to_string(1800 + 100 * (k % 4)) + '"';
    out += R"(,"yield":{"goodPercent":)" + std::to_string(90 + random.gNext(10)) + R"(.5,"basis":"estimated"})";
    out += R"(,"attributes":{"colourGroup":{"kind":"enum","value":"G)" + std::to_string(k % 6) + R"("},)";
    out += R"("lidDepth":{"kind":"number","value":)" + std::to_string(10 + k % 30) + R"(,"unit":"mm"},)";
    // The flag is true for the same molds that have the material PE, as both are chosen by k % 3.
    out += R"("insertFitted":{"kind":"flag","value":)" + std::string(k % 3 == 0 ? "true" : "false") + "}}";
    out += R"(,"moldInstanceIds":[)";
    // The production log names copies #1 and #2 of MOLD-0000, which exist here when copiesPerMold
    // is at least two.
    for (std::int32_t c = 0; c < size.copiesPerMold; ++c) {
        if (c > 0) out += ',';
        out += '"' + moldId + "#" + std::to_string(c + 1) + '"';
    }
    out += ']';
    // Even molds carry a recipe with its own heating and cooling times; odd molds have only their
    // heatMinutes.
    if (k % 2 == 0) {
        out += R"(,"cycleRecipe":{"standing":"approved","heating":{"minimumMinutes":18,"targetMinutes":22,)";
        out += R"("maximumMinutes":26,"basis":"measured"},"cooling":{"targetMinutes":20,"basis":"standard"}})";
    }
    out += '}';
}

void oAppendOrder(std::string& out, const TqProblemDocumentSize& size, std::int32_t o, TqDocumentRandom& random) {
    out += R"({"orderId":")" + gNumbered("O-", o, 6) + R"(","number":"SO-2026-)" + std::to_string(100000 + o) + "-" +
           std::to_string(o % 9);
    out += R"(","customer":"Customer )" + std::to_string(o % 97) +
           R"( Rotomoulded Tanks and Containers Ltd.","productId":")";
    // The product index is drawn below size.products, so a document with orders needs at least one
    // product.
    out += gProductId(random.gNext(size.products)) + R"(","orderedQty":)" + std::to_string(5 + random.gNext(200));
    // Due dates reach up to twenty days past the last plan date. As gDate takes days below 365,
    // size.dates can be 345 at most when there are orders.
    out +=
        R"(,"dueDate":")" + gDate(random.gNext(size.dates + 20)) + R"(","priority":)" + std::to_string(random.gNext(3));
    // The minimum of 0 to 4 lies below the smallest ordered quantity, 5, and the maximum of 250 to
    // 299 lies above the largest, 204, so the three quantities are in order for each draw.
    const std::int32_t minimum = random.gNext(5);
    out += R"(,"minQty":)" + std::to_string(minimum) + R"(,"maxQty":)" + std::to_string(250 + random.gNext(50));
    out += R"(,"closed":false)";
    if (o % 3 == 0) {
        // Up to three distinct machines: a list naming one twice is refused.
        out += R"(,"allowedMachineIds":[)";
        // Successive indices modulo the machine count are distinct as long as there are no more of
        // them than machines. With two machines, order 3 lists machine 1 and then machine 0.
        for (std::int32_t j = 0; j < std::min(3, size.machines); ++j) {
            out += std::string(j > 0 ? "," : "") + '"' + gMachineId((o + j) % size.machines) + '"';
        }
        out += ']';
    }
    out += '}';
}

}  // namespace

TqProblemDocumentSize gSmallProblemDocumentSize() { return {}; }

// The values fill the members of TqProblemDocumentSize by position, so a member inserted or moved
// in that struct changes their meaning here.
TqProblemDocumentSize gMediumProblemDocumentSize() { return {6, 3, 14, 40, 3, 120, 600, 200}; }

TqProblemDocumentSize gLargeProblemDocumentSize() { return {20, 4, 60, 400, 3, 800, 5000, 2000}; }

std::string gProductionLogText(std::int32_t lines, std::int32_t products, std::int32_t dates) {
    std::string out = "[";
    // An estimate per line that only saves reallocations; a longer text still grows the string.
    out.reserve(static_cast<std::size_t>(lines) * 260);
    // All lines share one entry time on the last day of the year. The days that lines report on
    // come before it while dates is at most 364.
    const std::string entered = R"(,"enteredAt":{"date":"2026-12-31","minuteOfDay":0})";
    for (std::int32_t i = 0; i < lines; ++i) {
        if (i > 0) out += ',';
        // Both counts are divisors here and must be positive once there is a line to write.
        const std::string date = '"' + gDate(i % dates) + '"';
        const std::string product = '"' + gProductId(i % products) + '"';
        out += R"({"lineId":")" + gNumbered("L-", i, 6) + '"';
        // The last digit of the line number picks the kind, so each run of ten lines has the same
        // mix apart from its ninth line, which alternates between two kinds.
        switch (i % 10) {
            case 0:
            case 1:
            case 2:
                out += R"(,"kind":"count","productId":)" + product + R"(,"goodQty":)" + std::to_string(i % 40);
                out += R"(,"throughDay":)" + date;
                break;
            case 3:
            case 4: out += R"(,"kind":"delivery","productId":)" + product + R"(,"goodQty":3,"date":)" + date; break;
            case 5:
            case 6:
                // Each cycles line reports two cycles of its own.
                out += R"(,"kind":"cycles","date":)" + date + R"(,"machineId":"LOG-R","armId":"A1","beginCycleIndex":)";
                out += std::to_string(2 * i + 1) + R"(,"endCycleIndex":)" + std::to_string(2 * i + 2);
                out += R"(,"status":"ran","loads":[{"date":)" + date +
                       R"(,"machineId":"LOG-R","armId":"A1","cycleIndex":)";
                out += std::to_string(2 * i + 1) +
                       R"(,"molds":[{"moldId":"MOLD-0000","moldInstanceIds":["MOLD-0000#1"]}],)";
                out += R"("products":[{"productId":)" + product + R"(,"moldId":"MOLD-0000","startsQty":2}]}],)";
                out += R"("products":[{"productId":)" + product + R"(,"goodQty":2}])";
                break;
            case 7:
                // Stops are written for arm A2, apart from the cycles lines, which run on A1.
                out += R"(,"kind":"stop","date":)" + date + R"(,"minuteOfDay":600,"machineId":"LOG-R","armId":"A2",)";
                out += R"("confirmedEnd":{"date":)" + date + R"(,"minuteOfDay":660},"reason":"cleaning")";
                break;
            case 8:
                if (i % 20 == 8) {
                    out += R"(,"kind":"moldCopies","date":)" + date + R"(,"minuteOfDay":300,"machineId":"LOG-R",)";
                    out += R"("armId":"A1","event":"seen","moldInstanceIds":["MOLD-0000#1","MOLD-0000#2"])";
                } else {
                    // The machine id contains the line number, so no two dispatches concern the
                    // same machine, even when their dates repeat.
                    const std::string machine = '"' + gNumbered("LOG-D", i, 6) + '"';
                    out += R"(,"kind":"dispatch","date":)" + date + R"(,"machineId":)" + machine;
                    out += R"(,"owners":[{"ownerId":"O-000001","unmetRequiredGoodQty":0,"lateRequiredGoodQty":0,)";
                    out += R"("lateRequiredPieceDays":0}],"positions":[{"armId":"A1","cycleIndex":1,)";
                    out += R"("beginMinuteOfDay":480,"endMinuteOfDay":540,"basis":"estimated"}],"loads":[{"date":)";
                    out += date + R"(,"machineId":)" + machine +
                           R"(,"armId":"A1","cycleIndex":1,"molds":[],"products":[]}],)";
                    out += R"("moldRemovals":[])";
                }
                break;
            default:
                // A correction of the count nine lines before.
                out += R"(,"kind":"count","replaces":")" + gNumbered("L-", i - 9, 6) + R"(","productId":)";
                out += '"' + gProductId((i - 9) % products) + R"(","goodQty":)" + std::to_string(i % 30);
                out += R"(,"throughDay":")" + gDate((i - 9) % dates) + '"';
        }
        out += entered + '}';
    }
    return out + "]";
}

std::string gProblemDocumentDate(std::int32_t d) { return gDate(d); }

// The text ends with a comma, so the caller must append another member after it before closing the
// object.
void oAppendProblemDocumentRules(std::string& out) {
    out += R"("moldTransferMinutes":{"defaultMinutes":45,"basis":"standard"},)";
    out += R"("objectiveProfile":{"rates":{"unmetRequiredGoodQty":600,"lateRequiredPieceDays":10,)";
    out += R"("wantedShortGoodQty":5,"openedMachineDayCount":4,"moldChangeoverCount":1}},)";
    out += R"("moldToMoldClearance":{"minMm":20,"targetMm":40},"layoutRuleProfile":{"id":"default_layout_v1"},)";
    out += R"("layoutSearchProfile":{"mode":"fast","timeBudgetMs":25},)";
    out += R"("scheduleRuleProfile":{"id":"plant_rules","compatibilityStrategy":"hybrid","sharingRules":[)";
    out += R"({"ruleId":"same-material","kind":"sameValue","attribute":"material","missing":"asEmpty",)";
    out += R"("practicedOverride":true,"reasonCode":"material_mismatch"},)";
    out +=
        R"({"ruleId":"wall","kind":"maximumDelta","attribute":"baseWallThicknessMm","tolerance":2,"missing":"pass",)";
    out += R"("reasonCode":"wall_thickness_delta"},)";
    out += R"({"ruleId":"class","kind":"machineEligibility","attribute":"minimumMachineClassMm",)";
    out += R"("machineAttribute":"diameterClass","comparison":"atLeast","reasonCode":"machine_ineligible"},)";
    out += R"({"ruleId":"four-per-arm","kind":"maximumCountPerArm","attribute":"insertFitted","count":4,)";
    out += R"("effect":"warn","reasonCode":"too_many"}]},)";
    out += R"("editPolicy":{"machineDayStartMinute":420,"machineDayEndMinute":1380},)";
}

std::string gSchedulerProblemDocument(const TqProblemDocumentSize& size) {
    TqDocumentRandom random;
    std::string out;
    out.reserve(static_cast<std::size_t>(size.machines * size.dates) * 1200 +
                static_cast<std::size_t>(size.orders) * 220);
    out += R"({"schema":"zarn.scheduler.problem.v2","plan":{"schema":"zarn.schedule.plan.v3","firstDate":")";
    // The last date is the day with index dates - 1, so there must be at least one date.
    out += gDate(0) + R"(","lastDate":")" + gDate(size.dates - 1) + R"(","loads":[]},"moldTransferLagSlots":1,)";
    oAppendProblemDocumentRules(out);
    out += R"("machineDayConfigs":[)";
    bool qFirst = true;
    // The random values are drawn date by date and, within a date, machine by machine; swapping
    // the loops would give a different document.
    for (std::int32_t d = 0; d < size.dates; ++d) {
        for (std::int32_t m = 0; m < size.machines; ++m) {
            if (!qFirst) out += ',';
            qFirst = false;
            oAppendMachineDay(out, size, m, d, random);
        }
    }
    out += R"(],"machines":[)";
    for (std::int32_t m = 0; m < size.machines; ++m) {
        if (m > 0) out += ',';
        out += R"({"machineId":")" + gMachineId(m) + R"(","arms":[)";
        for (std::int32_t a = 0; a < size.armsPerMachine; ++a) {
            if (a > 0) out += ',';
            out += R"({"armId":"A)" + std::to_string(a + 1) + R"("})";
        }
        out += R"(],"attributes":{"hasCrane":{"kind":"flag","value":)" + std::string(m % 2 == 0 ? "true" : "false") +
               "}}}";
    }
    out += R"(],"machineTopologies":[)";
    // Machines without a topology are skipped, so the index cannot decide about the comma: the
    // first entry written is that of machine 3.
    qFirst = true;
    for (std::int32_t m = 0; m < size.machines; ++m) {
        if (!qSynchronized(m)) continue;
        if (!qFirst) out += ',';
        qFirst = false;
        oAppendTopology(out, size, m);
    }
    out += R"(],"molds":[)";
    for (std::int32_t k = 0; k < size.moldTypes; ++k) {
        if (k > 0) out += ',';
        oAppendMold(out, size, k, random);
    }
    out += R"(],"machineMoldCycleOverrides":[)";
    // Starting at mold 0 in steps of three, each override names a different mold, so no pair of
    // machine and mold occurs twice.
    for (std::int32_t k = 0; k < size.moldTypes; k += 3) {
        if (k > 0) out += ',';
        out += R"({"machineId":")" + gMachineId(k % size.machines) + R"(","moldId":")" + gMoldId(k);
        out += R"(","standing":"conditional","heating":{"targetMinutes":24,"basis":"measured"}})";
    }
    out += R"(],"historicalCompatibilityPairs":[)";
    // The pairs are disjoint, 0 with 1 and 2 with 3. With an odd number of molds the last one
    // stays unpaired.
    for (std::int32_t k = 0; k + 1 < size.moldTypes; k += 2) {
        if (k > 0) out += ',';
        out += R"({"moldIdA":")" + gMoldId(k) + R"(","moldIdB":")" + gMoldId(k + 1) + R"(","machineId":")";
        out += gMachineId(k % size.machines) + R"(","sampleCount":)" + std::to_string(1 + k % 9);
        out += R"(,"firstObservedDate":"2025-01-10","lastObservedDate":"2025-11-02","sourceRef":"floor-log"})";
    }
    out += R"(],"products":[)";
    for (std::int32_t p = 0; p < size.products; ++p) {
        if (p > 0) out += ',';
        out += R"({"productId":")" + gProductId(p) + R"(","name":"Rotomoulded water tank, )" + std::to_string(500 + p) +
               R"( litres","moldId":")";
        // Products share molds when there are more of them: with four molds, P-00000 and P-00004
        // are both made in MOLD-0000.
        out += gMoldId(p % size.moldTypes) + R"(","heldSince":"2025-12-01")";
        if (p % 4 == 0) out += R"(,"stockRule":{"safetyQty":5,"targetQty":20,"allowanceQty":5})";
        out += '}';
    }
    out += R"(],"netting":{"orders":[)";
    for (std::int32_t o = 0; o < size.orders; ++o) {
        if (o > 0) out += ',';
        oAppendOrder(out, size, o, random);
    }
    // The log gets the document's own product and date counts, so the products and days it names
    // exist in this document.
    out += R"(]},"log":)" + gProductionLogText(size.logLines, size.products, size.dates) + "}";
    return out;
}

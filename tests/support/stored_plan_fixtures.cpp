/*
 * Builds the inputs for tests that reopen stored plans: a problem document in JSON, the problem
 * read from it, and the plan loads and log lines that go with it. The document starts as a
 * literal, receives its molds from two small builders, and reaches the problem reader as text.
 * Loads are made before a dispatch line, which copies them in and derives its positions from their
 * arms and cycle indexes. The functions share no state, so a test may change what it got without
 * touching another test's data.
 */
#include "support/stored_plan_fixtures.h"

#include "scheduler/problem/problem_reader.h"

namespace zarntest {

using Json = nlohmann::ordered_json;

namespace {

// The heating target sits two minutes above the minimum, so 18 to 26 aims at 20 and 30 to 40 aims
// at 32; a range narrower than two minutes would put the target past the maximum. Cooling does not
// depend on the arguments.
Json gStoredRecipe(int heatMin, int heatMax) {
    return {
        {"standing", "approved"},
        {"heating",
         {{"minimumMinutes", heatMin},
          {"targetMinutes", heatMin + 2},
          {"maximumMinutes", heatMax},
          {"basis", "measured"}}},
        {"cooling", {{"minimumMinutes", 15}, {"targetMinutes", 20}, {"maximumMinutes", 30}, {"basis", "measured"}}}};
}

// The footprint is a square with sides of sizeMm. Copy ids count from 1, and zero copies gives an
// empty id list.
Json gStoredMold(const char* moldId, int sizeMm, int copies, const char* processClass, int heatMin = 18,
                 int heatMax = 26) {
    std::vector<std::string> ids;
    for (int i = 1; i <= copies; ++i) ids.push_back(std::string(moldId) + "#" + std::to_string(i));
    return {{"moldId", moldId},       {"footprintXMm", sizeMm},
            {"footprintZMm", sizeMm}, {"heightMm", 300},
            {"weightKg", 10},         {"paramMatch", processClass},
            {"moldInstanceIds", ids}, {"cycleRecipe", gStoredRecipe(heatMin, heatMax)}};
}

}  // namespace

Json gStoredPlanDocument() {
    Json document = Json::parse(R"({
      "schema": "zarn.scheduler.problem.v2",
      "plan": {"firstDate": "2024-03-04", "lastDate": "2024-03-10"},
      "moldToMoldClearance": {"minMm": 20, "targetMm": 40},
      "machines": [{"machineId": "R1", "arms": [{"armId": "A"}, {"armId": "B"}, {"armId": "C"}]},
                   {"machineId": "R2", "arms": [{"armId": "A"}]}],
      "machineDayConfigs": [
        {"date": "2024-03-05", "machineId": "R1", "cycleSlotCount": 4, "arms": [
          {"armId": "A", "model": "RS-1600", "straightSpiderDiameterMm": 1600, "centerDeadHeightMm": 300, "maxLoadWeightKg": 500},
          {"armId": "B", "model": "RS-1600", "straightSpiderDiameterMm": 1600, "centerDeadHeightMm": 300, "maxLoadWeightKg": 500},
          {"armId": "C", "qAvailable": false, "straightSpiderDiameterMm": 1600, "centerDeadHeightMm": 300,
           "maxLoadWeightKg": 500}]},
        {"date": "2024-03-06", "machineId": "R1", "qAvailable": false, "cycleSlotCount": 4, "arms": [{"armId": "A"}]},
        {"date": "2024-03-05", "machineId": "R2", "cycleSlotCount": 4, "arms": [
          {"armId": "A", "model": "RS-1600", "straightSpiderDiameterMm": 1600, "centerDeadHeightMm": 300, "maxLoadWeightKg": 500}]}],
      "molds": [],
      "products": [
        {"productId": "P1", "name": "P1", "moldId": "M3", "heldSince": "2024-03-01"},
        {"productId": "P2", "name": "P2", "moldId": "M3", "heldSince": "2024-03-01"},
        {"productId": "P4", "name": "P4", "moldId": "M4", "heldSince": "2024-03-01"},
        {"productId": "PX", "name": "PX", "moldId": "X", "heldSince": "2024-03-01"},
        {"productId": "PD", "name": "PD", "moldId": "D", "heldSince": "2024-03-01"},
        {"productId": "PB", "name": "PB", "moldId": "BIG", "heldSince": "2024-03-01"}],
      "netting": {"orders": [
        {"orderId": "O1", "number": "SO-1", "productId": "P1", "orderedQty": 1, "maxQty": 1, "dueDate": "2024-03-08"},
        {"orderId": "O2", "number": "SO-2", "productId": "P2", "orderedQty": 4, "maxQty": 4, "dueDate": "2024-03-08"},
        {"orderId": "O4", "number": "SO-4", "productId": "P4", "orderedQty": 10, "maxQty": 10,
         "dueDate": "2024-03-08"}]}
    })");
    // This refers into the document, whose ordered object keeps its members in a vector: adding a
    // new top-level key while the reference is in use could leave it dangling.
    Json& molds = document["molds"];
    molds.push_back(gStoredMold("M3", 300, 2, "P1"));
    // The last mold is M3 only while this line directly follows its push; the other molds leave
    // the key out.
    molds.back()["partsPerCycle"] = 3;
    molds.push_back(gStoredMold("M4", 400, 2, "P1"));
    // The last text is a process class, not the product of the same name. X has M3's size and
    // heating range, so the class is what sets the two apart.
    molds.push_back(gStoredMold("X", 300, 1, "P2"));
    // D shares M3's class, but its heating starts at 30 minutes, above the 26 where M3's ends, so
    // no heating time suits both.
    molds.push_back(gStoredMold("D", 300, 1, "P1", 30, 40));
    molds.push_back(gStoredMold("N", 300, 1, "P1"));
    molds.push_back(gStoredMold("BIG", 1500, 1, "P1"));
    return document;
}

// Going through text gives a document changed by a test the same parsing as the unchanged one.
TzProblem gStoredPlanProblem(const Json& document) { return zarncli::gSchedulerProblemFromJsonText(document.dump()); }

TzStoredPlanLoadEntry gStoredLoad(const std::wstring& armId, std::int32_t cycleIndex,
                                  const std::vector<std::pair<std::wstring, std::int32_t>>& molds,
                                  const std::vector<TqStoredStarts>& products, const std::wstring& date,
                                  const std::wstring& machineId) {
    TzStoredPlanLoadEntry load;
    load.date = date;
    load.machineId = machineId;
    load.armId = armId;
    load.cycleIndex = cycleIndex;
    // The values are positional, so they must follow the record's member order. Quantities are not
    // compared with the copies a mold has, so a load of five M3 can be built.
    for (const auto& [moldId, qty] : molds) load.molds.push_back({moldId, qty, {}, false});
    for (const TqStoredStarts& starts : products)
        load.products.push_back({starts.productId, starts.moldId, starts.startsQty});
    return load;
}

// The line's date and machine come from the arguments, not from the loads: for loads of R2, pass
// R2 here as well.
TzProductionLogLine gDispatchOf(const std::wstring& lineId, const std::vector<TzStoredPlanLoadEntry>& loads,
                                const std::wstring& date, const std::wstring& machineId) {
    TzProductionLogLine line;
    line.lineId = lineId;
    line.kind = L"dispatch";
    line.date = date;
    line.machineId = machineId;
    for (const TzStoredPlanLoadEntry& load : loads) {
        // Cycle 0 spans 480 to 540 and cycle 3 spans 660 to 720; loads of one cycle on different
        // arms get the same span. Widening before the multiplication keeps a large index from
        // overflowing 32 bits.
        const std::int64_t begin = 480 + 60 * std::int64_t{load.cycleIndex};
        line.positions.push_back({load.armId, load.cycleIndex, begin, begin + 60, L"plan"});
        line.loads.push_back(load);
    }
    return line;
}

// Both indexes are stored as given, so a report of one cycle passes the same number twice.
// Positions and loads stay empty.
TzProductionLogLine gCyclesReport(const std::wstring& lineId, const std::wstring& armId, std::int32_t first,
                                  std::int32_t last, const std::wstring& date) {
    TzProductionLogLine line;
    line.lineId = lineId;
    line.kind = L"cycles";
    line.date = date;
    line.machineId = L"R1";
    line.armId = armId;
    line.beginCycleIndex = first;
    line.endCycleIndex = last;
    return line;
}

}  // namespace zarntest

// The problem document reader: refusals in reading order, the bare and wrapped forms, molds,
// machine days, the arm catalogue and the facts derived after reading.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>

#include "foundation/json_reader.h"
#include "foundation/utf8.h"
#include "scheduler/demand/quantity_state.h"
#include "scheduler/problem/problem_reader.h"
#include "support/scheduler_problem_documents.h"

namespace problem_reader_test {
namespace {

using Json = nlohmann::ordered_json;
using zarncli::gSchedulerProblemFromJsonText;

// This is the base that the tests change one piece at a time. They rely on its details: one mold
// with the single copy M1-a, two machine days, arm A2 without a spider diameter, and heating on H1
// or H2 as alternatives. Each call parses a fresh document, so a change in one case cannot reach
// the next. The ordered JSON type keeps members in the order written when the document is dumped.
Json gValidDocument() {
    return Json::parse(R"({
      "schema": "zarn.scheduler.problem.v2",
      "plan": {"firstDate": "2024-03-04", "lastDate": "2024-03-05"},
      "moldTransferMinutes": {"defaultMinutes": 30, "basis": "measured"},
      "objectiveProfile": {"rates": {"unmetRequiredGoodQty": 7, "lateRequiredPieceDays": 6, "wantedShortGoodQty": 5,
                                      "openedMachineDayCount": 4, "moldChangeoverCount": 3}},
      "machines": [{"machineId": "R1", "arms": [{"armId": "A1"}, {"armId": "A2"}]}],
      "machineTopologies": [{"machineId": "R1", "dispatchMode": "synchronizedIndex",
                             "stationInstances": [{"stationId": "H1"}, {"stationId": "H2"}],
                             "processRouteRules": [{"phase": "heating", "mode": "alternatives",
                                                    "steps": [{"stationId": "H1"}, {"stationId": "H2"}]}]}],
      "machineDayConfigs": [
        {"date": "2024-03-04", "machineId": "R1", "cycleSlotCount": 4,
         "arms": [{"armId": "A1", "spiderDiameterMm": 1800}, {"armId": "A2"}]},
        {"date": "2024-03-05", "machineId": "R1", "cycleSlotCount": 4, "arms": [{"armId": "A1", "spiderDiameterMm": 1800}]}],
      "molds": [{"moldId": "M1", "footprintXMm": 400, "footprintZMm": 400, "heightMm": 300, "moldInstanceIds": ["M1-a"]}],
      "products": [], "netting": {}
    })");
}

// This turns the outcome of a read into text, so success and refusal can be compared the same way.
// The problem that was read is dropped; a test that needs it calls the reader itself.
std::string gRefusal(const std::string& text) {
    try {
        gSchedulerProblemFromJsonText(text);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(read)";
}

// A cycles line of one run of M1 on R1 A1, cycle 1, naming the given copies.
Json gCyclesLog(const Json& copies, const char* moldId = "M1") {
    // The copies go in as given, so a caller can pass a foreign or repeated id. The additional
    // pair of braces around the molds entry makes it an array of one object; with one pair less it
    // would become the object itself.
    const Json load = {{"date", "2024-03-04"},     {"machineId", "R1"},
                       {"armId", "A1"},            {"cycleIndex", 1},
                       {"products", Json::array()}, {"molds", {{{"moldId", moldId}, {"moldInstanceIds", copies}}}}};
    // The line covers cycles 1 to 1 and therefore holds one load, whose date, machine, arm and
    // cycle index repeat those of the line. It is entered on the date after the run.
    return Json::array({{{"lineId", "C1"},
                         {"kind", "cycles"},
                         {"enteredAt", {{"date", "2024-03-05"}, {"minuteOfDay", 0}}},
                         {"date", "2024-03-04"},
                         {"machineId", "R1"},
                         {"armId", "A1"},
                         {"beginCycleIndex", 1},
                         {"endCycleIndex", 1},
                         {"status", "ran"},
                         {"products", Json::array()},
                         {"loads", Json::array({load})}}});
}

// One row of the refusal table: the change is applied to a fresh valid document, the full message
// is expected back, and the name goes into the failure output.
struct TqRefusalCase {
    const char* name;
    // A function object lets rows hold different lambdas in one array. Each receives the document
    // by reference and edits it in place.
    std::function<void(Json&)> change;
    const char* message;
};

// Each fault of the objective profile gives this one text, whether the shape, a missing or unknown
// rate, or a number out of range, so it can be shared by the rows below and by the test for
// repeated sections.
const char* const kObjectiveMessage =
    "objectiveProfile must be one object whose only member, rates, states each of unmetRequiredGoodQty, "
    "lateRequiredPieceDays, wantedShortGoodQty, openedMachineDayCount and moldChangeoverCount once, as a whole number "
    "from 0 to 1,000,000.";
// Absent, badly written and reversed dates share this text. Which date is at fault travels
// separately, in the member of TzPlanDatesError.
const char* const kPlanMessage = "Plan dates must be YYYY-MM-DD, with firstDate no later than lastDate.";

TEST(SchedulerProblemReader, EachRefusalComesFromOneChangeOfAValidDocument) {
    // Messages are compared whole, so rewording one in the reader means changing it here. For the
    // transfer minutes a text fails as the wrong type, while -1, 30.5 and 2147483648, one more
    // than a signed 32-bit integer holds, fail as out of range. The rows with "before" in their
    // name carry two faults and fix which is reported: the schema ahead of jobs, and the transfer
    // and the objective ahead of the plan.
    const TqRefusalCase cases[] = {
        {"other schema", [](Json& d) { d["schema"] = "zarn.scheduler.problem.v1"; },
         "The schedule problem schema is not supported."},
        {"no schema", [](Json& d) { d.erase("schema"); }, "The schedule problem schema is not supported."},
        {"jobs null", [](Json& d) { d["jobs"] = nullptr; }, "The schedule problem states jobs; use netting.orders."},
        {"schema before jobs",
         [](Json& d) {
             // An array of jobs would be refused on its own, as the row above shows for null. With
             // a foreign schema as well, the schema is the fault reported.
             d["jobs"] = Json::array();
             d["schema"] = "x";
         },
         "The schedule problem schema is not supported."},
        {"transfer not object", [](Json& d) { d["moldTransferMinutes"] = 5; },
         "moldTransferMinutes must be one object"},
        {"transfer extra field", [](Json& d) { d["moldTransferMinutes"]["note"] = 1; },
         "moldTransferMinutes has an unknown or duplicate field"},
        {"minutes as text", [](Json& d) { d["moldTransferMinutes"]["defaultMinutes"] = "30"; },
         "moldTransferMinutes.defaultMinutes must be a whole nonnegative number"},
        {"minutes negative", [](Json& d) { d["moldTransferMinutes"]["defaultMinutes"] = -1; },
         "moldTransferMinutes.defaultMinutes must be whole nonnegative engine minutes"},
        {"minutes too large", [](Json& d) { d["moldTransferMinutes"]["defaultMinutes"] = 2147483648LL; },
         "moldTransferMinutes.defaultMinutes must be whole nonnegative engine minutes"},
        {"minutes fraction", [](Json& d) { d["moldTransferMinutes"]["defaultMinutes"] = 30.5; },
         "moldTransferMinutes.defaultMinutes must be whole nonnegative engine minutes"},
        {"basis number", [](Json& d) { d["moldTransferMinutes"]["basis"] = 1; },
         "moldTransferMinutes.basis must be a string"},
        {"basis derived", [](Json& d) { d["moldTransferMinutes"]["basis"] = "derivedFromCount"; },
         "moldTransferMinutes.basis is invalid"},
        {"transfer empty", [](Json& d) { d["moldTransferMinutes"] = Json::object(); },
         "moldTransferMinutes requires defaultMinutes and basis"},
        {"profile second member", [](Json& d) { d["objectiveProfile"]["weights"] = Json::object(); },
         kObjectiveMessage},
        {"rate with fraction", [](Json& d) { d["objectiveProfile"]["rates"]["moldChangeoverCount"] = 1000000.5; },
         kObjectiveMessage},
        {"rate too large", [](Json& d) { d["objectiveProfile"]["rates"]["moldChangeoverCount"] = 1000001; },
         kObjectiveMessage},
        {"four rates", [](Json& d) { d["objectiveProfile"]["rates"].erase("moldChangeoverCount"); }, kObjectiveMessage},
        {"unknown rate", [](Json& d) { d["objectiveProfile"]["rates"]["speed"] = 1; }, kObjectiveMessage},
        {"no plan", [](Json& d) { d.erase("plan"); }, kPlanMessage},
        {"transfer before plan",
         [](Json& d) {
             // The plan is missing and the transfer is empty. The transfer message must come out,
             // so the reader has to check the transfer before the plan dates.
             d.erase("plan");
             d["moldTransferMinutes"] = Json::object();
         },
         "moldTransferMinutes requires defaultMinutes and basis"},
        {"objective before plan",
         [](Json& d) {
             // The same order holds for the objective: its refusal hides the missing plan.
             d.erase("plan");
             d["objectiveProfile"] = 1;
         },
         kObjectiveMessage},
        {"short month", [](Json& d) { d["plan"]["firstDate"] = "2024-3-04"; }, kPlanMessage},
        {"last before first", [](Json& d) { d["plan"]["lastDate"] = "2024-03-03"; }, kPlanMessage},
        {"no instance ids", [](Json& d) { d["molds"][0].erase("moldInstanceIds"); },
         "moldInstanceIds must be a non-empty array"},
        {"empty instance ids", [](Json& d) { d["molds"][0]["moldInstanceIds"] = Json::array(); },
         "moldInstanceIds must be a non-empty array"},
        {"empty instance id",
         [](Json& d) {
             // The first id is good and the second is empty, so the check has to look beyond the
             // first entry.
             d["molds"][0]["moldInstanceIds"] = {"A", ""};
         },
         "moldInstanceIds must contain non-empty strings"},
        {"numeric instance id", [](Json& d) { d["molds"][0]["moldInstanceIds"] = {1}; },
         "moldInstanceIds must contain non-empty strings"},
        {"parts per cycle 0", [](Json& d) { d["molds"][0]["partsPerCycle"] = 0; }, "partsPerCycle must be at least 1"},
        {"height beyond range", [](Json& d) { d["molds"][0]["heightMm"] = 100001; },
         "heightMm must be between 0.001 and 100000 mm"},
        {"malformed asset id", [](Json& d) { d["molds"][0]["geometryAssetId"] = "sha256:ABC"; },
         "geometryAssetId must be canonical lowercase sha256"},
        {"lag with fraction", [](Json& d) { d["moldTransferLagSlots"] = 1.5; },
         "moldTransferLagSlots must be a whole number"},
        {"opening not array", [](Json& d) { d["machineDayConfigs"][0]["carrierOpeningStates"] = Json::object(); },
         "carrierOpeningStates must be one array"},
        {"boundaries not array", [](Json& d) { d["machineDayConfigs"][0]["shiftBoundaryMinutes"] = 480; },
         "JSON value must be an array"},
        {"log copy the mold does not have", [](Json& d) { d["log"] = gCyclesLog({"M9"}); },
         "log line C1 names M9, which is not a copy of mold M1"},
        {"log copy named twice", [](Json& d) { d["log"] = gCyclesLog({"M1-a", "M1-a"}); },
         "log line C1 names copy M1-a twice in one load"},
        {"clearance negative",
         [](Json& d) {
             // The double braces build an object with one member. The message speaks of minMm in
             // millimetres, while the problem record keeps its clearance in members that end in
             // Um.
             d["moldToMoldClearance"] = {{"minMm", -1}};
         },
         "moldToMoldClearance.minMm must be between 0 and 100000 mm"},
    };
    // The unchanged document must read first. If it did not, the rows below could fail for a
    // reason that has nothing to do with their change, so the test stops here.
    ASSERT_EQ(gRefusal(gValidDocument().dump()), "(read)");
    // The log's own copies read; a mold the problem lacks is left to the stored-load checks.
    for (const Json& log : {gCyclesLog({"M1-a"}), gCyclesLog({"MZ-1"}, "MZ")}) {
        Json document = gValidDocument();
        document["log"] = log;
        EXPECT_EQ(gRefusal(document.dump()), "(read)") << log.dump();
    }
    for (const TqRefusalCase& refusal : cases) {
        // Each row starts from a new document, so changes never add up and the order of the rows
        // does not matter.
        Json document = gValidDocument();
        refusal.change(document);
        EXPECT_EQ(gRefusal(document.dump()), refusal.message) << refusal.name;
    }
}

// A refused plan window names the date at fault, so that a request can point at it: the first
// date when both are wrong or they are out of order.
TEST(SchedulerProblemReader, RefusedPlanDatesNameTheDateAtFault) {
    // In the fourth row both dates are well written but in the wrong order, which is put down to
    // the first date. The last two rows leave one member out, and the absent date is the one
    // named.
    const struct {
        const char* firstDate;  // null: the member is absent
        const char* lastDate;
        const char* member;
    } cases[] = {
        {"07/09/2024", "2024-03-05", "firstDate"}, {"2024-03-04", "2024-3-05", "lastDate"},
        {"2024-3-04", "2024-3-05", "firstDate"},   {"2024-03-06", "2024-03-05", "firstDate"},
        {nullptr, "2024-03-05", "firstDate"},      {"2024-03-04", nullptr, "lastDate"},
    };
    for (const auto& c : cases) {
        Json document = gValidDocument();
        // The plan is a reference into the document, so the edits below reach the text that is
        // dumped.
        Json& plan = document["plan"];
        // Both dates are handled by one loop over name and value pairs, so each row replaces the
        // two valid dates completely.
        for (const auto& [key, date] : {std::pair{"firstDate", c.firstDate}, std::pair{"lastDate", c.lastDate}}) {
            if (date == nullptr) {
                // The member is removed rather than set to JSON null, because an absent member and
                // a null one are different input.
                plan.erase(key);
            } else {
                plan[key] = date;
            }
        }
        try {
            gSchedulerProblemFromJsonText(document.dump());
            // Without this line a document that reads without complaint would pass the test
            // unnoticed. Exceptions of another type are not caught below and fail the test as
            // well.
            ADD_FAILURE() << plan.dump();
        } catch (const zarncli::TzPlanDatesError& error) {
            // The text stays the general plan message for each row; the detail is in the member
            // alone.
            EXPECT_EQ(std::string(error.what()), kPlanMessage);
            EXPECT_EQ(error.member, c.member) << plan.dump();
        }
    }
}

TEST(SchedulerProblemReader, RepeatedSectionsAndSyntaxFaultsAreRefused) {
    // A repeated member has to be made in the text, because a JSON object in memory holds one
    // value per key.
    std::string text = gValidDocument().dump();
    // Dropping the first character removes the opening brace, so the valid members follow the
    // added one inside a single object. The added transfer is well formed by itself, so it is the
    // repetition that is refused.
    const std::string repeatedTransfer =
        R"({"moldTransferMinutes":{"defaultMinutes":1,"basis":"measured"},)" + text.substr(1);
    EXPECT_EQ(gRefusal(repeatedTransfer), "moldTransferMinutes must be one object");
    const std::string repeatedProfile = R"({"objectiveProfile":{"rates":{}},)" + text.substr(1);
    EXPECT_EQ(gRefusal(repeatedProfile), kObjectiveMessage);
    // Text after the end of the document and an array at the top are reported with the parse error
    // type, not with one of the section messages.
    EXPECT_THROW(gSchedulerProblemFromJsonText(text + "x"), TqServeJsonParseError);
    EXPECT_THROW(gSchedulerProblemFromJsonText("[]"), TqServeJsonParseError);
}

TEST(SchedulerProblemReader, ReadsTheStatedValues) {
    Json document = gValidDocument();
    // The number is written as a floating-point 100, not as an integer. It counts as whole because
    // its fraction is zero, whereas 30.5 is refused in the table above.
    document["moldTransferMinutes"]["defaultMinutes"] = Json::parse("1.0e2");
    const TzProblem problem = gSchedulerProblemFromJsonText(document.dump());
    EXPECT_EQ(problem.schema, L"zarn.scheduler.problem.v2");
    EXPECT_EQ(problem.firstDate, L"2024-03-04");
    EXPECT_EQ(problem.lastDate, L"2024-03-05");
    ASSERT_TRUE(problem.moldTransferMinutes.has_value());
    EXPECT_EQ(problem.moldTransferMinutes->defaultMinutes, 100);
    EXPECT_EQ(problem.moldTransferMinutes->basis, TzTimingBasis::Measured);
    // The five rates are all different and differ from the defaults, so a swapped pair or a rate
    // left unread would show.
    EXPECT_EQ(problem.objectiveRates, (TzObjectiveRates{7, 6, 5, 4, 3}));
    EXPECT_TRUE(problem.declarationIssues.empty());
}

TEST(SchedulerProblemReader, TheWrappedFormReadsLikeTheBareOne) {
    const Json bare = gValidDocument();
    Json inner = bare;
    // Erasing first moves the new plan to the end of the ordered object; assigning alone would
    // leave it in its old place.
    inner.erase("plan");
    // These dates run backwards, so the read would be refused if the inner plan were used.
    inner["plan"] = {{"firstDate", "1999-01-01"}, {"lastDate", "1990-01-01"}};  // ignored inside the wrapper
    inner["log"] = "not a log";
    // In the wrapped form the plan stands beside the problem, and that outer plan is the one that
    // counts.
    const Json wrapped = {{"problem", inner}, {"plan", bare["plan"]}};
    const TzProblem fromBare = gSchedulerProblemFromJsonText(bare.dump());
    const TzProblem fromWrapped = gSchedulerProblemFromJsonText(wrapped.dump());
    // The dates show which plan was taken, and the mold and machine-day counts show that the inner
    // problem was read in full size.
    EXPECT_EQ(fromWrapped.firstDate, fromBare.firstDate);
    EXPECT_EQ(fromWrapped.lastDate, fromBare.lastDate);
    EXPECT_EQ(fromWrapped.factory.moldManager.gSize(), fromBare.factory.moldManager.gSize());
    EXPECT_EQ(fromWrapped.machineDayConfigs.size(), fromBare.machineDayConfigs.size());

    // With the plan left inside the wrapper only, the document has no plan.
    const Json planInside = {{"problem", bare}};
    // The inner plan is valid here, yet the refusal is the one for a missing plan: the reader does
    // not fall back to it.
    EXPECT_EQ(gRefusal(planInside.dump()), kPlanMessage);
    // A "problem" that is not an object leaves the whole text as the problem.
    Json numberProblem = bare;
    // The additional member itself is tolerated, so the text still reads as a bare problem.
    numberProblem["problem"] = 3;
    EXPECT_EQ(gRefusal(numberProblem.dump()), "(read)");
}

TEST(SchedulerProblemReader, MoldsGiveOneRecordPerCopy) {
    Json document = gValidDocument();
    // The first mold has an empty moldId and the second has none, which covers the two ways of not
    // stating an id. The copies are split two and one so that counts per mold and per copy differ.
    document["molds"] = Json::parse(R"([
        {"moldId": "", "name": "M7", "moldInstanceIds": ["A", "B"], "cycleRecipe": {"standing": "approved"}},
        {"name": "M8", "moldInstanceIds": ["C"], "yield": {"goodPercent": 95.5, "basis": "estimated"}}])");
    // The molds are reached through the factory, where each physical copy is a record of its own,
    // in document order: A and B of M7, then C of M8.
    const TzProblem problem = gSchedulerProblemFromJsonText(document.dump());
    const TqMoldManager& molds = problem.factory.moldManager;
    ASSERT_EQ(molds.gSize(), 3);
    // The problem keeps its copies as long as its session lives, without room for a fourth.
    EXPECT_EQ(molds.gMolds().capacity(), 3u);
    EXPECT_EQ(molds[0].name, L"M7");
    EXPECT_EQ(molds[0].instanceId, L"A");
    EXPECT_EQ(molds[1].instanceId, L"B");
    // Each record carries the number of copies of its mold, so both M7 records say 2 rather than
    // 1.
    EXPECT_EQ(molds[0].moldCount, 2);
    EXPECT_EQ(molds[1].moldCount, 2);
    EXPECT_EQ(molds[2].name, L"M8");
    // The percentage is kept in tenths as a whole number, so 95.5 becomes 955.
    EXPECT_EQ(molds[2].yieldGoodTenths, 955);
    EXPECT_TRUE(molds[2].qYieldStated);
    // One mold that states a yield is enough to set the flag on the problem as well.
    EXPECT_TRUE(problem.qYieldStated);
    // Recipes are kept per mold and not per copy: M7 has two copies and one recipe, and M8, which
    // states none, adds no entry.
    ASSERT_EQ(problem.moldCycleRecipes.size(), 1u);
    // The recipe is filed under M7 although the moldId was empty, so the name stands in for the
    // id.
    EXPECT_EQ(problem.moldCycleRecipes[0].moldId, L"M7");
    EXPECT_EQ(problem.moldCycleRecipes[0].standing, TzProcessStanding::Approved);
}

TEST(SchedulerProblemReader, AttributesOfOneMoldIdMergeIntoOneOwner) {
    Json document = gValidDocument();
    // The two M1 entries are kept apart by M2, so merging has to go by id and not by
    // neighbourhood. They disagree on lid, and ribs appears in the second one alone.
    document["molds"] = Json::parse(R"([
        {"moldId": "M1", "moldInstanceIds": ["A"], "attributes": {"lid": {"kind": "enum", "value": "flat"}}},
        {"moldId": "M2", "moldInstanceIds": ["B"], "attributes": {}},
        {"moldId": "M1", "moldInstanceIds": ["C"], "attributes": {"lid": {"kind": "enum", "value": "deep"},
                                                                  "ribs": {"kind": "number", "value": 4}}}])");
    const TzProblem problem = gSchedulerProblemFromJsonText(document.dump());
    // Owners stand in order of first appearance, M1 and then M2.
    ASSERT_EQ(problem.moldAttributeOwners.size(), 2u);
    EXPECT_EQ(problem.moldAttributeOwners[0].ownerId, L"M1");
    // For an attribute stated twice the later entry wins, so lid is deep; ribs is added beside it,
    // which makes two attributes.
    EXPECT_EQ(problem.moldAttributeOwners[0].attributes.at(L"lid").text, L"deep");
    EXPECT_EQ(problem.moldAttributeOwners[0].attributes.size(), 2u);
    // An empty attributes object still gives the mold an owner, one with nothing in it.
    EXPECT_TRUE(problem.moldAttributeOwners[1].attributes.empty());
    // The resolved list is built from the merged attributes, so it also has ribs from the second
    // M1 entry.
    EXPECT_EQ(problem.resolvedMoldAttributeOwners[0].attributes.at(L"ribs").number, 4);
}

TEST(SchedulerProblemReader, MachineDaysResolveAgainstTheFactory) {
    Json document = gValidDocument();
    // An unknown member does not stop the read. It becomes a declaration issue, and the rest of
    // the day is still taken.
    document["machineDayConfigs"][0]["comment"] = "x";
    // The two days differ in their closures: H1 alone on the first, H1 and H2 on the second.
    // Neither day states whether it is available, so the flag checked further down comes from
    // these closures and the heating rule of the topology.
    document["machineDayConfigs"][0]["stationAvailability"] = {{{"stationId", "H1"}, {"qAvailable", false}}};
    document["machineDayConfigs"][1]["stationAvailability"] = {{{"stationId", "H1"}, {"qAvailable", false}},
                                                               {{"stationId", "H2"}, {"qAvailable", false}}};
    const TzProblem problem = gSchedulerProblemFromJsonText(document.dump());
    // Exactly one issue is expected, so the closed stations and the arm without a diameter must
    // not be reported here.
    ASSERT_EQ(problem.declarationIssues.size(), 1u);
    EXPECT_EQ(problem.declarationIssues[0].code, L"MACHINE_DAY_MEMBER_UNKNOWN");
    EXPECT_EQ(problem.declarationIssues[0].message, L"Machine-day member comment is not one the scheduler reads.");
    // The reference joins date and machine id with a bar, which points to the one machine day
    // concerned.
    EXPECT_EQ(problem.declarationIssues[0].ref, L"2024-03-04|R1");

    // Only arms that state a spider diameter enter the arm catalogue.
    const TzMachineDayConfig& first = problem.machineDayConfigs[0];
    // The machine id of the day is resolved to a position in the factory, where R1 is the sole
    // machine.
    EXPECT_EQ(first.machineIndex, 0);
    EXPECT_EQ(first.arms[0].armRef, (TqArmRef{0, 1}));
    // The index points into the arm catalogue, and -1 marks an arm that has no entry there. Code
    // that uses it as a subscript has to test for that first.
    EXPECT_EQ(first.arms[0].armSpecIndex, 0);
    EXPECT_EQ(first.arms[1].armSpecIndex, -1);
    // Arm A1 appears on both days with the same diameter and still gives two entries, so the
    // catalogue holds one per arm and day and does not merge equal ones.
    EXPECT_EQ(problem.factory.armSpecMaster.gSize(), 2);
    EXPECT_EQ(problem.factory.armSpecMaster.armSpecs[0].model, L"A1");

    // One of two alternative heating stations closed leaves the day running; both close it.
    EXPECT_TRUE(problem.machineDayConfigs[0].qAvailable);
    // Both steps of the heating rule are closed here, so no alternative is left and the day is
    // switched off during reading.
    EXPECT_FALSE(problem.machineDayConfigs[1].qAvailable);

    // Sharing attributes are resolved for the machine and the mold.
    ASSERT_EQ(problem.resolvedMachineAttributeOwners.size(), 1u);
    // The valid document states no attributes at all, yet the machine and the mold each have a
    // resolved owner, so later code can find one by id.
    EXPECT_EQ(problem.resolvedMachineAttributeOwners[0].ownerId, L"R1");
    ASSERT_EQ(problem.resolvedMoldAttributeOwners.size(), 1u);
    EXPECT_EQ(problem.resolvedMoldAttributeOwners[0].ownerId, L"M1");
}

TEST(SchedulerProblemReader, GeneratedDocumentsReadWithoutIssues) {
    // The expectations below are computed from this size and not written as numbers, so they stay
    // right when the small size is changed.
    const TqProblemDocumentSize size = gSmallProblemDocumentSize();
    const std::string text = gSchedulerProblemDocument(size);
    // The generator is called twice and must give the same text for the same size, which keeps
    // tests built on it repeatable.
    EXPECT_EQ(text, gSchedulerProblemDocument(size));
    const TzProblem problem = gSchedulerProblemFromJsonText(text);
    // Each issue is added as its own failure with its message, which says more than a count that
    // is not zero. The message is wide text and is converted to UTF-8 for the output.
    for (const TzDiagnostic& issue : problem.declarationIssues) ADD_FAILURE() << gUtf8FromWide(issue.message);
    // The factory keeps one record per copy, so the expected number is types times copies.
    EXPECT_EQ(problem.factory.moldManager.gSize(), size.moldTypes * size.copiesPerMold);
    EXPECT_EQ(static_cast<std::int32_t>(problem.machineDayConfigs.size()), size.machines * size.dates);
    // A fresh problem starts with six sharing rules, so four shows that the list is not simply the
    // default one.
    EXPECT_EQ(problem.scheduleRuleProfile.sharingRules.size(), 4u);
    // Arms enter the catalogue once per day and only with a spider diameter, so this product also
    // requires that each generated arm states one.
    EXPECT_EQ(problem.factory.armSpecMaster.gSize(), size.machines * size.dates * size.armsPerMachine);
}

// A log with sightings of mold copies and stops of a machine and of an arm, read end to end:
// the lines come through whole, the sighted copy is located on its arm, and a planned load on
// the stopped arm no longer counts as a start.
TEST(SchedulerProblemReader, ALogOfSightingsAndStopsReadsEndToEnd) {
    Json document = gValidDocument();
    // The base document has no products. This one ties P1 to mold M1, the link that the order and
    // the planned load below depend on.
    document["products"] = Json::parse(R"([{"productId": "P1", "name": "Tank", "moldId": "M1",
                                            "heldSince": "2024-03-01"}])");
    // The order asks for P1, which brings the product into the netting whose quantities are read
    // at the end.
    document["netting"] =
        Json::parse(R"({"orders": [{"orderId": "O1", "number": "1", "productId": "P1", "orderedQty": 10,
                                                      "dueDate": "2024-03-05"}]})");
    // The lines are two sightings and two stops. The second sighting, on A2, lists no copies. The
    // first stop names no arm and has an estimated end; the second names A1, the cycle it follows
    // and a confirmed end. The line ids M1 and M2 are ids of log lines, even though a mold is
    // called M1 too.
    document["log"] = Json::parse(R"([
        {"lineId": "M1", "kind": "moldCopies", "enteredAt": {"date": "2024-03-04", "minuteOfDay": 400},
         "date": "2024-03-04", "minuteOfDay": 360, "machineId": "R1", "armId": "A1", "event": "seen",
         "moldInstanceIds": ["M1-a"]},
        {"lineId": "M2", "kind": "moldCopies", "enteredAt": {"date": "2024-03-04", "minuteOfDay": 400},
         "date": "2024-03-04", "minuteOfDay": 360, "machineId": "R1", "armId": "A2", "event": "seen",
         "moldInstanceIds": []},
        {"lineId": "S1", "kind": "stop", "enteredAt": {"date": "2024-03-04", "minuteOfDay": 700},
         "date": "2024-03-04", "minuteOfDay": 600, "machineId": "R1", "reason": "power",
         "estimatedEnd": {"date": "2024-03-05", "minuteOfDay": 1500}},
        {"lineId": "S2", "kind": "stop", "enteredAt": {"date": "2024-03-04", "minuteOfDay": 700},
         "date": "2024-03-04", "minuteOfDay": 600, "machineId": "R1", "armId": "A1", "afterCycle": 1,
         "confirmedEnd": {"date": "2024-03-04", "minuteOfDay": 660}}])");
    const TzProblem problem = gSchedulerProblemFromJsonText(document.dump());
    for (const TzDiagnostic& issue : problem.declarationIssues) ADD_FAILURE() << gUtf8FromWide(issue.message);

    // The lines are addressed by position from here on, so the test stops if one was dropped or
    // added.
    ASSERT_EQ(problem.productionLog.size(), 4u);
    const TzProductionLogLine& seen = problem.productionLog[0];
    EXPECT_EQ(seen.event, L"seen");
    EXPECT_EQ(seen.minuteOfDay, 360);
    EXPECT_EQ(seen.moldInstanceIds, std::vector<std::wstring>{L"M1-a"});
    // A sighting without copies stays in the log as an empty list instead of being left out.
    EXPECT_TRUE(problem.productionLog[1].moldInstanceIds.empty());
    const TzProductionLogLine& machineStop = problem.productionLog[2];
    // An arm that is not stated reads as empty text, which is how a stop of the machine differs
    // from a stop of one arm.
    EXPECT_TRUE(machineStop.armId.empty());
    EXPECT_EQ(machineStop.reason, L"power");
    // Minute 1500 lies beyond the 1440 of a day and is kept as written with its date, not turned
    // into 01:00 of the next date.
    EXPECT_EQ(machineStop.estimatedEnd, (TzCalendarInstant{L"2024-03-05", 1500}));
    // The confirmed end stays unset when the line gives an estimate alone, so the two cannot be
    // confused.
    EXPECT_FALSE(machineStop.confirmedEnd.has_value());
    const TzProductionLogLine& armStop = problem.productionLog[3];
    EXPECT_EQ(armStop.afterCycle, 1);
    EXPECT_EQ(armStop.confirmedEnd, (TzCalendarInstant{L"2024-03-04", 660}));
    // This index is for lines of the cycles kind. The log has none, so it must stay empty although
    // four lines were read.
    EXPECT_TRUE(problem.cyclesLinesByPosition.empty());

    // The entry is checked before it is fetched, because at would throw on a missing key.
    ASSERT_EQ(problem.moldCopyLocations.copyLocations.count(L"M1-a"), 1u);
    // The place is a kind followed by machine and arm, taken from the sighting of M1-a on A1.
    EXPECT_EQ(problem.moldCopyLocations.copyLocations.at(L"M1-a"), (TzMoldCopyLocation{L"arm", L"R1", L"A1"}));
    // The key is date, machine, arm and cycle. Line S2 stops A1 after cycle 1, so cycle 2 is the
    // first position it takes away.
    EXPECT_EQ(problem.stoppedPositions.stoppedPositions.count(TzPositionKey{L"2024-03-04", L"R1", L"A1", 2}), 1u);
    // The stored load sits on exactly that position: cycle 2 of A1, with copy M1-a and product P1.
    const TzStoredPlanLoadEntry onStoppedArm{L"2024-03-04",      L"R1", L"A1", 2, {{L"M1", 1, {L"M1-a"}, false}},
                                             {{L"P1", L"M1", 4}}};
    // With its position stopped, the load adds nothing to the planned starts of P1, which remain
    // 0. The product still has an entry, since at would throw without one.
    EXPECT_EQ(gQuantityState(problem, {}, {onStoppedArm}).at(L"P1")->plannedStartsQty, 0);
}

}  // namespace
}  // namespace problem_reader_test

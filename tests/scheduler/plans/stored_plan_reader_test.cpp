// The stored plan reader: every fault of the table from one change of a valid plan, the first
// fault winning, the load bound, and the values read.
#include "scheduler/plans/stored_plan_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace stored_plan_reader_test {
namespace {

using Json = nlohmann::ordered_json;

// Builds the valid plan that the tests change. Each call parses a new copy, so one test's edits
// cannot reach another. The second load has empty molds and products, and both are accepted.
Json gPlan() {
    // Parsing turns the literal 1e3 into a double, so dump() writes it as 1000.0. The tests search
    // the dumped text for exactly that spelling.
    return Json::parse(R"({
      "schema": "zarn.schedule.plan.v3", "firstDate": "2024-03-04", "lastDate": "not a date",
      "crewReleases": [{"date": "2024-03-04", "machineId": "R1", "carrierId": "A1", "moldInstanceId": "M1-a"},
                       {"date": "2024-03-04", "machineId": "R1", "carrierId": "A2", "moldInstanceId": "M1-b",
                        "afterCycle": 2}],
      "loads": [{"date": "2024-03-04", "machineId": "R1", "armId": "A1", "cycleIndex": 1,
                 "molds": [{"moldId": "M1", "moldInstanceIds": ["M1-a", " ", "M1-c"]}],
                 "products": [{"productId": "P1", "moldId": "M1", "startsQty": 1e3}]},
                {"date": "2024-03-05", "machineId": "R1", "armId": "A1", "cycleIndex": 2, "molds": [], "products": []}]
    })");
}

// The defaulted comparison covers path, rule and message together, so a changed wording fails a
// test just as a wrong path does.
struct TqFault {
    std::string path, rule, message;
    bool operator==(const TqFault&) const = default;
};

// gtest finds this operator through the namespace of TqFault and prints the three parts when a
// comparison fails.
std::ostream& operator<<(std::ostream& out, const TqFault& fault) {
    return out << fault.path << " | " << fault.rule << " | " << fault.message;
}

// Parses the text and hands the value to the reader under test, which fills the plan or the three
// parts of the fault. The text is passed along with the value, and the prefix given here is the
// start of every path the tests expect.
bool qRead(const std::string& text, TzStoredPlan& plan, TqFault& fault) {
    const TqServeJsonReader reader{text};
    std::uint64_t offset = 0;
    const TqServeJsonValue value = reader.gParseValue(offset, 0);
    return zarncli::qServeStoredPlan(text, reader, value, "$.params.plan", plan, fault.path, fault.rule, fault.message);
}

TEST(StoredPlanReader, ReadsTheDocument) {
    TzStoredPlan plan;
    TqFault fault;
    std::string text = gPlan().dump();
    // Puts the exponent form back, which dump() had rewritten as 1000.0. If that spelling were not
    // found, replace would throw instead of testing a different text.
    text.replace(text.find("1000.0"), 6, "1e3");
    ASSERT_TRUE(qRead(text, plan, fault)) << fault;
    EXPECT_EQ(plan.firstDate, L"2024-03-04");
    // The last date is read as plain text: the reader accepts a value that is no date.
    EXPECT_EQ(plan.lastDate, L"not a date");
    ASSERT_EQ(plan.crewReleases.size(), 2u);
    // The first release has no afterCycle and reads as 0. A written 0 is refused as below the
    // minimum, so 0 in the read plan means that the member was absent.
    EXPECT_EQ(plan.crewReleases[0].afterCycle, 0);
    EXPECT_EQ(plan.crewReleases[1].afterCycle, 2);
    EXPECT_EQ(plan.crewReleases[1].carrierId, L"A2");
    ASSERT_EQ(plan.loads.size(), 2u);
    const TzStoredPlanLoadEntry& load = plan.loads[0];
    EXPECT_EQ(load.cycleIndex, 1);
    ASSERT_EQ(load.molds.size(), 1u);
    // The document states no quantity. It is the number of instance ids: M1-a, the single space
    // and M1-c give 3. A blank id counts, and only an empty string is refused.
    EXPECT_EQ(load.molds[0].qty, 3);
    EXPECT_EQ(load.molds[0].moldInstanceIds, (std::vector<std::wstring>{L"M1-a", L" ", L"M1-c"}));
    EXPECT_FALSE(load.molds[0].qAnyCopy);
    // Starts may be written with an exponent as long as the value is whole, so 1e3 gives 1000. A
    // cycleIndex of 1e3 is refused as no integer.
    EXPECT_EQ(load.products.at(0), (TzProductStarts{L"P1", L"M1", 1000}));
    EXPECT_TRUE(plan.loads[1].molds.empty());
    EXPECT_TRUE(plan.loads[1].products.empty());
}

TEST(StoredPlanReader, EachFaultWithItsPathRuleAndMessage) {
    const std::string load0 = "$.params.plan.loads[0]";
    const std::string starts = load0 + ".products[0].startsQty";
    // One rule and message serve 0.5, 0 and 9007199254740992, so fractions, values below 1 and
    // values above 9007199254740991 look the same to the caller. Only a value of another JSON
    // type, such as the string "1", is reported as a type fault.
    const std::string kStarts = "Product starts must be a positive whole quantity.";
    // Shared by both ends of the range, where only the rule differs: a cycleIndex of 0 gives
    // minimum, and 2147483648, one above the largest 32-bit integer, gives maximum.
    const std::string kRange = " is outside the supported integer range";
    struct Case {
        std::function<void(Json&)> change;
        TqFault fault;
    };
    // The order of the rows does not matter, because each one starts from its own valid plan.
    const std::vector<Case> cases{
        {[](Json& p) { p["loads"][0] = 1; }, {load0, "type", "Stored plan entry must be an object"}},
        {[](Json& p) { p.erase("firstDate"); }, {"$.params.plan.firstDate", "required", "firstDate is required"}},
        {[](Json& p) { p["loads"] = Json::object(); },
         {"$.params.plan.loads", "type", "loads has the wrong JSON type"}},
        {[](Json& p) { p["schema"] = "zarn.schedule.plan.v2"; },
         {"$.params.plan.schema", "enum", "Unsupported stored plan schema"}},
        // The entry check runs before the schema value is looked at.
        {[](Json& p) {
             p["schema"] = "zarn.schedule.plan.v2";
             p["extra"] = 1;
         },
         {"$.params.plan.extra", "additionalProperties", "$.params.plan contains an unsupported property"}},
        {[](Json& p) { p["loads"][0]["afterCycle"] = 1; },
         {load0 + ".afterCycle", "additionalProperties", load0 + " contains an unsupported property"}},
        {[](Json& p) { p["loads"][0]["crewReleases"] = Json::array(); },
         {load0 + ".crewReleases", "additionalProperties", load0 + " contains an unsupported property"}},
        {[](Json& p) { p["crewReleases"] = 3; },
         {"$.params.plan.crewReleases", "type", "crewReleases has the wrong JSON type"}},
        {[](Json& p) { p["crewReleases"][1]["afterCycle"] = 0; },
         {"$.params.plan.crewReleases[1].afterCycle", "minimum", "$.params.plan.crewReleases[1].afterCycle" + kRange}},
        {[](Json& p) { p["crewReleases"][1]["afterCycle"] = 2.5; },
         {"$.params.plan.crewReleases[1].afterCycle", "integer",
          "$.params.plan.crewReleases[1].afterCycle must be an integer"}},
        {[](Json& p) { p["loads"][0]["cycleIndex"] = 0; },
         {load0 + ".cycleIndex", "minimum", load0 + ".cycleIndex" + kRange}},
        {[](Json& p) { p["loads"][0]["cycleIndex"] = 2147483648LL; },
         {load0 + ".cycleIndex", "maximum", load0 + ".cycleIndex" + kRange}},
        {[](Json& p) { p["loads"][0]["cycleIndex"] = 1e3; },
         {load0 + ".cycleIndex", "integer", load0 + ".cycleIndex must be an integer"}},
        {[](Json& p) { p["loads"][0]["molds"][0]["moldInstanceIds"] = Json::array(); },
         {load0 + ".molds[0].moldInstanceIds", "minItems", "moldInstanceIds must be a non-empty array"}},
        {[](Json& p) {
             // nlohmann turns this list into an array of two strings. The good first id shows that
             // later elements are checked too, and the expected path names the array, not the
             // element.
             p["loads"][0]["molds"][0]["moldInstanceIds"] = {"M1-a", ""};
         },
         {load0 + ".molds[0].moldInstanceIds", "type", "moldInstanceIds must contain non-empty strings"}},
        {[](Json& p) {
             p["loads"][0]["molds"][0]["moldInstanceIds"] = {"M1-a", 4};
         },
         {load0 + ".molds[0].moldInstanceIds", "type", "moldInstanceIds must contain non-empty strings"}},
        {[](Json& p) { p["loads"][0]["products"][0]["startsQty"] = 0.5; }, {starts, "integer", kStarts}},
        {[](Json& p) { p["loads"][0]["products"][0]["startsQty"] = 0; }, {starts, "integer", kStarts}},
        {[](Json& p) { p["loads"][0]["products"][0]["startsQty"] = 9007199254740992LL; }, {starts, "integer", kStarts}},
        {[](Json& p) { p["loads"][0]["products"][0]["startsQty"] = "1"; },
         {starts, "type", "startsQty has the wrong JSON type"}},
    };
    for (const Case& c : cases) {
        // A fresh plan for each row keeps an earlier change from causing the fault that is
        // compared here.
        Json plan = gPlan();
        c.change(plan);
        TzStoredPlan read;
        TqFault fault;
        EXPECT_FALSE(qRead(plan.dump(), read, fault)) << c.fault;
        EXPECT_EQ(fault, c.fault);
    }

    // Raw texts: a repeated member, a number beyond a double, instance ids of a fourth load.
    std::string text = gPlan().dump();
    // Inserted just behind the opening brace, this gives the text two loads members. A Json object
    // holds a key only once, so the repetition can be made only in the text.
    text.insert(1, R"("loads":[],)");
    TzStoredPlan plan;
    TqFault fault;
    EXPECT_FALSE(qRead(text, plan, fault));
    EXPECT_EQ(fault, (TqFault{"$.params.plan.loads", "unique", "loads must occur exactly once"}));
    text = gPlan().dump();
    // 1e400 has to be written into the text as well, since a Json number cannot hold it. It is
    // reported like any other quantity that is not a positive whole number.
    text.replace(text.find("1000.0"), 6, "1e400");
    // The assignment empties the plan and passes the same object on, so nothing from the previous
    // read is left in it.
    EXPECT_FALSE(qRead(text, plan = {}, fault));
    EXPECT_EQ(fault, (TqFault{starts, "integer", kStarts}));
    Json four = gPlan();
    for (int i = 0; i < 2; ++i) four["loads"].push_back(four["loads"][0]);
    // Loads 2 and 3 are copies of load 0, and only the last one is damaged. The path must
    // therefore carry index 3, not that of an equal load before it.
    four["loads"][3]["molds"][0]["moldInstanceIds"] = Json::array();
    EXPECT_FALSE(qRead(four.dump(), plan = {}, fault));
    EXPECT_EQ(fault.path, "$.params.plan.loads[3].molds[0].moldInstanceIds");
}

TEST(StoredPlanReader, TwentyThousandLoadsAreReadAndOneMoreIsRefused) {
    Json plan = gPlan();
    plan["loads"] = Json::array();
    // The load without molds and products is used, so that only the number of loads can cause a
    // refusal. The copies all share one position, which the reader accepts.
    const Json load = gPlan()["loads"][1];
    for (int i = 0; i < 20000; ++i) plan["loads"].push_back(load);
    TzStoredPlan read;
    TqFault fault;
    EXPECT_TRUE(qRead(plan.dump(), read, fault)) << fault;
    EXPECT_EQ(read.loads.size(), 20000u);
    plan["loads"].push_back(load);
    EXPECT_FALSE(qRead(plan.dump(), read = {}, fault));
    EXPECT_EQ(fault, (TqFault{"$.params.plan.loads", "maxItems", "Stored plan exceeds 20000 loads"}));
    // A faulty crew release is reported first.
    plan["crewReleases"][0]["afterCycle"] = -1;
    // The plan still has 20001 loads, so two faults are present and the rule shows which check
    // came first.
    EXPECT_FALSE(qRead(plan.dump(), read = {}, fault));
    EXPECT_EQ(fault.rule, "minimum");
}

// The quantity state multiplies a product's summed starts by a yield of up to 1000 in 64 bits:
// a plan whose starts of one product would leave that range is refused at the load that
// crosses it, however many loads follow; other products keep their own sums.
TEST(StoredPlanReader, StartsOfOneProductThatCannotBeCountedAreRefused) {
    // Builds the text of a plan in which each load starts the largest quantity a single entry may
    // have. With the flag set, loads 1, 3, 5 and so on start P2 instead of P1.
    const auto gStartsPlan = [](int loads, bool qOtherProductEveryOther) {
        Json plan = gPlan();
        plan["loads"] = Json::array();
        for (int i = 0; i < loads; ++i) {
            Json load = gPlan()["loads"][0];
            load["products"][0]["startsQty"] = 9007199254740991LL;
            if (qOtherProductEveryOther && i % 2 == 1) load["products"][0]["productId"] = "P2";
            plan["loads"].push_back(load);
        }
        return plan.dump();
    };
    TzStoredPlan read;
    TqFault fault;
    EXPECT_TRUE(qRead(gStartsPlan(1, false), read, fault)) << fault;
    EXPECT_EQ(read.loads.at(0).products.at(0).startsQty, 9007199254740991LL);
    // The limit is 9223372036854775807 / 1000, rounded down. One load of 9007199254740991 stays
    // below it, and the second brings the sum to 18014398509481982, so the fault names load 1.
    const TqFault tooMany{"$.params.plan.loads[1]", "range",
                          "Stored plan has too many starts of product P1: they add up to more than 9223372036854775"};
    // 1100 such loads would add up to about 9.9e18, more than a signed 64-bit integer holds. The
    // same fault as for two loads shows that the sum is checked as it grows, not at the end.
    for (const int loads : {2, 1100}) {
        EXPECT_FALSE(qRead(gStartsPlan(loads, false), read = {}, fault)) << loads;
        EXPECT_EQ(fault, tooMany) << loads;
    }
    EXPECT_TRUE(qRead(gStartsPlan(2, true), read = {}, fault)) << fault;
    // Loads 0 and 2 start P1 and load 1 starts P2, so P1 crosses the limit only at load 2.
    EXPECT_FALSE(qRead(gStartsPlan(3, true), read = {}, fault));
    EXPECT_EQ(fault, (TqFault{"$.params.plan.loads[2]", "range", tooMany.message}));

    // The largest sum a plan may hold: 1024 loads of 9007199254740 starts and one of the rest.
    Json plan = gPlan();
    plan["loads"] = Json::array();
    for (int i = 0; i <= 1024; ++i) {
        Json load = gPlan()["loads"][0];
        // 1024 * 9007199254740 is 9223372036853760, which leaves 1015 for the last load and makes
        // the sum exactly the limit.
        load["products"][0]["startsQty"] = i < 1024 ? 9007199254740LL : 9223372036854775LL - 1024 * 9007199254740LL;
        plan["loads"].push_back(load);
    }
    EXPECT_TRUE(qRead(plan.dump(), read = {}, fault)) << fault;
    // Raising the last load from 1015 to 1016 puts the sum one above the limit, and the fault must
    // name that load.
    plan["loads"][1024]["products"][0]["startsQty"] =
        plan["loads"][1024]["products"][0]["startsQty"].get<std::int64_t>() + 1;
    EXPECT_FALSE(qRead(plan.dump(), read = {}, fault));
    EXPECT_EQ(fault.path, "$.params.plan.loads[1024]");
}

}  // namespace
}  // namespace stored_plan_reader_test

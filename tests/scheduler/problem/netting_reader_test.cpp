// The netting section reader: each path-prefixed sentence from one change of a valid
// document, only the first fault reported, what stays after it, and the jobs and netting
// record of a small problem read end to end.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "scheduler/problem/problem_reader.h"

namespace netting_reader_test {
namespace {

using Json = nlohmann::ordered_json;
using zarncli::gSchedulerProblemFromJsonText;

// Baseline that reads without any issue, so a fault seen in a test comes from the change that test
// made. It is returned by value, which lets each caller alter its own copy. The order states only
// an orderedQty of 3, with no minimum, maximum, priority or machines, so the tests can observe the
// defaults.
Json gDocument() {
    return Json::parse(R"({
      "schema": "zarn.scheduler.problem.v2",
      "plan": {"firstDate": "2024-03-04", "lastDate": "2024-03-06"},
      "machines": [{"machineId": "R1", "arms": [{"armId": "A1"}]}],
      "machineDayConfigs": [{"date": "2024-03-04", "machineId": "R1", "cycleSlotCount": 4, "arms": [{"armId": "A1"}]}],
      "molds": [{"moldId": "M1", "footprintXMm": 400, "footprintZMm": 400, "heightMm": 300,
                 "moldInstanceIds": ["M1-a", "M1-b"]}],
      "products": [{"productId": "P1", "name": "Tank", "moldId": "M1", "heldSince": "2024-03-01"}],
      "netting": {"orders": [{"orderId": "O1", "number": "SO-1", "productId": "P1", "orderedQty": 3,
                              "dueDate": "2024-03-05"}]}
    })");
}

// Goes through dump() so that the reader parses real JSON text. A Json object holds one value per
// member name, so a document with a repeated member cannot be built this way and must be edited as
// text.
TzProblem gRead(const Json& document) { return gSchedulerProblemFromJsonText(document.dump()); }

// Folds the count check and the text check into one comparable string. With zero or several issues
// it returns a count such as "(2 issues)", which matches no expected sentence and shows up in the
// failure output. Code and message are joined as "CODE: sentence" and converted to UTF-8 to
// compare with narrow literals.
std::string gOnlyIssue(const TzProblem& problem) {
    if (problem.declarationIssues.size() != 1)
        return "(" + std::to_string(problem.declarationIssues.size()) + " issues)";
    const TzDiagnostic& issue = problem.declarationIssues[0];
    return gUtf8FromWide(issue.code + L": " + issue.message);
}

TEST(NettingReader, ASmallProblemReadsIntoOneOrderJob) {
    const TzProblem problem = gRead(gDocument());
    EXPECT_TRUE(problem.declarationIssues.empty());
    ASSERT_EQ(problem.jobs.size(), 1u);
    const TzJob& job = problem.jobs[0];
    EXPECT_EQ(job.jobId, L"O1");
    EXPECT_EQ(job.productId, L"P1");
    EXPECT_EQ(job.moldId, L"M1");
    EXPECT_EQ(job.dueDate, L"2024-03-05");
    // The order gives only orderedQty 3 and nothing has been counted, so minimum, target and
    // maximum all come out as 3.
    EXPECT_EQ(job.minToMakeGoodQty, 3);
    EXPECT_EQ(job.targetToMakeGoodQty, 3);
    EXPECT_EQ(job.maxToMakeGoodQty, 3);
    // The order has no allowedMachineIds, so the jobs carry no stated machines.
    EXPECT_FALSE(problem.qJobMachinesStated);
    EXPECT_TRUE(problem.netting.qDerived);
    ASSERT_EQ(problem.netting.orders.size(), 1u);
    EXPECT_EQ(problem.netting.orders[0].jobId, L"O1");
    EXPECT_EQ(problem.netting.orders[0].targetToMakeGoodQty, 3);
    // The product gets a stock record even though it has no stockRule. Its stockJobId is then
    // empty, and asOf falls back to the product's heldSince because no count exists.
    ASSERT_EQ(problem.netting.stock.size(), 1u);
    EXPECT_EQ(problem.netting.stock[0].productId, L"P1");
    EXPECT_TRUE(problem.netting.stock[0].stockJobId.empty());
    EXPECT_EQ(problem.netting.stock[0].asOf, L"2024-03-01");
    EXPECT_FALSE(problem.netting.stock[0].qCounted);
}

TEST(NettingReader, TheDocumentsLogNetsTheOrders) {
    Json document = gDocument();
    // The log counts 1 good piece of P1 through 2024-03-02, before the due date. Netting takes it
    // off the order: 3 ordered less 1 held leaves a target of 2.
    document["log"] = Json::parse(R"([{"lineId": "C1", "kind": "count", "productId": "P1", "goodQty": 1,
        "throughDay": "2024-03-02", "enteredAt": {"date": "2024-03-02", "minuteOfDay": 0}}])");
    const TzProblem problem = gRead(document);
    ASSERT_EQ(problem.productionLog.size(), 1u);
    ASSERT_EQ(problem.jobs.size(), 1u);
    EXPECT_EQ(problem.jobs[0].targetToMakeGoodQty, 2);
    EXPECT_TRUE(problem.netting.stock.at(0).qCounted);
    EXPECT_TRUE(problem.stoppedPositions.stoppedPositions.empty());

    // A well-formed log line naming an undefined product is reported as an issue in the returned
    // problem.
    document["log"][0]["productId"] = "P9";
    EXPECT_EQ(gOnlyIssue(gRead(document)), "NETTING_PRODUCT_UNKNOWN: Product P9 is not defined.");
    // A log that is not a list is handled differently: the reader throws and returns no problem at
    // all.
    document["log"] = Json::object();
    EXPECT_THROW(gRead(document), std::runtime_error);
}

TEST(NettingReader, DefaultsAndAcceptedForms) {
    Json document = gDocument();
    Json& order = document["netting"]["orders"][0];
    // Written out as 4.0, which is accepted because the value is whole; 2.5 is refused in the
    // fault cases below.
    order["orderedQty"] = 4.0;
    order["customer"] = "Acme";
    // Ids are compared case-sensitively, so these two count as distinct. No machine r1 is defined,
    // yet the reader reports no issue for it.
    order["allowedMachineIds"] = {"R1", "r1"};
    order["closed"] = false;
    document["products"][0]["productId"] = std::string(128, 'x');
    // Boundary values: safetyQty may equal targetQty, and allowanceQty may be 0.
    document["products"][0]["stockRule"] = {{"safetyQty", 10}, {"targetQty", 10}, {"allowanceQty", 0}};
    // The copy becomes P1, so the order still refers to a defined product while the first entry is
    // free to carry an extreme id.
    document["products"].push_back(document["products"][0]);
    document["products"][1]["productId"] = "P1";
    document["products"][1].erase("stockRule");
    // 128 characters of two UTF-8 bytes each.
    std::string wide;
    // 256 bytes but 128 characters. A length limit counted in bytes would refuse this text, so
    // acceptance shows that the limit of 128 applies to characters.
    for (int i = 0; i < 128; ++i) wide += "\xc3\xa9";
    document["products"][0]["name"] = wide;
    document["products"][0]["productId"] = wide;
    const TzProblem problem = gRead(document);
    EXPECT_TRUE(problem.declarationIssues.empty()) << gOnlyIssue(problem);
    ASSERT_EQ(problem.orders.size(), 1u);
    EXPECT_EQ(problem.orders[0].orderedQty, 4);
    // Minimum and maximum take the ordered quantity when they are not stated, and priority becomes
    // 0.
    EXPECT_EQ(problem.orders[0].minQty, 4);
    EXPECT_EQ(problem.orders[0].maxQty, 4);
    EXPECT_EQ(problem.orders[0].priority, 0);
    EXPECT_EQ(problem.orders[0].allowedMachineIds, (std::vector<std::wstring>{L"R1", L"r1"}));
    EXPECT_TRUE(problem.qJobMachinesStated);
    ASSERT_EQ(problem.products.size(), 2u);
    EXPECT_EQ(problem.products[0].productId.size(), 128u);
    EXPECT_EQ(problem.products[0].stockRule, (TzStockRule{10, 10, 0}));

    // An empty product list and a netting section without orders are both valid. The result has no
    // jobs but still counts as derived, which sets it apart from a failed read.
    Json bare = gDocument();
    bare["products"] = Json::array();
    bare["netting"] = Json::object();
    const TzProblem empty = gRead(bare);
    EXPECT_TRUE(empty.declarationIssues.empty());
    EXPECT_TRUE(empty.jobs.empty());
    EXPECT_TRUE(empty.netting.qDerived);
}

// One row of the fault table: change breaks a fresh valid document in place, and issue is the full
// text expected from gOnlyIssue.
struct TqNettingCase {
    std::function<void(Json&)> change;
    std::string issue;
};

// Both helpers return references into the caller's document, so an assignment through them edits
// that document.
Json& gOrder(Json& document) { return document["netting"]["orders"][0]; }
Json& gProduct(Json& document) { return document["products"][0]; }

TEST(NettingReader, EachFaultGivesItsPathAndSentence) {
    // Shared by four cases: a fraction, a string holding digits, a whole number too large for the
    // integer range (1e10), and null. Null is therefore treated as a bad value and not as an
    // absent member.
    const std::string kWhole =
        "NETTING_MEMBER_INVALID: netting.orders[0].orderedQty must be a finite whole JSON number in the native "
        "integer range.";
    // Shared by the cases for an empty list, a repeated id, an empty id and an id that is not a
    // string.
    const std::string kMachines =
        "NETTING_MEMBER_INVALID: netting.orders[0].allowedMachineIds must be a non-empty list of distinct machine ids.";
    // The code separates two kinds of fault. A netting section that is missing or not an object is
    // NETTING_UNREADABLE, while faults in products or inside the section are
    // NETTING_MEMBER_INVALID with the path of the member.
    const std::vector<TqNettingCase> cases{
        {[](Json& d) { d.erase("products"); }, "NETTING_MEMBER_INVALID: products is required."},
        {[](Json& d) { d["products"] = Json::object(); }, "NETTING_MEMBER_INVALID: problem.products must be a list."},
        {[](Json& d) { d["netting"]["orders"] = nullptr; }, "NETTING_MEMBER_INVALID: netting.orders must be a list."},
        {[](Json& d) { d["netting"]["stock"] = Json::array(); },
         "NETTING_MEMBER_INVALID: netting.stock is not a member of the netting section."},
        {[](Json& d) { d.erase("netting"); }, "NETTING_UNREADABLE: netting is required."},
        {[](Json& d) { d["netting"] = Json::array(); }, "NETTING_UNREADABLE: netting must be an object."},
        {[](Json& d) { d["products"][0] = 3; }, "NETTING_MEMBER_INVALID: products[0] must be an object."},
        {[](Json& d) { gProduct(d)["colour"] = "red"; },
         "NETTING_MEMBER_INVALID: products[0].colour is not a member of the netting section."},
        {[](Json& d) { gProduct(d)["productId"] = std::string(129, 'x'); },
         "NETTING_MEMBER_INVALID: products[0].productId must contain 1 to 128 characters."},
        {[](Json& d) { gProduct(d)["productId"] = 7; },
         "NETTING_MEMBER_INVALID: products[0].productId must be a string."},
        {[](Json& d) { gProduct(d).erase("name"); }, "NETTING_MEMBER_INVALID: products[0].name is required."},
        {[](Json& d) { gProduct(d)["heldSince"] = ""; },
         "NETTING_MEMBER_INVALID: products[0].heldSince must not be empty."},
        {[](Json& d) { gProduct(d)["heldSince"] = "2024/03/01"; },
         "NETTING_MEMBER_INVALID: products[0].heldSince must be a calendar date."},
        {[](Json& d) { gProduct(d)["stockRule"] = 5; },
         "NETTING_MEMBER_INVALID: products[0].stockRule must be an object."},
        {[](Json& d) {
             // Each member is valid alone; the fault lies in the pair, since 10 exceeds 5.
             gProduct(d)["stockRule"] = {{"safetyQty", 10}, {"targetQty", 5}, {"allowanceQty", 0}};
         },
         "NETTING_MEMBER_INVALID: products[0].stockRule.safetyQty must not exceed targetQty."},
        {[](Json& d) {
             // The stockRule itself is optional, but once present it must state allowanceQty; no
             // default is filled in.
             gProduct(d)["stockRule"] = {{"safetyQty", 1}, {"targetQty", 5}};
         },
         "NETTING_MEMBER_INVALID: products[0].stockRule.allowanceQty is required."},
        {[](Json& d) {
             gProduct(d)["stockRule"] = {{"safetyQty", -1}, {"targetQty", 5}, {"allowanceQty", 0}};
         },
         "NETTING_MEMBER_INVALID: products[0].stockRule.safetyQty must be at least 0."},
        {[](Json& d) { d["netting"]["orders"][0] = "O1"; },
         "NETTING_MEMBER_INVALID: netting.orders[0] must be an object."},
        {[](Json& d) { gOrder(d)["orderedQty"] = 0; },
         "NETTING_MEMBER_INVALID: netting.orders[0].orderedQty must be at least 1."},
        {[](Json& d) { gOrder(d)["orderedQty"] = 2.5; }, kWhole},
        {[](Json& d) { gOrder(d)["orderedQty"] = "3"; }, kWhole},
        {[](Json& d) { gOrder(d)["orderedQty"] = 1e10; }, kWhole},
        {[](Json& d) { gOrder(d)["orderedQty"] = nullptr; }, kWhole},
        {[](Json& d) { gOrder(d)["closed"] = "no"; },
         "NETTING_MEMBER_INVALID: netting.orders[0].closed must be a boolean."},
        {[](Json& d) { gOrder(d)["customer"] = ""; },
         "NETTING_MEMBER_INVALID: netting.orders[0].customer must not be empty."},
        {[](Json& d) { gOrder(d)["allowedMachineIds"] = Json::array(); }, kMachines},
        {[](Json& d) {
             gOrder(d)["allowedMachineIds"] = {"R1", "R1"};
         },
         kMachines},
        {[](Json& d) {
             gOrder(d)["allowedMachineIds"] = {"R1", ""};
         },
         kMachines},
        {[](Json& d) {
             gOrder(d)["allowedMachineIds"] = {"R1", 2};
         },
         kMachines},
        // The first fault wins: the order's own fault is never reached.
        {[](Json& d) {
             // Two faults in one document: products are checked before orders, so only the
             // heldSince sentence appears.
             gProduct(d)["heldSince"] = "x";
             gOrder(d)["orderedQty"] = 0;
         },
         "NETTING_MEMBER_INVALID: products[0].heldSince must be a calendar date."},
    };
    // Every case starts from a new document, so changes do not build up. The dumped document is
    // printed on failure to show which row broke.
    for (const TqNettingCase& c : cases) {
        Json document = gDocument();
        c.change(document);
        const TzProblem problem = gRead(document);
        EXPECT_EQ(gOnlyIssue(problem), c.issue) << document.dump();
        // Any of these faults stops the read before orders are kept, so no jobs are derived and
        // the netting record stays underived.
        EXPECT_TRUE(problem.orders.empty());
        EXPECT_TRUE(problem.jobs.empty());
        EXPECT_FALSE(problem.netting.qDerived);
    }
}

TEST(NettingReader, RawFaultsAndWhatStaysAfterAFault) {
    // Two "netting" members and a duplicated member need the raw text.
    std::string text = gDocument().dump();
    // The last character of the dump is the closing brace of the document, so inserting just
    // before it adds a second top-level netting member.
    text.insert(text.size() - 1, R"(,"netting":{})");
    EXPECT_EQ(gOnlyIssue(gSchedulerProblemFromJsonText(text)),
              "NETTING_UNREADABLE: The problem states netting more than once.");

    std::string twice = gDocument().dump();
    // dump() without an indent writes no spaces, so the search text must have none either. It also
    // depends on orderedQty being 3 in gDocument; if the text were not found, insert would throw.
    const std::size_t at = twice.find(R"("orderedQty":3)");
    // The first value is of the wrong type and the second is valid. The expected sentence is about
    // the repetition, so that fault takes precedence over the bad value.
    twice.insert(at, R"("orderedQty":"bad",)");
    EXPECT_EQ(gOnlyIssue(gSchedulerProblemFromJsonText(twice)),
              "NETTING_MEMBER_INVALID: netting.orders[0].orderedQty is stated more than once.");

    Json document = gDocument();
    // The fault goes into a second product, leaving a good one ahead of it.
    document["products"].push_back(document["products"][0]);
    document["products"][1]["productId"] = "P2";
    document["products"][1]["name"] = "";
    const TzProblem problem = gRead(document);
    EXPECT_EQ(gOnlyIssue(problem), "NETTING_MEMBER_INVALID: products[1].name must not be empty.");
    // Products read before the fault stay in the problem; the faulty one is dropped, and orders,
    // which come later, are not read.
    ASSERT_EQ(problem.products.size(), 1u);
    EXPECT_EQ(problem.products[0].productId, L"P1");
    EXPECT_TRUE(problem.orders.empty());
}

}  // namespace
}  // namespace netting_reader_test

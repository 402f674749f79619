// Malformed members of every layout method through the dispatch: a member of the wrong JSON
// kind, out of its range or missing is the client's mistake, answered invalid_params with its
// path, rule and a message that names it; never the request service's internal error. Members
// that the methods read leniently (a rect index, a flag, an integer of a document) keep their
// answers.
#include "service/host/serve_dispatch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "support/edit_case_fixtures.h"
#include "support/json_value_walk.h"

namespace serve_dispatch_test {
namespace {

using nlohmann::json;

// Builds one request frame, passes it in process to gHandleServeFrame and parses the answer. Each
// call makes its own masterdata, sessions and error string, so no try sees what an earlier one
// left behind. TqValidParams takes its inputs from the same road: a solve yields the layout, an
// assessment of that layout yields the document, and the edit params are built from both. The
// tests then copy those params, spoil one value in the copy and look at the code, path, rule and
// message of the error. The shared valid params themselves stay unchanged.
json gAnswer(const std::string& method, const json& params) {
    zarncli::TqServeMasterdataState masterdata;
    zarncli::TqServeScheduleSessionMap sessions;
    std::string internalError;
    const std::string frame = json{{"id", 1}, {"method", method}, {"params", params}}.dump();
    return json::parse(zarncli::gHandleServeFrame(frame, masterdata, sessions, internalError));
}

// Used while the valid params are built, where a refusal leaves nothing to spoil. The check comes
// first because operator[] on a const json must not be asked for a missing key; the exception
// carries the whole answer, so the reason shows in the test output.
json gResult(const std::string& method, const json& params) {
    const json answer = gAnswer(method, params);
    if (!answer.contains("result")) throw std::logic_error("the valid params were refused: " + answer.dump());
    return answer["result"];
}

// Valid params of every layout method over the small edit case: the solved layout, its solver
// baseline and a set-aside of one placed mold.
struct TqValidParams {
    // The constructor fills these in order of need, not of declaration: stateful, then metrics
    // with the solved layout, then move, makeRoom and placeAdded as copies of metrics with members
    // added.
    json stateful;
    json probes;
    json move;
    json metrics;
    json makeRoom;
    json placeAdded;
    json assess;
    json transaction;
    json recovery;

    TqValidParams() {
        const json caseJson = json::parse(zarntest::gEditCaseJson());
        stateful = {{"documentId", "d"}, {"revision", 1}, {"sequence", 1}, {"case", caseJson}};
        probes = stateful;
        // The braces make an array, so this is [0] and not the number 0; addedMoldIndexes below
        // becomes [2] in the same way.
        probes["moldIndexes"] = {0};
        metrics = stateful;
        // Taken from a real solve of the same case, so the layout has the nested members, such as
        // resultCode and upperPlacedRects, that the tests spoil.
        metrics["layout"] = gResult("layout.solve", stateful)["layout"];
        move = metrics;
        move.update({{"pane", "upper2d"}, {"rectIndex", 0}, {"targetXMm", 100}, {"targetYMm", 0}});
        makeRoom = metrics;
        makeRoom.update({{"action", "makeRoom"},
                         {"dryRun", true},
                         {"pane", "upper2d"},
                         {"rectIndex", 0},
                         {"targetAngleMilliDeg", 90000}});
        placeAdded = metrics;
        placeAdded.update({{"action", "placeAdded"}, {"dryRun", true}, {"addedMoldIndexes", {2}}});
        const json bindings = json::parse(R"([{"editInstanceId":"tank","moldTypeId":"Tank","requestOrdinal":1},)"
                                          R"({"editInstanceId":"drum","moldTypeId":"Drum","requestOrdinal":1},)"
                                          R"({"editInstanceId":"box","moldTypeId":"Box","requestOrdinal":1}])");
        // The AuthorityBaseline kind goes with an operationSequence, which gives the tests an
        // integer with a range to spoil.
        assess = {{"documentId", "doc"},
                  {"case", caseJson},
                  {"runtimeBindings", bindings},
                  {"subject", {{"kind", "AuthorityBaseline"}, {"operationSequence", 0}, {"layout", metrics["layout"]}}}};
        const json document = gResult("layout.editAssess", assess)["document"];
        // The first Candidate instance is kept; once placed is filled, the later ones no longer
        // match. Its id is what the set-aside below operates on.
        std::string placed;
        for (const json& instance : document["instances"]) {
            if (instance["state"] == "Candidate" && placed.empty()) placed = instance["editInstanceId"];
        }
        // Base and baseline are the same document, the state right after the assessment with no
        // edit made yet. There is no expectedProposalFingerprint here, so the two walks do not
        // spoil that member; a row of the table adds it.
        transaction = {{"case", caseJson},
                       {"runtimeBindings", bindings},
                       {"baseDocument", document},
                       {"baselineDocument", document},
                       {"operation", {{"kind", "SetAsideInstance"}, {"editInstanceId", placed}}},
                       {"editingPermissions",
                        {{"allowMoldConflicts", false}, {"ignoreSpiderEdge", false}, {"allowEnvelopeOverflow", false}}}};
        recovery = {{"case", caseJson}, {"runtimeBindings", bindings}, {"baselineDocument", document},
                    {"document", document}};
    }
};

// Built on the first call and shared by all tests, so the solve and the assessment run once. If
// the constructor throws, the static stays unset and the next call tries again. The object lives
// until the program ends, which the references in TqMethod and in the table rely on.
const TqValidParams& gValid() {
    static const TqValidParams valid;
    return valid;
}

// Holds the params by reference, so they must outlive the list; gMethods points only into the
// static of gValid.
struct TqMethod {
    const char* method;
    const json& params;
};

// layout.editAction stands twice because its two actions take different members. The order matters
// to the deep walk: the transactions come before layout.editRecover, so its documents count as
// walked by then.
std::vector<TqMethod> gMethods() {
    const TqValidParams& v = gValid();
    return {{"layout.solve", v.stateful},          {"layout.frontier", v.stateful},
            {"layout.needProbes", v.probes},       {"layout.moveCheck", v.move},
            {"layout.editMetrics", v.metrics},     {"layout.editAction", v.makeRoom},
            {"layout.editAction", v.placeAdded},   {"layout.editAssess", v.assess},
            {"layout.editPreview", v.transaction}, {"layout.editApply", v.transaction},
            {"layout.editRecover", v.recovery}};
}

// Every member of every method, every kind a client may get wrong: never an internal error, and
// an invalid_params answer always points below the params.
TEST(ServeDispatch, NoMalformedMemberIsAnEngineFault) {
    // 360000 is one past the last angle in thousandths of a degree, and 2147483648 is one past the
    // largest signed 32-bit integer. The others are a wrong kind for some members and a legal
    // value for others.
    const std::vector<json> variants = {nullptr, "x", json::object(), json::array(), -1, 360000, 1.5, 2147483648LL};
    for (const TqMethod& m : gMethods()) {
        for (const json& value : variants) {
            if (value.is_object()) continue;  // an object of params lacks the members instead
            const json refused = gAnswer(m.method, value);
            EXPECT_EQ(refused["error"]["params"]["path"], "$.params") << m.method << " " << value;
        }
        for (const auto& member : m.params.items()) {
            std::vector<json> tried = variants;
            // A marker that is compared below and never sent: it removes the member. The plain "x"
            // is the variant that tries a string.
            tried.push_back("absent");
            for (const json& value : tried) {
                // A fresh copy for each try, so exactly one member is wrong at a time and an error
                // can be traced to it.
                json params = m.params;
                if (value == "absent") {
                    params.erase(member.key());
                } else {
                    params[member.key()] = value;
                }
                const json answer = gAnswer(m.method, params);
                SCOPED_TRACE(std::string(m.method) + " " + member.key() + " " + value.dump());
                ASSERT_TRUE(answer.contains("result") || answer.contains("error"));
                // A result is a legal outcome here, since a variant may suit the member or be read
                // leniently. Which mistakes must be refused is fixed by the table test further
                // down.
                if (!answer.contains("error")) continue;
                EXPECT_NE(answer["error"]["code"], "internal_error");
                if (answer["error"]["code"] == "invalid_params") {
                    // rfind with position 0 can match only at the start, so this is a prefix test:
                    // "$.params.pane" gives 0, while a path that starts otherwise gives npos.
                    EXPECT_EQ(answer["error"]["params"]["path"].get<std::string>().rfind("$.params", 0), 0u);
                }
            }
        }
    }
}

// Every value anywhere in the params (the first item standing for each array), replaced by each
// kind a client may get wrong or removed: never an internal error, and a refusal as
// invalid_params points below the params. Parts read by the same reader in several methods
// (the case, the edit documents) are walked in one of them only.
TEST(ServeDispatch, NoMalformedValueAtAnyDepthIsAnEngineFault) {
    // "3" would catch a reader that turns digits in a string into a number. 1e3 is a double with a
    // whole value; it is dumped as 1000.0 and so arrives as a float, not as an integer.
    const std::vector<json> variants = {nullptr, "3",        json::object(), json::array(), -1,
                                        360000,  1.5,        1e3,            2147483648LL, "absent"};
    // Parts finished by earlier methods. Those of the current method are gathered in walkedHere
    // and merged only after its last pointer; put in here at once, the first pointer of a document
    // would make the rest of that same document be skipped.
    std::set<std::string> walked;
    for (const TqMethod& m : gMethods()) {
        const std::vector<json::json_pointer> pointers = zarntest::gJsonValuePointers(m.params);
        std::set<std::string> walkedHere;
        for (const json::json_pointer& pointer : pointers) {
            // The top-level member that the pointer lies in: "/case/request" has its second slash
            // at 5 and gives "/case". A pointer without a second slash gives npos, and substr then
            // keeps it whole.
            const std::string part = pointer.to_string().substr(0, pointer.to_string().find('/', 1));
            // The missing first letter lets one test match "/document" as well as "/baseDocument"
            // and "/baselineDocument".
            const bool qShared = part == "/case" || part.ends_with("ocument");
            // The case is walked where reading it solves nothing.
            // A recovered document is read as a transaction's base document is.
            const bool qElsewhere = part == "/case"       ? std::string(m.method) != "layout.editMetrics"
                                    : part == "/document" ? walked.contains("/baseDocument")
                                                          : walked.contains(part);
            // Only values below a shared part are skipped. The part itself, such as "/case", is
            // still replaced and removed in every method that has it, because each method has to
            // answer for its own member.
            if (qShared && pointer.to_string() != part && qElsewhere) continue;
            if (qShared) walkedHere.insert(part);
            for (const json& value : variants) {
                const json answer = gAnswer(m.method, zarntest::gJsonSpoiled(m.params, pointer, value));
                SCOPED_TRACE(std::string(m.method) + " " + pointer.to_string() + " " + value.dump());
                ASSERT_TRUE(answer.contains("result") || answer.contains("error"));
                if (!answer.contains("error")) continue;
                EXPECT_NE(answer["error"]["code"], "internal_error") << answer.dump();
                if (answer["error"]["code"] == "invalid_params") {
                    EXPECT_EQ(answer["error"]["params"]["path"].get<std::string>().rfind("$.params", 0), 0u);
                }
            }
        }
        walked.insert(walkedHere.begin(), walkedHere.end());
    }
}

// What is answered for each kind of mistake, member by member: the path, the rule, and the
// member's name leading the message.
TEST(ServeDispatch, MalformedMembersAreAnsweredWhereTheyStand) {
    const TqValidParams& v = gValid();
    // Each row spoils one value by its JSON pointer and expects the path in dotted form:
    // "/layout/upperPlacedRects/0/angleMilliDeg" is answered as
    // "$.params.layout.upperPlacedRects[0].angleMilliDeg". Mistakes inside the case are the
    // exception: they are reported at "$.params.case" as a whole, with the case schema as the
    // rule.
    const struct {
        const char* method;
        const json& params;
        const char* pointer;
        json value;  // "absent" removes the member
        const char* path;
        const char* rule;
        const char* named;
    } cases[] = {
        {"layout.moveCheck", v.move, "/pane", nullptr, "$.params.pane", "type", "pane has the wrong JSON type"},
        {"layout.moveCheck", v.move, "/layout/upperPlacedRects/0/angleMilliDeg", 360000,
         "$.params.layout.upperPlacedRects[0].angleMilliDeg", "range",
         "layout.upperPlacedRects[0].angleMilliDeg is out of range"},
        {"layout.editMetrics", v.metrics, "/layout", "x", "$.params.layout", "type", "layout has the wrong JSON type"},
        {"layout.editMetrics", v.metrics, "/layout/resultCode", "absent", "$.params.layout.resultCode", "required",
         "layout.resultCode is required"},
        {"layout.editMetrics", v.metrics, "/case/request", "x", "$.params.case", "zarn.layout.case.v3",
         "json key has wrong value type: request"},
        {"layout.frontier", v.stateful, "/case", json::array(), "$.params.case", "zarn.layout.case.v3", ""},
        {"layout.needProbes", v.probes, "/moldIndexes", json::object(), "$.params.moldIndexes", "type",
         "moldIndexes has the wrong JSON type"},
        {"layout.editAction", v.makeRoom, "/targetAngleMilliDeg", -1, "$.params.targetAngleMilliDeg", "range",
         "targetAngleMilliDeg is out of range"},
        {"layout.editAction", v.makeRoom, "/action", json::object(), "$.params.action", "type",
         "action has the wrong JSON type"},
        {"layout.editAction", v.placeAdded, "/addedMoldIndexes", "x", "$.params.addedMoldIndexes", "type",
         "addedMoldIndexes has the wrong JSON type"},
        {"layout.editAssess", v.assess, "/subject/operationSequence", "3", "$.params.subject.operationSequence",
         "type", "subject.operationSequence has the wrong JSON type"},
        {"layout.editAssess", v.assess, "/subject/operationSequence", 1.5, "$.params.subject.operationSequence",
         "type", "subject.operationSequence has the wrong JSON type"},
        {"layout.editAssess", v.assess, "/subject/operationSequence", -1, "$.params.subject.operationSequence",
         "range", "subject.operationSequence is out of range"},
        {"layout.editAssess", v.assess, "/subject/operationSequence", 2147483648LL,
         "$.params.subject.operationSequence", "range", "subject.operationSequence is out of range"},
        {"layout.editAssess", v.assess, "/runtimeBindings/1/editInstanceId", nullptr,
         "$.params.runtimeBindings[1].editInstanceId", "type", "runtimeBindings[1].editInstanceId has the wrong"},
        {"layout.editPreview", v.transaction, "/operation/kind", json::object(), "$.params.operation.kind", "type",
         "operation.kind has the wrong JSON type"},
        {"layout.editPreview", v.transaction, "/baseDocument/instances/0/pose/angleMilliDeg", 360000,
         "$.params.baseDocument.instances[0].pose.angleMilliDeg", "range",
         "baseDocument.instances[0].pose.angleMilliDeg is out of range"},
        {"layout.editPreview", v.transaction, "/baseDocument/layoutContext/radiusUm", "absent",
         "$.params.baseDocument.layoutContext.radiusUm", "required", "baseDocument.layoutContext.radiusUm is required"},
        {"layout.editApply", v.transaction, "/expectedProposalFingerprint", nullptr,
         "$.params.expectedProposalFingerprint", "type", "expectedProposalFingerprint has the wrong JSON type"},
        {"layout.editApply", v.transaction, "/editingPermissions", 1.5, "$.params.editingPermissions", "type",
         "editingPermissions has the wrong JSON type"},
        {"layout.editRecover", v.recovery, "/document/instances", json::object(), "$.params.document.instances",
         "type", "document.instances has the wrong JSON type"},
    };
    for (const auto& c : cases) {
        json params = c.params;
        const json::json_pointer pointer(c.pointer);
        if (c.value == "absent") {
            // Removal goes through the parent: for "/layout/resultCode" the key "resultCode" is
            // erased from "/layout". Erasing by key works on objects only, so an "absent" row must
            // name an object's member, not an array item.
            params[pointer.parent_pointer()].erase(pointer.back());
        } else {
            // Writing through a pointer creates a member that is not there, which is how the row
            // for expectedProposalFingerprint adds it. A misspelt name in a row would likewise add
            // a new member instead of failing here.
            params[pointer] = c.value;
        }
        const json answer = gAnswer(c.method, params);
        SCOPED_TRACE(std::string(c.method) + " " + c.pointer + " " + c.value.dump());
        EXPECT_EQ(answer["error"]["code"], "invalid_params") << answer.dump();
        EXPECT_EQ(answer["error"]["params"]["path"], c.path);
        EXPECT_EQ(answer["error"]["params"]["rule"], c.rule);
        // Only the start of the message is compared, as more text may follow the rule, such as ":
        // expected json string".
        EXPECT_EQ(answer["error"]["message"].get<std::string>().rfind(c.named, 0), 0u) << answer.dump();
    }
}

// The stateful methods echo the request's ids with the mistake, as with a missing member.
TEST(ServeDispatch, StatefulMistakesEchoTheIds) {
    json params = gValid().move;
    params["pane"] = 7;
    const json answer = gAnswer("layout.moveCheck", params);
    // The whole object is compared, so an extra or missing member fails too, while the order of
    // keys does not matter. The ids are those that move took over from stateful.
    EXPECT_EQ(answer["error"]["params"],
              json::parse(R"({"path":"$.params.pane","rule":"type","documentId":"d","revision":1,"sequence":1})"));
    EXPECT_EQ(answer["error"]["message"], "pane has the wrong JSON type: expected json string");
}

}  // namespace
}  // namespace serve_dispatch_test

// schedule.targets through the real binary on the two-day problem holding a stored run of M1 on
// cycles 1 and 2 of 2026-09-01: the stretches of a product and of a mounted run, the dates the
// answer covers, the selections it refuses, the documents it cannot answer for in their order,
// malformed frames, and the byte limit.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/schedule_open_fixtures.h"

namespace zarntest {
namespace serve_schedule_targets_test {
namespace {

using Json = nlohmann::ordered_json;

// No range is checked here, so a test can ask for 0 cycles, and the product and mold need not
// belong together.
Json gProduct(const std::string& productId, const std::string& moldId, int cycleCount) {
    return {{"kind", "product"}, {"productId", productId}, {"moldId", moldId}, {"cycleCount", cycleCount}};
}

// The date, machine, arm and mold are those of the stored run, so tests reach a mismatch by
// copying this and changing one member. The optional copyCount is left out on purpose: the
// malformed-frame test removes each member but "kind" and expects a "required" error for it.
Json gMountedRun(int begin, int cycleCount) {
    return {{"kind", "run"},   {"date", "2026-09-01"},     {"machineId", "TQ-1"},      {"armId", "A1"},
            {"moldId", "M1"}, {"beginCycleIndex", begin}, {"cycleCount", cycleCount}};
}

// The defaults fit a document opened once by gOpenStored: id plan-A at revision 1. The sequence is
// handed back in the answer, so 7 shows up again in the expected texts.
Json gTargetsParams(const Json& selection, int revision = 1, int sequence = 7,
                    const std::string& documentId = "plan-A") {
    return {{"documentId", documentId}, {"revision", revision}, {"sequence", sequence}, {"selection", selection}};
}

// Takes the parameters by value, so the caller's object keeps having no filter. A missing "dates"
// and an empty array mean different things: all configured dates against none.
Json gWithDates(Json params, const Json& dates) {
    params["dates"] = dates;
    return params;
}

std::string gTargets(int id, const Json& params) { return gScheduleFrame(id, "schedule.targets", params); }

std::string gOpenStored(int id) { return gScheduleFrame(id, "schedule.open", gScheduleStoredRunOpenParams()); }

// Gives null when the line has no error, so comparing its dump with an expected error fails with
// "null" in the message instead of throwing.
Json gError(const std::string& line) { return Json::parse(line).value("error", Json()); }

// Gives null for an error answer, which is why the tests use is_object() on it to mean that the
// question was answered.
Json gResult(const std::string& line) { return Json::parse(line).value("result", Json()); }

// The answer of a product of two cycles and of the mounted run, whole, and the dates it covers:
// all configured dates once without a filter, only configured ones of a filter, none for an
// empty filter. The document is the same afterwards.
TEST(ServeScheduleTargets, AnswersTheStretchesOfAProductAndOfAMountedRun) {
    // The answers come in the order of the frames, with the first open at lines[0], so the answer
    // to id n is lines[n - 1].
    const std::vector<std::string> lines = gScheduleServeAnswers({
        gOpenStored(1),
        gScheduleFrame(2, "schedule.snapshot", std::string(R"({"documentId":"plan-A"})")),
        gTargets(3, gTargetsParams(gProduct("PJ1", "M1", 2))),
        gTargets(4, gWithDates(gTargetsParams(gProduct("PJ1", "M1", 2), 1, 0), Json::array())),
        gTargets(5, gWithDates(gTargetsParams(gProduct("PJ1", "M1", 2), 1, 9),
                               {"2026-09-02", "2026-09-09", "2026-09-02"})),
        gTargets(6, gTargetsParams(gMountedRun(1, 2), 1, 8)),
        gScheduleFrame(7, "schedule.snapshot", std::string(R"({"documentId":"plan-A","revision":1})")),
    });
    // Stops right after "sequence": so that each expected line below adds the number its own frame
    // sent: 7, 0, 9 and 8.
    const std::string head = R"({"schema":"zarn.schedule.targets.v1","documentId":"plan-A","revision":1,"sequence":)";
    // Cycles 3 and 4 are free on the first day, a run begun on cycle 4 goes on to the second day;
    // the second day is free, but a run begun on its cycle 4 would need a third day.
    const std::string firstDay =
        R"({"date":"2026-09-01","machineId":"TQ-1","armId":"A1","beginCycleIndex":3,"endCycleIndex":4,)"
        R"("qRoom":true,"validBegins":[[3,4]],"continuation":{"4":1}})";
    // With four free cycles and a run of two, the last begin that fits is 4 - 2 + 1 = 3, hence
    // [1,3]. No begin here runs on to another day, so the stretch has no "continuation" member at
    // all.
    const std::string secondDay =
        R"({"date":"2026-09-02","machineId":"TQ-1","armId":"A1","beginCycleIndex":1,"endCycleIndex":4,)"
        R"("qRoom":true,"validBegins":[[1,3]]})";
    const std::string bothDates = R"("dates":["2026-09-01","2026-09-02"])";
    // Whole lines are compared as text, so the order of the members counts as well as their
    // values.
    EXPECT_EQ(lines[2], R"({"id":3,"result":)" + head + "7," + bothDates + R"(,"stretches":[)" + firstDay + "," +
                            secondDay + "]}}");
    EXPECT_EQ(lines[3], R"({"id":4,"result":)" + head + R"(0,"dates":[],"stretches":[]}})");
    // The filter named 2026-09-02 twice and 2026-09-09, which is not configured; one date is left.
    EXPECT_EQ(lines[4], R"({"id":5,"result":)" + head + R"(9,"dates":["2026-09-02"],"stretches":[)" + secondDay +
                            "]}}");
    // The mounted run gets the same stretches as a product of two cycles. The cycles 1 and 2 it
    // holds itself are not offered as room: the first day's stretch still begins at 3.
    EXPECT_EQ(lines[5], R"({"id":6,"result":)" + head + "8," + bothDates + R"(,"stretches":[)" + firstDay + "," +
                            secondDay + "]}}");
    // The first seven characters are {"id": and one digit. Cutting them off leaves two snapshots
    // that must be equal, which works only while both ids have a single digit.
    EXPECT_EQ(lines[6].substr(7), lines[1].substr(7));
}

// Without a filter every configured date is listed once and in calendar order, however the
// configurations are ordered and however many machines share a date.
TEST(ServeScheduleTargets, DatesComeAscendingAndEachOnce) {
    Json problem = gScheduleBaseProblem();
    Json configs = problem.at("machineDayConfigs");
    Json second = configs.at(0);
    second["machineId"] = "TQ-2";
    // The two configurations are put in reverse order with a TQ-2 copy of the first between them,
    // so three entries share two dates.
    problem["machineDayConfigs"] = Json::array({configs.at(1), second, configs.at(0)});
    const std::vector<std::string> lines = gScheduleServeAnswers({
        gScheduleFrame(1, "schedule.open", gScheduleOpenParams(problem, "empty")),
        gTargets(2, gTargetsParams(gProduct("PJ1", "M1", 1))),
        gTargets(3, gWithDates(gTargetsParams(gProduct("PJ1", "M1", 1)), {"2026-09-02", "2026-09-01", "2026-09-02"})),
    });
    // The unfiltered answer and the one whose filter is unsorted and repeats a date must agree.
    for (const std::string& line : {lines[1], lines[2]}) {
        const Json result = gResult(line);
        // The answer of the open is printed too, because a refused open would first show up here
        // as a missing result.
        ASSERT_TRUE(result.is_object()) << lines[0] << "\n" << line;
        EXPECT_EQ(result.at("dates").dump(), R"(["2026-09-01","2026-09-02"])");
        // Dates are merged but stretches are not: the plan is empty, so each of the three machine
        // days gives one stretch of its own.
        EXPECT_EQ(result.at("stretches").size(), 3U) << line;
    }
}

// Selections the document does not hold answer invalid_params with their rule; those it holds
// are answered.
TEST(ServeScheduleTargets, SelectionsThatNameNothingAnswerTheirRule) {
    const std::string product = "selection must name a product and its mold";
    const std::string run = "selection must name a mounted run of at least its cycle count";
    // The variants below each differ in one member from gMountedRun(1, 2), which the first test
    // shows is answered, so a refusal must come from that member.
    Json twoCopies = gMountedRun(1, 2);
    twoCopies["copyCount"] = 2;
    Json otherArm = gMountedRun(1, 2);
    otherArm["armId"] = "A2";
    Json otherDate = gMountedRun(1, 2);
    otherDate["date"] = "2026-09-02";
    Json otherMold = gMountedRun(1, 2);
    otherMold["moldId"] = "M2";
    // An empty rule marks a selection that is answered. The stored run holds cycles 1 and 2, so
    // begin 2 with one cycle lies inside it, while begin 2 with two cycles would need cycle 3, and
    // begin 3 is past its end. A count of 0 is refused for a run but answered for a product.
    const std::vector<std::pair<Json, std::string>> cases = {
        {gProduct("PJ1", "M2", 1), "productSelection"}, {gProduct("PX", "M1", 1), "productSelection"},
        {gMountedRun(3, 1), "runSelection"},            {gMountedRun(1, 0), "runSelection"},
        {gMountedRun(1, 3), "runSelection"},            {gMountedRun(2, 2), "runSelection"},
        {twoCopies, "runSelection"},                    {otherArm, "runSelection"},
        {otherDate, "runSelection"},                    {otherMold, "runSelection"},
        {gMountedRun(2, 1), ""},                        {gProduct("PJ1", "M1", 0), ""},
    };
    // The open takes lines[0], so case i is answered at lines[1 + i].
    std::vector<std::string> frames = {gOpenStored(1)};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        frames.push_back(gTargets(static_cast<int>(10 + i), gTargetsParams(cases[i].first)));
    }
    const std::vector<std::string> lines = gScheduleServeAnswers(frames);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& [selection, rule] = cases[i];
        if (rule.empty()) {
            EXPECT_TRUE(gResult(lines[1 + i]).is_object()) << selection.dump() << ": " << lines[1 + i];
            continue;
        }
        // Members are listed in the order the service writes them, since ordered_json keeps that
        // order and the dumps are compared.
        const Json error = {{"code", "invalid_params"},
                            {"message", rule == "runSelection" ? run : product},
                            {"params", {{"path", "$.params.selection"}, {"rule", rule}}}};
        EXPECT_EQ(gError(lines[1 + i]).dump(), error.dump()) << selection.dump();
    }
}

// The document is looked up, then its revision (older or newer), then its plan, and only then
// the selection.
TEST(ServeScheduleTargets, DocumentsThatCannotAnswerAnswerInTheirOrder) {
    // This selection would itself be refused with productSelection. Getting another error for it
    // proves that the earlier check ran first; gMountedRun(3, 1) does the same for runs.
    const Json refused = gProduct("PJ1", "M2", 1);
    const std::vector<std::string> lines = gScheduleServeAnswers({
        gOpenStored(1),
        gScheduleFrame(2, "schedule.open", gScheduleOpenParams(gScheduleUndeclaredProductProblem(), "automatic",
                                                               "planless")),
        gTargets(3, gTargetsParams(refused, 5, 0, "nowhere")),
        gTargets(4, gTargetsParams(refused, 2)),
        gTargets(5, gTargetsParams(refused, 0)),
        gTargets(6, gTargetsParams(gMountedRun(3, 1), 2, 0, "planless")),
        gTargets(7, gTargetsParams(gMountedRun(3, 1), 1, 0, "planless")),
        gTargets(8, gTargetsParams(refused, 1, 0, "planless")),
    });
    EXPECT_EQ(
        gError(lines[2]).dump(),
        R"({"code":"document_not_found","message":"The schedule document is not open","params":{"documentId":"nowhere"}})");
    // Left open inside the documentId value, so each expectation adds its own id and the current
    // revision.
    const std::string stale =
        R"({"code":"revision_conflict","message":"The schedule document revision is stale","params":{"documentId":")";
    // Revision 2 is as stale as revision 0 against the current 1: the check is for equality, not
    // for being too old.
    EXPECT_EQ(gError(lines[3]).dump(), stale + R"(plan-A","currentRevision":1}})");
    EXPECT_EQ(gError(lines[4]).dump(), stale + R"(plan-A","currentRevision":1}})");
    // This document has no plan either, so the conflict shows that the revision is compared before
    // the plan is looked for.
    EXPECT_EQ(gError(lines[5]).dump(), stale + R"(planless","currentRevision":1}})");
    const std::string missing =
        R"({"code":"schedule_plan_missing","message":"The schedule has no selected plan","params":{}})";
    EXPECT_EQ(gError(lines[6]).dump(), missing) << lines[1];
    EXPECT_EQ(gError(lines[7]).dump(), missing);
}

Json gInvalid(const std::string& path, const std::string& rule, const std::string& message) {
    return {{"code", "invalid_params"}, {"message", message}, {"params", {{"path", path}, {"rule", rule}}}};
}

// Every required member, removed and made the wrong kind, the integers out of their range and
// a malformed date filter: each answers invalid_params naming the member. An empty "kind" reads
// as a run selection, which needs a date.
TEST(ServeScheduleTargets, MalformedFramesAnswerInvalidParamsWithPathAndRule) {
    // The parameters are kept as text, not as an object with fixed members, so that a case can
    // send "[]" in their place.
    struct Case {
        std::string label;
        std::string params;
        Json error;
    };
    std::vector<Case> cases = {
        {"params array", "[]", gInvalid("$.params", "type", "params has the wrong JSON type")},
        {"selection array", gTargetsParams(Json::array()).dump(),
         gInvalid("$.params.selection", "type", "selection has the wrong JSON type")},
        {"kind absent", gTargetsParams(Json::object()).dump(),
         gInvalid("$.params.selection.kind", "required", "kind is required")},
        {"kind empty", gTargetsParams({{"kind", ""}}).dump(),
         gInvalid("$.params.selection.date", "required", "date is required")},
        {"dates object", gWithDates(gTargetsParams(gProduct("PJ1", "M1", 1)), Json::object()).dump(),
         gInvalid("$.params.dates", "type", "dates has the wrong JSON type")},
        {"dates item number", gWithDates(gTargetsParams(gProduct("PJ1", "M1", 1)), {"2026-09-01", 7}).dump(),
         gInvalid("$.params.dates[1]", "type", "dates[1] has the wrong JSON type")},
    };
    Json numberId = gTargetsParams(gProduct("PJ1", "M1", 1));
    numberId["documentId"] = 7;
    cases.push_back({"documentId number", numberId.dump(),
                     gInvalid("$.params.documentId", "type", "documentId has the wrong JSON type")});
    // "dates" is not in this list because a request without it is valid.
    for (const char* key : {"documentId", "revision", "sequence", "selection"}) {
        Json params = gTargetsParams(gProduct("PJ1", "M1", 1));
        params.erase(key);
        cases.push_back({std::string(key) + " absent", params.dump(),
                         gInvalid(std::string("$.params.") + key, "required", std::string(key) + " is required")});
    }
    for (const Json& selection : {gProduct("PJ1", "M1", 1), gMountedRun(1, 2)}) {
        for (const auto& member : selection.items()) {
            const std::string key = member.key();
            // The two "kind" cases above cover this member; without it the other members could not
            // be read as one kind of selection or the other.
            if (key == "kind") continue;
            const std::string label = selection.at("kind").get<std::string>() + "." + key;
            const std::string path = "$.params.selection." + key;
            Json without = selection;
            without.erase(key);
            cases.push_back({label + " absent", gTargetsParams(without).dump(),
                             gInvalid(path, "required", key + " is required")});
            Json wrong = selection;
            // Swaps the JSON type: a text becomes the number 7 and a number becomes the text "7".
            // Unlike a text revision, a text cycle count is refused, and with the rule "type"
            // rather than "integer".
            wrong[key] = member.value().is_string() ? Json(7) : Json("7");
            cases.push_back({label + " wrong kind", gTargetsParams(wrong).dump(),
                             gInvalid(path, "type", key + " has the wrong JSON type")});
        }
    }
    const std::string cycles = "cycleCount must be an integer from 0 to 2147483647";
    const std::string begins = "beginCycleIndex must be an integer from 0 to 2147483647";
    const std::string copies = "copyCount must be an integer from 1 to 2147483647";
    // The large values catch a cut to 32 bits: 4294967297 is 2^32 + 1 and would turn into a valid
    // 1, and 4294967295 would turn into -1. The range of copyCount starts at 1, so its 0 is
    // refused while 0 is in range for the other two.
    const std::vector<std::tuple<std::string, Json, std::string>> integers = {
        {"cycleCount", -1, cycles},         {"cycleCount", 1.5, cycles},
        {"cycleCount", 4294967297LL, cycles}, {"beginCycleIndex", -1, begins},
        {"copyCount", 0, copies},           {"copyCount", 4294967295LL, copies},
    };
    for (const auto& [key, value, message] : integers) {
        for (Json selection : {gProduct("PJ1", "M1", 1), gMountedRun(1, 2)}) {
            // A product has no beginCycleIndex, so that pair is skipped. Neither selection holds
            // copyCount, so it is added to both, and a bad one is refused for a product too.
            if (!selection.contains(key) && key != "copyCount") continue;
            selection[key] = value;
            cases.push_back({key + " " + value.dump(), gTargetsParams(selection).dump(),
                             gInvalid("$.params.selection." + key, "integer", message)});
        }
    }
    std::vector<std::string> frames = {gOpenStored(1)};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        frames.push_back(gScheduleFrame(static_cast<int>(10 + i), "schedule.targets", cases[i].params));
    }
    // Lenient numbers: a text revision reads as 0 and is stale, a text sequence reads as 0.
    Json textRevision = gTargetsParams(gProduct("PJ1", "M1", 1));
    textRevision["revision"] = "1";
    Json textSequence = gTargetsParams(gProduct("PJ1", "M1", 1));
    textSequence["sequence"] = "7";
    // These two come after all cases and are read from the end of the answers, so the indexes of
    // the cases do not shift.
    frames.push_back(gTargets(2, textRevision));
    frames.push_back(gTargets(3, textSequence));
    const std::vector<std::string> lines = gScheduleServeAnswers(frames);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(gError(lines[1 + i]).dump(), cases[i].error.dump()) << cases[i].label << ": " << cases[i].params;
    }
    EXPECT_EQ(gError(lines[lines.size() - 2]).value("code", ""), "revision_conflict");
    // The fallback of -1 keeps a result without a sequence from passing as the expected 0.
    EXPECT_EQ(gResult(lines.back()).value("sequence", -1), 0) << lines.back();
}

// The answer's limit on the two-day problem is 8192 + 16384 x 2 + 2048 x 8 = 57344 bytes; the
// document id, written into the answer, brings the answer exactly to it and one byte over.
TEST(ServeScheduleTargets, AnAnswerOverItsLimitIsRefused) {
    const Json selection = gProduct("PJ1", "M1", 2);
    const std::vector<std::string> probe = gScheduleServeAnswers({gOpenStored(1), gTargets(2, gTargetsParams(selection))});
    const std::string prefix = R"({"id":2,"result":)";
    ASSERT_EQ(probe[1].substr(0, prefix.size()), prefix) << probe[1];
    // Takes off the text before the result, the closing brace of the line and the id, which leaves
    // the bytes of the result that do not depend on the id. This holds because the result contains
    // the id once.
    const std::size_t otherBytes = probe[1].size() - prefix.size() - 1 - std::string("plan-A").size();
    const std::size_t limit = 57344;
    // An id of this length makes the result exactly 57344 bytes. Plain letters need no JSON
    // escapes, so one character is one byte.
    const std::string atLimit(limit - otherBytes, 'a');
    const std::string overLimit(limit - otherBytes + 1, 'b');
    // Opens the same stored problem under another id, so the answers differ from the probe in
    // nothing but the id's length.
    auto gOpenAs = [](int id, const std::string& documentId) {
        Json params = gScheduleStoredRunOpenParams();
        params["documentId"] = documentId;
        return gScheduleFrame(id, "schedule.open", params);
    };
    const std::vector<std::string> lines = gScheduleServeAnswers({
        gOpenAs(1, atLimit),
        gOpenAs(2, overLimit),
        gTargets(3, gTargetsParams(selection, 1, 7, atLimit)),
        gTargets(4, gTargetsParams(selection, 1, 7, overLimit)),
    });
    // The limit counts the result alone: the line may be longer by the prefix and the closing
    // brace.
    EXPECT_EQ(lines[2].size(), prefix.size() + limit + 1);
    EXPECT_TRUE(gResult(lines[2]).is_object());
    // One byte over is already refused, with responseBytes at 57345, and the error repeats the
    // long id in full.
    const Json expected = {{"code", "response_too_large"},
                           {"message", "The schedule edit response exceeds its bounded projection limit"},
                           {"params", {{"documentId", overLimit}, {"responseBytes", limit + 1}, {"limitBytes", limit}}}};
    EXPECT_EQ(gError(lines[3]).dump(), expected.dump());
}

}  // namespace
}  // namespace serve_schedule_targets_test
}  // namespace zarntest

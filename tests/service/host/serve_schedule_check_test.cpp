// schedule.check through the real binary on the two-day problem holding a stored run of M1 on
// cycles 1 and 2 of 2026-09-01: the scheduler's refusals by operation, the documents that cannot
// be checked, the echoed sequence, and every malformed frame answered invalid_params.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <tuple>
#include <vector>

#include "support/schedule_open_fixtures.h"

namespace zarntest {
namespace serve_schedule_check_test {
namespace {

using Json = nlohmann::ordered_json;

// Json is ordered_json, so the members are written in the order given here. The malformed-frame
// test depends on the dump ending in the operation's closing brace, which it cuts off to append
// one more member as text.
Json gJob(const std::string& date, const std::string& armId, const std::string& productId, const std::string& moldId,
          int begin, int count) {
    return {{"type", "productAssignment"}, {"date", date},     {"machineId", "TQ-1"},      {"armId", armId},
            {"productId", productId},      {"moldId", moldId}, {"beginCycleIndex", begin}, {"cycleCount", count}};
}

// Date, machine, arm and mold are fixed to those of the stored run, so begin 1 with count 2
// addresses exactly that run and begin 3 an empty cycle. A "runResize" needs "newCycleCount" as
// well, which the caller adds.
Json gRun(const std::string& type, int begin, int count) {
    return {{"type", type},   {"date", "2026-09-01"},     {"machineId", "TQ-1"}, {"armId", "A1"},
            {"moldId", "M1"}, {"beginCycleIndex", begin}, {"cycleCount", count}};
}

// The source is fixed to the day and arm of the stored run; only its first cycle varies. Source
// and target share `count` and the mold, so a target of the same date and the same begin describes
// a move onto itself.
Json gMove(int sourceBegin, const std::string& targetDate, int targetBegin, int count) {
    return {{"type", "runMove"},
            {"sourceDate", "2026-09-01"},
            {"sourceMachineId", "TQ-1"},
            {"sourceArmId", "A1"},
            {"sourceBeginCycleIndex", sourceBegin},
            {"targetDate", targetDate},
            {"targetMachineId", "TQ-1"},
            {"targetArmId", "A1"},
            {"targetBeginCycleIndex", targetBegin},
            {"moldId", "M1"},
            {"cycleCount", count}};
}

// The defaults address the stored-run document as it stands after opening: "plan-A" at revision 1.
// `sequence` is an int here, so a larger number has to be set on the returned object.
Json gCheckParams(const Json& operation, int revision = 1, int sequence = 7, const std::string& documentId = "plan-A") {
    return {{"documentId", documentId}, {"revision", revision}, {"sequence", sequence}, {"operation", operation}};
}

std::string gCheck(int id, const Json& params) { return gScheduleFrame(id, "schedule.check", params); }

// An answer without an error gives a null Json, whose dump is "null", so comparing it with an
// expected error fails with a readable difference.
Json gError(const std::string& line) { return Json::parse(line).value("error", Json()); }

// One document is opened and each case is checked against revision 1 of it in turn. That works
// only because a refused check leaves the document and its revision as they were.
TEST(ServeScheduleCheck, EachRefusalOfTheSchedulerIsAnsweredWithItsReason) {
    struct Case {
        std::string label;
        Json operation;
        std::string code;
        std::string message;
    };
    // The stored run covers cycles 1 and 2, so a new count of 2 is the size it already has.
    Json resize = gRun("runResize", 1, 2);
    resize["newCycleCount"] = 2;
    // Each operation is well formed, so the answer is a result with a reason and not an error. The
    // cases differ from a fitting job in one respect: begin 3 is in range, so "seven cycles from
    // 3" fails by its count, while begin 5 fails by its start. The plan dates span three days,
    // more than the problem has.
    const std::vector<Case> cases = {
        {"unknown product", gJob("2026-09-01", "A1", "PX", "M1", 3, 1), "product_not_found",
         "Selected product was not found."},
        {"other mold", gJob("2026-09-01", "A1", "PJ1", "M2", 3, 1), "product_mold_mismatch",
         "Selected product's mold does not match the load."},
        {"day before the window", gJob("2026-08-31", "A1", "PJ1", "M1", 1, 1), "target_machine_day_not_available",
         "Target machine-day is not available."},
        {"unknown arm", gJob("2026-09-01", "A9", "PJ1", "M1", 3, 1), "target_arm_not_found",
         "Target arm was not found or is not available."},
        {"begin past the slots", gJob("2026-09-01", "A1", "PJ1", "M1", 5, 1), "cycle_range_out_of_bounds",
         "Job assignment starts outside the target machine-day cycle range."},
        {"seven cycles from 3", gJob("2026-09-01", "A1", "PJ1", "M1", 3, 7), "job_assignment_capacity_short",
         "Configured same-machine same-arm machine-days do not have enough cycle slots for the requested job "
         "assignment."},
        {"resize to its own size", resize, "run_size_unchanged", "Choose a different number of cycles for the run."},
        {"unschedule of an empty cycle", gRun("runUnschedule", 3, 1), "source_changed",
         "Selected assignment changed before it could be unscheduled."},
        {"move of an empty cycle", gMove(3, "2026-09-02", 1, 1), "source_changed",
         "Selected source assignment changed before the move could be applied."},
        {"move onto itself", gMove(1, "2026-09-01", 1, 2), "no_op_move",
         "Assignment is already at the target arm range."},
        {"plan dates",
         {{"type", "planDates"}, {"firstDate", "2026-09-01"}, {"lastDate", "2026-09-03"}},
         "source_machine_day_not_found",
         "Selected source machine-day was not found."},
    };
    std::vector<std::string> frames = {gScheduleFrame(1, "schedule.open", gScheduleStoredRunOpenParams())};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The case index doubles as the sequence, so a reason can be tied to its own request. The
        // first case sends 0, which must come back as 0 and not be dropped.
        frames.push_back(gCheck(static_cast<int>(10 + i), gCheckParams(cases[i].operation, 1, static_cast<int>(i))));
    }
    const std::vector<std::string> lines = gScheduleServeAnswers(frames);
    // Without an open document the cases below would all fail for the same unrelated reason, so
    // the test stops here and prints the answer.
    ASSERT_TRUE(Json::parse(lines[0]).contains("result")) << lines[0];
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // An error answer has no "result" and gives null here; the assertion then ends the test
        // with the raw line before the member lookups below can throw.
        const Json result = Json::parse(lines[1 + i]).value("result", Json());
        ASSERT_TRUE(result.is_object()) << cases[i].label << ": " << lines[1 + i];
        EXPECT_EQ(result.at("accepted"), false) << cases[i].label;
        // Red is the scheduler's refusal. The grey signal in a later test also comes with accepted
        // false, but there the problem cannot be checked at all.
        EXPECT_EQ(result.at("fitSignal"), "red") << cases[i].label;
        EXPECT_EQ(result.at("sequence"), i) << cases[i].label;
        // Comparing the dumps fixes the order of the members too, and that there is exactly one
        // reason with an empty "ref".
        const Json reasons = Json::array({{{"code", cases[i].code}, {"message", cases[i].message}, {"ref", ""}}});
        EXPECT_EQ(result.at("reasons").dump(), reasons.dump()) << cases[i].label;
    }
}

// An accepted check changes nothing: the snapshot after it is the one before, the sequence is
// echoed whole and "replay" is not read.
TEST(ServeScheduleCheck, AnAcceptedCheckEchoesItsSequenceAndLeavesTheDocument) {
    // Sequence 0 matches the plain check sent as frame 3, so the two answers may differ in nothing
    // but their id.
    Json replayed = gCheckParams(gJob("2026-09-01", "A1", "PJ1", "M1", 3, 2), 1, 0);
    replayed["replay"] = true;
    Json huge = gCheckParams(gJob("2026-09-01", "A1", "PJ1", "M1", 3, 2));
    // This is 2^32 + 1, which would come back as 1 if the sequence were cut to 32 bits. It is set
    // on the object because the helper's parameter is an int.
    huge["sequence"] = 4294967297ULL;
    // The checks stand between two snapshots of the same document, so a trace left by one of them
    // would show up in the second.
    const std::vector<std::string> lines = gScheduleServeAnswers({
        gScheduleFrame(1, "schedule.open", gScheduleStoredRunOpenParams()),
        gScheduleFrame(2, "schedule.snapshot", std::string(R"({"documentId":"plan-A"})")),
        gCheck(3, gCheckParams(gJob("2026-09-01", "A1", "PJ1", "M1", 3, 2), 1, 0)),
        gCheck(4, replayed),
        gCheck(5, huge),
        gScheduleFrame(6, "schedule.snapshot", std::string(R"({"documentId":"plan-A","revision":1})")),
    });
    // The problem gives no process windows, so the fit is yellow with its warnings; yellow counts.
    EXPECT_EQ(
        lines[2].substr(0, lines[2].find(",\"reasons\"")),
        R"({"id":3,"result":{"schema":"zarn.schedule.check.v1","documentId":"plan-A","revision":1,"sequence":0,"accepted":true,"fitSignal":"yellow")");
    // The comparison above stops before the reasons, and only the first code is fixed here, so
    // further warnings or another wording do not break the test. Reasons alone do not mean a
    // refusal: this check was accepted.
    EXPECT_EQ(Json::parse(lines[2]).at("result").at("reasons").at(0).at("code"), "EDIT_PROCESS_WINDOW_UNVERIFIED");
    // The first seven characters are `{"id":3`, so the rest of the line is compared without the
    // id. This holds only for ids of one digit; a frame numbered 10 would leave a digit behind.
    EXPECT_EQ(lines[3].substr(7), lines[2].substr(7));
    EXPECT_EQ(Json::parse(lines[4]).at("result").at("sequence"), 4294967297ULL);
    EXPECT_EQ(lines[5].substr(7), lines[1].substr(7));
}

// The document is looked up, then its revision, then its plan; a problem without deterministic
// layout search answers grey for every operation, the ones without a check of their own included.
TEST(ServeScheduleCheck, DocumentsThatCannotBeCheckedAnswerInTheirOrder) {
    Json loose = gScheduleBaseProblem();
    // This one setting is what turns the base problem into one whose checks answer grey; the
    // stored run is opened on it as usual.
    loose["layoutSearchProfile"] = {{"qDeterministic", false}};
    Json looseOpen = gScheduleStoredRunOpenParams(loose);
    looseOpen["documentId"] = "loose";
    // This problem opens as a document but ends up without a selected plan, which is the state the
    // plan check needs.
    Json planless = gScheduleOpenParams(gScheduleUndeclaredProductProblem(), "automatic", "planless");
    // Both obstacles at once: no plan and no deterministic search. Its answer shows that the
    // missing plan is reported before the grey signal.
    Json planlessLoose = gScheduleUndeclaredProductProblem();
    planlessLoose["layoutSearchProfile"] = {{"qDeterministic", false}};
    const Json job = gJob("2026-09-01", "A1", "PJ1", "M1", 3, 2);
    Json resize = gRun("runResize", 1, 2);
    resize["newCycleCount"] = 1;
    // "generateSchedule" carries nothing but its type and still gets the same grey answer as the
    // others.
    const std::vector<Json> operations = {
        job,
        gRun("runUnschedule", 1, 2),
        resize,
        gMove(1, "2026-09-02", 1, 2),
        {{"type", "planDates"}, {"firstDate", "2026-09-01"}, {"lastDate", "2026-09-01"}},
        {{"type", "generateSchedule"}}};
    std::vector<std::string> frames = {
        gScheduleFrame(1, "schedule.open", looseOpen),
        gScheduleFrame(2, "schedule.open", planless),
        gScheduleFrame(3, "schedule.open", gScheduleOpenParams(planlessLoose, "automatic", "planless-loose")),
        gCheck(4, gCheckParams(job, 5, 0, "nowhere")),
        gCheck(5, gCheckParams(job, 2, 0, "planless")),
        gCheck(6, gCheckParams(job, 1, 0, "planless")),
        gCheck(7, gCheckParams(job, 1, 0, "planless-loose")),
    };
    for (std::size_t i = 0; i < operations.size(); ++i) {
        frames.push_back(gCheck(static_cast<int>(10 + i), gCheckParams(operations[i], 1, 3, "loose")));
    }
    const std::vector<std::string> lines = gScheduleServeAnswers(frames);
    EXPECT_EQ(
        gError(lines[3]).dump(),
        R"({"code":"document_not_found","message":"The schedule document is not open","params":{"documentId":"nowhere"}})");
    EXPECT_EQ(
        gError(lines[4]).dump(),
        R"({"code":"revision_conflict","message":"The schedule document revision is stale","params":{"documentId":"planless","currentRevision":1}})");
    const std::string missing =
        R"({"code":"schedule_plan_missing","message":"The schedule has no selected plan","params":{}})";
    // The answer to the open of "planless" is printed on failure, since a failed open would also
    // change this error.
    EXPECT_EQ(gError(lines[5]).dump(), missing) << lines[1];
    EXPECT_EQ(gError(lines[6]).dump(), missing);
    // The ids here have two digits, so the answers are compared from ",\"result\"" on and not from
    // a fixed position.
    for (std::size_t i = 0; i < operations.size(); ++i) {
        EXPECT_EQ(
            lines[7 + i].substr(lines[7 + i].find(",\"result\"")),
            R"(,"result":{"schema":"zarn.schedule.check.v1","documentId":"loose","revision":1,"sequence":3,"accepted":false,"fitSignal":"grey","reasons":[{"code":"journal_requires_deterministic_problem","message":"Manual planning requires deterministic layout search so the durable journal can be replayed.","ref":""}]}})")
            << operations[i].dump();
    }
}

// The dumps are compared as text, so code, message and params, and path and rule within them, must
// stay in the order the service writes them.
Json gInvalid(const std::string& path, const std::string& rule, const std::string& message) {
    return {{"code", "invalid_params"}, {"message", message}, {"params", {{"path", path}, {"rule", rule}}}};
}

// Every required member of the params and of each operation type, removed and made the wrong
// kind, and the integers out of their range: each answers invalid_params naming the member, and
// the document is still there to be checked afterwards. "revision" and "sequence" are read
// leniently: only their absence is a mistake of the frame.
TEST(ServeScheduleCheck, MalformedFramesAnswerInvalidParamsWithPathAndRule) {
    // The params are kept as text because some cases cannot be held in a Json object, such as a
    // member given twice.
    struct Case {
        std::string label;
        std::string params;
        Json error;
    };
    Json resize = gRun("runResize", 1, 2);
    resize["newCycleCount"] = 1;
    const std::vector<Json> operations = {
        gJob("2026-09-01", "A1", "PJ1", "M1", 3, 2),
        gMove(1, "2026-09-02", 1, 2),
        gRun("runUnschedule", 1, 2),
        resize,
        {{"type", "planDates"}, {"firstDate", "2026-09-01"}, {"lastDate", "2026-09-02"}}};
    std::vector<Case> cases = {
        {"params array", "[]", gInvalid("$.params", "type", "params has the wrong JSON type")},
        {"operation array", gCheckParams(Json::array()).dump(),
         gInvalid("$.params.operation", "type", "operation has the wrong JSON type")},
        {"operation type number", gCheckParams({{"type", 1}}).dump(),
         gInvalid("$.params.operation.type", "type", "type has the wrong JSON type")},
        {"operation type absent", gCheckParams(Json::object()).dump(),
         gInvalid("$.params.operation.type", "required", "type is required")},
    };
    Json numberId = gCheckParams(operations[0]);
    numberId["documentId"] = 7;
    cases.push_back({"documentId number", numberId.dump(),
                     gInvalid("$.params.documentId", "type", "documentId has the wrong JSON type")});
    // Only absence is tried for all four; the wrong kind is tested separately for "documentId" and
    // "operation", as the other two accept it.
    for (const char* key : {"documentId", "revision", "sequence", "operation"}) {
        Json params = gCheckParams(operations[0]);
        params.erase(key);
        cases.push_back({std::string(key) + " absent", params.dump(),
                         gInvalid(std::string("$.params.") + key, "required", std::string(key) + " is required")});
    }
    // The cases are derived from valid operations with one member spoiled at a time, so the
    // expected path does not depend on the order in which members are read. A product assignment
    // has seven members besides its type and so gives 14 cases.
    for (const Json& operation : operations) {
        for (const auto& member : operation.items()) {
            const std::string key = member.key();
            // The type selects which members are required, so spoiling it would test something
            // else; it has its own cases above.
            if (key == "type") continue;
            const std::string label = operation.at("type").get<std::string>() + "." + key;
            const std::string path = "$.params.operation." + key;
            Json without = operation;
            without.erase(key);
            cases.push_back(
                {label + " absent", gCheckParams(without).dump(), gInvalid(path, "required", key + " is required")});
            Json wrong = operation;
            // A string becomes the number 7 and a number becomes the text "7". Within an
            // operation, numeric text is refused, unlike in "revision" and "sequence".
            wrong[key] = member.value().is_string() ? Json(7) : Json("7");
            cases.push_back({label + " wrong kind", gCheckParams(wrong).dump(),
                             gInvalid(path, "type", key + " has the wrong JSON type")});
        }
    }
    // Zero cycles is within the range of a well-formed frame, while the copy count below starts at
    // 1.
    const std::string cycles = "cycleCount must be an integer from 0 to 2147483647";
    const std::string copies = "copyCount must be an integer from 1 to 2147483647";
    const std::string job = gJob("2026-09-01", "A1", "PJ1", "M1", 3, 2).dump();
    const std::string params = R"({"documentId":"plan-A","revision":1,"sequence":7,"operation":)";
    // Cuts the job's closing brace, appends the member and closes both the operation and the
    // params. For `"cycleCount":-1` the text holds cycleCount twice, first 2 and then -1, and the
    // expected error shows that the later one counts. Raw text also keeps 1e2 as written, where a
    // Json dump would give 100.0.
    auto withMember = [&](const std::string& member) {
        return params + job.substr(0, job.size() - 1) + "," + member + "}}";
    };
    // A number outside the range or not written as an integer breaks the rule "integer"; text
    // breaks "type". 1e2 is refused although its value is whole. 4294967297 would turn into a
    // harmless 1 if cut to 32 bits, and 4294967295 into -1, so both must be refused before
    // narrowing.
    for (const auto& [member, path, rule, message] :
         std::vector<std::tuple<std::string, std::string, std::string, std::string>>{
             {R"("cycleCount":-1)", "cycleCount", "integer", cycles},
             {R"("cycleCount":1.5)", "cycleCount", "integer", cycles},
             {R"("cycleCount":1e2)", "cycleCount", "integer", cycles},
             {R"("cycleCount":4294967297)", "cycleCount", "integer", cycles},
             {R"("copyCount":0)", "copyCount", "integer", copies},
             {R"("copyCount":4294967295)", "copyCount", "integer", copies},
             {R"("copyCount":"2")", "copyCount", "type", "copyCount has the wrong JSON type"},
         }) {
        cases.push_back({member, withMember(member), gInvalid("$.params.operation." + path, rule, message)});
    }
    // Both dates are valid on their own and only their order is wrong; the error is placed on
    // firstDate.
    cases.push_back(
        {"plan dates reversed",
         gCheckParams({{"type", "planDates"}, {"firstDate", "2026-09-02"}, {"lastDate", "2026-09-01"}}).dump(),
         gInvalid("$.params.operation.firstDate", "planDates",
                  "Plan dates must be YYYY-MM-DD, with firstDate no later than lastDate.")});

    // All malformed frames go to the same open document, ahead of the two lenient ones, so the
    // last answers also show that the refusals left it usable.
    std::vector<std::string> frames = {gScheduleFrame(1, "schedule.open", gScheduleStoredRunOpenParams())};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        frames.push_back(gScheduleFrame(static_cast<int>(10 + i), "schedule.check", cases[i].params));
    }
    // Lenient numbers: a text revision reads as 0 and is stale, a text sequence reads as 0.
    Json textRevision = gCheckParams(operations[0]);
    // Read as 0, this does not match the document's revision 1, so the answer is a conflict and
    // not invalid_params.
    textRevision["revision"] = "1";
    Json textSequence = gCheckParams(operations[0]);
    textSequence["sequence"] = "7";
    // These two must stay the last frames, in this order, because their answers are picked from
    // the end of the output.
    frames.push_back(gCheck(2, textRevision));
    frames.push_back(gCheck(3, textSequence));
    const std::vector<std::string> lines = gScheduleServeAnswers(frames);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(gError(lines[1 + i]).dump(), cases[i].error.dump()) << cases[i].label << ": " << cases[i].params;
    }
    EXPECT_EQ(gError(lines[lines.size() - 2]).value("code", ""), "revision_conflict");
    const Json checked = Json::parse(lines.back()).value("result", Json());
    ASSERT_TRUE(checked.is_object()) << lines.back();
    // The text "7" comes back as 0, not 7, and the check itself still goes through as the job fits
    // the free cycles from 3 on.
    EXPECT_EQ(checked.at("sequence"), 0);
    EXPECT_EQ(checked.at("accepted"), true);
}

}  // namespace
}  // namespace serve_schedule_check_test
}  // namespace zarntest

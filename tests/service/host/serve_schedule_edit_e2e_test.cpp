// A manual schedule edit end to end through one held-open `zarncli serve`: open an empty plan,
// check, preview and apply a two-copy product assignment with the token the preview handed out, see
// the edited plan in the next snapshot, have stale applies refused, and send bad frames between
// good ones without changing the document. On the edited plan, ask the room a product still has,
// record a shipping reading, ask the start-by days and the layout of a cycle, and see the
// reading's document in the next snapshot. Then a solved plan of a generated problem loses its
// first loaded block the same way; and no engine fault shows on standard error but the one line
// the frame that is not JSON leaves there. Last, a plan that remounts a copy after an idle cycle
// opens as stored while the edit that would make it is refused, and an accepted run comes back
// whole from the plan stored from its snapshot; beside a remount that a plan holds, an edit
// elsewhere is accepted and one that grows it is refused.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "support/schedule_open_fixtures.h"
#include "support/scheduler_problem_documents.h"
#include "support/serve_session.h"

namespace zarntest {
namespace serve_schedule_edit_e2e_test {
namespace {

using Json = nlohmann::ordered_json;

Json gAssignment() {
    return {{"type", "productAssignment"},
            {"date", "2026-09-01"},
            {"machineId", "TQ-1"},
            {"armId", "A1"},
            {"productId", "PJ1"},
            {"moldId", "M1"},
            {"beginCycleIndex", 1},
            {"cycleCount", 4},
            {"copyCount", 2}};
}

Json gEditParams(std::uint64_t revision, std::uint64_t sequence, const Json& operation) {
    return {{"documentId", "plan-A"}, {"revision", revision}, {"sequence", sequence}, {"operation", operation}};
}

// The result text of a success line {"id":n,"result":...}, byte for byte.
std::string gResultText(const std::string& line) {
    const std::size_t at = line.find(",\"result\":");
    if (at == std::string::npos) return "no result in " + line;
    return line.substr(at + 10, line.size() - at - 11);
}

TEST(ServeScheduleEditE2e, PreviewApplyAndStaleAppliesThroughServe) {
    TqServeSession serve;
    const std::string snapshotFrame = R"({"documentId":"plan-A"})";
    const Json open = Json::parse(
        serve.gRoundTrip(gScheduleFrame(1, "schedule.open", gScheduleOpenParams(gScheduleBaseProblem(), "empty"))));
    ASSERT_EQ(open.at("result").at("revision"), 1) << open.dump();
    const Json before = Json::parse(serve.gRoundTrip(gScheduleFrame(2, "schedule.snapshot", snapshotFrame)));
    EXPECT_TRUE(before.at("result").at("machineDays").at(0).at("arms").at(0).value("blocks", Json::array()).empty());

    const Json check =
        Json::parse(serve.gRoundTrip(gScheduleFrame(20, "schedule.check", gEditParams(1, 6, gAssignment()))))
            .at("result");
    EXPECT_EQ(check.at("schema"), "zarn.schedule.check.v1");
    EXPECT_EQ(check.at("accepted"), true) << check.dump();
    EXPECT_EQ(check.at("sequence"), 6);

    const Json preview =
        Json::parse(serve.gRoundTrip(gScheduleFrame(3, "schedule.preview", gEditParams(1, 7, gAssignment()))))
            .at("result");
    ASSERT_EQ(preview.at("accepted"), true) << preview.dump();
    EXPECT_EQ(preview.at("schema"), "zarn.schedule.preview.v1");
    EXPECT_EQ(preview.at("revision"), 1);
    EXPECT_EQ(preview.at("sequence"), 7);
    const Json& changes = preview.at("delta").at("changes");
    ASSERT_EQ(changes.size(), 4u) << preview.dump();
    for (std::size_t k = 0; k < changes.size(); ++k) {
        EXPECT_EQ(changes[k].at("cycleIndex"), k + 1);
        EXPECT_TRUE(changes[k].at("before").is_null());
        const Json& after = changes[k].at("after");
        EXPECT_EQ(after.at("molds").at(0).at("moldInstanceIds").size(), 2u) << after.dump();
        EXPECT_NE(after.dump().find("\"startsQty\":2"), std::string::npos) << after.dump();
    }
    const std::string token = preview.at("applyToken");
    EXPECT_TRUE(token.size() > 33 && token[32] == '-') << token;

    Json apply = gEditParams(1, 7, gAssignment());
    apply["applyToken"] = token;
    const std::string applyLine = serve.gRoundTrip(gScheduleFrame(4, "schedule.apply", apply));
    const Json applied = Json::parse(applyLine).at("result");
    EXPECT_EQ(applied.at("schema"), "zarn.schedule.apply.v1");
    EXPECT_EQ(applied.at("revision"), 2);
    EXPECT_EQ(applied.at("sequence"), 7);
    EXPECT_EQ(applied.at("delta"), preview.at("delta"));
    const std::string snapshotLine = serve.gRoundTrip(gScheduleFrame(5, "schedule.snapshot", snapshotFrame));
    const std::string snapshotText = gResultText(snapshotLine);
    const std::string keptSnapshot = gResultText(applyLine);
    EXPECT_EQ(keptSnapshot.substr(keptSnapshot.find(",\"snapshot\":") + 12, snapshotText.size()), snapshotText);
    EXPECT_EQ(keptSnapshot.size(), keptSnapshot.find(",\"snapshot\":") + 12 + snapshotText.size() + 1);

    const Json snapshot = Json::parse(snapshotText);
    EXPECT_EQ(snapshot.at("revision"), 2);
    std::size_t blocks = 0;
    for (const Json& day : snapshot.at("machineDays")) {
        for (const Json& arm : day.at("arms")) blocks += arm.value("blocks", Json::array()).size();
    }
    EXPECT_EQ(blocks, 4u) << snapshotText;
    EXPECT_NE(snapshotText.find("\"copyCount\":2"), std::string::npos);
    EXPECT_NE(snapshotText.find("\"startsQty\":8"), std::string::npos);

    // The same apply again: stale at revision 1, used up at revision 2.
    const Json stale = Json::parse(serve.gRoundTrip(gScheduleFrame(6, "schedule.apply", apply))).at("error");
    EXPECT_EQ(stale.at("code"), "revision_conflict");
    EXPECT_EQ(stale.at("params").dump(), R"({"documentId":"plan-A","currentRevision":2})");
    apply["revision"] = 2;
    const Json used = Json::parse(serve.gRoundTrip(gScheduleFrame(7, "schedule.apply", apply))).at("error");
    EXPECT_EQ(used.at("code"), "preview_conflict");
    EXPECT_EQ(used.at("params").dump(), R"({"documentId":"plan-A","currentRevision":2,"sequence":7})");

    // Bad frames between good ones are each answered and change nothing.
    Json noOperation = gEditParams(2, 8, gAssignment());
    noOperation.erase("operation");
    Json noCopies = gEditParams(2, 9, gAssignment());
    noCopies["operation"]["copyCount"] = 0;
    const std::string bad[] = {
        "{not json",
        gScheduleFrame(11, "schedule.preview", std::string("[]")),
        gScheduleFrame(12, "schedule.check", noOperation),
        gScheduleFrame(13, "schedule.preview", noOperation),
        gScheduleFrame(14, "schedule.preview", noCopies),
        gScheduleFrame(15, "schedule.apply", noCopies),
    };
    for (const std::string& frame : bad) {
        const Json answer = Json::parse(serve.gRoundTrip(frame));
        ASSERT_TRUE(answer.contains("error")) << frame << " -> " << answer.dump();
        // The frame that is not JSON is the request loop's one unexpected failure, with a null id;
        // every other one is a client mistake in the params.
        if (frame == bad[0]) {
            EXPECT_EQ(answer.at("error").at("code"), "internal_error");
            EXPECT_TRUE(answer.at("id").is_null());
        } else {
            EXPECT_EQ(answer.at("error").at("code"), "invalid_params") << frame;
        }
    }
    EXPECT_EQ(serve.gRoundTrip(gScheduleFrame(5, "schedule.snapshot", snapshotFrame)), snapshotLine);

    // On the edited plan: the room PJ1 still has, a reading of shipped pieces, the start-by days
    // and the layout of the first cycle, then the document the reading left.
    const Json targetsParams = {
        {"documentId", "plan-A"},
        {"revision", 2},
        {"sequence", 10},
        {"selection", {{"kind", "product"}, {"productId", "PJ1"}, {"moldId", "M1"}, {"cycleCount", 2}}}};
    // Both copies of M1 fill every cycle of the first day, so the only room is on the second.
    EXPECT_EQ(serve.gRoundTrip(gScheduleFrame(40, "schedule.targets", targetsParams)),
              R"({"id":40,"result":{"schema":"zarn.schedule.targets.v1","documentId":"plan-A","revision":2,)"
              R"("sequence":10,"dates":["2026-09-01","2026-09-02"],"stretches":[{"date":"2026-09-02",)"
              R"("machineId":"TQ-1","armId":"A1","beginCycleIndex":1,"endCycleIndex":4,"qRoom":true,)"
              R"("validBegins":[[1,3]]}]}})");

    const Json reading = {{"revision", 1},
                          {"throughDay", "2026-09-01"},
                          {"enteredAt", {{"date", "2026-09-02"}, {"minuteOfDay", 600}}},
                          {"lines", Json::array({{{"orderId", "J1"}, {"shippedQty", 5}}})}};
    const std::string readingText = gResultText(serve.gRoundTrip(gScheduleFrame(
        41, "schedule.recordReading", Json{{"documentId", "plan-A"}, {"revision", 2}, {"reading", reading}})));
    const std::size_t readingSnapshotAt = readingText.find(",\"snapshot\":");
    ASSERT_NE(readingSnapshotAt, std::string::npos) << readingText.substr(0, 2000);
    EXPECT_EQ(readingText.substr(0, readingSnapshotAt),
              R"({"lines":[{"lineId":"l1-1","kind":"delivery","enteredAt":{"date":"2026-09-02","minuteOfDay":600},)"
              R"("productId":"PJ1","goodQty":5,"date":"2026-09-01","orderId":"J1"}],"lowerShippedTotals":[])");
    const std::string readingSnapshot =
        readingText.substr(readingSnapshotAt + 12, readingText.size() - readingSnapshotAt - 13);
    const Json afterReading = Json::parse(readingSnapshot);
    EXPECT_EQ(afterReading.at("revision"), 3);
    const Json& order = afterReading.at("netting").at("orders").at(0);
    EXPECT_EQ(order.at("deliveredGoodQty"), 5) << order.dump();
    EXPECT_EQ(order.at("targetToMakeGoodQty"), 11) << order.dump();

    // Start-by counts the 11 pieces the reading leaves J1 to make.
    const std::string startBy =
        R"({"schema":"zarn.schedule.startby.v1","documentId":"plan-A","revision":3,"owners":[{"ownerId":"J1",)"
        R"("plannedStartsQty":11,"startByDate":"2026-09-01","shortStartsQty":0,"peakDailyStartsQty":8,)"
        R"("qFitAssumed":false}]})";
    EXPECT_EQ(gResultText(serve.gRoundTrip(gScheduleFrame(42, "schedule.startBy", snapshotFrame))), startBy);
    EXPECT_EQ(gResultText(serve.gRoundTrip(
                  gScheduleFrame(43, "schedule.startBy", std::string(R"({"documentId":"plan-A","revision":3})")))),
              startBy);

    const Json layoutParams = {{"documentId", "plan-A"}, {"revision", 3}, {"date", "2026-09-01"},
                               {"machineId", "TQ-1"},    {"armId", "A1"}, {"cycleIndex", 1}};
    const std::string layoutLine = serve.gRoundTrip(gScheduleFrame(44, "schedule.layout", layoutParams));
    const Json layout = Json::parse(layoutLine).value("result", Json());
    ASSERT_TRUE(layout.is_object()) << layoutLine.substr(0, 2000);
    EXPECT_EQ(layout.at("schema"), "zarn.schedule.layout-inspection.v1");
    EXPECT_EQ(layout.at("revision"), 3);
    EXPECT_EQ(layout.at("cycleIndex"), 1);
    ASSERT_EQ(layout.at("molds").size(), 1u) << layout.at("molds").dump();
    EXPECT_EQ(layout.at("molds").at(0).at("moldId"), "M1");
    EXPECT_EQ(layout.at("molds").at(0).at("quantity"), 2);
    EXPECT_EQ(layout.at("sharing").dump(), "[]");
    EXPECT_EQ(layout.at("layout").at("feasible"), true) << layout.at("layout").dump();
    EXPECT_EQ(layout.at("layout").at("requestedCount"), 2);
    EXPECT_EQ(layout.at("layout").at("placedCount"), 2);

    // The snapshot at revision 3 is the one the reading answered: the edit's four blocks kept.
    EXPECT_EQ(gResultText(serve.gRoundTrip(
                  gScheduleFrame(45, "schedule.snapshot", std::string(R"({"documentId":"plan-A","revision":3})")))),
              readingSnapshot);
    EXPECT_EQ(afterReading.at("machineDays"), snapshot.at("machineDays"));

    // A solved plan of the small generated problem: its first block with molds unscheduled.
    TqProblemDocumentSize small = gSmallProblemDocumentSize();
    small.logLines = 0;
    const Json realOpen = Json::parse(serve.gRoundTrip(gScheduleFrame(
        30, "schedule.open",
        gScheduleOpenParams(Json::parse(gSchedulerProblemDocument(small)), "automatic", "real"))));
    ASSERT_TRUE(realOpen.contains("result")) << realOpen.dump().substr(0, 2000);
    const std::string realSnapshotFrame = R"({"documentId":"real"})";
    const Json solved = Json::parse(serve.gRoundTrip(gScheduleFrame(31, "schedule.snapshot", realSnapshotFrame)));
    ASSERT_TRUE(solved.contains("result")) << solved.dump().substr(0, 2000);
    Json first;  // the block, copied: the arm's "blocks" is read by value
    Json unschedule;
    for (const Json& day : solved.at("result").at("machineDays")) {
        for (const Json& arm : day.at("arms")) {
            for (const Json& block : arm.value("blocks", Json::array())) {
                if (!first.is_null() || block.at("molds").empty()) continue;
                first = block;
                const Json& mold = block.at("molds").at(0);
                unschedule = {{"type", "runUnschedule"},
                              {"date", day.at("date")},
                              {"machineId", day.at("machineId")},
                              {"armId", arm.at("armId")},
                              {"moldId", mold.at("moldId")},
                              {"beginCycleIndex", block.at("cycleIndex")},
                              {"cycleCount", 1},
                              {"copyCount", mold.at("moldInstanceIds").size()}};
            }
        }
    }
    ASSERT_FALSE(first.is_null()) << "the solved plan loads no mold";
    const std::string firstBlockId = first.at("blockId");
    const std::uint64_t realRevision = realOpen.at("result").at("revision");
    Json realEdit = {{"documentId", "real"}, {"revision", realRevision}, {"sequence", 1}, {"operation", unschedule}};
    const Json realCheck = Json::parse(serve.gRoundTrip(gScheduleFrame(32, "schedule.check", realEdit))).at("result");
    EXPECT_EQ(realCheck.at("accepted"), true) << unschedule.dump() << " -> " << realCheck.dump();
    const Json realPreview =
        Json::parse(serve.gRoundTrip(gScheduleFrame(33, "schedule.preview", realEdit))).at("result");
    ASSERT_EQ(realPreview.at("accepted"), true) << unschedule.dump() << " -> " << realPreview.dump();
    const Json& realChanges = realPreview.at("delta").at("changes");
    ASSERT_FALSE(realChanges.empty()) << realPreview.dump();
    for (const char* key : {"date", "machineId", "armId"}) EXPECT_EQ(realChanges[0].at(key), unschedule.at(key));
    EXPECT_EQ(realChanges[0].at("cycleIndex"), first.at("cycleIndex"));
    EXPECT_EQ(realChanges[0].at("before").at("molds"), first.at("molds")) << realChanges.dump();
    realEdit["applyToken"] = realPreview.at("applyToken");
    const Json realApplied = Json::parse(serve.gRoundTrip(gScheduleFrame(34, "schedule.apply", realEdit)));
    ASSERT_TRUE(realApplied.contains("result")) << realApplied.dump().substr(0, 2000);
    EXPECT_EQ(realApplied.at("result").at("revision"), realRevision + 1);
    // The same apply again is stale.
    const Json realStale = Json::parse(serve.gRoundTrip(gScheduleFrame(35, "schedule.apply", realEdit)));
    ASSERT_TRUE(realStale.contains("error")) << realStale.dump().substr(0, 2000);
    EXPECT_EQ(realStale.at("error").at("code"), "revision_conflict");
    const Json realAfter =
        Json::parse(serve.gRoundTrip(gScheduleFrame(36, "schedule.snapshot", realSnapshotFrame))).at("result");
    EXPECT_EQ(realAfter.at("revision"), realRevision + 1);
    for (const Json& day : realAfter.at("machineDays")) {
        for (const Json& arm : day.at("arms")) {
            for (const Json& block : arm.value("blocks", Json::array())) {
                if (block.at("blockId") != firstBlockId) continue;
                for (const Json& mold : block.at("molds")) EXPECT_NE(mold.at("moldId"), unschedule.at("moldId"));
            }
        }
    }

    EXPECT_EQ(serve.gCloseAndWait(), 0);
    // The line that is not JSON leaves its one "serve internal_error" line; no request past it
    // may leave another.
    const std::string standardError = serve.gStandardError();
    std::size_t faults = 0;
    for (std::size_t at = standardError.find("serve internal_error"); at != std::string::npos;
         at = standardError.find("serve internal_error", at + 1)) {
        ++faults;
    }
    EXPECT_EQ(faults, 1u) << standardError;
}

// The base problem on its first date alone, with one copy G1-1 of M1, a transfer lag of 2 and
// three pieces of PJ1 to make.
Json gOneCopyLagTwoProblem() {
    Json problem = gScheduleBaseProblem();
    problem["moldTransferLagSlots"] = 2;
    problem["machineDayConfigs"].erase(1);
    problem["plan"]["lastDate"] = "2026-09-01";
    problem["molds"][0]["moldInstanceIds"] = {"G1-1"};
    problem["netting"]["orders"][0]["orderedQty"] = 3;
    problem["netting"]["orders"][0]["dueDate"] = "2026-09-01";
    return problem;
}

Json gCopyLoad(const std::string& armId, int cycleIndex) {
    return {{"date", "2026-09-01"},
            {"machineId", "TQ-1"},
            {"armId", armId},
            {"cycleIndex", cycleIndex},
            {"molds", Json::array({{{"moldId", "M1"}, {"moldInstanceIds", {"G1-1"}}}})},
            {"products", Json::array({{{"productId", "PJ1"}, {"moldId", "M1"}, {"startsQty", 1}}})}};
}

Json gOpenWithLoads(const Json& problem, const std::string& documentId, const Json& loads) {
    Json params = gScheduleOpenParams(problem, "stored", documentId);
    params["plan"]["loads"] = loads;
    return params;
}

// A plan in which the arm idles through cycle 2 opens as stored: its one copy stays mounted and
// serves cycle 3 whatever the lag, and the plan takes edits elsewhere. An edit plans with the
// copies of an idle arm given up, so under a lag of 2 the copy cannot come back to the arm in
// cycle 3: the edit that would make that plan is refused, and the room search offers no begin
// there. A run kept on the arm over consecutive cycles makes no transfer: its edit is accepted,
// and the plan stored from the snapshot reopens "ok" as it was.
TEST(ServeScheduleEditE2e, EditsRefuseARemountAfterAnIdleCycleAndAcceptedRunsRoundTrip) {
    TqServeSession serve;
    const Json problem = gOneCopyLagTwoProblem();
    const std::string lagSentence = "No free copy of M1 on 2026-09-01, cycle 3: the mold transfer lag has not passed.";
    const Json gap = Json::parse(serve.gRoundTrip(gScheduleFrame(
        1, "schedule.open", gOpenWithLoads(problem, "gap", Json::array({gCopyLoad("A1", 1), gCopyLoad("A1", 3)})))));
    ASSERT_TRUE(gap.contains("result")) << gap.dump().substr(0, 2000);
    EXPECT_FALSE(gap.at("result").contains("takenOff"));
    EXPECT_EQ(zarntest::gSnapshotStoredLoads(gap.at("result")), Json::array({gCopyLoad("A1", 1), gCopyLoad("A1", 3)}));
    Json onGap = gAssignment();
    onGap["beginCycleIndex"] = 4;
    onGap["cycleCount"] = 1;
    onGap["copyCount"] = 1;
    Json gapEdit = gEditParams(1, 1, onGap);
    gapEdit["documentId"] = "gap";
    const Json kept = Json::parse(serve.gRoundTrip(gScheduleFrame(10, "schedule.preview", gapEdit))).at("result");
    EXPECT_EQ(kept.at("accepted"), true) << kept.dump();

    const Json first = gOpenWithLoads(problem, "plan-A", Json::array({gCopyLoad("A1", 1)}));
    ASSERT_TRUE(Json::parse(serve.gRoundTrip(gScheduleFrame(2, "schedule.open", first))).contains("result"));
    Json assignment = gAssignment();
    assignment["beginCycleIndex"] = 3;
    assignment["cycleCount"] = 1;
    assignment["copyCount"] = 1;
    const Json refused =
        Json::parse(serve.gRoundTrip(gScheduleFrame(3, "schedule.preview", gEditParams(1, 1, assignment))))
            .at("result");
    EXPECT_EQ(refused.at("accepted"), false) << refused.dump();
    EXPECT_EQ(refused.at("reasons"), Json::array({{{"code", "mold_transfer_lag_conflict"},
                                                   {"message", lagSentence},
                                                   {"ref", "2026-09-01|3|M1|active=1|blocked=1|available=1"}}}));
    const Json product = {{"kind", "product"}, {"productId", "PJ1"}, {"moldId", "M1"}, {"cycleCount", 1}};
    const Json targets = {{"documentId", "plan-A"}, {"revision", 1}, {"sequence", 2}, {"selection", product}};
    const Json room = Json::parse(serve.gRoundTrip(gScheduleFrame(4, "schedule.targets", targets))).at("result");
    ASSERT_EQ(room.at("stretches").size(), 1u) << room.dump();
    EXPECT_EQ(room.at("stretches").at(0).at("validBegins"), Json::parse("[[2,2],[4,4]]")) << room.dump();

    assignment["beginCycleIndex"] = 2;
    assignment["cycleCount"] = 2;
    Json edit = gEditParams(1, 5, assignment);
    const Json preview = Json::parse(serve.gRoundTrip(gScheduleFrame(5, "schedule.preview", edit))).at("result");
    ASSERT_EQ(preview.at("accepted"), true) << preview.dump();
    edit["applyToken"] = preview.at("applyToken");
    const Json applied = Json::parse(serve.gRoundTrip(gScheduleFrame(6, "schedule.apply", edit)));
    ASSERT_TRUE(applied.contains("result")) << applied.dump().substr(0, 2000);
    const Json& snapshot = applied.at("result").at("snapshot");
    const Json stored = zarntest::gSnapshotStoredLoads(snapshot);
    EXPECT_EQ(stored, Json::array({gCopyLoad("A1", 1), gCopyLoad("A1", 2), gCopyLoad("A1", 3)}));
    const Json again = Json::parse(
        serve.gRoundTrip(gScheduleFrame(7, "schedule.open", gOpenWithLoads(problem, "stored-again", stored))));
    ASSERT_TRUE(again.contains("result")) << again.dump().substr(0, 2000);
    EXPECT_EQ(again.at("result").at("resultCode"), "ok");
    EXPECT_EQ(again.at("result").at("machineDays"), snapshot.at("machineDays"));
}

// Machine M1 with arms A1 and A2 on 2026-09-09, four cycles, a transfer lag of 3, and the mold G2
// with the given number of copies G2-1, G2-2, ... for the product P2.
Json gHeldRemountProblem(int copies) {
    Json problem = Json::parse(R"({"schema":"zarn.scheduler.problem.v2","moldTransferLagSlots":3,
        "moldToMoldClearance":{"minMm":150,"targetMm":300},
        "machineDayConfigs":[{"date":"2026-09-09","machineId":"M1","qAvailable":true,"cycleSlotCount":4,"arms":[
          {"armId":"A1","armIndex":0,"qAvailable":true,"model":"straight2600","armType":"Straight",
           "straightSpiderDiameterMm":2600,"rotationEnvelopeDiameterMm":2600,"centerDeadHeightMm":420},
          {"armId":"A2","armIndex":1,"qAvailable":true,"model":"straight2600","armType":"Straight",
           "straightSpiderDiameterMm":2600,"rotationEnvelopeDiameterMm":2600,"centerDeadHeightMm":420}]}],
        "molds":[{"moldId":"G2","moldInstanceIds":[],"partsPerCycle":1,"footprintXMm":400,"footprintZMm":490,
                  "heightMm":490,"weightKg":40}],
        "netting":{"orders":[{"orderId":"O2","number":"O2","productId":"P2","orderedQty":60,"dueDate":"2026-09-09",
                              "priority":50}]},
        "products":[{"productId":"P2","name":"P2","heldSince":"2026-08-31","moldId":"G2"}],
        "plan":{"schema":"zarn.schedule.plan.v3","firstDate":"2026-09-09","lastDate":"2026-09-09","loads":[]}})");
    for (int copy = 1; copy <= copies; ++copy)
        problem["molds"][0]["moldInstanceIds"].push_back("G2-" + std::to_string(copy));
    return problem;
}

Json gG2Load(const std::string& armId, int cycleIndex, const Json& copies) {
    return {{"date", "2026-09-09"},
            {"machineId", "M1"},
            {"armId", armId},
            {"cycleIndex", cycleIndex},
            {"molds", Json::array({{{"moldId", "G2"}, {"moldInstanceIds", copies}}})},
            {"products", Json::array({{{"productId", "P2"}, {"moldId", "G2"}, {"startsQty", copies.size()}}})}};
}

Json gG2Assignment(const std::string& documentId, const std::string& armId, int cycleIndex) {
    return {{"documentId", documentId},
            {"revision", 1},
            {"sequence", 1},
            {"operation",
             {{"type", "productAssignment"},
              {"date", "2026-09-09"},
              {"machineId", "M1"},
              {"armId", armId},
              {"productId", "P2"},
              {"moldId", "G2"},
              {"beginCycleIndex", cycleIndex},
              {"cycleCount", 1},
              {"copyCount", 1}}}};
}

// A1 runs copies of G2 in cycle 1, idles in cycle 2 and runs them again in cycle 3, as the plan
// opened as stored holds. The copies it carries again count once, as its own in cycle 3, so
// A2 may take a copy that never leaves storage there; the plan left reopens as stored as it
// was. An edit that grows the remount, a copy more on A1 in cycle 1 that must come back from
// transfer in cycle 3, is still refused.
TEST(ServeScheduleEditE2e, AnEditBesideAHeldRemountCountsItsCopiesOnce) {
    TqServeSession serve;
    const struct {
        const char* documentId;
        int copies;
        Json loads;
    } plans[] = {
        {"four", 4, Json::array({gG2Load("A1", 1, {"G2-2", "G2-3"}), gG2Load("A1", 3, {"G2-2", "G2-3"})})},
        {"six", 6,
         Json::array({gG2Load("A1", 1, {"G2-1", "G2-4", "G2-5"}), gG2Load("A1", 3, {"G2-2", "G2-3", "G2-4", "G2-5"})})},
    };
    int id = 1;
    for (const auto& plan : plans) {
        const Json problem = gHeldRemountProblem(plan.copies);
        const Json opened = Json::parse(serve.gRoundTrip(
            gScheduleFrame(id++, "schedule.open", gOpenWithLoads(problem, plan.documentId, plan.loads))));
        ASSERT_TRUE(opened.contains("result")) << opened.dump().substr(0, 2000);
        Json edit = gG2Assignment(plan.documentId, "A2", 3);
        const Json preview = Json::parse(serve.gRoundTrip(gScheduleFrame(id++, "schedule.preview", edit))).at("result");
        ASSERT_EQ(preview.at("accepted"), true) << plan.documentId << ": " << preview.dump();
        edit["applyToken"] = preview.at("applyToken");
        const Json applied = Json::parse(serve.gRoundTrip(gScheduleFrame(id++, "schedule.apply", edit)));
        ASSERT_TRUE(applied.contains("result")) << applied.dump().substr(0, 2000);
        const Json& snapshot = applied.at("result").at("snapshot");
        const Json again = Json::parse(serve.gRoundTrip(gScheduleFrame(
            id++, "schedule.open",
            gOpenWithLoads(problem, std::string(plan.documentId) + "-again", gSnapshotStoredLoads(snapshot)))));
        ASSERT_TRUE(again.contains("result")) << again.dump().substr(0, 2000);
        EXPECT_FALSE(again.at("result").contains("takenOff")) << plan.documentId;
        EXPECT_EQ(again.at("result").at("machineDays"), snapshot.at("machineDays")) << plan.documentId;
    }

    const Json grown = Json::array(
        {gG2Load("A1", 1, {"G2-2", "G2-3"}), gG2Load("A1", 3, {"G2-2", "G2-3", "G2-4"}), gG2Load("A2", 3, {"G2-1"})});
    ASSERT_TRUE(Json::parse(serve.gRoundTrip(gScheduleFrame(
                                id++, "schedule.open", gOpenWithLoads(gHeldRemountProblem(4), "grown", grown))))
                    .contains("result"));
    const Json refused =
        Json::parse(serve.gRoundTrip(gScheduleFrame(id++, "schedule.preview", gG2Assignment("grown", "A1", 1))))
            .at("result");
    EXPECT_EQ(refused.at("accepted"), false) << refused.dump();
    EXPECT_EQ(refused.at("reasons"),
              Json::array({{{"code", "mold_transfer_lag_conflict"},
                            {"message", "No free copy of G2 on 2026-09-09, cycle 3: the mold transfer lag has not passed."},
                            {"ref", "2026-09-09|3|G2|active=4|blocked=1|available=4"}}}));
}

}  // namespace
}  // namespace serve_schedule_edit_e2e_test
}  // namespace zarntest

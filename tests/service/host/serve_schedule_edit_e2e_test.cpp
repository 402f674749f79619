// A manual schedule edit end to end through one held-open `zarncli serve`: open an empty plan,
// check, preview and apply a two-copy product assignment with the token the preview handed out, see
// the edited plan in the next snapshot, have stale applies refused, and send bad frames between
// good ones without changing the document.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "support/schedule_open_fixtures.h"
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
        // Past the frame that is not JSON, every one is a client mistake in the params.
        if (frame != bad[0]) {
            EXPECT_EQ(answer.at("error").at("code"), "invalid_params") << frame;
        }
    }
    EXPECT_EQ(serve.gRoundTrip(gScheduleFrame(5, "schedule.snapshot", snapshotFrame)), snapshotLine);
    EXPECT_EQ(serve.gCloseAndWait(), 0);
}

}  // namespace
}  // namespace serve_schedule_edit_e2e_test
}  // namespace zarntest

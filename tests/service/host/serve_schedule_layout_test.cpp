// schedule.layout through the real binary on the two-day problem holding a stored plan of
// 2026-09-01 with both copies of M1 in cycle 1 and one in cycle 2: the inspection document, the
// cycles that cannot be shown, the lookups, and every malformed frame answered invalid_params,
// with the document as it was afterwards.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "support/schedule_open_fixtures.h"

namespace zarntest {
namespace serve_schedule_layout_test {
namespace {

using Json = nlohmann::ordered_json;

// Builds one stored load with a single mold entry and a single product entry. startsQty follows
// the number of copies, so {"M1-1", "M1-2"} gives 2 starts and {"M1-1"} gives 1.
Json gLoad(int cycle, const std::vector<std::string>& copies) {
    return {{"date", "2026-09-01"},
            {"machineId", "TQ-1"},
            {"armId", "A1"},
            {"cycleIndex", cycle},
            {"molds", Json::array({{{"moldId", "M1"}, {"moldInstanceIds", copies}}})},
            {"products", Json::array({{{"productId", "PJ1"}, {"moldId", "M1"}, {"startsQty", copies.size()}}})}};
}

Json gStoredOpen() {
    Json params = gScheduleOpenParams(gScheduleBaseProblem(), "stored");
    // The tests below rest on these two loads: cycle 1 holds two copies, cycle 2 holds one, and
    // cycle 3 holds none, which the empty-cycle case needs.
    params["plan"]["loads"] = Json::array({gLoad(1, {"M1-1", "M1-2"}), gLoad(2, {"M1-1"})});
    return params;
}

// cycleIndex and revision are Json rather than int so that a caller can send a fraction, a text, a
// boolean or a number beyond 32 bits.
Json gLayoutParams(const Json& cycleIndex, const Json& revision = 1, const std::string& armId = "A1") {
    return {{"documentId", "plan-A"}, {"revision", revision},   {"date", "2026-09-01"},
            {"machineId", "TQ-1"},    {"armId", armId},         {"cycleIndex", cycleIndex}};
}

std::string gLayout(int id, const Json& params) { return gScheduleFrame(id, "schedule.layout", params); }

// Gives null when the answer has no error member, so an unexpected result shows up as a failed
// comparison instead of an exception.
Json gError(const std::string& line) { return Json::parse(line).value("error", Json()); }

TEST(ServeScheduleLayout, InspectsTheMoldsOfOneArmCycle) {
    // The last frame sends revision 1.9 and still expects an inspection that reports revision 1:
    // the fraction is dropped before the value is matched with the open document.
    const std::vector<std::string> lines = gScheduleServeAnswers({
        gScheduleFrame(1, "schedule.open", gStoredOpen()),
        gLayout(2, gLayoutParams(1)),
        gLayout(3, gLayoutParams(2, 1.9)),
    });
    ASSERT_TRUE(Json::parse(lines[0]).contains("result")) << lines[0];
    // Each tuple pairs an answer with its cycle and the copies stored there. The frame ids were
    // chosen as cycle + 1, which the expected text below relies on.
    for (const auto& [line, cycle, quantity] : {std::tuple{lines[1], 1, 2}, std::tuple{lines[2], 2, 1}}) {
        const Json document = Json::parse(line).value("result", Json());
        ASSERT_TRUE(document.is_object()) << line;
        // ordered_json keeps members in the order they were sent, so this list checks the order of
        // the document as well as its names.
        std::vector<std::string> keys;
        for (const auto& member : document.items()) keys.push_back(member.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"schema", "documentId", "revision", "date", "machineId", "armId",
                                                  "cycleIndex", "arm", "molds", "sharing", "layout"}));
        // Everything before the molds is compared as raw text, which also pins how numbers are
        // written: 2600 would not match 2600.0.
        EXPECT_EQ(line.substr(0, line.find(",\"molds\"")),
                  R"({"id":)" + std::to_string(cycle + 1) +
                      R"(,"result":{"schema":"zarn.schedule.layout-inspection.v1","documentId":"plan-A","revision":1,)"
                      R"("date":"2026-09-01","machineId":"TQ-1","armId":"A1","cycleIndex":)" +
                      std::to_string(cycle) +
                      R"(,"arm":{"model":"straight2600","armType":"Straight","maxLoadWeightKg":0,"spiderDiameterMm":2600,)"
                      R"("rotationEnvelopeDiameterMm":2600,"straightSpiderDiameterMm":2600,"centerDeadHeightMm":420})");
        // Copies of one mold share one entry. Cycle 1 has two copies but still a single element,
        // with quantity 2.
        ASSERT_EQ(document.at("molds").size(), 1u) << line;
        const Json& mold = document.at("molds").at(0);
        EXPECT_EQ(mold.size(), 11u) << mold.dump();
        EXPECT_EQ(mold.at("moldId"), "M1");
        EXPECT_EQ(mold.at("quantity"), quantity);
        EXPECT_EQ(mold.at("footprintXMm"), 600);
        // Comparing the dump tells an empty array from null or an empty object.
        EXPECT_EQ(document.at("sharing").dump(), "[]");
        EXPECT_FALSE(document.at("layout").contains("profile"));
        // Every stored copy must find a place on the arm: 2 placed in cycle 1, 1 in cycle 2.
        EXPECT_EQ(document.at("layout").at("placedCount"), quantity) << document.at("layout").dump();
    }
}

// Each answer but the first names a cycle the scheduler cannot show; the params echo the request
// as read, so a cycle of 2^32 - 1 is -1 and a cycle sent as text is 0.
TEST(ServeScheduleLayout, CyclesThatCannotBeShownAnswerLayoutUnavailable) {
    const std::string notConfigured = "The selected machine-day cycle is not configured.";
    // cycleText is pasted unquoted into the expected JSON. Cycles 3 and 5 mark the two refusals
    // apart: 3 is configured but carries no load, while 5 lies outside the configured cycles.
    const struct {
        Json params;
        std::string message;
        std::string cycleText;
        std::string reason;
        std::string armId;
    } cases[] = {
        {gLayoutParams(0), notConfigured, "0", "SCHEDULE_LAYOUT_SCOPE_MISSING", "A1"},
        {gLayoutParams(3), "The selected arm cycle has no mold load to inspect.", "3", "SCHEDULE_LAYOUT_CYCLE_EMPTY",
         "A1"},
        {gLayoutParams(4294967295ULL), notConfigured, "-1", "SCHEDULE_LAYOUT_SCOPE_MISSING", "A1"},
        {gLayoutParams("1"), notConfigured, "0", "SCHEDULE_LAYOUT_SCOPE_MISSING", "A1"},
        {gLayoutParams(5), notConfigured, "5", "SCHEDULE_LAYOUT_SCOPE_MISSING", "A1"},
        {gLayoutParams(1, 1, "A9"), "The selected machine-day arm is not configured.", "1",
         "SCHEDULE_LAYOUT_SCOPE_MISSING", "A9"},
    };
    std::vector<std::string> frames = {gScheduleFrame(1, "schedule.open", gStoredOpen())};
    // The open frame comes first, so case i has id 10 + i and its answer is lines[1 + i]; case 2,
    // for example, is id 12 at lines[3].
    for (std::size_t i = 0; i < std::size(cases); ++i) frames.push_back(gLayout(static_cast<int>(10 + i), cases[i].params));
    const std::vector<std::string> lines = gScheduleServeAnswers(frames);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(lines[1 + i],
                  R"({"id":)" + std::to_string(10 + i) +
                      R"(,"error":{"code":"layout_unavailable","message":")" + cases[i].message +
                      R"(","params":{"documentId":"plan-A","revision":1,"date":"2026-09-01","machineId":"TQ-1","armId":")" +
                      cases[i].armId + R"(","cycleIndex":)" + cases[i].cycleText + R"(,"reasonCode":")" + cases[i].reason +
                      R"("}}})");
    }
}

// The members must stay in this order, because the errors are compared as dumped text.
Json gInvalid(const std::string& path, const std::string& rule, const std::string& message) {
    return {{"code", "invalid_params"}, {"message", message}, {"params", {{"path", path}, {"rule", rule}}}};
}

// The lookups come in order (an unknown document before a stale revision); a missing member, or a
// text member of another kind, is the client's mistake. Afterwards the document is as opened.
TEST(ServeScheduleLayout, LookupsAndMalformedFramesLeaveTheDocument) {
    // params is kept as text so that a case can send something other than an object, such as [] or
    // null.
    struct Case {
        std::string label;
        std::string params;
        Json error;
    };
    // Revision 7 would be stale for the open document too, so document_not_found here shows which
    // lookup runs first.
    Json unknown = gLayoutParams(1, 7);
    unknown["documentId"] = "nowhere";
    std::vector<Case> cases = {
        {"unknown document", unknown.dump(),
         {{"code", "document_not_found"},
          {"message", "The schedule document is not open"},
          {"params", {{"documentId", "nowhere"}}}}},
        {"params array", "[]", gInvalid("$.params", "type", "params has the wrong JSON type")},
        {"params null", "null", gInvalid("$.params", "type", "params has the wrong JSON type")},
    };
    const Json stale = {{"code", "revision_conflict"},
                        {"message", "The schedule document revision is stale"},
                        {"params", {{"documentId", "plan-A"}, {"currentRevision", 1}}}};
    // A revision of another kind is expected to answer as stale, not as malformed: neither "1" nor
    // true is taken for revision 1.
    for (const Json& revision : {Json(2), Json("1"), Json(-1), Json(true)}) {
        cases.push_back({"revision " + revision.dump(), gLayoutParams(1, revision).dump(), stale});
    }
    // All six members are required, including the two numbers that the wrong-kind loop below
    // leaves out.
    for (const char* key : {"documentId", "revision", "date", "machineId", "armId", "cycleIndex"}) {
        Json params = gLayoutParams(1);
        params.erase(key);
        cases.push_back({std::string(key) + " absent", params.dump(),
                         gInvalid(std::string("$.params.") + key, "required", std::string(key) + " is required")});
    }
    // Only text members are listed. A revision sent as text is covered by the stale cases above,
    // and a cycleIndex sent as text answers layout_unavailable in the previous test.
    for (const char* key : {"documentId", "date", "machineId", "armId"}) {
        // The params are built anew on each pass so that exactly one member is wrong per frame.
        Json params = gLayoutParams(1);
        params[key] = 7;
        cases.push_back({std::string(key) + " number", params.dump(),
                         gInvalid(std::string("$.params.") + key, "type", std::string(key) + " has the wrong JSON type")});
    }
    // The snapshot taken here, before any case runs, is the reference for the last check. With the
    // open it fills lines[0] and lines[1], so the cases start at lines[2].
    std::vector<std::string> frames = {gScheduleFrame(1, "schedule.open", gStoredOpen()),
                                       gScheduleFrame(2, "schedule.snapshot", std::string(R"({"documentId":"plan-A"})"))};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        frames.push_back(gScheduleFrame(static_cast<int>(10 + i), "schedule.layout", cases[i].params));
    }
    // This must stay the last frame, since its answer is read with lines.back() and has to follow
    // every refused request.
    frames.push_back(gScheduleFrame(3, "schedule.snapshot", std::string(R"({"documentId":"plan-A","revision":1})")));
    const std::vector<std::string> lines = gScheduleServeAnswers(frames);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(gError(lines[2 + i]).dump(), cases[i].error.dump()) << cases[i].label << ": " << cases[i].params;
    }
    // The first 7 characters, {"id":2 and {"id":3, are cut because only the ids may differ. This
    // works only while both ids have one digit.
    EXPECT_EQ(lines.back().substr(7), lines[1].substr(7));
}

}  // namespace
}  // namespace serve_schedule_layout_test
}  // namespace zarntest

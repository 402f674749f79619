// schedule.preview and schedule.apply through one held-open `zarncli serve`: which previews
// leave a token pending, what an apply must repeat of its preview to be taken, and the byte
// limit of the preview answer, and a new solve refused before it plans a board whose days alone
// pass the limit.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "service/schedule/schedule_edit_limit.h"
#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_preview.h"
#include "support/params_request.h"
#include "support/schedule_open_fixtures.h"
#include "support/serve_session.h"

namespace zarntest {
namespace serve_schedule_edit_test {
namespace {

using Json = nlohmann::ordered_json;
using TqEnv = std::map<std::string, std::optional<std::string>>;

// Two cycles of PJ1 on M1 from cycle 1 of arm A1 on the first plan day, `copies` copies.
Json gAssignment(int copies = 2, const std::string& productId = "PJ1") {
    Json operation = {{"type", "productAssignment"}, {"date", "2026-09-01"}, {"machineId", "TQ-1"},  {"armId", "A1"},
                      {"productId", productId},      {"moldId", "M1"},       {"beginCycleIndex", 1}, {"cycleCount", 2}};
    if (copies != 0) operation["copyCount"] = copies;
    return operation;
}

Json gParams(std::uint64_t revision, std::uint64_t sequence, const Json& operation,
             const std::string& documentId = "plan-A") {
    return {{"documentId", documentId}, {"revision", revision}, {"sequence", sequence}, {"operation", operation}};
}

Json gWithToken(Json params, const Json& token) {
    params["applyToken"] = token;
    return params;
}

// A serve child with "plan-A" opened empty at revision 1.
struct TqEditServe {
    TqServeSession serve;
    int id = 100;
    TqEditServe() {
        const Json open = gSend("schedule.open", gScheduleOpenParams(gScheduleBaseProblem(), "empty"));
        EXPECT_EQ(open.at("result").at("revision"), 1) << open.dump();
    }
    Json gSend(const std::string& method, const Json& params) {
        return Json::parse(serve.gRoundTrip(gScheduleFrame(++id, method, params)));
    }
    // The result of an accepted preview.
    Json gPreview(std::uint64_t revision, std::uint64_t sequence, const Json& operation) {
        const Json answer = gSend("schedule.preview", gParams(revision, sequence, operation));
        EXPECT_EQ(answer.at("result").at("accepted"), true) << answer.dump();
        return answer.at("result");
    }
    std::string gApplyCode(const Json& params) {
        const Json answer = gSend("schedule.apply", params);
        return answer.contains("result") ? "ok" : answer.at("error").at("code").get<std::string>();
    }
};

TEST(ServeScheduleEdit, TokensArePendingOnlyForTheNewestAcceptedPreview) {
    TqEditServe edit;
    const Json first = edit.gPreview(1, 1, gAssignment());
    const std::string token = first.at("applyToken");
    ASSERT_TRUE(std::regex_match(token, std::regex("^[0-9a-f]{32}-1$"))) << token;

    // A refused preview carries no token, and an earlier token is no longer pending.
    const Json refused = edit.gSend("schedule.preview", gParams(1, 2, gAssignment(2, "nope"))).at("result");
    EXPECT_EQ(refused.at("accepted"), false);
    EXPECT_EQ(refused.at("fitSignal"), "red");
    EXPECT_TRUE(refused.at("applyToken").is_null());
    EXPECT_TRUE(refused.at("delta").is_null());
    EXPECT_EQ(edit.gApplyCode(gWithToken(gParams(1, 1, gAssignment()), token)), "preview_conflict");
    EXPECT_EQ(edit.gApplyCode(gWithToken(gParams(1, 2, gAssignment(2, "nope")), "")), "preview_conflict");

    // Two accepted previews: the second token, next of the same prefix, is the one pending.
    const std::string second = edit.gPreview(1, 3, gAssignment()).at("applyToken");
    EXPECT_EQ(second, token.substr(0, 33) + "2");
    const std::string third = edit.gPreview(1, 4, gAssignment()).at("applyToken");
    EXPECT_EQ(edit.gApplyCode(gWithToken(gParams(1, 3, gAssignment()), second)), "preview_conflict");

    // A preview at a stale revision is refused before it touches the pending one.
    const Json stale = edit.gSend("schedule.preview", gParams(9, 5, gAssignment()));
    EXPECT_EQ(stale.at("error").at("code"), "revision_conflict");
    EXPECT_EQ(edit.gApplyCode(gWithToken(gParams(1, 4, gAssignment()), third)), "ok");
}

TEST(ServeScheduleEdit, ApplyTakesOnlyTheExactPreview) {
    TqEditServe edit;
    EXPECT_EQ(edit.gApplyCode(gWithToken(gParams(1, 7, gAssignment()), "none")), "preview_conflict");
    const std::string token = edit.gPreview(1, 7, gAssignment()).at("applyToken");
    const struct {
        const char* what;
        Json params;
    } mismatches[] = {
        {"another sequence", gWithToken(gParams(1, 8, gAssignment()), token)},
        {"another token", gWithToken(gParams(1, 7, gAssignment()), token + "0")},
        {"a token of another kind", gWithToken(gParams(1, 7, gAssignment()), "")},
        {"one copy instead of two", gWithToken(gParams(1, 7, gAssignment(1)), token)},
        {"another product", gWithToken(gParams(1, 7, gAssignment(2, "PJ2")), token)},
    };
    for (const auto& mismatch : mismatches) {
        const Json answer = edit.gSend("schedule.apply", mismatch.params);
        ASSERT_TRUE(answer.contains("error")) << mismatch.what;
        EXPECT_EQ(answer.at("error").at("code"), "preview_conflict") << mismatch.what;
        EXPECT_EQ(answer.at("error").at("params"),
                  Json::parse(R"({"documentId":"plan-A","currentRevision":1,"sequence":)" +
                              std::to_string(mismatch.params.at("sequence").get<int>()) + "}"))
            << mismatch.what;
    }
    const Json missing = edit.gSend("schedule.apply", gParams(1, 7, gAssignment()));
    EXPECT_EQ(missing.at("error").at("code"), "invalid_params") << missing.dump();

    // The refusals left the preview pending; members in another order and a replay flag match.
    Json backwards = Json::object();
    const Json operation = gAssignment();
    for (auto item = operation.rbegin(); item != operation.rend(); ++item) {
        backwards[item.key()] = item.value();
    }
    Json reordered = gWithToken(gParams(1, 7, backwards), token);
    reordered["replay"] = true;
    const Json applied = edit.gSend("schedule.apply", reordered);
    ASSERT_TRUE(applied.contains("result")) << applied.dump();
    EXPECT_EQ(applied.at("result").at("revision"), 2);
    EXPECT_EQ(applied.at("result").at("snapshot").at("revision"), 2);
}

TEST(ServeScheduleEdit, MalformedParamsAnswerInvalidParamsWithPathAndRule) {
    // Each required member removed, then made a number where a text belongs or the reverse.
    // "revision" and "sequence" of another kind read as 0, which only fails the match later.
    const struct {
        const char* member;  // under params; "operation.<key>" for a member of the operation
        bool qApplyOnly;
        Json wrongKind;
    } members[] = {
        {"documentId", false, 5},
        {"revision", false, nullptr},
        {"sequence", false, nullptr},
        {"operation", false, "productAssignment"},
        {"operation.type", false, 1},
        {"operation.productId", false, 3},
        {"operation.cycleCount", false, "2"},
        {"applyToken", true, 7},
    };
    TqEditServe edit;
    for (const char* method : {"schedule.preview", "schedule.apply"}) {
        const bool qApply = std::string(method) == "schedule.apply";
        for (const auto& m : members) {
            if (m.qApplyOnly && !qApply) continue;
            const std::string key = m.member;
            const std::string path = "$.params." + key;
            for (const bool qRemove : {true, false}) {
                if (!qRemove && m.wrongKind.is_null()) continue;
                Json params = gWithToken(gParams(1, 1, gAssignment()), "t");
                if (!qApply) params.erase("applyToken");
                Json& holder = key.starts_with("operation.") ? params["operation"] : params;
                const std::string name = key.starts_with("operation.") ? key.substr(10) : key;
                if (qRemove) {
                    holder.erase(name);
                } else {
                    holder[name] = m.wrongKind;
                }
                const Json answer = edit.gSend(method, params);
                const std::string label = std::string(method) + " " + key + (qRemove ? " removed" : " wrong kind");
                ASSERT_TRUE(answer.contains("error")) << label;
                EXPECT_EQ(answer.at("error").at("code"), "invalid_params") << label << answer.dump();
                const std::string text = answer.dump();
                EXPECT_NE(text.find("\"" + path + "\""), std::string::npos) << label << text;
                EXPECT_NE(text.find(qRemove ? "\"required\"" : "\"type\""), std::string::npos) << label << text;
            }
        }
    }
}

TEST(ServeScheduleEdit, OneCopyMatchesAnAbsentCopyCount) {
    TqEditServe edit;
    const std::string token = edit.gPreview(1, 1, gAssignment(1)).at("applyToken");
    EXPECT_EQ(edit.gApplyCode(gWithToken(gParams(1, 1, gAssignment(0)), token)), "ok");
}

TEST(ServeScheduleEdit, PlanDatesAndGenerateSchedulePreviewAndApply) {
    TqEditServe edit;
    const Json window = {{"type", "planDates"}, {"firstDate", "2026-09-02"}, {"lastDate", "2026-09-02"}};
    const Json dates = edit.gPreview(1, 1, window);
    EXPECT_EQ(dates.at("fitSignal"), "green");
    const Json moved = edit.gSend("schedule.apply", gWithToken(gParams(1, 1, window), dates.at("applyToken")));
    ASSERT_TRUE(moved.contains("result")) << moved.dump();
    EXPECT_EQ(moved.at("result").at("snapshot").at("firstDate"), "2026-09-02");
    EXPECT_EQ(moved.at("result").at("snapshot").at("revision"), 2);

    const Json generate = {{"type", "generateSchedule"}};
    const Json solved = edit.gPreview(2, 2, generate);
    EXPECT_EQ(solved.at("reasons").at(0).at("code"), "schedule_generate_ready") << solved.dump();
    const Json applied = edit.gSend("schedule.apply", gWithToken(gParams(2, 2, generate), solved.at("applyToken")));
    ASSERT_TRUE(applied.contains("result")) << applied.dump();
    EXPECT_EQ(applied.at("result").at("revision"), 3);
    EXPECT_NE(applied.at("result").at("snapshot").at("selected").at("candId"), "manual-empty");
}

TEST(ServeScheduleEdit, PreviewOverTheSessionBudgetKeepsNothing) {
    // The estimate of the opened session, read from the refusal under a tiny budget, is then the
    // whole budget: the open fits, a preview that would keep a second plan does not.
    std::uint64_t openBytes = 0;
    {
        TqServeSession tiny(TqEnv{{"ZARN_SCHEDULE_SESSION_BYTES", "1000"}});
        const Json refused = Json::parse(
            tiny.gRoundTrip(gScheduleFrame(1, "schedule.open", gScheduleOpenParams(gScheduleBaseProblem(), "empty"))));
        openBytes = refused.at("error").at("params").at("sessionBytes");
    }
    TqServeSession serve(TqEnv{{"ZARN_SCHEDULE_SESSION_BYTES", std::to_string(openBytes)}});
    const Json open = Json::parse(
        serve.gRoundTrip(gScheduleFrame(1, "schedule.open", gScheduleOpenParams(gScheduleBaseProblem(), "empty"))));
    ASSERT_TRUE(open.contains("result")) << open.dump();
    const Json preview =
        Json::parse(serve.gRoundTrip(gScheduleFrame(2, "schedule.preview", gParams(1, 1, gAssignment()))));
    ASSERT_TRUE(preview.contains("error")) << preview.dump();
    EXPECT_EQ(preview.at("error").at("code"), "session_limit");
    EXPECT_EQ(preview.at("error").at("params").at("limitBytes"), openBytes);
    const Json apply = Json::parse(
        serve.gRoundTrip(gScheduleFrame(3, "schedule.apply", gWithToken(gParams(1, 1, gAssignment()), ""))));
    EXPECT_EQ(apply.at("error").at("code"), "preview_conflict");
    // A refused preview keeps nothing and is still answered.
    const Json refused =
        Json::parse(serve.gRoundTrip(gScheduleFrame(4, "schedule.preview", gParams(1, 2, gAssignment(2, "nope")))));
    EXPECT_EQ(refused.at("result").at("accepted"), false) << refused.dump();
}

TEST(ServeScheduleEdit, PreviewAnswerAtItsLimitIsSentAndOneByteMoreRefused) {
    // Two configured days of one arm and four slots: 8192 + 2 * 16384 + 8 * 2048 bytes. The
    // document id is the only text of a refused preview that grows, so it sets the length.
    constexpr std::size_t kLimit = 57344;
    TqServeSession serve;
    const auto gRefusedPreview = [&serve](const std::string& documentId) {
        const Json open = Json::parse(serve.gRoundTrip(
            gScheduleFrame(1, "schedule.open", gScheduleOpenParams(gScheduleBaseProblem(), "empty", documentId))));
        EXPECT_TRUE(open.contains("result")) << documentId.size();
        return serve.gRoundTrip(
            gScheduleFrame(2, "schedule.preview", gParams(1, 1, gAssignment(2, "nope"), documentId)));
    };
    const std::string probe = gRefusedPreview("d");
    const std::size_t fixedBytes = probe.size() - (probe.find(",\"result\":") + 10) - 1 - 1;
    const std::string atLimit(kLimit - fixedBytes, 'd');
    const std::string sent = gRefusedPreview(atLimit);
    EXPECT_EQ(sent.size() - (sent.find(",\"result\":") + 10) - 1, kLimit);
    EXPECT_EQ(Json::parse(sent).at("result").at("accepted"), false);
    const Json over = Json::parse(gRefusedPreview(atLimit + "d")).at("error");
    EXPECT_EQ(over.at("code"), "response_too_large");
    EXPECT_EQ(over.at("params").at("responseBytes"), kLimit + 1);
    EXPECT_EQ(over.at("params").at("limitBytes"), kLimit);
}

// A stored plan on a board of 50 machines of two arms over two dates, days of 400 slots: any
// schedule a new solve selects writes those 100 days into the apply answer, past its 8 MiB, so
// the preview is refused as soon as the solve is sure to select one, with the fewest bytes that
// answer can take (worked out here on the same document opened in process). Nothing is pending
// after it.
TEST(ServeScheduleEdit, AGeneratedScheduleSureToPassTheLimitIsRefusedBeforeItsSolve) {
    const Json open = gScheduleStoredBoardOpenParams(50, 400);
    const TqParamsRequest request("{\"params\":" + open.dump() + "}");
    zarncli::TqServeScheduleSessionMap sessions;
    zarncli::gHandleServeScheduleOpen(request.frame, request.reader, "1", request.params, sessions);
    ASSERT_EQ(sessions.size(), 1u);
    const std::uint64_t floor =
        zarncli::gServeScheduleSolvedAnswerFloor(sessions.at("plan-A"), 1, zarncli::gServeScheduleGenerateReadyResult())
            .applyBytes;

    TqServeSession serve;
    EXPECT_EQ(Json::parse(serve.gRoundTrip(gScheduleFrame(1, "schedule.open", open))).at("result").at("revision"), 1);
    const Json generate = {{"type", "generateSchedule"}};
    EXPECT_EQ(serve.gRoundTrip(gScheduleFrame(2, "schedule.preview", gParams(1, 1, generate))),
              R"({"id":2,"error":{"code":"response_too_large","message":"The schedule edit response exceeds its )"
              R"(bounded projection limit","params":{"documentId":"plan-A","responseBytes":)" +
                  std::to_string(floor) + R"(,"limitBytes":8388608}}})");
    const Json apply =
        Json::parse(serve.gRoundTrip(gScheduleFrame(3, "schedule.apply", gWithToken(gParams(1, 1, generate), ""))));
    EXPECT_EQ(apply.at("error").at("code"), "preview_conflict") << apply.dump();
}

}  // namespace
}  // namespace serve_schedule_edit_test
}  // namespace zarntest

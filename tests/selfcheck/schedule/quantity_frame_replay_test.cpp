// The replay of the desktop application's frames and their recorder: what goes to the host (each
// request as it stands but for white space; an apply with the token of the latest preview of this
// run, empty before any), and the frames document the recorder writes.
#include "selfcheck/schedule/quantity/quantity_frame_replay.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "support/error_text.h"

namespace zarncli {
namespace quantity_frame_replay_test {
namespace {

// For a method that is not an apply the given token goes unused, and only white space between
// tokens is dropped. An apply is written anew as id, method and params, with the old token taken
// out and the given one put last in params.
TEST(QuantityReplayRequest, OnlyAnApplyIsRebuilt) {
    // The space inside "a b" stays because it is part of a string, and "T" must not show up in the
    // result.
    EXPECT_EQ(gQuantityReplayRequest("{ \"id\" : 3, \"method\":\"schedule.open\",\n \"params\":{\"documentId\":\"a b\"}}", "T"),
              R"({"id":3,"method":"schedule.open","params":{"documentId":"a b"}})");
    // The input states params first and its token before the other members, so this row pins both
    // orders of the rebuilt text. The quote in the new token has to come out escaped, or the
    // request would no longer be valid JSON.
    EXPECT_EQ(gQuantityReplayRequest(
                  R"({"params":{"applyToken":"old","documentId":"d","revision":1},"id":4,"method":"schedule.apply"})",
                  "t\"1"),
              R"({"id":4,"method":"schedule.apply","params":{"documentId":"d","revision":1,"applyToken":"t\"1"}})");
    // An apply without a token still gains the member, even when the token to put in is empty.
    EXPECT_EQ(gQuantityReplayRequest(R"({"id":5,"method":"schedule.apply","params":{}})", ""),
              R"({"id":5,"method":"schedule.apply","params":{"applyToken":""}})");
    // Params are not made up for an apply that has none; the request is refused with the key
    // named.
    EXPECT_EQ(zarntest::gErrorText([] { gQuantityReplayRequest(R"({"id":5,"method":"schedule.apply"})", ""); }),
              "missing json key: params");
}

// A token that is absent and one that is null both read as the empty string, whereas an answer
// without a result throws.
TEST(QuantityPreviewToken, TheResultsTokenOrNothing) {
    EXPECT_EQ(gQuantityPreviewToken(R"({"id":1,"result":{"accepted":true,"applyToken":"k-7"}})"), "k-7");
    EXPECT_EQ(gQuantityPreviewToken(R"({"id":1,"result":{"accepted":false}})"), "");
    EXPECT_EQ(gQuantityPreviewToken(R"({"id":1,"result":{"accepted":false,"applyToken":null}})"), "");
    EXPECT_EQ(zarntest::gErrorText([] { gQuantityPreviewToken(R"({"id":1,"error":{"code":"x"}})"); }),
              "missing json key: result");
}

TEST(RecordQuantityFrames, SendsEachRequestWithTheLatestPreviewsToken) {
    const std::string requests = R"({"requests":[
      {"step":"early apply","request":{"id":1,"method":"schedule.apply","params":{"documentId":"d","applyToken":"rec"}}},
      {"step":"preview","request":{"id":2,"method":"schedule.preview","params":{"documentId":"d"}}},
      {"request":{"id":3,"method":"schedule.apply","params":{"documentId":"d","applyToken":"rec"}}},
      {"step":"spaced","request":{ "id" : 4 , "method" : "schedule.snapshot", "params" : {"documentId" : "two  words"} }}
    ]})";
    // The number of frames sent so far serves as the answer's id, which works because the requests
    // above are numbered 1 to 4 in order.
    std::vector<std::string> sent;
    const std::string document = gRecordQuantityFrames(requests, [&](const std::string& frame) -> std::string {
        sent.push_back(frame);
        const std::string id = std::to_string(sent.size());
        // Only this second answer carries a token, so the apply before it goes out with an empty
        // one and the apply after it with "live-1". The "rec" stated in the requests must reach
        // the host in neither.
        if (sent.size() == 2) return R"({"id":2,"result":{"accepted":true,"applyToken":"live-1"}})";
        return "{\"id\":" + id + ",\"result\":{}}";
    });
    const std::vector<std::string> expected = {
        R"({"id":1,"method":"schedule.apply","params":{"documentId":"d","applyToken":""}})",
        R"({"id":2,"method":"schedule.preview","params":{"documentId":"d"}})",
        R"({"id":3,"method":"schedule.apply","params":{"documentId":"d","applyToken":"live-1"}})",
        R"({"id":4,"method":"schedule.snapshot","params":{"documentId":"two  words"}})",
    };
    EXPECT_EQ(sent, expected);

    const nlohmann::json frames = nlohmann::json::parse(document)["frames"];
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0]["step"], "early apply");
    // The third entry states no step, so it is recorded under the fallback name "frame".
    EXPECT_EQ(frames[2]["step"], "frame");
    // The request as the file holds it; the live token goes only to the host.
    EXPECT_EQ(frames[2]["request"]["params"]["applyToken"], "rec");
    // The response is read here as nested JSON, so it must be written as an object and not as a
    // quoted string.
    EXPECT_EQ(frames[1]["response"]["result"]["applyToken"], "live-1");
    EXPECT_EQ(frames[3]["response"]["id"], 4);
    // Parsing hides the line layout, so the line breaks are counted on the raw text: six for four
    // frames.
    EXPECT_EQ(std::count(document.begin(), document.end(), '\n'), 6);
}

}  // namespace
}  // namespace quantity_frame_replay_test
}  // namespace zarncli

/*
 * Checks that layout results go out as one compact line whose texts are untouched: first the
 * minifier alone, on good and broken input, then a whole result that is parsed back.
 */
#include "service/layout_result_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace layout_result_json_test {
namespace {

using zarncli::gServeJsonMinified;

// An escaped quote must not end the string, or the space after it in the second key would be
// dropped.
TEST(ServeJsonMinified, DropsWhiteSpaceOutsideStringsOnly) {
    EXPECT_EQ(gServeJsonMinified(" {\n\t\"a b\" :\v[ 1 ,\f2 ]\r,\"c\\\" d\": \"\\\\\" } "),
              "{\"a b\":[1,2],\"c\\\" d\":\"\\\\\"}");
    // Input may end inside a string or directly after a backslash; both must throw rather than
    // read past the end.
    for (const char* text : {"{\"a\": \"open", "{\"a\": \"x\\"}) {
        try {
            gServeJsonMinified(text);
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "unterminated JSON string during minification");
        }
    }
}

TEST(ServeLayoutJson, CompactResultKeepsSpacesInsideTexts) {
    TqLayoutResult result;
    result.resultCode = TqLayoutResultCode::Partial;
    result.reason = L"two  molds \"did not\" fit";
    result.notes = {L"\u00e9 note"};
    result.placedRects = {{0, 12500, -1, 400000, 250000, 90000, false}};
    const std::string json = zarncli::gServeLayoutJson(result, TqLengthUnit::Millimetres);
    EXPECT_EQ(json.find('\n'), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so the schema has to
    // be the first member.
    EXPECT_EQ(json.rfind("{\"schema\":\"zarn.layout.result.v3\",", 0), 0u);
    const nlohmann::json parsed = nlohmann::json::parse(json);
    EXPECT_EQ(parsed["reason"], "two  molds \"did not\" fit");
    EXPECT_EQ(parsed["notes"][0], "\u00e9 note");
    EXPECT_EQ(parsed["resultCode"], "partial");
    EXPECT_EQ(parsed["placedRects"][0]["xMm"], 12.5);
    // Minifying again changes nothing, which shows that no white space was left between tokens.
    EXPECT_EQ(json, gServeJsonMinified(json));
}

}  // namespace
}  // namespace layout_result_json_test

/*
 * Compares the JSON text of a layout answer with literal strings, so a change in member order,
 * rounding or escaping shows up as a failure. Integer micrometre lengths and computed millimetre
 * doubles go through two formatters that must agree on their output form, and the rectangle and
 * metrics objects are checked as whole strings. The metrics tests start from one shared example
 * result, and the balance weight test alters its own copy step by step, so a value set for one
 * check stays in force for the following ones.
 */
#include "service/layout_answer_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace layout_answer_json_test {
namespace {

using namespace zarncli;

TEST(LayoutAnswerJson, LengthsInMillimetres) {
    // Micrometres are divided by 1000 and trailing zeros dropped: 1500 gives 1.5 and 1000 gives 1
    // without a decimal point. The sign has to survive a whole part of zero, as in -400, which
    // gives -0.4.
    const struct {
        std::int64_t micrometres;
        const char* text;
    } lengths[] = {{0, "0"},       {1, "0.001"}, {-1, "-0.001"},  {1500, "1.5"},
                   {-400, "-0.4"}, {1000, "1"},  {250000, "250"}, {999999, "999.999"}};
    for (const auto& length : lengths) EXPECT_EQ(gServeJsonMillimetres(length.micrometres), length.text);

    // Doubles are rounded to a whole micrometre first, halves away from zero: 12.3456 mm is
    // 12345.6 and becomes 12.346, while -0.0005 becomes -0.001. What rounds to zero loses its
    // sign, so -0.0004 is written 0 and not -0. NaN has no JSON number and is written 0.
    const struct {
        double millimetres;
        const char* text;
    } derived[] = {{12.3456, "12.346"}, {-0.0004, "0"}, {0.0005, "0.001"},
                   {-0.0005, "-0.001"}, {51.5, "51.5"}, {std::nan(""), "0"}};
    for (const auto& length : derived) EXPECT_EQ(gServeJsonDerivedMillimetres(length.millimetres), length.text);
    // Values beyond the 64-bit micrometre range end at its limits, because converting such a
    // double to an integer is undefined in C++.
    EXPECT_EQ(gServeJsonDerivedMillimetres(std::numeric_limits<double>::infinity()),
              gServeJsonMillimetres(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(gServeJsonDerivedMillimetres(-1e300), gServeJsonMillimetres(std::numeric_limits<std::int64_t>::min()));
}

TEST(LayoutAnswerJson, PlacedRectHasSixMembersEvenWhenRound) {
    // Lengths are turned into millimetres, but the angle stays in thousandths of a degree. The
    // last initialiser, true, adds no seventh member to the text.
    EXPECT_EQ(gServePlacedRectJson({2, 120000, -35500, 400000, 250000, 90000, true}),
              R"({"moldIndex":2,"xMm":120,"yMm":-35.5,"wMm":400,"hMm":250,"angleMilliDeg":90000})");
}

TqLayoutResult gExampleResult() {
    TqLayoutResult result;
    result.feasible = true;
    result.resultCode = TqLayoutResultCode::Feasible;
    result.requestedCount = 4;
    result.placedCount = 4;
    result.upperPlacedCount = 2;
    result.lowerPlacedCount = 2;
    result.upperWeightKg = 120.5;
    result.lowerWeightKg = 80;
    result.spiderUtilization = 0.25;
    result.centerOfGravityXMm = 12.3456;
    result.centerOfGravityYMm = -0.0004;
    // The offsets fit the coordinates above: the root of 12.3456² + 0.0004² is this value, and
    // adding the height of -50 gives about 51.5016.
    result.centerOfGravityOffsetMm = 12.3456000065;
    result.centerOfGravityHMm = -50;
    result.centerOfGravity3dOffsetMm = 51.5015906504;
    result.clearanceMetrics = {20000, 30000, 30000, 35500, 0, 0, true, true};
    result.centerGapUm = 1000000;
    return result;
}

TEST(LayoutAnswerJson, EditMetricsObject) {
    EXPECT_EQ(
        gServeEditMetricsJson(gExampleResult()),
        R"({"feasible":true,"resultCode":"feasible","requestedCount":4,"placedCount":4,"upperPlacedCount":2,)"
        R"("lowerPlacedCount":2,"upperWeightKg":120.5,"lowerWeightKg":80,"spiderUtilization":0.25,)"
        R"("centerOfGravityXMm":12.346,"centerOfGravityYMm":0,"centerOfGravityOffsetMm":12.346,"centerOfGravityHMm":-50,)"
        R"("centerOfGravity3dOffsetMm":51.502,"geometryViolationCount":0,"offsetArmRiserHeightMm":0,)"
        R"("clearanceMetrics":{"minAllowedMm":20,"targetMm":30,"solveClearanceMm":30,"minimumActualMm":35.5,)"
        R"("worstTargetShortfallMm":0,"relaxedPairCount":0,"qMeetsHardMinimum":true,"qMeetsTarget":true},)"
        R"("suggestedBalanceWeight":{"side":"upper","weightKg":20.050000000000001}})");
}

TEST(LayoutAnswerJson, SuggestedBalanceWeightAndCodeKeys) {
    // Returns the text after the key; 25 is the length of the key with its quotes and colon. The
    // brace that closes the whole object stays in, hence "null}" below.
    const auto gTail = [](const TqLayoutResult& result) {
        const std::string json = gServeEditMetricsJson(result);
        return json.substr(json.find("\"suggestedBalanceWeight\":") + 25);
    };
    TqLayoutResult result = gExampleResult();
    result.upperWeightKg = 60;
    result.lowerWeightKg = 40;
    // The weight is twice the total times the height, divided by the gap in millimetres: 2 * 100 *
    // 0.6 / 1000 = 0.12. A negative height puts it on the upper side, a positive one on the lower.
    // A height of exactly 0.5 in size still gives null, and so does a gap of 0, which could not be
    // divided by.
    const struct {
        double heightMm;
        std::int64_t gapUm;
        const char* tail;
    } cases[] = {
        {-0.5, 1000000, "null}"},
        {-0.6, 1000000, R"({"side":"upper","weightKg":0.12}})"},
        {0.6, 1000000, R"({"side":"lower","weightKg":0.12}})"},
        {-50, 0, "null}"},  // a single-spider arm
    };
    for (const auto& test : cases) {
        result.centerOfGravityHMm = test.heightMm;
        result.centerGapUm = test.gapUm;
        EXPECT_EQ(gTail(result), test.tail) << test.heightMm;
    }
    result.upperWeightKg = 0;
    result.lowerWeightKg = 0;
    EXPECT_EQ(gTail(result), "null}");

    // Codes without a text of their own must still give a valid string member.
    for (const std::int32_t code : {0, 15, -1}) {
        result.resultCode = static_cast<TqLayoutResultCode>(code);
        EXPECT_NE(gServeEditMetricsJson(result).find(R"("resultCode":"unknown")"), std::string::npos) << code;
    }
    // Weights are written with up to 17 significant digits, enough to read back the same double,
    // unlike lengths, which are rounded to three decimals.
    result.upperWeightKg = 0.1;
    EXPECT_NE(gServeEditMetricsJson(result).find(R"("upperWeightKg":0.10000000000000001)"), std::string::npos);
}

TEST(LayoutAnswerJson, Warnings) {
    EXPECT_EQ(gServeWarningsJson({}), "[]");
    // Quotes, backslashes and line breaks are escaped, while é goes out as its two UTF-8 bytes.
    EXPECT_EQ(gServeWarningsJson({L"a \"b\" \\ c\nd", L"\u00e9t\u00e9"}),
              "[\"a \\\"b\\\" \\\\ c\\nd\",\"\xc3\xa9t\xc3\xa9\"]");
}

}  // namespace
}  // namespace layout_answer_json_test

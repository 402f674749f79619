/*
 * Feeds small JSON texts to the functions that fill language, search profile, rule profile and
 * mold footprint, and compares the resulting fields. The functions change an object the caller
 * already holds, so the starting value is part of each check: a member absent from the text
 * usually leaves its field alone, while some members also adjust a related one. Table loops build
 * a fresh object for each row, so rows do not depend on their order. The expected lengths are
 * whole micrometres, whether the text gives millimetres or inches.
 */
#include "factory/layout_profiles.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace layout_profiles_test {
namespace {

using namespace zarncli;

// When both members are present, "language" decides over "qCn": the first row sets qCn to true and
// still ends up false.
TEST(LayoutOptions, LanguageAndArmTypeWords) {
    struct Case {
        std::string text;
        // Value held before the call. The row without "options" starts at true and must stay true,
        // while an empty "options" object must reset it to false.
        bool start;
        bool chinese;
    };
    const Case cases[] = {
        {R"({"options":{"qCn":true,"language":"en"}})", false, false},
        {R"({"options":{"qCn":true}})", false, true},
        {R"({"options":{"language":"cn"}})", false, true},
        {R"({"options":{"language":"zh"}})", false, true},
        {R"({"schema":"x"})", true, true},  // no options: unchanged
        {R"({"options":{}})", false, false},
    };
    for (const Case& c : cases) {
        bool chinese = c.start;
        oApplyOptionsJson(chinese, c.text);
        EXPECT_EQ(chinese, c.chinese) << c.text;
    }
    bool chinese = false;  // "qCn" is read, and stays applied, before the language fails
    EXPECT_THROW(oApplyOptionsJson(chinese, R"({"options":{"qCn":true,"language":"EN"}})"), std::runtime_error);
    EXPECT_TRUE(chinese);
    for (const wchar_t* word : {L"OffsetArm", L"offsetArm", L"offsetarm"}) {
        EXPECT_EQ(gArmTypeFromText(word), TqArmType::OffsetArm);
    }
    // Matching is by listed spelling and not by ignoring case: "OFFSETARM" and the partial word
    // "offset" fall back to Straight without an error.
    for (const wchar_t* word : {L"OFFSETARM", L"", L"Straight", L"offset"}) {
        EXPECT_EQ(gArmTypeFromText(word), TqArmType::Straight);
    }
}

TEST(LayoutSearchProfile, ModeWordAndStatedBudget) {
    TqLayoutSearchProfile profile;
    oApplyLayoutSearchProfileJson(profile, R"({"mode":"Pro"})");
    EXPECT_EQ(profile.mode, TqSearchMode::balanced);
    // Reset so that the balanced mode set above cannot carry over into the checks on empty text
    // and on the default mode.
    profile = TqLayoutSearchProfile{};
    oApplyLayoutSearchProfileJson(profile, "");
    EXPECT_EQ(profile, TqLayoutSearchProfile{});
    // Zero and negative numbers are stored as given. A budget of 0 still sets qTimeBudgetStated,
    // which keeps it distinct from a text that names no budget.
    oApplyLayoutSearchProfileJson(
        profile,
        R"({"timeBudgetMs":0,"maxSequenceVariants":-3,"qDeterministic":false,"qUseImportedRadialAngles":true})");
    EXPECT_EQ(profile.timeBudgetMs, 0);
    EXPECT_TRUE(profile.qTimeBudgetStated);
    EXPECT_EQ(profile.maxSequenceVariants, -3);
    EXPECT_FALSE(profile.qDeterministic);
    EXPECT_TRUE(profile.qUseImportedRadialAngles);
    EXPECT_EQ(profile.mode, TqSearchMode::fast);
}

TEST(LayoutRuleProfile, ClearanceObjectKeepsTargetAtLeastMinimum) {
    struct Case {
        std::string text;
        std::int64_t minimum;
        std::int64_t target;
    };
    // The target is raised to the minimum after both are known: minMm 10 gives 10000, so targetMm
    // 5 (5000) becomes 10000. With minIn 1 the minimum is 25400 and lifts the earlier target of
    // 8000 to the same value.
    const Case cases[] = {
        {R"({"moldToMoldClearance":{"minMm":10,"targetMm":5}})", 10000, 10000},
        {R"({"moldToMoldClearance":{"minIn":1}})", 25400, 25400},
        {R"({"moldToMoldClearance":{"targetMm":30}})", 7000, 30000},  // earlier minimum kept
        {R"({"moldToMoldClearance":{"targetMm":3}})", 7000, 7000},
        {R"({"moldToMoldClearance":{"minMm":0,"targetMm":0}})", 0, 0},
    };
    for (const Case& c : cases) {
        TqLayoutRuleProfile profile;
        profile.moldToMoldClearanceMinUm = 7000;
        profile.moldToMoldClearanceTargetUm = 8000;
        oApplyLayoutRuleProfileJson(profile, c.text);
        EXPECT_EQ(profile.moldToMoldClearanceMinUm, c.minimum) << c.text;
        EXPECT_EQ(profile.moldToMoldClearanceTargetUm, c.target) << c.text;
    }
    TqLayoutRuleProfile profile;
    oApplyLayoutRuleProfileJson(
        profile,
        R"({"id":"r","qAllowInstalledMove":true,"placedCountWeight":-1,"geometryOracleVersion":"zarn.geometry.oracle.v1"})");
    EXPECT_EQ(profile.id, L"r");
    EXPECT_TRUE(profile.qAllowInstalledMove);
    EXPECT_EQ(profile.placedCountWeight, -1);
    EXPECT_EQ(profile.geometryOracleVersion, L"zarn.geometry.oracle.v1");
}

TEST(MoldFootprintShape, RoundOrRectangularAndDiameterShorthand) {
    struct Case {
        std::string text;
        bool assetBound;
        bool round;
        std::int64_t x;
        std::int64_t z;
    };
    // Starting from 400000 x 500000, a round shape without a diameter takes 500000, the larger
    // extent, on both axes. "footprintShape" and "circle" each override "qCircleFootprint". A
    // positive diameter implies round, even when written as a string: "2" inches is 2 x 25400 =
    // 50800.
    const Case cases[] = {
        {R"({"footprintShape":"Cylinder"})", false, true, 500000, 500000},
        {R"({"qCircleFootprint":true,"footprintShape":"rectangle"})", false, false, 400000, 500000},
        {R"({"circle":true})", false, true, 500000, 500000},
        {R"({"qCircleFootprint":true,"circle":false})", false, false, 400000, 500000},
        {R"({"footprintShape":"ROUND"})", false, true, 500000, 500000},
        {R"({"diameterMm":600})", false, true, 600000, 600000},
        {R"({"diameterMm":0})", false, false, 400000, 500000},
        {R"({"diameterIn":"2"})", false, true, 50800, 50800},
        {R"({"footprintShape":"circle"})", true, true, 400000, 500000},  // geometry keeps extents
    };
    for (const Case& c : cases) {
        TqMold mold;
        mold.footprintXUm = 400000;
        mold.footprintZUm = 500000;
        // A revision alone marks the mold as bound to geometry here; no asset is loaded. The round
        // flag still changes, but the extents do not.
        if (c.assetBound) mold.geometryAssetRevision = "r1";
        oApplyMoldFootprintShapeJson(mold, c.text);
        EXPECT_EQ(mold.qCircleFootprint, c.round) << c.text;
        EXPECT_EQ(mold.footprintXUm, c.x) << c.text;
        EXPECT_EQ(mold.footprintZUm, c.z) << c.text;
    }
}

}  // namespace
}  // namespace layout_profiles_test

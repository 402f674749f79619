// The options object of the layout-file document: the exact written form, a round trip, and a
// table of read cases with the values they store or the fault they raise.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "service/files/layout_options_json.h"
#include "support/user_edit_fixtures.h"

namespace layout_options_json_test {
namespace {

const std::string kDefaultRules =
    R"({"id":"default_layout_v1","qRequireEnvelope":true,"qUseCenterDeadHeight":true,)"
    R"("qAllowOverhangWithinEnvelope":false,"qRespectPlacementConstraints":true,"qUseOffsetArmRiser":true,)"
    R"("qAllowInstalledMove":false,"geometryOracleVersion":"zarn.geometry.oracle.v1","placedCountWeight":1000000,)"
    R"("spiderUtilizationWeight":1000,"axisBalanceObjectiveWeight":100,"balanceWeightPenaltyWeight":20,)"
    R"("spacingWeight":0,"moldToMoldClearance":{"minMm":0,"targetMm":0}})";
const std::string kDefaultSearch =
    R"({"mode":"fast","timeBudgetMs":25,"maxSequenceVariants":6,"randomSeed":1,"qDeterministic":true,)"
    R"("qProfile":false,"qLoadOnly":false,"qUseGreedy":true,"qUseSequenceVns":false,)"
    R"("qUseEvolutionaryDecoder":false,"qUsePolarRings":false,"qUseExactRadialAngles":true,)"
    R"("qUseImportedRadialAngles":false})";

TqLayoutOptions gRead(const std::string& text) {
    return zarntest::gReadJsonText(text, [](const std::string& t, const TqServeJsonReader& reader,
                                            const TqServeJsonValue& value) {
        TqLayoutOptions options;
        zarncli::oServeLayoutFileOptions(t, reader, value, options);
        return options;
    });
}

std::string gOptions(const std::string& qCn, const std::string& rules, const std::string& search) {
    return "{\"qCn\":" + qCn + ",\"layoutRuleProfile\":" + rules + ",\"layoutSearchProfile\":" + search + "}";
}

TEST(LayoutOptionsJson, WritesEveryMemberInItsOrder) {
    EXPECT_EQ(zarncli::gServeLayoutFileOptionsJson(TqLayoutOptions{}),
              gOptions("true", kDefaultRules, kDefaultSearch));
}

TEST(LayoutOptionsJson, ReadsBackWhatItWroteWithTheBudgetStated) {
    TqLayoutOptions options;
    options.qCn = false;
    options.ruleProfile.id = L"plant \"B\" 规则";
    options.ruleProfile.qAllowOverhangWithinEnvelope = true;
    options.ruleProfile.qUseOffsetArmRiser = false;
    options.ruleProfile.spacingWeight = -7;
    options.ruleProfile.moldToMoldClearanceMinUm = 1500;
    options.ruleProfile.moldToMoldClearanceTargetUm = 2000;
    options.searchProfile.mode = TqSearchMode::deep;
    options.searchProfile.timeBudgetMs = 900;
    options.searchProfile.randomSeed = 42;
    options.searchProfile.qUsePolarRings = true;
    options.searchProfile.qUseGreedy = false;
    const std::string text = zarncli::gServeLayoutFileOptionsJson(options);
    EXPECT_NE(text.find(R"("moldToMoldClearance":{"minMm":1.5,"targetMm":2})"), std::string::npos) << text;
    TqLayoutOptions expected = options;
    expected.searchProfile.qTimeBudgetStated = true;
    EXPECT_EQ(gRead(text), expected);
}

struct TqReadCase {
    const char* name;
    std::string text;
    std::function<void(const TqLayoutOptions&)> check;  // null when reading must fail
    const char* error = "";
};

TEST(LayoutOptionsJson, ReadCases) {
    const TqLayoutOptions defaults;
    const auto rules = [](const std::string& members) { return "{" + members + "}"; };
    const TqReadCase cases[] = {
        {"empty profiles keep the new document's values", gOptions("true", "{}", "{}"),
         [&](const TqLayoutOptions& o) { EXPECT_EQ(o, defaults); }},
        {"mode Engineering is deep", gOptions("true", "{}", R"({"mode":"Engineering"})"),
         [](const TqLayoutOptions& o) {
             EXPECT_EQ(o.searchProfile.mode, TqSearchMode::deep);
             EXPECT_NE(zarncli::gServeLayoutFileOptionsJson(o).find(R"("mode":"deep")"), std::string::npos);
         }},
        {"mode pro is balanced", gOptions("true", "{}", R"({"mode":"pro"})"),
         [](const TqLayoutOptions& o) { EXPECT_EQ(o.searchProfile.mode, TqSearchMode::balanced); }},
        {"an unknown mode is fast", gOptions("true", "{}", R"({"mode":"turbo"})"),
         [](const TqLayoutOptions& o) { EXPECT_EQ(o.searchProfile.mode, TqSearchMode::fast); }},
        {"qCn as a string is false", gOptions(R"("true")", "{}", "{}"),
         [](const TqLayoutOptions& o) { EXPECT_FALSE(o.qCn); }},
        {"qCn as 1 is false", gOptions("1", "{}", "{}"), [](const TqLayoutOptions& o) { EXPECT_FALSE(o.qCn); }},
        {"a target below the minimum is raised to it",
         gOptions("true", rules(R"("moldToMoldClearance":{"minMm":5,"targetMm":2})"), "{}"),
         [](const TqLayoutOptions& o) {
             EXPECT_EQ(o.ruleProfile.moldToMoldClearanceMinUm, 5000);
             EXPECT_EQ(o.ruleProfile.moldToMoldClearanceTargetUm, 5000);
             EXPECT_NE(zarncli::gServeLayoutFileOptionsJson(o).find(R"({"minMm":5,"targetMm":5})"),
                       std::string::npos);
         }},
        {"an inch minimum is stored in micrometres",
         gOptions("true", rules(R"("moldToMoldClearance":{"minIn":0.1})"), "{}"),
         [](const TqLayoutOptions& o) {
             EXPECT_EQ(o.ruleProfile.moldToMoldClearanceMinUm, 2540);
             EXPECT_NE(zarncli::gServeLayoutFileOptionsJson(o).find(R"({"minMm":2.54,"targetMm":2.54})"),
                       std::string::npos);
         }},
        {"a negative minimum", gOptions("true", rules(R"("moldToMoldClearance":{"minMm":-1})"), "{}"), nullptr,
         "moldToMoldClearance.minMm/minIn must be between 0 and 100000 mm"},
        {"both units of one length", gOptions("true", rules(R"("moldToMoldClearance":{"minMm":1,"minIn":1})"), "{}"),
         nullptr, "use either minMm or minIn, not both"},
        {"another oracle version", gOptions("true", rules(R"("geometryOracleVersion":"zarn.geometry.oracle.v2")"), "{}"),
         nullptr, "geometryOracleVersion is unsupported"},
        {"an oracle in another case", gOptions("true", rules(R"("geometryOracleVersion":"ZARN.geometry.oracle.v1")"), "{}"),
         nullptr, "geometryOracleVersion is unsupported"},
        {"a switch that is not a truth value", gOptions("true", rules(R"("qRequireEnvelope":1)"), "{}"), nullptr,
         "expected json bool"},
        {"a weight that is not whole", gOptions("true", rules(R"("spacingWeight":1.5)"), "{}"), nullptr,
         "spacingWeight must be a whole number"},
        {"options that are not an object", "[1]", nullptr, "JSON value must be an object"},
        {"a missing search profile", R"({"qCn":true,"layoutRuleProfile":{}})", nullptr,
         "layoutSearchProfile is required"},
        {"a missing flag", R"({"layoutRuleProfile":{},"layoutSearchProfile":{}})", nullptr, "qCn is required"},
    };
    for (const TqReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.check) {
            c.check(gRead(c.text));
            continue;
        }
        try {
            gRead(c.text);
            ADD_FAILURE() << "read without a fault";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}

}  // namespace
}  // namespace layout_options_json_test

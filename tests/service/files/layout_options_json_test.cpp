// The options object of the layout-file document: the exact written form, a round trip, and a
// table of read cases with the values they store or the fault they raise, the values a workbook
// keeps refused at their member when they cannot be kept as sent.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "service/files/layout_file_sent_values.h"
#include "service/files/layout_options_json.h"
#include "support/user_edit_fixtures.h"

namespace layout_options_json_test {
namespace {

// Expected text of a default rule profile, compared character for character with the writer's
// output: member order, absence of spaces and number form all count. The adjacent raw literals are
// joined with nothing between them, so each piece except the last carries its own trailing comma.
const std::string kDefaultRules =
    R"({"id":"default_layout_v1","qRequireEnvelope":true,"qUseCenterDeadHeight":true,)"
    R"("qAllowOverhangWithinEnvelope":false,"qRespectPlacementConstraints":true,"qUseOffsetArmRiser":true,)"
    R"("qAllowInstalledMove":false,"geometryOracleVersion":"zarn.geometry.oracle.v1","placedCountWeight":1000000,)"
    R"("spiderUtilizationWeight":1000,"axisBalanceObjectiveWeight":100,"balanceWeightPenaltyWeight":20,)"
    R"("spacingWeight":0,"moldToMoldClearance":{"minMm":0,"targetMm":0}})";
// The search profile in the same exact form. It holds the budget but no member telling whether the
// budget was stated, which is why the round trip below has to adjust its expectation.
const std::string kDefaultSearch =
    R"({"mode":"fast","timeBudgetMs":25,"maxSequenceVariants":6,"randomSeed":1,"qDeterministic":true,)"
    R"("qProfile":false,"qLoadOnly":false,"qUseGreedy":true,"qUseSequenceVns":false,)"
    R"("qUseEvolutionaryDecoder":false,"qUsePolarRings":false,"qUseExactRadialAngles":true,)"
    R"("qUseImportedRadialAngles":false})";

// Parses the text and reads its root value as the options object. Exceptions pass through to the
// caller, and the failing read cases depend on that.
TqLayoutOptions gRead(const std::string& text) {
    return zarntest::gReadJsonText(text, [](const std::string& t, const TqServeJsonReader& reader,
                                            const TqServeJsonValue& value) {
        // Reading starts from a default object. The case with two empty profiles expects exactly
        // these values back.
        TqLayoutOptions options;
        // The path handed in is the prefix of the paths the faults report: a bad qCn is named as
        // $.params.doc.options.qCn.
        zarncli::oServeLayoutFileOptions(t, reader, value, "$.params.doc.options", options);
        return options;
    });
}

// Splices its arguments in as raw JSON without quoting or checking them, so a case can pass true,
// 1 or a quoted "true" for qCn. All three members are always present; the cases about a missing
// member therefore write their text out by hand.
std::string gOptions(const std::string& qCn, const std::string& rules, const std::string& search) {
    return "{\"qCn\":" + qCn + ",\"layoutRuleProfile\":" + rules + ",\"layoutSearchProfile\":" + search + "}";
}

TEST(LayoutOptionsJson, WritesEveryMemberInItsOrder) {
    EXPECT_EQ(zarncli::gServeLayoutFileOptionsJson(TqLayoutOptions{}),
              gOptions("true", kDefaultRules, kDefaultSearch));
}

// The fields set here leave their defaults, so a member lost in writing or reading would come back
// as its default and break the comparison at the end.
TEST(LayoutOptionsJson, ReadsBackWhatItWroteWithTheBudgetStated) {
    TqLayoutOptions options;
    options.qCn = false;
    // The quotes need escaping in JSON and the last characters are outside ASCII, so the id tests
    // both the escapes and the conversion from and to wide text.
    options.ruleProfile.id = L"plant \"B\" 规则";
    options.ruleProfile.qAllowOverhangWithinEnvelope = true;
    options.ruleProfile.qUseOffsetArmRiser = false;
    options.ruleProfile.spacingWeight = -7;
    // Stored in micrometres, written in millimetres: 1500 becomes 1.5, and 2000 becomes 2 with no
    // decimals. The target stays above the minimum, since a lower one would be raised on reading
    // and the round trip would not be equal.
    options.ruleProfile.moldToMoldClearanceMinUm = 1500;
    options.ruleProfile.moldToMoldClearanceTargetUm = 2000;
    options.searchProfile.mode = TqSearchMode::deep;
    options.searchProfile.timeBudgetMs = 900;
    options.searchProfile.randomSeed = 42;
    options.searchProfile.qUsePolarRings = true;
    options.searchProfile.qUseGreedy = false;
    const std::string text = zarncli::gServeLayoutFileOptionsJson(options);
    // The written text is checked as well, because a wrong unit used alike by writer and reader
    // would cancel out in the round trip.
    EXPECT_NE(text.find(R"("moldToMoldClearance":{"minMm":1.5,"targetMm":2})"), std::string::npos) << text;
    TqLayoutOptions expected = options;
    // Reading a text that contains timeBudgetMs marks the budget as stated. The options built
    // above never set that flag, so it is the one expected difference.
    expected.searchProfile.qTimeBudgetStated = true;
    EXPECT_EQ(gRead(text), expected);
}

// One row of the table. With a check the text must be read; without one it must fail, either with
// a TqUnkeptValueError, when path and rule are filled in, or with another exception, when they are
// left empty.
struct TqReadCase {
    const char* name;
    std::string text;
    std::function<void(const TqLayoutOptions&)> check;  // null when reading must fail
    // Compared as a prefix for a TqUnkeptValueError, but as the whole message for any other
    // exception.
    const char* error = "";                             // a prefix of the message
    // The member refused and its rule, for a value that cannot be kept as sent.
    const char* path = "";
    // The rule separates kinds of refusal: 1.5 for a weight breaks "integer", while the text "8"
    // for a count breaks "type".
    const char* rule = "";
};

TEST(LayoutOptionsJson, ReadCases) {
    const TqLayoutOptions defaults;
    const auto rules = [](const std::string& members) { return "{" + members + "}"; };
    // Trailing members left out of a row keep their empty defaults, so a failing row without a
    // path expects an exception other than TqUnkeptValueError.
    const TqReadCase cases[] = {
        {"empty profiles keep the new document's values", gOptions("true", "{}", "{}"),
         [&](const TqLayoutOptions& o) { EXPECT_EQ(o, defaults); }},
        {"mode Engineering is deep", gOptions("true", "{}", R"({"mode":"Engineering"})"),
         [](const TqLayoutOptions& o) {
             EXPECT_EQ(o.searchProfile.mode, TqSearchMode::deep);
             // The word sent is not kept: a document read with "Engineering" is written back with
             // "deep".
             EXPECT_NE(zarncli::gServeLayoutFileOptionsJson(o).find(R"("mode":"deep")"), std::string::npos);
         }},
        {"mode pro is balanced", gOptions("true", "{}", R"({"mode":"pro"})"),
         [](const TqLayoutOptions& o) { EXPECT_EQ(o.searchProfile.mode, TqSearchMode::balanced); }},
        {"an unknown mode is fast", gOptions("true", "{}", R"({"mode":"turbo"})"),
         [](const TqLayoutOptions& o) { EXPECT_EQ(o.searchProfile.mode, TqSearchMode::fast); }},
        {"a clearance given as a decimal text",
         gOptions("true", rules(R"("moldToMoldClearance":{"minMm":" 2.5"})"), "{}"),
         [](const TqLayoutOptions& o) { EXPECT_EQ(o.ruleProfile.moldToMoldClearanceMinUm, 2500); }},
        {"the edges of 32 bits",
         gOptions("true", rules(R"("spacingWeight":-2147483648)"), R"({"randomSeed":2147483647})"),
         [](const TqLayoutOptions& o) {
             // Spelled as a subtraction because 2147483648 does not fit a 32-bit int, so negating
             // that literal would give a wider type. This is the lowest value accepted; the seed
             // case further down, one below it, is refused under "minimum".
             EXPECT_EQ(o.ruleProfile.spacingWeight, -2147483647 - 1);
             EXPECT_EQ(o.searchProfile.randomSeed, 2147483647);
         }},
        {"a target below the minimum is raised to it",
         gOptions("true", rules(R"("moldToMoldClearance":{"minMm":5,"targetMm":2})"), "{}"),
         [](const TqLayoutOptions& o) {
             EXPECT_EQ(o.ruleProfile.moldToMoldClearanceMinUm, 5000);
             // The sent 2 mm is below the 5 mm minimum, so 5000 is stored without a fault, and the
             // next write shows 5 for both.
             EXPECT_EQ(o.ruleProfile.moldToMoldClearanceTargetUm, 5000);
             EXPECT_NE(zarncli::gServeLayoutFileOptionsJson(o).find(R"({"minMm":5,"targetMm":5})"),
                       std::string::npos);
         }},
        {"an inch minimum is stored in micrometres",
         gOptions("true", rules(R"("moldToMoldClearance":{"minIn":0.1})"), "{}"),
         [](const TqLayoutOptions& o) {
             // 0.1 in is 2.54 mm, thus 2540 micrometres. No target was sent, so its default of 0
             // is raised to the same value, and both are written in millimetres although inches
             // were sent.
             EXPECT_EQ(o.ruleProfile.moldToMoldClearanceMinUm, 2540);
             EXPECT_NE(zarncli::gServeLayoutFileOptionsJson(o).find(R"({"minMm":2.54,"targetMm":2.54})"),
                       std::string::npos);
         }},
        {"a negative minimum", gOptions("true", rules(R"("moldToMoldClearance":{"minMm":-1})"), "{}"), nullptr,
         "moldToMoldClearance.minMm/minIn must be between 0 and 100000 mm"},
        {"both units of one length", gOptions("true", rules(R"("moldToMoldClearance":{"minMm":1,"minIn":1})"), "{}"),
         nullptr, "use either minMm or minIn, not both"},
        {"another oracle version",
         gOptions("true", rules(R"("geometryOracleVersion":"zarn.geometry.oracle.v2")"), "{}"), nullptr,
         "geometryOracleVersion is unsupported"},
        {"an oracle in another case",
         gOptions("true", rules(R"("geometryOracleVersion":"ZARN.geometry.oracle.v1")"), "{}"), nullptr,
         "geometryOracleVersion is unsupported"},
        // A lenient reading would save false, 0 or the low 32 bits in the workbook.
        {"qCn as a string", gOptions(R"("true")", "{}", "{}"), nullptr,
         "$.params.doc.options.qCn must be true or false", "$.params.doc.options.qCn", "type"},
        {"qCn as 1", gOptions("1", "{}", "{}"), nullptr, "$.params.doc.options.qCn must be true or false",
         "$.params.doc.options.qCn", "type"},
        {"a switch that is not a truth value", gOptions("true", rules(R"("qRequireEnvelope":1)"), "{}"), nullptr,
         "$.params.doc.options.layoutRuleProfile.qRequireEnvelope must be true or false",
         "$.params.doc.options.layoutRuleProfile.qRequireEnvelope", "type"},
        {"a search switch as a text", gOptions("true", "{}", R"({"qUsePolarRings":"true"})"), nullptr,
         "$.params.doc.options.layoutSearchProfile.qUsePolarRings must be true or false",
         "$.params.doc.options.layoutSearchProfile.qUsePolarRings", "type"},
        {"a weight that is not whole", gOptions("true", rules(R"("spacingWeight":1.5)"), "{}"), nullptr,
         "$.params.doc.options.layoutRuleProfile.spacingWeight must be an integer",
         "$.params.doc.options.layoutRuleProfile.spacingWeight", "integer"},
        {"a weight beyond 32 bits", gOptions("true", rules(R"("placedCountWeight":4294967297)"), "{}"), nullptr,
         "$.params.doc.options.layoutRuleProfile.placedCountWeight is outside the supported integer range",
         "$.params.doc.options.layoutRuleProfile.placedCountWeight", "maximum"},
        {"a budget beyond 32 bits", gOptions("true", "{}", R"({"timeBudgetMs":4294967297})"), nullptr,
         "$.params.doc.options.layoutSearchProfile.timeBudgetMs is outside the supported integer range",
         "$.params.doc.options.layoutSearchProfile.timeBudgetMs", "maximum"},
        {"a seed below -2^31", gOptions("true", "{}", R"({"randomSeed":-2147483649})"), nullptr,
         "$.params.doc.options.layoutSearchProfile.randomSeed is outside the supported integer range",
         "$.params.doc.options.layoutSearchProfile.randomSeed", "minimum"},
        {"variants as a text", gOptions("true", "{}", R"({"maxSequenceVariants":"8"})"), nullptr,
         "$.params.doc.options.layoutSearchProfile.maxSequenceVariants must be an integer",
         "$.params.doc.options.layoutSearchProfile.maxSequenceVariants", "type"},
        {"a null budget", gOptions("true", "{}", R"({"timeBudgetMs":null})"), nullptr,
         "$.params.doc.options.layoutSearchProfile.timeBudgetMs must be an integer",
         "$.params.doc.options.layoutSearchProfile.timeBudgetMs", "type"},
        {"a clearance that is no length", gOptions("true", rules(R"("moldToMoldClearance":{"targetMm":true})"), "{}"),
         nullptr,
         "$.params.doc.options.layoutRuleProfile.moldToMoldClearance.targetMm must be a length in millimetres: "
         "expected json number",
         "$.params.doc.options.layoutRuleProfile.moldToMoldClearance.targetMm", "type"},
        {"an inch clearance in exponent form", gOptions("true", rules(R"("moldToMoldClearance":{"minIn":1e1})"), "{}"),
         nullptr, "$.params.doc.options.layoutRuleProfile.moldToMoldClearance.minIn must be a length in inches: ",
         "$.params.doc.options.layoutRuleProfile.moldToMoldClearance.minIn", "type"},
        {"a lone surrogate in the rule profile id", gOptions("true", rules(R"("id":"x\ud800y")"), "{}"), nullptr,
         "$.params.doc.options.layoutRuleProfile.id holds a lone surrogate escape, which a layout workbook cannot keep",
         "$.params.doc.options.layoutRuleProfile.id", "unicode"},
        {"options that are not an object", "[1]", nullptr, "JSON value must be an object"},
        {"a missing search profile", R"({"qCn":true,"layoutRuleProfile":{}})", nullptr,
         "layoutSearchProfile is required"},
        {"a missing flag", R"({"layoutRuleProfile":{},"layoutSearchProfile":{}})", nullptr, "qCn is required"},
    };
    for (const TqReadCase& c : cases) {
        // Adds the case name to each failure reported in this pass, including those raised inside
        // the check functions.
        SCOPED_TRACE(c.name);
        // A std::function built from nullptr tests as false, which marks the rows that must fail.
        if (c.check) {
            // This read stands outside the try block: an unexpected exception here ends the whole
            // test, and the later cases do not run.
            c.check(gRead(c.text));
            continue;
        }
        try {
            gRead(c.text);
            // Records the failure without leaving the function, so the remaining cases still run.
            ADD_FAILURE() << "read without a fault";
        } catch (const zarncli::TqUnkeptValueError& error) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. Messages that end in parser detail, such as the one for the exponent
            // form, are listed only up to that detail.
            EXPECT_EQ(std::string(error.what()).rfind(c.error, 0), 0u) << error.what();
            // Also fails a row that lists no path but gets this error, as its expected path is
            // empty.
            EXPECT_EQ(error.path, c.path);
            EXPECT_EQ(error.rule, c.rule);
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), c.error);
            // Fails a row that expects a refused member but gets some other exception, so a
            // refusal cannot lose its path and rule unnoticed.
            EXPECT_STREQ(c.path, "");
        }
    }
}

}  // namespace
}  // namespace layout_options_json_test

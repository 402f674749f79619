/*
 * Feeds JSON case texts to gLayoutRequestFromJsonText and checks the factory, settings and request
 * that come out, or the exact message of the exception. Most texts come from gCase, which wraps
 * replaceable parts in a minimal valid case, so a test states only what it changes. Successful
 * reads cover a fixture, defaults, index mapping and the caps on copies. The refusal suites share
 * one parameterized test and differ only in their tables. They also fix the reading order, from
 * schema through language, layout rules, search, arms, machines and molds to the request, because
 * the first fault met is the one reported.
 */
#include "factory/layout_case.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "factory/layout_profiles.h"

namespace layout_case_test {
namespace {

using zarncli::gLayoutRequestFromJsonText;

std::string gFixture(const char* name) {
    // Not __FILE__, which a compiler cache may leave relative to a folder the test does not run in.
    const std::filesystem::path path =
        std::filesystem::path(ZARN_TEST_SUPPORT_DIR).parent_path() / "factory" / "fixtures" / name;
    // Binary mode passes the bytes on unchanged. A fixture that cannot be opened yields an empty
    // text here, so the failure shows up later, in the reader.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// It states no quantity, which means one copy, and it has the positive weight that a mold without
// a geometry asset needs here.
const char* const kMold = R"({"name":"M","footprintXMm":400,"footprintZMm":500,"heightMm":300,"weightKg":10})";
// Both members are required even when empty; an empty arm object selects machine 0 and arm 0 of a
// minimal case.
const char* const kRequest = R"({"arm":{},"change":{}})";

// A minimal valid case with one straight arm; each part can be replaced.
std::string gCase(const std::string& extra = "", const std::string& molds = kMold,
                  const std::string& request = kRequest,
                  const std::string& arm = R"({"model":"A","straightSpiderDiameterMm":2000})") {
    // The extra text sits between two members and so must end with its own comma. The arm text may
    // run on past its object, as in {},"machines":[], to add further members to the factory.
    return R"({"schema":"zarn.layout.case.v3",)" + extra + R"("factory":{"arm":)" + arm + R"(,"molds":[)" + molds +
           R"(]},"request":)" + request + "}";
}

// Takes the inside of the placements array, so several placements are passed as one text joined by
// commas.
std::string gPlacementRequest(const std::string& placements) {
    return R"({"arm":{},"begin":{"placements":[)" + placements + R"(]},"change":{}})";
}

TEST(LayoutCase, FixtureReadsEndToEnd) {
    TqFactory factory;
    TqSolverSettings settings;
    // The stale 99 must be gone afterwards: the reader replaces the contents of this list and does
    // not append to them.
    std::vector<std::int32_t> caseMolds{99};
    const TqLayoutRequest request =
        gLayoutRequestFromJsonText(gFixture("two_machine_case.json"), &settings, &caseMolds, factory);

    TqSolverSettings expectedSettings;
    expectedSettings.qIsChinese = true;  // the language overrides "qCn"
    expectedSettings.searchProfile.mode = TqSearchMode::balanced;
    // A budget of 0 is a stated value, and the flag below keeps it apart from a budget that was
    // never given.
    expectedSettings.searchProfile.timeBudgetMs = 0;
    expectedSettings.searchProfile.qTimeBudgetStated = true;
    expectedSettings.searchProfile.randomSeed = 7;
    expectedSettings.searchProfile.qUsePolarRings = true;
    expectedSettings.ruleProfile.id = L"plant_rules_v2";
    expectedSettings.ruleProfile.qRequireEnvelope = false;
    expectedSettings.ruleProfile.spacingWeight = 5;
    expectedSettings.ruleProfile.moldToMoldClearanceMinUm = 10000;
    expectedSettings.ruleProfile.moldToMoldClearanceTargetUm = 25500;
    EXPECT_EQ(settings, expectedSettings);

    ASSERT_EQ(factory.armSpecMaster.gSize(), 2);
    const TqArmSpec& straight = *factory.armSpecMaster.gArmSpec(0);
    EXPECT_EQ(straight.model, L"Sample-2600");
    EXPECT_EQ(straight.armType, TqArmType::Straight);
    EXPECT_EQ(straight.straightSpiderDiameterUm, 2600000);
    EXPECT_EQ(straight.rotationEnvelopeDiameterUm, 3000000);
    // The odd micrometre is lost on halving: 400001 puts the spiders at +200000 and -200000.
    EXPECT_EQ(straight.centerDeadHeightUm, 400001);
    EXPECT_EQ(straight.maxLoadWeightKg, 750.5);
    EXPECT_EQ(straight.spiders,
              (std::vector<TqSpider>{{TqSpiderSide::Upper, 2600000, 200000}, {TqSpiderSide::Lower, 2600000, -200000}}));
    const TqArmSpec& offset = *factory.armSpecMaster.gArmSpec(1);
    EXPECT_EQ(offset.armType, TqArmType::OffsetArm);
    EXPECT_EQ(offset.offsetArmSpiderDiameterUm, 1524000);   // 60 inches
    EXPECT_EQ(offset.rotationEnvelopeDiameterUm, 3150000);  // the vertical diameter wins
    EXPECT_EQ(offset.offsetArmSpiderYOffsetUm, 300000);
    EXPECT_EQ(offset.offsetArmRiserHeightsUm, (std::vector<std::int64_t>{470000, 0}));
    EXPECT_EQ(offset.spiders, (std::vector<TqSpider>{{TqSpiderSide::Single, 1524000, 0}}));
    EXPECT_EQ(factory.armSpecMaster.gjTqArmSpec(L"Offset-1"), 1);

    ASSERT_EQ(factory.machineManager.gSize(), 2);
    const TqMachine& m1 = *factory.machineManager.gMachine(0);
    EXPECT_EQ(m1.machineId, L"M1");
    EXPECT_TRUE(m1.qAvailable);
    ASSERT_EQ(m1.gArmCount(), 2);
    EXPECT_EQ(m1.arms[0].armId, L"Left");
    EXPECT_EQ(m1.arms[0].iArm, 0);
    EXPECT_EQ(m1.arms[0].jTqArmSpec, 1);
    EXPECT_EQ(m1.arms[1].armId, L"A2");
    // The second arm in the list carries iArm 4, so iArm is an identity of its own and must not be
    // used as a position in arms.
    EXPECT_EQ(m1.arms[1].iArm, 4);
    EXPECT_EQ(m1.arms[1].jTqArmSpec, -1);  // no such arm specification
    EXPECT_FALSE(factory.machineManager.gMachine(1)->qAvailable);
    EXPECT_EQ(factory.machineManager.giTqMachine(L"M2"), 1);

    ASSERT_EQ(factory.moldManager.gSize(), 3);  // "quantity": 0 adds nothing
    const std::vector<TqMold>& molds = factory.moldManager.gMolds();
    // The two copies agree in everything but their instance ids, which are numbered from the name.
    for (int i : {0, 1}) {
        EXPECT_EQ(molds[i].name, L"Tank");
        EXPECT_EQ(molds[i].footprintXUm, 400000);
        EXPECT_EQ(molds[i].footprintZUm, 500000);
        EXPECT_EQ(molds[i].heightUm, 300000);
        EXPECT_EQ(molds[i].weightKg, 12.5);
        EXPECT_EQ(molds[i].seq, 3);
        EXPECT_EQ(molds[i].colorRgb, 255);
        EXPECT_FALSE(molds[i].qCircleFootprint);
    }
    EXPECT_EQ(molds[0].instanceId, L"Tank-1");
    EXPECT_EQ(molds[1].instanceId, L"Tank-2");
    EXPECT_EQ(molds[2].instanceId, L"drum-a");
    EXPECT_TRUE(molds[2].qCircleFootprint);
    // A circular footprint stores its diameter as both extents, so code that works with a bounding
    // rectangle finds 600000 each way.
    EXPECT_EQ(molds[2].footprintXUm, 600000);
    EXPECT_EQ(molds[2].footprintZUm, 600000);
    EXPECT_EQ(molds[2].heightUm, 254000);
    EXPECT_EQ(molds[2].colorRgb, -1);
    // One entry per mold in the factory: a mold entry with two copies takes up two of these
    // indexes.
    EXPECT_EQ(caseMolds, (std::vector<std::int32_t>{0, 1, 2}));

    TqLayoutRequest expected;
    expected.arm = {1, 2};
    // 359999 is the largest angle accepted, one step below a full turn. Positions are in
    // micrometres, so 25400 is one inch.
    expected.begin = {{2, 90000, {true, 0, 0}}, {0, 359999, {false, 25400, -12250}}};
    // Indexes that match no mold stay in their place as -1 and are not dropped, so entries keep
    // the order of the document.
    expected.addITqMolds = {1, -1};
    expected.removeITqMolds = {-1, 0};
    EXPECT_EQ(request, expected);
}

TEST(LayoutCase, DefaultsOfAMinimalCase) {
    TqFactory factory;
    TqSolverSettings settings;
    // The second mold has no weight, which would be refused for a mold that is really added. A
    // quantity of -2 counts as 0, so the entry adds nothing and passes.
    const TqLayoutRequest request = gLayoutRequestFromJsonText(
        gCase("", std::string(kMold) + R"(,{"name":"N","quantity":-2,"footprintXMm":1,"footprintZMm":1,"heightMm":1})"),
        &settings, nullptr, factory);
    TqSolverSettings expected;
    // Set explicitly so that the comparison does not lean on the default of the struct.
    expected.qIsChinese = false;
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(settings.ruleProfile.id, L"default_layout_v1");
    // A case with an arm but no machine list gets one machine, CaseMachine, whose single arm takes
    // its id from the model and points at arm specification 0.
    ASSERT_EQ(factory.machineManager.gSize(), 1);
    const TqMachine& machine = *factory.machineManager.gMachine(0);
    EXPECT_EQ(machine.machineId, L"CaseMachine");
    ASSERT_EQ(machine.arms.size(), 1u);
    EXPECT_EQ(machine.arms[0].armId, L"A");
    EXPECT_EQ(machine.arms[0].jTqArmSpec, 0);
    EXPECT_EQ(factory.armSpecMaster.gArmSpec(0)->model, L"A");
    EXPECT_EQ(request.arm, (TqArmRef{0, 0}));
    EXPECT_TRUE(request.begin.empty());
    EXPECT_TRUE(request.addITqMolds.empty());
    EXPECT_EQ(factory.moldManager.gSize(), 1);
}

TEST(LayoutCase, DocumentIndexesMapThroughTheFactory) {
    // Despite its name, extraFactory is passed as the arm argument of gCase, and its text goes on
    // to add "machines" or "armSpecs" after the arm object.
    struct Case {
        std::string extraFactory;  // replaces the arm part
        std::string request;
        TqArmRef arm;
        std::vector<std::int32_t> add;
    };
    // The single mold entry has quantity 2, so indexes 0 and 1 are valid and name its copies,
    // while 7 and -1 become -1. The arm index is not checked against anything here: 1 and -3 come
    // through as written.
    const Case cases[] = {
        // Empty machine list: no default machine, machine 0 resolves to -1.
        {R"({"model":"A","straightSpiderDiameterMm":2000},"machines":[])",
         R"({"arm":{"iTqMachine":0,"iArm":1},"change":{"addITqMolds":[0,7]}})",
         {-1, 1},
         {0, -1}},
        // No arm at all: no default machine either.
        {R"({},"armSpecs":[])", R"({"arm":{"iArm":-3},"change":{"addITqMolds":[1,-1]}})", {-1, -3}, {1, -1}},
    };
    for (const Case& c : cases) {
        TqFactory factory;
        const std::string text = gCase(
            "", std::string(R"({"name":"M","quantity":2,"footprintXMm":1,"footprintZMm":1,"heightMm":1,"weightKg":1})"),
            c.request, c.extraFactory);
        // Both optional outputs are null: a caller who wants only the request and the factory may
        // leave them out.
        const TqLayoutRequest request = gLayoutRequestFromJsonText(text, nullptr, nullptr, factory);
        EXPECT_EQ(request.arm, c.arm) << c.request;
        EXPECT_EQ(request.addITqMolds, c.add) << c.request;
        EXPECT_EQ(factory.machineManager.gSize(), 0);
    }
}

TEST(CaseFactory, ObjectTextsQuantitiesAndSharedInstanceIds) {
    // Elements that are not objects are skipped without an error. The closing brace inside the
    // string "}" must not end the second object early, so the scan has to know about strings.
    EXPECT_EQ(zarncli::gJsonObjectTexts(R"([1, {"a":1}, "x", {"b":{"c":"}"}}])"),
              (std::vector<std::string>{R"({"a":1})", R"({"b":{"c":"}"}})"}));
    EXPECT_TRUE(zarncli::gJsonObjectTexts("").empty());
    // A negative quantity becomes 0, but a missing one means 1. Mixing the two up would either
    // lose molds that state no quantity or add molds that were switched off.
    EXPECT_EQ(zarncli::gFactoryMoldQuantityFromJson(R"({"quantity":-4})"), 0);
    EXPECT_EQ(zarncli::gFactoryMoldQuantityFromJson(R"({"name":"q"})"), 1);
    // The index is a position in the list and the result is the value stored there: position 1 of
    // {4, 5} gives 5. Positions outside the list, on either side, give -1.
    EXPECT_EQ(zarncli::gMappedIndex({4, 5}, 1), 5);
    EXPECT_EQ(zarncli::gMappedIndex({4, 5}, 2), -1);
    EXPECT_EQ(zarncli::gMappedIndex({4, 5}, -1), -1);

    TqFactory factory;
    gLayoutRequestFromJsonText(
        gCase(
            "",
            R"({"name":"T","instanceId":"t-1","quantity":2,"footprintXMm":1,"footprintZMm":1,"heightMm":1,"weightKg":1},)"
            R"({"quantity":0,"footprintXMm":1,"footprintZMm":1,"heightMm":1})"),
        nullptr, nullptr, factory);
    // Both copies keep the id given in the case, unlike copies made by oAddCopiesFromSpec, so t-1
    // occurs twice and the lookup returns the first.
    ASSERT_EQ(factory.moldManager.gSize(), 2);
    EXPECT_EQ(factory.moldManager.gMold(1)->instanceId, L"t-1");
    EXPECT_EQ(factory.moldManager.giTqMold(L"t-1"), 0);
}

// Copies are capped per mold and per case; both caps hold at the limit and refuse one above it.
TEST(LayoutCase, MoldCopiesAreCappedPerMoldAndPerCase) {
    // Writes count mold entries of the same quantity, joined by commas, so few characters can
    // stand for very many copies.
    const auto gMolds = [](int count, int quantity) {
        std::string molds;
        for (int i = 0; i < count; ++i) {
            molds += std::string(i == 0 ? "" : ",") + R"({"quantity":)" + std::to_string(quantity) +
                     R"(,"footprintXMm":1,"footprintZMm":1,"heightMm":1,"weightKg":1})";
        }
        return molds;
    };
    // The total is a fault of the whole list, so its path stops at molds; a fault in one quantity
    // names its entry, as in molds[1].
    const std::string kTooManyCopies = "$.factory.molds [range]: mold copies must add up to at most 100000";
    struct Case {
        const char* name;
        std::string molds;
        std::string message;  // empty: accepted
    };
    // 100 entries of 1000 copies reach exactly 100000. Adding an entry of quantity -5 leaves the
    // sum there, since it counts as 0 and makes no room for others, while adding kMold brings it
    // to 100001.
    const Case cases[] = {
        {"one mold at the quantity cap", gMolds(1, 1000), ""},
        {"one mold above the quantity cap", kMold + ("," + gMolds(1, 1001)),
         "$.factory.molds[1].quantity [range]: quantity must be at most 1000"},
        {"far above the quantity cap", gMolds(1, 2000000000),
         "$.factory.molds[0].quantity [range]: quantity must be at most 1000"},
        {"copies at the case cap, a negative quantity adding none", gMolds(100, 1000) + "," + gMolds(1, -5), ""},
        {"copies one above the case cap", gMolds(100, 1000) + "," + kMold, kTooManyCopies},
    };
    for (const Case& c : cases) {
        try {
            // Works on the case text alone, without a factory. A call that returns must belong to
            // a row with an empty message; one that throws must match its message in the handler,
            // where an empty message fails as well.
            zarncli::oRequireBoundedMoldCopies(gCase("", c.molds));
            EXPECT_EQ(c.message, "") << c.name;
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.name;
        }
    }

    // The case reader checks the caps before it adds anything to the factory.
    TqFactory atCap;
    gLayoutRequestFromJsonText(gCase("", gMolds(1, 1000)), nullptr, nullptr, atCap);
    EXPECT_EQ(atCap.moldManager.gSize(), 1000);
    TqFactory refused;
    // Here the total is 100001, although no single mold is over its own limit.
    EXPECT_THROW(gLayoutRequestFromJsonText(gCase("", gMolds(100, 1000) + "," + kMold), nullptr, nullptr, refused),
                 std::runtime_error);
    EXPECT_EQ(refused.moldManager.gSize(), 0);
    // Arms are read before molds, so an empty arm list shows that the caps were checked before
    // even the arms were stored.
    EXPECT_EQ(refused.armSpecMaster.gSize(), 0);
}

// The case-level sections are the first occurrences of their keys anywhere in the case text,
// even when that occurrence is nested somewhere else: stored cases rely on this.
TEST(LayoutCase, SectionsAreTheFirstOccurrenceAnywhere) {
    TqFactory factory;
    TqSolverSettings settings;
    gLayoutRequestFromJsonText(
        gCase(R"("options":{"note":{"LayoutRules":{"spacingWeight":1}}},"LayoutRules":{"spacingWeight":2},)"),
        &settings, nullptr, factory);
    // The nested section inside options.note comes first in the text, so its 1 wins over the 2 of
    // the section at the top level.
    EXPECT_EQ(settings.ruleProfile.spacingWeight, 1);
}

// A complete case text and the whole message it must be refused with.
struct Refusal {
    std::string text;
    std::string message;
};

class LayoutCaseRefusal : public ::testing::TestWithParam<Refusal> {};

// The message is compared in full, so any change to the wording, the path or the bracketed rule
// name breaks these rows. The factory and settings are new for each row, and nothing carries over.
TEST_P(LayoutCaseRefusal, FailsWithExactMessage) {
    TqFactory factory;
    TqSolverSettings settings;
    try {
        gLayoutRequestFromJsonText(GetParam().text, &settings, nullptr, factory);
        // Reaching this line means the case was read without an exception. FAIL returns and does
        // not throw, so the handler below cannot mistake it for a refusal.
        FAIL() << "accepted: " << GetParam().text;
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message) << GetParam().text;
    }
}

const std::string kSchemaMessage = "$.schema [const]: schema must be zarn.layout.case.v3";
// Shared by values outside the range and by numbers not written as plain integers, for which the
// reader gives the same message.
const std::string kRangeMessage =
    "$.request.begin.placements[0].angleMilliDeg [range]: angleMilliDeg must be an integer in [0, 360000)";
// The accepted form is the prefix followed by 64 lowercase hexadecimal digits; the rows that use
// it must get past the id check or fail for another reason.
const std::string kCanonicalAsset = "sha256:" + std::string(64, 'a');

// The 31 characters are the schema member with its trailing comma, so the rest remains valid JSON.
// If the member were not found, replace would throw std::out_of_range.
std::string gWithoutSchema(std::string text) {
    return text.replace(text.find(R"("schema":"zarn.layout.case.v3",)"), 31, "");
}

// Replaces 30 characters, one fewer than above: the comma stays, so the new member text must not
// bring its own. It may hold two members, which is how the duplicate key is made.
std::string gSchemaCase(const std::string& schemaMember) {
    std::string text = gCase();
    return text.replace(text.find(R"("schema":"zarn.layout.case.v3")"), 30, schemaMember);
}

// A wrong version, a wrong type, a repeated key and a missing key all give the same schema
// message. A text that is not an object fails earlier, with a message of its own. The remaining
// rows have a good schema and lack a required section, or have one of the wrong type.
INSTANTIATE_TEST_SUITE_P(
    Schema, LayoutCaseRefusal,
    ::testing::Values(
        Refusal{gSchemaCase(R"("schema":"zarn.layout.case.v2")"), kSchemaMessage},
        Refusal{gSchemaCase(R"("schema":3)"), kSchemaMessage},
        Refusal{gSchemaCase(R"("schema":"zarn.layout.case.v3","schema":"zarn.layout.case.v3")"), kSchemaMessage},
        Refusal{gWithoutSchema(gCase()), kSchemaMessage}, Refusal{"[1]", "frame must contain one JSON object"},
        Refusal{R"({"schema":"zarn.layout.case.v3","factory":{"molds":[]}})", "missing json key: request"},
        Refusal{R"({"schema":"zarn.layout.case.v3","request":{}})", "missing json key: factory"},
        Refusal{gCase("", kMold, R"({"arm":{}})"), "missing json key: change"},
        Refusal{gCase("", kMold, R"({"arm":[],"change":{}})"), "json key has wrong value type: arm"}));

// Paths carry the position of the placement, so a fault in the second one says placements[1]. The
// angle must be written as a plain integer: 1e3 is refused although 1000 is in range, and a quoted
// number is a type fault. A placement lacking both required members reports the angle first, and
// with two unknown members aa is reported although zz comes first in the text. Coordinates may
// stand in the placement itself or in position, and giving both units of one coordinate is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Placements, LayoutCaseRefusal,
    ::testing::Values(
        Refusal{gCase("", kMold,
                      gPlacementRequest(R"({"iTqMold":0,"angleMilliDeg":0},{"iTqMold":0,"angleMilliDeg":0,"note":1})")),
                "$.request.begin.placements[1].note [additionalProperties]: unsupported v3 placement member"},
        Refusal{gCase("", kMold, gPlacementRequest(R"({"iTqMold":0,"angleMilliDeg":360000})")), kRangeMessage},
        Refusal{gCase("", kMold, gPlacementRequest(R"({"iTqMold":0,"angleMilliDeg":-1})")), kRangeMessage},
        Refusal{gCase("", kMold, gPlacementRequest(R"({"iTqMold":0,"angleMilliDeg":90000.5})")), kRangeMessage},
        Refusal{gCase("", kMold, gPlacementRequest(R"({"iTqMold":0,"angleMilliDeg":1e3})")), kRangeMessage},
        Refusal{gCase("", kMold, gPlacementRequest(R"({"iTqMold":0,"angleMilliDeg":99999999999999999999})")),
                kRangeMessage},
        Refusal{gCase("", kMold, gPlacementRequest(R"({"iTqMold":0,"angleMilliDeg":"90000"})")),
                "$.request.begin.placements[0].angleMilliDeg [type]: angleMilliDeg must be an integer"},
        Refusal{gCase("", kMold, gPlacementRequest(R"({"qUpper":true})")),
                "$.request.begin.placements[0].angleMilliDeg [required]: angleMilliDeg is required"},
        Refusal{gCase("", kMold, gPlacementRequest(R"({"angleMilliDeg":0})")),
                "$.request.begin.placements[0].iTqMold [required]: iTqMold is required"},
        Refusal{gCase("", kMold, gPlacementRequest(R"({"iTqMold":0,"angleMilliDeg":0,"zz":1,"aa":1})")),
                "$.request.begin.placements[0].aa [additionalProperties]: unsupported v3 placement member"},
        Refusal{gCase("", kMold, gPlacementRequest(R"({"iTqMold":0,"angleMilliDeg":0,"qUpper":true,"qUpper":false})")),
                "$.request.begin.placements[0].qUpper [unique]: qUpper must occur exactly once"},
        Refusal{gCase("", kMold, gPlacementRequest(R"({"iTqMold":0,"angleMilliDeg":0,"position":{"yMm":1}})")),
                "$.request.begin.placements[0].position.yMm [additionalProperties]: unsupported position member"},
        Refusal{gCase("", kMold, gPlacementRequest(R"({"iTqMold":0,"angleMilliDeg":0,"position":[1]})")),
                "$.request.begin.placements[0].position [type]: position must be an object"},
        Refusal{gCase("", kMold, gPlacementRequest(R"({"iTqMold":0,"angleMilliDeg":0,"xMm":100001})")),
                "xMm/xIn must be within +/-100000 mm"},
        Refusal{gCase("", kMold, gPlacementRequest(R"({"iTqMold":0,"angleMilliDeg":0,"position":{"zMm":1,"zIn":1}})")),
                "use either zMm or zIn, not both"},
        Refusal{gCase("", kMold, gPlacementRequest(R"({"iTqMold":1.5,"angleMilliDeg":0})")),
                "iTqMold must be a whole number"}));

// Lengths are converted before the range check: 0.0000001 inch is 0.00000254 mm, below the least
// 0.001. Messages name both unit spellings because either may have been used. An asset id and its
// revision are only valid together, and this is checked before the missing footprint of those rows
// is noticed. In the riser list 470 passes and 100001 does not, so one bad element refuses the
// whole case.
INSTANTIATE_TEST_SUITE_P(
    FactoryRules, LayoutCaseRefusal,
    ::testing::Values(Refusal{R"({"schema":"zarn.layout.case.v3","factory":{"arm":{}},"request":{}})",
                              "missing json key: molds"},
                      Refusal{R"({"schema":"zarn.layout.case.v3","factory":[],"request":{}})",
                              "json key has wrong value type: factory"},
                      Refusal{gCase("", R"({"footprintXMm":400,"footprintZMm":500,"heightMm":300})"),
                              "factory mold must define positive weightKg"},
                      Refusal{gCase("", R"({"footprintXMm":400,"footprintZMm":500,"weightKg":1})"),
                              "heightMm/heightIn must be between 0.001 and 100000 mm"},
                      Refusal{gCase("", R"({"footprintXMm":400,"footprintZIn":0.0000001,"heightMm":1,"weightKg":1})"),
                              "footprintZMm/footprintZIn must be between 0.001 and 100000 mm"},
                      Refusal{gCase("", R"({"geometryAssetId":"sha256:ABC","geometryAssetRevision":"r1"})"),
                              "geometry asset needs a canonical asset ID and nonempty revision"},
                      Refusal{gCase("", R"({"geometryAssetId":")" + kCanonicalAsset + R"("})"),
                              "geometry asset needs a canonical asset ID and nonempty revision"},
                      Refusal{gCase("", R"({"geometryAssetRevision":"r1"})"),
                              "geometry asset needs a canonical asset ID and nonempty revision"},
                      Refusal{gCase("", kMold, kRequest, R"({"straightSpiderDiameterMm":-5})"),
                              "straightSpiderDiameterMm/straightSpiderDiameterIn must be between 0.001 and 100000 mm"},
                      Refusal{gCase("", kMold, kRequest, R"({"offsetArmRiserHeightsMm":[470,100001]})"),
                              "offsetArmRiserHeightsMm/offsetArmRiserHeightsIn must be between 0.001 and 100000 mm"},
                      Refusal{gCase("", kMold, kRequest, R"({"diameterMm":1,"diameterIn":1})"),
                              "use either diameterMm or diameterIn, not both"}));

// Clearances may be 0, unlike the dimensions of a mold, whose least value is 0.001 mm. Values are
// not converted between types: 1 is no bool, 2 is no string and 1.5 is not rounded to a whole
// weight. Language codes are matched by case, so EN is refused.
INSTANTIATE_TEST_SUITE_P(
    Profiles, LayoutCaseRefusal,
    ::testing::Values(Refusal{gCase(R"("options":{"language":"EN"},)"), "options.language must be en, cn, zh or zh-CN"},
                      Refusal{gCase(R"("LayoutRules":{"geometryOracleVersion":"zarn.geometry.oracle.v2"},)"),
                              "geometryOracleVersion is unsupported"},
                      Refusal{gCase(R"("LayoutRules":{"moldToMoldClearance":{"minMm":-1}},)"),
                              "moldToMoldClearance.minMm/minIn must be between 0 and 100000 mm"},
                      Refusal{gCase(R"("LayoutRules":{"moldToMoldClearance":{"targetMm":100001}},)"),
                              "moldToMoldClearance.targetMm/targetIn must be between 0 and 100000 mm"},
                      Refusal{gCase(R"("LayoutRules":{"moldToMoldClearance":{"minMm":10,"minIn":1}},)"),
                              "use either minMm or minIn, not both"},
                      Refusal{gCase(R"("LayoutRules":{"placedCountWeight":1.5},)"),
                              "placedCountWeight must be a whole number"},
                      Refusal{gCase(R"("LayoutRules":{"qRequireEnvelope":1},)"), "expected json bool"},
                      Refusal{gCase(R"("options":{"search":{"mode":2}},)"), "expected json string"}));

// Each case breaks two sections; the one read first must be the one reported.
INSTANTIATE_TEST_SUITE_P(
    ReadingOrder, LayoutCaseRefusal,
    ::testing::Values(
        Refusal{R"({"schema":"zarn.layout.case.v2","options":{"language":"EN"}})", kSchemaMessage},
        Refusal{
            gCase(R"("options":{"language":"EN","search":{"mode":1}},"LayoutRules":{"geometryOracleVersion":"x"},)"),
            "options.language must be en, cn, zh or zh-CN"},
        Refusal{gCase(R"("options":{"search":{"mode":1}},"LayoutRules":{"geometryOracleVersion":"x"},)"),
                "geometryOracleVersion is unsupported"},
        Refusal{gCase(R"("options":{"search":{"mode":1}},)", R"({"heightMm":1})"), "expected json string"},
        Refusal{gCase("", R"({"heightMm":1})", kRequest, R"({"diameterMm":-1},"machines":[{"qAvailable":1}])"),
                "diameterMm/diameterIn must be between 0.001 and 100000 mm"},
        Refusal{gCase("", R"({"heightMm":1})", kRequest, R"({},"machines":[{"qAvailable":1}])"), "expected json bool"},
        Refusal{gCase("", R"({"weightKg":1})", "{}"),
                "footprintXMm/footprintXIn must be between 0.001 and 100000 mm"}));

// The presence of a diameter is what counts, not its value: with a geometry asset even diameterMm
// 0 is refused. Giving both units is an error although complete footprint extents are there as
// well, and a footprintShape that is not a string is refused, not ignored.
INSTANTIATE_TEST_SUITE_P(
    FootprintShapes, LayoutCaseRefusal,
    ::testing::Values(
        Refusal{
            gCase(
                "",
                R"({"geometryAssetId":")" + kCanonicalAsset +
                    R"(","geometryAssetRevision":"r1","diameterMm":0,"footprintXMm":1,"footprintZMm":1,"heightMm":1,"weightKg":1})"),
            "diameter shorthand is only valid for a native Cylinder"},
        Refusal{
            gCase("",
                  R"({"diameterMm":600,"diameterIn":2,"footprintXMm":1,"footprintZMm":1,"heightMm":1,"weightKg":1})"),
            "use either diameterMm or diameterIn, not both"},
        Refusal{gCase("", R"({"footprintShape":5,"footprintXMm":1,"footprintZMm":1,"heightMm":1,"weightKg":1})"),
                "expected json string"}));

}  // namespace
}  // namespace layout_case_test

// The layout inspection document and its arm and mold objects: the arm's two member groups
// never mixed, the mold's geometry members written as a pair, the sharing notes of exactly the
// inspected load, the layout without the solver's profile, and the byte limit.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "service/layout_result_json.h"
#include "service/schedule/schedule_diagnostics_json.h"
#include "service/schedule/schedule_layout_json.h"
#include "support/schedule_view_checks.h"

namespace schedule_layout_json_test {
namespace {

using namespace zarncli;

// Builds arms, molds, sharing notes and an inspection by hand and checks the JSON written from
// them. Lengths are stored in micrometres and written in millimetres. The arm and mold objects are
// pinned to literal text first; the document test then calls the same writers for its expected
// text, so it adds checks of the envelope, the choice of notes and the layout. The byte limit is
// tested apart, from the requested count alone.
TqArmSpec gStraightArm() {
    TqArmSpec arm;
    arm.model = L"straight\"2600";
    arm.armType = TqArmType::Straight;
    arm.maxLoadWeightKg = 0.1;
    arm.straightSpiderDiameterUm = 2600000;
    arm.rotationEnvelopeDiameterUm = 2500000;
    // Lengths of the other type are stored too; they must not show.
    arm.offsetArmSpiderDiameterUm = 1800000;
    arm.offsetArmRiserHeightsUm = {100000};
    return arm;
}

// The straight spider, rotation envelope and dead height are filled in although an offset arm must
// not write them. Riser heights stay unset, so the plain case expects an empty array.
TqArmSpec gOffsetArm() {
    TqArmSpec arm;
    arm.model = L"offset";
    arm.armType = TqArmType::OffsetArm;
    arm.maxLoadWeightKg = 250;
    arm.straightSpiderDiameterUm = 2600000;
    arm.rotationEnvelopeDiameterUm = 2500000;
    arm.centerDeadHeightUm = 420000;
    arm.offsetArmSpiderDiameterUm = 1800000;
    arm.offsetArmVertDiameterUm = 2000000;
    arm.offsetArmSpiderYOffsetUm = -50500;
    arm.offsetArmHorzDiameterUm = 0;
    return arm;
}

TEST(ScheduleLayoutJson, ArmWritesTheMembersOfItsOwnTypeOnly) {
    TqArmSpec fractional = gStraightArm();
    fractional.rotationEnvelopeDiameterUm = 1234567;
    // This one value is written twice, as spiderDiameterMm and straightSpiderDiameterMm, both 1.5.
    // For an offset arm spiderDiameterMm takes the offset spider's 1800 and not the straight 2600.
    fractional.straightSpiderDiameterUm = 1500;
    fractional.centerDeadHeightUm = 420000;
    fractional.maxLoadWeightKg = 250;
    TqArmSpec risers = gOffsetArm();
    // The closing 0 must stay in the array as an entry, giving [1.5,250,0].
    risers.offsetArmRiserHeightsUm = {1500, 250000, 0};
    const struct {
        const char* name;
        TqArmSpec arm;
        std::size_t members;
        std::string expected;
    } cases[] = {
        {"straight", gStraightArm(), 7,
         R"({"model":"straight\"2600","armType":"Straight","maxLoadWeightKg":0.10000000000000001,)"
         R"("spiderDiameterMm":2600,"rotationEnvelopeDiameterMm":2500,"straightSpiderDiameterMm":2600,)"
         R"("centerDeadHeightMm":0})"},
        {"straight in fractions of a millimetre", fractional, 7,
         R"({"model":"straight\"2600","armType":"Straight","maxLoadWeightKg":250,"spiderDiameterMm":1.5,)"
         R"("rotationEnvelopeDiameterMm":1234.567,"straightSpiderDiameterMm":1.5,"centerDeadHeightMm":420})"},
        {"offset without risers", gOffsetArm(), 9,
         R"({"model":"offset","armType":"OffsetArm","maxLoadWeightKg":250,"spiderDiameterMm":1800,)"
         R"("offsetArmVertDiameterMm":2000,"offsetArmSpiderDiameterMm":1800,"offsetArmSpiderYOffsetMm":-50.5,)"
         R"("offsetArmHorzDiameterMm":0,"offsetArmRiserHeightsMm":[]})"},
        {"offset with risers", risers, 9,
         R"({"model":"offset","armType":"OffsetArm","maxLoadWeightKg":250,"spiderDiameterMm":1800,)"
         R"("offsetArmVertDiameterMm":2000,"offsetArmSpiderDiameterMm":1800,"offsetArmSpiderYOffsetMm":-50.5,)"
         R"("offsetArmHorzDiameterMm":0,"offsetArmRiserHeightsMm":[1.5,250,0]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = gServeScheduleLayoutArmJson(c.arm);
        oExpectViewJson(written, c.expected);
        // Parsing folds repeated names into one, so a member written twice would leave the count
        // short.
        EXPECT_EQ(nlohmann::json::parse(written).size(), c.members);
    }
}

TEST(ScheduleLayoutJson, MoldWritesItsGeometryAssetMembersAsAPair) {
    TqMold mold;
    // The quote and the control character must come out escaped. The name differs from the
    // quantity record's M1, which shows that moldId is taken from that record and not from the
    // mold.
    mold.name = L"M\"1\x01";
    mold.seq = 3;
    mold.footprintXUm = 600000;
    mold.footprintZUm = 450500;
    mold.heightUm = 300000;
    mold.weightKg = 40.5;
    mold.qCircleFootprint = true;
    mold.colorHex = L"#FF0000";
    TqMold both = mold;
    both.geometryAssetId = "ab\"c";
    both.geometryAssetRevision = "r2";
    TqMold idOnly = mold;
    idOnly.geometryAssetId = "abc";
    TqMold revisionOnly = mold;
    revisionOnly.geometryAssetRevision = "r2";
    const std::string head =
        R"({"moldId":"M1","name":"M\"1\u0001","quantity":2,"seq":3,"footprintXMm":600,"footprintZMm":450.5,)"
        R"("heightMm":300,"weightKg":40.5,"qCircleFootprint":true)";
    // The test sets no colorRgb, so -1 is what a new mold starts with, and it is written beside
    // the hex colour.
    const std::string tail = R"(,"colorRgb":-1,"colorHex":"#FF0000"})";
    const struct {
        const char* name;
        TqMold mold;
        std::size_t members;
        std::string geometry;
    } cases[] = {
        {"no asset", mold, 11, ""},
        {"asset and revision", both, 13, R"(,"geometryAssetId":"ab\"c","geometryAssetRevision":"r2")"},
        {"asset only", idOnly, 13, R"(,"geometryAssetId":"abc","geometryAssetRevision":"")"},
        {"revision only", revisionOnly, 13, R"(,"geometryAssetId":"","geometryAssetRevision":"r2")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string written = gServeScheduleLayoutMoldJson(c.mold, {L"M1", 2, {L"M1-1", L"M1-2"}, false});
        oExpectViewJson(written, head + c.geometry + tail);
        EXPECT_EQ(nlohmann::json::parse(written).size(), c.members);
    }
}

// Loads are named by one text, date|machine|cycle|arm. Turning qExplained off makes a note that
// lists the right load and must still be passed over.
TzDiagnostic gNote(const std::wstring& code, std::vector<std::wstring> loads, bool qExplained = true) {
    TzDiagnostic note{code, L"shared " + code, L"", {}};
    TzSharingExplanation& sharing = note.sharing.gEditable();
    sharing.qExplained = qExplained;
    sharing.ruleId = L"rule-" + code;
    sharing.loads = std::move(loads);
    return note;
}

TEST(ScheduleLayoutJson, DocumentTakesTheNotesOfTheInspectedLoadAndDropsTheProfile) {
    TqServeScheduleSession session;
    session.documentId = "plan\"A";
    // The largest 64-bit value: a writer going through a double would round it up to
    // 18446744073709551616.
    session.revision = 18446744073709551615ULL;
    const std::wstring key = L"2026-09-01|TQ-1|2|A1";
    // The first and last notes are the ones expected, in list order. The others miss for one
    // reason each: cycles 1 and 12, where comparing just the tail "2|A1" would wrongly match; a
    // machine id in lower case; sharing marked as not explained; no loads; and the key placed in a
    // text of a note without sharing loads.
    session.selected.diagnostics = {
        gNote(L"taken", {L"2026-09-01|TQ-1|1|A1", key}),
        gNote(L"other cycle", {L"2026-09-01|TQ-1|1|A1", L"2026-09-01|TQ-1|12|A1"}),
        gNote(L"other case", {L"2026-09-01|tq-1|2|A1"}),
        gNote(L"unexplained", {key}, false),
        gNote(L"no loads", {}),
        {L"PLAIN", L"not a sharing note", key, {}},
        gNote(L"taken too", {key}),
    };
    TqServeScheduleLayoutParams params;
    params.date = L"2026-09-01";
    params.machineId = L"TQ-1";
    params.armId = L"A1";
    params.cycleIndex = 2;
    TzArmCycleLayoutInspection inspection;
    inspection.qAvailable = true;
    inspection.armSpec = gStraightArm();
    inspection.molds.resize(2);
    inspection.molds[0].name = L"M1";
    inspection.molds[1].name = L"M2";
    // The expected text pairs molds and quantities by index, so keep both lists in the same order
    // and length.
    inspection.moldQtys = {{L"M1", 2, {}, false}, {L"M2", 1, {}, false}};
    inspection.layout.requestedCount = 3;
    inspection.layout.profile.qCollected = true;
    inspection.layout.profile.timeBudgetMs = 250;

    const std::string written = gServeScheduleLayoutJson(session, params, inspection);
    TqLayoutResult withoutProfile = inspection.layout;
    withoutProfile.profile = {};
    // Shows that this layout does write a profile when left alone; otherwise its absence from the
    // document would prove nothing.
    ASSERT_NE(gServeLayoutJson(inspection.layout, TqLengthUnit::Millimetres).find("\"profile\""), std::string::npos);
    const std::string expected =
        R"({"schema":"zarn.schedule.layout-inspection.v1","documentId":"plan\"A","revision":18446744073709551615,)"
        R"("date":"2026-09-01","machineId":"TQ-1","armId":"A1","cycleIndex":2,"arm":)" +
        gServeScheduleLayoutArmJson(inspection.armSpec) + R"(,"molds":[)" +
        gServeScheduleLayoutMoldJson(inspection.molds[0], inspection.moldQtys[0]) + "," +
        gServeScheduleLayoutMoldJson(inspection.molds[1], inspection.moldQtys[1]) + R"(],"sharing":)" +
        gServeScheduleDiagnosticsJson({session.selected.diagnostics[0], session.selected.diagnostics[6]}) +
        R"(,"layout":)" + gServeLayoutJson(withoutProfile, TqLengthUnit::Millimetres) + "}";
    oExpectViewJson(written, expected);
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(written);
    EXPECT_FALSE(document.at("layout").contains("profile"));
    // The profile is dropped from the text while the inspection passed in keeps it.
    EXPECT_TRUE(inspection.layout.profile.qCollected);

    // No molds, no note of the load, a negative cycle and texts that need escapes.
    params.cycleIndex = -1;
    // The session still holds its notes, so the empty sharing array comes from a key that matches
    // none of them.
    params.date = L"2026\u00e9\"";
    inspection.molds.clear();
    inspection.moldQtys.clear();
    const nlohmann::ordered_json bare = nlohmann::ordered_json::parse(gServeScheduleLayoutJson(session, params, inspection));
    EXPECT_EQ(bare.at("molds").dump(), "[]");
    EXPECT_EQ(bare.at("sharing").dump(), "[]");
    EXPECT_EQ(bare.at("cycleIndex"), -1);
    EXPECT_EQ(bare.at("date"), "2026\u00e9\"");
}

TEST(ScheduleLayoutJson, ByteLimitGrowsWithTheRequestedCopies) {
    // The limit is 65536 bytes plus 2048 per requested copy, so 10 copies give 65536 + 20480 =
    // 86016. Zero and negative counts add nothing, down to the smallest 32-bit value.
    const struct {
        std::int32_t requested;
        // Needs 64 bits: the largest count gives 4398046574592, with no cap on the way.
        std::uint64_t limit;
    } cases[] = {{-2147483647 - 1, 65536}, {-1, 65536}, {0, 65536}, {1, 67584}, {10, 86016},
                 {2147483647, 65536 + 2048ULL * 2147483647}};
    for (const auto& c : cases) {
        TzArmCycleLayoutInspection inspection;
        inspection.layout.requestedCount = c.requested;
        EXPECT_EQ(gServeScheduleLayoutByteLimit(inspection), c.limit) << c.requested;
    }
}

}  // namespace
}  // namespace schedule_layout_json_test

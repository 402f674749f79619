// The arm JSON record: the members of each arm type, the fields the reader derives, its
// refusals (the row number, model and lengths as sent), and a round trip of random arms.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "service/files/arm_record_json.h"
#include "service/files/layout_file_sent_values.h"

namespace arm_record_json_test {
namespace {

using nlohmann::json;

// Parses the text with the service's own reader and fills a fresh arm from the value, so a field
// the record does not set or derive shows its default.
TqArmSpec gRead(const std::string& record) {
    const TqServeJsonReader reader{record};
    std::uint64_t at = 0;
    const TqServeJsonValue value = reader.gParseValue(at, 0);
    TqArmSpec arm;
    // The last text is the prefix of the paths that refusals report: a bad rowExcel is named
    // $.arm.rowExcel.
    zarncli::oServeLayoutFileArm(record, reader, value, "$.arm", arm);
    return arm;
}

// The arm type is not set, and the writer test expects Straight, so that is the default.
TqArmSpec gStraightArm() {
    TqArmSpec arm;
    arm.rowExcel = 2;
    arm.model = L"M1";
    arm.maxLoadWeightKg = 800;
    arm.straightSpiderDiameterUm = 1200000;
    arm.rotationEnvelopeDiameterUm = 2400000;
    arm.centerDeadHeightUm = 300000;
    return arm;
}

TEST(ArmRecordWriter, WritesTheMembersOfEachArmType) {
    // spiderDiameterUm is not set on either arm. The writer takes spiderDiameterMm from the spider
    // of the arm's type: 1200 here, 2800 for the offset arm. Whole strings are compared, so member
    // order and number format count too.
    EXPECT_EQ(zarncli::gServeArmJson(gStraightArm()),
              R"({"rowExcel":2,"model":"M1","armType":"Straight","maxLoadWeightKg":800,"spiderDiameterMm":1200,)"
              R"("rotationEnvelopeDiameterMm":2400,"straightSpiderDiameterMm":1200,"centerDeadHeightMm":300})");
    TqArmSpec offset;
    offset.rowExcel = 5;
    offset.armType = TqArmType::OffsetArm;
    offset.model = L"L\u81c2";
    // Written with 17 significant digits, enough for a double to read back exactly, so 0.1 appears
    // as 0.10000000000000001.
    offset.maxLoadWeightKg = 0.1;
    // 4200500 micrometres become 4200.5, while whole millimetres such as -250 get no decimal
    // point.
    offset.offsetArmVertDiameterUm = 4200500;
    offset.offsetArmSpiderDiameterUm = 2800000;
    offset.offsetArmSpiderYOffsetUm = -250000;
    offset.offsetArmHorzDiameterUm = 3900000;
    offset.rotationEnvelopeDiameterUm = 1;  // not a member of an offset arm's record
    EXPECT_EQ(zarncli::gServeArmJson(offset),
              "{\"rowExcel\":5,\"model\":\"L\xe8\x87\x82\",\"armType\":\"OffsetArm\",\"maxLoadWeightKg\":"
              "0.10000000000000001,\"spiderDiameterMm\":2800,\"offsetArmVertDiameterMm\":4200.5,"
              "\"offsetArmSpiderDiameterMm\":2800,\"offsetArmSpiderYOffsetMm\":-250,\"offsetArmHorzDiameterMm\":3900,"
              "\"offsetArmRiserHeightsMm\":[]}");
    offset.offsetArmRiserHeightsUm = {300000, 450500};
    // The pattern ends with the closing brace, so the list must also be the record's last member.
    EXPECT_NE(zarncli::gServeArmJson(offset).find(R"("offsetArmRiserHeightsMm":[300,450.5]})"), std::string::npos);
}

TEST(ArmRecordReader, DerivesWhatTheRecordLeavesOut) {
    // 999 is stated in every record and 999000 is expected in none, so a reader that used it would
    // fail each row.
    const std::string head = R"({"rowExcel":7,"model":"M","maxLoadWeightKg":5,"spiderDiameterMm":999,)";
    struct Case {
        const char* name;
        std::string record;
        TqArmType type;
        // This and the next column differ only in the last row: without its own spider a straight
        // arm keeps 0 here, while its diameter takes the offset arm's 2800000.
        std::int64_t spiderUm;
        std::int64_t diameterUm;
        std::int64_t envelopeUm;
        std::int64_t deadHeightUm;
        std::size_t spiders;
    };
    // The first record also states an envelope of 1 and a dead height of 300. An offset arm takes
    // neither: its envelope is the vertical diameter, 4200000 micrometres, and its dead height 0.
    const Case cases[] = {
        {"offset arm takes its vertical envelope and no dead height",
         head + R"("armType":"OffsetArm","offsetArmVertDiameterMm":4200,"offsetArmSpiderDiameterMm":2800,)"
                R"("rotationEnvelopeDiameterMm":1,"centerDeadHeightMm":300})",
         TqArmType::OffsetArm, 2800000, 2800000, 4200000, 0, 1},
        {"another case of the type word is straight",
         head + R"("armType":"offsetArm","straightSpiderDiameterMm":1200,"centerDeadHeightMm":300})",
         TqArmType::Straight, 1200000, 1200000, 0, 300000, 2},
        {"the stated spider diameter has no say",
         head + R"("armType":"Straight","straightSpiderDiameterMm":"1500"})", TqArmType::Straight, 1500000, 1500000,
         0, 0, 2},
        {"a straight arm without its spider falls back",
         head + R"("armType":"Straight","offsetArmSpiderDiameterMm":2800})", TqArmType::Straight, 0, 2800000, 0, 0, 2},
    };
    for (const Case& c : cases) {
        const TqArmSpec arm = gRead(c.record);
        EXPECT_EQ(arm.armType, c.type) << c.name;
        EXPECT_EQ(arm.spiderDiameterUm, c.spiderUm) << c.name;
        EXPECT_EQ(arm.diameterUm, c.diameterUm) << c.name;
        EXPECT_EQ(arm.rotationEnvelopeDiameterUm, c.envelopeUm) << c.name;
        EXPECT_EQ(arm.centerDeadHeightUm, c.deadHeightUm) << c.name;
        // Two empty lists would be equal as well, so the count is checked separately: one spider
        // for an offset arm, two for a straight one.
        EXPECT_EQ(arm.spiders, arm.gDefaultSpiders()) << c.name;
        EXPECT_EQ(arm.spiders.size(), c.spiders) << c.name;
    }
    // Heights may mix numbers and quoted decimals, and their order is kept.
    const TqArmSpec risers = gRead(head + R"("armType":"OffsetArm","offsetArmRiserHeightsMm":[300,"450.5"]})");
    EXPECT_EQ(risers.offsetArmRiserHeightsUm, (std::vector<std::int64_t>{300000, 450500}));
}

TEST(ArmRecordReader, RefusesWhatItCannotRead) {
    const json full = json::parse(zarncli::gServeArmJson(gStraightArm()));
    for (const char* key : {"rowExcel", "model", "armType", "maxLoadWeightKg"}) {
        // A new copy for each key, so exactly one required member is lacking at a time.
        json record = full;
        record.erase(key);
        try {
            gRead(record.dump());
            ADD_FAILURE() << key;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("missing json key: ") + key);
        }
    }
    json noSpider = full;
    noSpider.erase("spiderDiameterMm");
    // The stated spider diameter may be absent, since the value comes from
    // straightSpiderDiameterMm.
    EXPECT_EQ(gRead(noSpider.dump()).spiderDiameterUm, 1200000);
    json risers = full;
    // A bare number is refused, not taken as a list of one.
    risers["offsetArmRiserHeightsMm"] = 300;
    EXPECT_THROW(gRead(risers.dump()), TqServeJsonParseError);
    json model = full;
    model["model"] = 1;
    EXPECT_THROW(gRead(model.dump()), std::runtime_error);
    EXPECT_THROW(gRead("[]"), TqServeJsonParseError);
    // The row number, the model and the lengths, as sent or refused at their member.
    const struct {
        // The first row sends 2^32 + 2. Cut to 32 bits it would read as row 2, a believable
        // number, so it has to be refused and not narrowed.
        const char* key;
        // Raw JSON text, because the JSON library would rewrite 1e2 as 100.0 and does not parse a
        // lone surrogate escape.
        std::string sent;
        // A list element is named by its index from 0, so the second riser height is [1].
        const char* path;
        const char* rule;
        const char* message;
    } unkept[] = {
        {"rowExcel", "4294967298", "$.arm.rowExcel", "maximum",
         "$.arm.rowExcel is outside the supported integer range"},
        {"rowExcel", "2.5", "$.arm.rowExcel", "integer", "$.arm.rowExcel must be an integer"},
        {"rowExcel", R"("2")", "$.arm.rowExcel", "type", "$.arm.rowExcel must be an integer"},
        {"model", R"("M\udfff")", "$.arm.model", "unicode",
         "$.arm.model holds a lone surrogate escape, which a layout workbook cannot keep"},
        {"straightSpiderDiameterMm", "null", "$.arm.straightSpiderDiameterMm", "type",
         "$.arm.straightSpiderDiameterMm must be a length in millimetres: expected json number"},
        {"offsetArmSpiderYOffsetMm", R"("wide")", "$.arm.offsetArmSpiderYOffsetMm", "type",
         "$.arm.offsetArmSpiderYOffsetMm must be a length in millimetres: length must be a plain decimal"},
        {"offsetArmRiserHeightsMm", R"([300,1e2])", "$.arm.offsetArmRiserHeightsMm[1]", "type",
         "$.arm.offsetArmRiserHeightsMm[1] must be a length in millimetres: length must be a plain decimal"},
        {"maxLoadWeightKg", R"("500")", "$.arm.maxLoadWeightKg", "type", "$.arm.maxLoadWeightKg must be a number"},
        {"maxLoadWeightKg", "[500]", "$.arm.maxLoadWeightKg", "type", "$.arm.maxLoadWeightKg must be a number"},
    };
    for (const auto& c : unkept) {
        json record = full;
        // The assignment adds the key where the straight arm's record lacks it, so offset arm
        // members are checked on a straight arm too.
        record[c.key] = "@sent@";
        std::string text = record.dump();
        // Eight characters are replaced, the six of the marker and its two quotes, so what was
        // sent stands as bare JSON.
        text.replace(text.find("\"@sent@\""), 8, c.sent);
        // Only TqUnkeptValueError is caught. Any other exception ends the test as a failure, and
        // the rows after it do not run.
        try {
            gRead(text);
            ADD_FAILURE() << c.sent;
        } catch (const zarncli::TqUnkeptValueError& e) {
            EXPECT_EQ(e.path, c.path);
            EXPECT_EQ(e.rule, c.rule);
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ArmRecordRoundTrip, RandomArmsReadBackAsWritten) {
    // The seed is fixed, so a round that fails comes up again on the next run.
    std::mt19937_64 random(5811);
    // From 0 to 20000000 micrometres inclusive, in steps of one, so up to three decimals of a
    // millimetre are written.
    const auto length = [&] { return static_cast<std::int64_t>(random() % 20000001); };
    for (int round = 0; round < 300; ++round) {
        TqArmSpec arm;
        // The cast keeps 32 bits, so negative row numbers occur and must read back too.
        arm.rowExcel = static_cast<std::int32_t>(random());
        arm.armType = random() % 2 == 0 ? TqArmType::Straight : TqArmType::OffsetArm;
        arm.model = random() % 2 == 0 ? L"M-\u00e9\"" : L"";
        // A whole number divided by a power of two up to 2^11 is exact in a double, so the weight
        // can be compared for equality.
        arm.maxLoadWeightKg = std::ldexp(static_cast<double>(random() % 100000), -static_cast<int>(random() % 12));
        // The lengths of both arm types are filled whatever the type is; the writer leaves out
        // those of the other type.
        arm.rotationEnvelopeDiameterUm = length();
        arm.straightSpiderDiameterUm = length();
        arm.centerDeadHeightUm = length();
        arm.offsetArmVertDiameterUm = length();
        arm.offsetArmSpiderDiameterUm = length();
        arm.offsetArmSpiderYOffsetUm = length() - 10000000;
        arm.offsetArmHorzDiameterUm = length();
        for (std::uint64_t n = random() % 4; n > 0; --n) arm.offsetArmRiserHeightsUm.push_back(length());
        const std::string record = zarncli::gServeArmJson(arm);
        const TqArmSpec back = gRead(record);
        // The records are compared, not the arms: lengths of the other type are not written, so
        // whole arms would differ.
        EXPECT_EQ(zarncli::gServeArmJson(back), record);
        EXPECT_EQ(back.armType, arm.armType);
        EXPECT_EQ(back.model, arm.model);
        EXPECT_EQ(back.maxLoadWeightKg, arm.maxLoadWeightKg);
        // Each type is checked only on fields its record carries; an offset arm, for one, reads
        // back a dead height of 0 whatever it had.
        if (arm.armType == TqArmType::OffsetArm) {
            EXPECT_EQ(back.offsetArmRiserHeightsUm, arm.offsetArmRiserHeightsUm);
            EXPECT_EQ(back.offsetArmSpiderYOffsetUm, arm.offsetArmSpiderYOffsetUm);
        } else {
            EXPECT_EQ(back.centerDeadHeightUm, arm.centerDeadHeightUm);
        }
        EXPECT_EQ(back.spiders, back.gDefaultSpiders());
    }
}

}  // namespace
}  // namespace arm_record_json_test

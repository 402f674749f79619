// The readers of the save params: the values each edit carries with their presence, the
// lenient value rules, the members without which an edit means nothing and the shape faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/files/masterdata_edits.h"
#include "service/serve_params.h"
#include "support/params_request.h"

namespace masterdata_edits_test {
namespace {

struct Read {
    std::string fingerprint;
    std::vector<zarncli::TqServeMoldEdit> molds;
    std::vector<zarncli::TqServeArmEdit> arms;
    zarncli::TqServeMissingMember missing;
};

Read gReadParams(const std::string& params, bool qArms) {
    const TqServeJsonReader reader{params};
    std::uint64_t at = 0;
    const TqServeJsonValue value = reader.gParseValue(at, 0);
    Read out;
    if (qArms) {
        zarncli::oServeSaveArmsParams(params, reader, value, out.fingerprint, out.arms, out.missing);
    } else {
        zarncli::oServeSaveMoldsParams(params, reader, value, out.fingerprint, out.molds, out.missing);
    }
    return out;
}

Read gReadMolds(const std::string& params) { return gReadParams(params, false); }
Read gReadArms(const std::string& params) { return gReadParams(params, true); }

TEST(MasterdataEditReaders, ReadMoldEditsWithTheirPresence) {
    const Read read = gReadMolds(
        R"({"fingerprint":"abc","extra":1,"edits":[{"rowExcel":3},)"
        R"({"rowExcel":4.9,"footprintXMm":"1200.5","footprintZMm":800,"heightMm":"tall","qCircleFootprint":"true",)"
        R"("weightKg":1,"weightKg":2.5,"moldCount":"2","geometrySourceKind":"","shapeDefinitionId":"d",)"
        R"("geometryAssetId":"a","geometryAssetRevision":"r"}]})");
    EXPECT_EQ(read.fingerprint, "abc");
    EXPECT_TRUE(read.missing.key.empty());
    ASSERT_EQ(read.molds.size(), 2u);
    const zarncli::TqServeMoldEdit& bare = read.molds[0];
    EXPECT_EQ(bare.rowExcel, 3);
    EXPECT_FALSE(bare.qHasFootprintX || bare.qHasFootprintZ || bare.qHasHeight || bare.qHasCircleFootprint ||
                 bare.qHasWeight || bare.qHasMoldCount || bare.qHasGeometrySourceKind || bare.qHasShapeDefinitionId ||
                 bare.qHasGeometryAssetId || bare.qHasGeometryAssetRevision);
    const zarncli::TqServeMoldEdit& full = read.molds[1];
    EXPECT_EQ(full.rowExcel, 4);
    EXPECT_TRUE(full.qHasFootprintX && full.qHasFootprintZ && full.qHasHeight && full.qHasCircleFootprint &&
                full.qHasWeight && full.qHasMoldCount && full.qHasGeometrySourceKind && full.qHasShapeDefinitionId &&
                full.qHasGeometryAssetId && full.qHasGeometryAssetRevision);
    EXPECT_EQ(full.footprintXUm, 1200500);
    EXPECT_EQ(full.footprintZUm, 800000);
    EXPECT_EQ(full.heightUm, 0);
    EXPECT_FALSE(full.qCircleFootprint);
    EXPECT_EQ(full.weightKg, 2.5);
    EXPECT_EQ(full.moldCount, 0);
    EXPECT_EQ(full.geometrySourceKind, "");
    EXPECT_EQ(full.geometryAssetRevision, "r");
    EXPECT_TRUE(gReadMolds(R"({"fingerprint":"","edits":[]})").molds.empty());
}

TEST(MasterdataEditReaders, ReadArmEditsWithTheirPresence) {
    const Read read = gReadArms(
        R"({"fingerprint":"f","edits":[{"rowExcel":2,"armType":"offsetArm"},)"
        R"({"rowExcel":3,"armType":"OffsetArm","offsetArmVertDiameterMm":4200,"offsetArmSpiderYOffsetMm":"-250",)"
        R"("maxLoadWeightKg":750,"offsetArmRiserHeightsMm":[300,"450.5"]},)"
        R"({"rowExcel":4,"armType":"Straight","offsetArmRiserHeightsMm":[]}]})");
    ASSERT_EQ(read.arms.size(), 3u);
    EXPECT_FALSE(read.arms[0].qOffsetArm);
    EXPECT_FALSE(read.arms[0].qHasMaxLoadWeight || read.arms[0].qHasRiserHeights);
    for (const zarncli::TqServeArmEditLength& length : zarncli::kServeArmEditLengths) {
        EXPECT_FALSE(read.arms[0].*length.present) << length.key;
    }
    const zarncli::TqServeArmEdit& offset = read.arms[1];
    EXPECT_TRUE(offset.qOffsetArm);
    EXPECT_TRUE(offset.qHasOffsetArmVertDiameter && offset.qHasOffsetArmSpiderYOffset && offset.qHasMaxLoadWeight);
    EXPECT_FALSE(offset.qHasOffsetArmSpiderDiameter);
    EXPECT_EQ(offset.offsetArmVertDiameterUm, 4200000);
    EXPECT_EQ(offset.offsetArmSpiderYOffsetUm, -250000);
    EXPECT_EQ(offset.maxLoadWeightKg, 750);
    EXPECT_EQ(offset.offsetArmRiserHeightsUm, (std::vector<std::int64_t>{300000, 450500}));
    EXPECT_TRUE(read.arms[2].qHasRiserHeights);
    EXPECT_TRUE(read.arms[2].offsetArmRiserHeightsUm.empty());
}

TEST(MasterdataEditReaders, NameTheFirstMissingMemberAndStopThere) {
    struct Case {
        bool qArms;
        std::string params;
        std::string path;
    };
    const Case cases[] = {
        {false, R"({"edits":[]})", "$.params.fingerprint"},
        {false, R"({"fingerprint":"f"})", "$.params.edits"},
        {false, R"({"edits":5})", "$.params.fingerprint"},
        // Reading stops at the missing member, so a fault after it is not reached.
        {false, R"({"fingerprint":"f","edits":[{"rowExcel":1},{"weightKg":2},{"geometryAssetId":5}]})",
         "$.params.edits[1].rowExcel"},
        {true, R"({"fingerprint":"f","edits":[{"armType":"Straight"}]})", "$.params.edits[0].rowExcel"},
        {true, R"({"fingerprint":"f","edits":[{"rowExcel":2,"armType":"Straight"},{"rowExcel":2}]})",
         "$.params.edits[1].armType"},
    };
    for (const Case& c : cases) {
        const Read read = c.qArms ? gReadArms(c.params) : gReadMolds(c.params);
        EXPECT_EQ(read.missing.path, c.path) << c.params;
        EXPECT_EQ(read.missing.key, c.path.substr(c.path.rfind('.') + 1)) << c.params;
    }
}

// A fault of the JSON shape is the client's mistake: the reader throws it located at the value,
// and the request service answers it invalid_params at that member's path.
TEST(MasterdataEditReaders, ShapeFaultsAreAnsweredAtTheMembersPath) {
    struct Case {
        bool qArms;
        std::string params;
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {false, "[]", "$.params", "JSON value must be an object"},
        {true, "5", "$.params", "JSON value must be an object"},
        {false, R"({"fingerprint":1,"edits":[]})", "$.params.fingerprint", "expected json string"},
        {true, R"({"fingerprint":null,"edits":[]})", "$.params.fingerprint", "expected json string"},
        {false, R"({"fingerprint":"f","edits":{}})", "$.params.edits", "JSON value must be an array"},
        {true, R"({"fingerprint":"f","edits":"x"})", "$.params.edits", "JSON value must be an array"},
        {false, R"({"fingerprint":"f","edits":[3]})", "$.params.edits[0]", "JSON value must be an object"},
        {true, R"({"fingerprint":"f","edits":[{"rowExcel":2,"armType":"S"},[]]})", "$.params.edits[1]",
         "JSON value must be an object"},
        {false, R"({"fingerprint":"f","edits":[{"rowExcel":1,"geometryAssetId":null}]})",
         "$.params.edits[0].geometryAssetId", "expected json string"},
        {false, R"({"fingerprint":"f","edits":[{"rowExcel":1,"geometrySourceKind":1}]})",
         "$.params.edits[0].geometrySourceKind", "expected json string"},
        {false, R"({"fingerprint":"f","edits":[{"rowExcel":1,"shapeDefinitionId":{}}]})",
         "$.params.edits[0].shapeDefinitionId", "expected json string"},
        {false, R"({"fingerprint":"f","edits":[{"rowExcel":1,"geometryAssetRevision":true}]})",
         "$.params.edits[0].geometryAssetRevision", "expected json string"},
        {true, R"({"fingerprint":"f","edits":[{"rowExcel":1,"armType":1}]})", "$.params.edits[0].armType",
         "expected json string"},
        {true, R"({"fingerprint":"f","edits":[{"rowExcel":1,"armType":"S","offsetArmRiserHeightsMm":3}]})",
         "$.params.edits[0].offsetArmRiserHeightsMm", "JSON value must be an array"},
    };
    for (const Case& c : cases) {
        const zarntest::TqParamsRequest request(R"({"params":)" + c.params + "}");
        const std::string answer = zarncli::gServeParamsRefusal("1", request.frame, request.params, nullptr, [&] {
            Read read;
            if (c.qArms) {
                zarncli::oServeSaveArmsParams(request.frame, request.reader, request.params, read.fingerprint,
                                              read.arms, read.missing);
            } else {
                zarncli::oServeSaveMoldsParams(request.frame, request.reader, request.params, read.fingerprint,
                                               read.molds, read.missing);
            }
            return std::string("read");
        });
        EXPECT_EQ(answer, zarntest::gWrongKindAnswer("1", c.path, c.error));
    }
}

}  // namespace
}  // namespace masterdata_edits_test

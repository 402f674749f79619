// The readers of the save params: the values each edit carries with their presence, what the
// save takes otherwise than sent, the members without which an edit means nothing, and the
// refusal of every member of another JSON kind or beyond its field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/files/masterdata_edits.h"
#include "service/serve_params.h"
#include "support/params_request.h"

namespace masterdata_edits_test {
namespace {

// Takes what either save reader hands out, since both fill their results through references. One
// call fills molds or arms, never both; the other list stays empty. A missing member is reported
// here as a value, so a test must look at missing before it trusts the lists.
struct Read {
    std::string fingerprint;
    std::vector<zarncli::TqServeMoldEdit> molds;
    std::vector<zarncli::TqServeArmEdit> arms;
    zarncli::TqServeMissingMember missing;
};

// Parses the text and hands it to one of the two readers with the params as the whole document,
// not inside a request. A fault that a reader throws passes straight through and fails the calling
// test, so params that are to be refused go through gRefusal instead.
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

// The answer to params whose reading throws a client mistake, or "read" when they were read.
std::string gRefusal(bool qArms, const std::string& params) {
    // The request carries the params alone, without an id: the id in the answer comes from the "1"
    // passed to gServeParamsRefusal below, and the expected texts hold "id":1 for that reason.
    const zarntest::TqParamsRequest request(R"({"params":)" + params + "}");
    // The lambda's own result comes back when nothing is thrown, which is how "read" reaches the
    // caller. A missing member is not thrown but left in read.missing, which is dropped here, so
    // params that lack a member would also answer "read"; they are tested through gReadParams.
    return zarncli::gServeParamsRefusal("1", request.frame, request.params, nullptr, [&] {
        Read read;
        if (qArms) {
            zarncli::oServeSaveArmsParams(request.frame, request.reader, request.params, read.fingerprint, read.arms,
                                          read.missing);
        } else {
            zarncli::oServeSaveMoldsParams(request.frame, request.reader, request.params, read.fingerprint, read.molds,
                                           read.missing);
        }
        return std::string("read");
    });
}

Read gReadMolds(const std::string& params) { return gReadParams(params, false); }
Read gReadArms(const std::string& params) { return gReadParams(params, true); }

// Sets an edit with nothing but its row beside one that sends every mold member, so that a
// presence flag set by mistake shows in the first and one left unset shows in the second.
TEST(MasterdataEditReaders, ReadMoldEditsWithTheirPresence) {
    // The text also holds what the reader must put up with: a member it does not know ("extra"), a
    // length sent as a number or as a quoted decimal, and weightKg sent twice, where the last
    // value, 2.5, counts.
    const Read read = gReadMolds(
        R"({"fingerprint":"abc","extra":1,"edits":[{"rowExcel":3},)"
        R"({"rowExcel":4.9,"footprintXMm":"1200.5","footprintZMm":800,"heightMm":"600","qCircleFootprint":true,)"
        R"("weightKg":1,"weightKg":2.5,"moldCount":2,"geometrySourceKind":"","shapeDefinitionId":"d",)"
        R"("geometryAssetId":"a","geometryAssetRevision":"r"}]})");
    EXPECT_EQ(read.fingerprint, "abc");
    EXPECT_TRUE(read.missing.key.empty());
    ASSERT_EQ(read.molds.size(), 2u);
    const zarncli::TqServeMoldEdit& bare = read.molds[0];
    EXPECT_EQ(bare.rowExcel, 3);
    // The flags are what tells a member left out from one sent as zero, false or empty text, so
    // the values themselves are not looked at here.
    EXPECT_FALSE(bare.qHasFootprintX || bare.qHasFootprintZ || bare.qHasHeight || bare.qHasCircleFootprint ||
                 bare.qHasWeight || bare.qHasMoldCount || bare.qHasGeometrySourceKind || bare.qHasShapeDefinitionId ||
                 bare.qHasGeometryAssetId || bare.qHasGeometryAssetRevision);
    EXPECT_TRUE(bare.warnings.empty());
    const zarncli::TqServeMoldEdit& full = read.molds[1];
    // 4.9 loses its fraction and becomes row 4 instead of being refused. The warning is what tells
    // the client that another number was taken, and it names the edit by its place in the array,
    // 1, not by its row.
    EXPECT_EQ(full.rowExcel, 4);
    EXPECT_EQ(full.warnings, (std::vector<std::wstring>{L"edits[1].rowExcel was read as 4."}));
    EXPECT_TRUE(full.qHasFootprintX && full.qHasFootprintZ && full.qHasHeight && full.qHasCircleFootprint &&
                full.qHasWeight && full.qHasMoldCount && full.qHasGeometrySourceKind && full.qHasShapeDefinitionId &&
                full.qHasGeometryAssetId && full.qHasGeometryAssetRevision);
    // Lengths arrive in millimetres and are kept as whole micrometres: 1200.5 becomes 1200500.
    // Quoted and bare numbers give the same result.
    EXPECT_EQ(full.footprintXUm, 1200500);
    EXPECT_EQ(full.footprintZUm, 800000);
    EXPECT_EQ(full.heightUm, 600000);
    EXPECT_TRUE(full.qCircleFootprint);
    EXPECT_EQ(full.weightKg, 2.5);
    EXPECT_EQ(full.moldCount, 2);
    EXPECT_EQ(full.geometrySourceKind, "");
    EXPECT_EQ(full.geometryAssetRevision, "r");
    EXPECT_TRUE(gReadMolds(R"({"fingerprint":"","edits":[]})").molds.empty());
}

// What the workbook will hold otherwise than sent is still read as the lenient rules read it,
// and each such member that the reader can judge alone is named with what the next load reads;
// the mold count, whose column the workbook may lack, and the maximum load, which a row holds
// once for both arm types, are named once the edit meets the snapshot.
TEST(MasterdataEditReaders, NoteEveryMemberTheSaveTakesOtherwiseThanSent) {
    // One edit of row 2 and the exact list of warnings it must give. The lists are compared whole,
    // so the order of the warnings counts, and an empty list means that the edit is taken
    // silently.
    struct Case {
        bool qArms;
        std::string edit;  // the members after "rowExcel"
        std::vector<std::wstring> warnings;
    };
    // Zero passes silently, but a negative weight, -0.0 included, is named as written as 0. In the
    // digit rows the value is first rounded to 15 digits and the result shown with 17:
    // 12.345678901234567 becomes 12.3456789012346, whose nearest double prints as
    // 12.345678901234599. Arm types match by exact case, so "offsetArm" falls back to Straight. A
    // member of the other arm type is reported as not written whatever its value, which is why a
    // spider diameter of 0 raises no refusal there.
    const Case cases[] = {
        {false, R"("moldCount":-3)", {}},
        {false, R"("moldCount":0,"moldCount":4.0,"weightKg":0)", {}},
        {false, R"("weightKg":-12.5)", {L"edits[0].weightKg was written as 0."}},
        {false, R"("weightKg":-0.0)", {L"edits[0].weightKg was written as 0."}},
        // A cell number keeps 15 significant digits.
        {false, R"("weightKg":0.30000000000000004)", {L"edits[0].weightKg was written as 0.29999999999999999."}},
        {false, R"("weightKg":12.345678901234567)", {L"edits[0].weightKg was written as 12.345678901234599."}},
        {true, R"("armType":"Sideways")", {L"edits[0].armType was read as Straight."}},
        {true, R"("armType":"offsetArm","maxLoadWeightKg":-1)", {L"edits[0].armType was read as Straight."}},
        {true, R"("armType":"Straight","maxLoadWeightKg":0,"rotationEnvelopeDiameterMm":0)", {}},
        {true,
         R"("armType":"Straight","centerDeadHeightMm":-300,"offsetArmVertDiameterMm":4000,)"
         R"("offsetArmSpiderDiameterMm":0,"offsetArmRiserHeightsMm":[0])",
         {L"edits[0].centerDeadHeightMm was written as 0.",
          L"edits[0].offsetArmVertDiameterMm was not written: a Straight arm does not use it.",
          L"edits[0].offsetArmSpiderDiameterMm was not written: a Straight arm does not use it.",
          L"edits[0].offsetArmRiserHeightsMm was not written: a Straight arm does not use it."}},
        {true,
         R"("armType":"OffsetArm","rotationEnvelopeDiameterMm":2400,"straightSpiderDiameterMm":-1,)"
         R"("offsetArmSpiderYOffsetMm":-250,"offsetArmRiserHeightsMm":[300,"0.0005"])",
         {L"edits[0].rotationEnvelopeDiameterMm was not written: an OffsetArm arm does not use it.",
          L"edits[0].straightSpiderDiameterMm was not written: an OffsetArm arm does not use it.",
          L"edits[0].offsetArmSpiderYOffsetMm was written as 0."}},
    };
    for (const Case& c : cases) {
        const std::string params = R"({"fingerprint":"f","edits":[{"rowExcel":2,)" + c.edit + "}]}";
        const Read read = c.qArms ? gReadArms(params) : gReadMolds(params);
        // at(0) throws when no edit was read, so a case whose edit got lost fails the test instead
        // of reading past the end of an empty list.
        EXPECT_EQ(c.qArms ? read.arms.at(0).warnings : read.molds.at(0).warnings, c.warnings) << c.edit;
    }
    // The fraction is cut toward zero, so 2.7 gives 2 and -2.5 gives -2, while 4.0 loses nothing
    // and is not marked as cut. 1e3 gives 1, the digits before the exponent and not 1000, and is
    // marked. A negative count is kept as sent: -3 stays -3 at this stage.
    const struct {
        std::string value;
        std::int32_t count;
        bool qCut;
    } counts[] = {{"-3", -3, false}, {"2.7", 2, true}, {"1e3", 1, true}, {"-2.5", -2, true}, {"4.0", 4, false}};
    for (const auto& count : counts) {
        // The edit is copied on purpose. The Read that holds it is a temporary that ends with this
        // statement, and a reference to its first element would be left dangling.
        const zarncli::TqServeMoldEdit edit =
            gReadMolds(R"({"fingerprint":"f","edits":[{"rowExcel":2,"moldCount":)" + count.value + "}]}").molds[0];
        EXPECT_EQ(edit.moldCount, count.count) << count.value;
        EXPECT_EQ(edit.qMoldCountCut, count.qCut) << count.value;
    }
}

// A value of its own kind that the workbook cannot hold so that the next load reads it back is
// refused at its member: a size, spider diameter or riser height below a micrometre (the loader
// skips it), a length or weight beyond what a cell holds. Lengths the arm type does not write
// are not judged.
TEST(MasterdataEditReaders, AValueTheWorkbookCannotReadBackIsRefusedAtItsMember) {
    // An edit of row 2 with the one member at which it is refused. When path is empty, rule and
    // message are empty too and go unused.
    struct Case {
        bool qArms;
        std::string edit;  // the members after "rowExcel"
        std::string path;  // below $.params.edits[0]; empty when the edit is read
        std::string rule;
        std::string message;
    };
    // This text and the ones below begin with a space because they are joined directly to the
    // member's name when the expected message is built.
    const std::string size =
        " is below 0.001 mm: the workbook reads no mold size below that, and would take the "
        "next size in its place";
    const std::string straight = " is below 0.001 mm: the workbook reads no Straight arm without a spider diameter";
    // 999999999999.999 mm is 999999999999999 micrometres, the largest number of 15 digits; one
    // micrometre more would need a sixteenth.
    const std::string longest =
        " is above 999999999999.999 mm, the longest length that a workbook cell holds to "
        "the micrometre";
    // Rounding the largest double to 15 digits gives 1.79769313486232e308, which lies above the
    // largest double, so the cell could not be read back as a number. 1.79769313486231e308,
    // accepted below, already has 15 digits and still fits.
    const std::string weight =
        " is 1.7976931348623157e+308, more than the 15 digits of a workbook cell hold: it "
        "would read back as no number";
    // The cases sit on both sides of each limit. 0.0004 mm comes to no whole micrometre and is
    // refused, while 0.0005 mm, half a micrometre, is rounded up to one and read. The lower limit
    // holds for sizes, spider diameters and riser heights; the last row shows that a center dead
    // height of 0 and a negative rotation envelope diameter of a Straight arm are read. A bad
    // riser height is named by its place in the array, so 0 in [300,0,470] is refused at [1].
    const Case cases[] = {
        {false, R"("footprintXMm":0)", "footprintXMm", "minimum", size},
        {false, R"("footprintZMm":"0.0004")", "footprintZMm", "minimum", size},
        {false, R"("heightMm":-5)", "heightMm", "minimum", size},
        {false, R"("heightMm":"0.0005","footprintXMm":999999999999.999)", "", "", ""},
        {false, R"("footprintXMm":"1000000000000")", "footprintXMm", "maximum", longest},
        {false, R"("weightKg":1.7976931348623157e308)", "weightKg", "maximum", weight},
        {false, R"("weightKg":1.79769313486231e308)", "", "", ""},
        {true, R"("armType":"Straight","straightSpiderDiameterMm":0)", "straightSpiderDiameterMm", "minimum", straight},
        {true, R"("armType":"Straight","straightSpiderDiameterMm":-1)", "straightSpiderDiameterMm", "minimum",
         straight},
        {true, R"("armType":"OffsetArm","offsetArmSpiderDiameterMm":0.0004)", "offsetArmSpiderDiameterMm", "minimum",
         " is below 0.001 mm: the workbook reads no OffsetArm arm without a spider diameter"},
        {true, R"("armType":"OffsetArm","offsetArmRiserHeightsMm":[300,0,470])", "offsetArmRiserHeightsMm[1]",
         "minimum", " is below 0.001 mm: the workbook reads no riser height below that"},
        {true, R"("armType":"OffsetArm","offsetArmHorzDiameterMm":"1234567890123.4")", "offsetArmHorzDiameterMm",
         "maximum", longest},
        {true, R"("armType":"Straight","maxLoadWeightKg":1.7976931348623157e308)", "maxLoadWeightKg", "maximum",
         weight},
        {true, R"("armType":"Straight","centerDeadHeightMm":0,"rotationEnvelopeDiameterMm":-1)", "", "", ""},
    };
    for (const Case& c : cases) {
        const std::string answer = gRefusal(c.qArms, R"({"fingerprint":"f","edits":[{"rowExcel":2,)" + c.edit + "}]}");
        // A case without a path must be read to the end, so there is no refusal to compare and the
        // loop moves on.
        if (c.path.empty()) {
            EXPECT_EQ(answer, "read") << c.edit;
            continue;
        }
        const std::string member = "edits[0]." + c.path;
        // The answer is compared as text, so the order of its members and its spacing are part of
        // what is checked. The member's name appears twice, bare at the start of the message and
        // below $.params in the path.
        EXPECT_EQ(answer, R"({"id":1,"error":{"code":"invalid_params","message":")" + member + c.message +
                              R"(","params":{"path":"$.params.)" + member + R"(","rule":")" + c.rule + R"("}}})")
            << c.edit;
    }
}

// The three edits cover an arm type alone, an OffsetArm edit that sends some of its members, and
// an empty array of riser heights.
TEST(MasterdataEditReaders, ReadArmEditsWithTheirPresence) {
    const Read read = gReadArms(
        R"({"fingerprint":"f","edits":[{"rowExcel":2,"armType":"offsetArm"},)"
        R"({"rowExcel":3,"armType":"OffsetArm","offsetArmVertDiameterMm":4200,"offsetArmSpiderYOffsetMm":"-250",)"
        R"("maxLoadWeightKg":750,"offsetArmRiserHeightsMm":[300,"450.5"]},)"
        R"({"rowExcel":4,"armType":"Straight","offsetArmRiserHeightsMm":[]}]})");
    ASSERT_EQ(read.arms.size(), 3u);
    // "offsetArm" with a small o is not the known name, so the edit is read as a Straight arm.
    EXPECT_FALSE(read.arms[0].qOffsetArm);
    EXPECT_FALSE(read.arms[0].qHasMaxLoadWeight || read.arms[0].qHasRiserHeights);
    // Goes through the shared table of arm lengths by its pointers to the presence flags, so a
    // length added to that table is checked here without a change to this test. The key in the
    // failure text tells which one was set.
    for (const zarncli::TqServeArmEditLength& length : zarncli::kServeArmEditLengths) {
        EXPECT_FALSE(read.arms[0].*length.present) << length.key;
    }
    const zarncli::TqServeArmEdit& offset = read.arms[1];
    EXPECT_TRUE(offset.qOffsetArm);
    EXPECT_TRUE(offset.qHasOffsetArmVertDiameter && offset.qHasOffsetArmSpiderYOffset && offset.qHasMaxLoadWeight);
    EXPECT_FALSE(offset.qHasOffsetArmSpiderDiameter);
    EXPECT_EQ(offset.offsetArmVertDiameterUm, 4200000);
    // The negative offset stays in the edit as sent, -250 mm as -250000 micrometres, although the
    // reader warns that such a value is written as 0. Code that uses the edit must not take the
    // field as already raised to zero.
    EXPECT_EQ(offset.offsetArmSpiderYOffsetUm, -250000);
    EXPECT_EQ(offset.maxLoadWeightKg, 750);
    EXPECT_EQ(offset.offsetArmRiserHeightsUm, (std::vector<std::int64_t>{300000, 450500}));
    // An empty array counts as sent: the flag is set and the list is empty, which differs from the
    // first edit, where the member was left out. The flag is set even though a Straight arm does
    // not use riser heights.
    EXPECT_TRUE(read.arms[2].qHasRiserHeights);
    EXPECT_TRUE(read.arms[2].offsetArmRiserHeightsUm.empty());
}

// A missing member is returned and not thrown, so these params are read directly and the reported
// path is compared.
TEST(MasterdataEditReaders, NameTheFirstMissingMemberAndStopThere) {
    struct Case {
        bool qArms;
        std::string params;
        std::string path;
    };
    // The fingerprint is looked for before the edits: in the third case edits is a number, which
    // would be a shape fault, yet the missing fingerprint is what gets reported. Edits are then
    // read one after the other, so the first edit, which has its row, passes and the second, which
    // lacks it, ends the reading.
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
        // The key is the last part of the path, the text after its final dot:
        // "$.params.edits[1].rowExcel" gives "rowExcel".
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
    // A member sent as null is not a missing one: it is there with the wrong kind and is refused
    // as such. The arm type "S" is no known name but is a string, so it passes the shape check and
    // lets the reading reach the fault that follows it.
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
        // The id must be the same "1" that gRefusal passes on, or no answer would match.
        EXPECT_EQ(gRefusal(c.qArms, c.params), zarntest::gWrongKindAnswer("1", c.path, c.error));
    }
}

// Every number, length and truth value of an edit is of its own JSON kind, or the edit is refused
// at that member before anything is applied; so is a number its field cannot hold.
TEST(MasterdataEditReaders, AMemberOfAnotherKindOrBeyondItsFieldIsRefusedAtItsPath) {
    // One member with the raw JSON text of its value, put into the edit unquoted, so a string
    // value has to bring its own quotes.
    struct Case {
        bool qArms;
        std::string member;
        std::string value;
        std::string answer;  // the reason, or for a range fault the whole message after the name
    };
    const std::string notNumber = "expected json number";
    const std::string notBool = "expected json boolean";
    // These are the limits of a 32-bit signed integer. The check has to come before the number is
    // narrowed: 4294967301 is 2 to the 32nd plus 5 and would otherwise pass as row 5.
    const std::string range32 = "is out of range: expected a number from -2147483648 to 2147483647";
    // Lengths may be quoted, so "wide" is refused as no plain decimal, while a quoted weight or
    // count is refused for its kind. Lengths take no exponent, bare or quoted, so 1e3 is refused
    // as a height. For the mold count an exponent is judged by its full value against the range,
    // so -1e10 is out of range.
    const Case cases[] = {
        {false, "rowExcel", R"("5")", notNumber},
        {true, "rowExcel", "null", notNumber},
        {false, "rowExcel", "4294967301", range32},
        {false, "footprintXMm", "true", notNumber},
        {false, "footprintZMm", R"("wide")", "length must be a plain decimal"},
        {false, "heightMm", "1e3", "length must be a plain decimal"},
        {false, "heightMm", "[600]", notNumber},
        {false, "qCircleFootprint", R"("true")", notBool},
        {false, "qCircleFootprint", "1", notBool},
        {false, "weightKg", R"("heavy")", notNumber},
        {false, "weightKg", "1e999", "is out of range: the number does not fit a double"},
        {false, "moldCount", R"("2")", notNumber},
        {false, "moldCount", "{}", notNumber},
        {false, "moldCount", "2147483648", range32},
        {false, "moldCount", "-1e10", range32},
        {true, "maxLoadWeightKg", "false", notNumber},
        {true, "rotationEnvelopeDiameterMm", "null", notNumber},
        {true, "straightSpiderDiameterMm", R"("")", "length is empty"},
        {true, "centerDeadHeightMm", "{}", notNumber},
        {true, "offsetArmVertDiameterMm", R"("4 m")", "length must be a plain decimal"},
        {true, "offsetArmSpiderDiameterMm", "[]", notNumber},
        {true, "offsetArmSpiderYOffsetMm", "true", notNumber},
        {true, "offsetArmHorzDiameterMm", R"("1.0000000000001")", "length has more than 12 decimal places"},
    };
    for (const Case& c : cases) {
        // The same frame serves both readers; the mold reader passes over armType as a member it
        // does not know. In the rowExcel cases the key occurs twice, first as 2 and then with the
        // faulty value, and because the last one counts, the fault is what gets read.
        const std::string edit = R"({"rowExcel":2,"armType":"Straight",")" + c.member + "\":" + c.value + "}";
        const std::string answer =
            gRefusal(c.qArms, R"({"fingerprint":"f","edits":[{"rowExcel":1,"armType":"Straight"},)" + edit + "]}");
        // The faulty edit is the second one, behind an edit without fault, so the path must carry
        // the index 1 and not merely the first place.
        const std::string path = "$.params.edits[1]." + c.member;
        // A range fault has a message of its own that starts with the member's name, and the rule
        // "range". The other faults share the form that gWrongKindAnswer builds from path and
        // reason.
        if (c.answer.starts_with("is out of range")) {
            EXPECT_EQ(answer, R"({"id":1,"error":{"code":"invalid_params","message":"edits[1].)" + c.member + " " +
                                  c.answer + R"(","params":{"path":")" + path + R"(","rule":"range"}}})");
        } else {
            EXPECT_EQ(answer, zarntest::gWrongKindAnswer("1", path, c.answer)) << c.value;
        }
    }
    // A riser height is refused at its place in the array.
    EXPECT_EQ(gRefusal(true, R"({"fingerprint":"f","edits":[{"rowExcel":2,"armType":"OffsetArm",)"
                             R"("offsetArmRiserHeightsMm":[300,null]}]})"),
              zarntest::gWrongKindAnswer("1", "$.params.edits[0].offsetArmRiserHeightsMm[1]", notNumber));
}

}  // namespace
}  // namespace masterdata_edits_test

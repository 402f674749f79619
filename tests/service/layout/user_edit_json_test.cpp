// The JSON form of user-edit documents and runtime bindings: exact writing, reading back,
// the lenient value rules and the reading errors with their order.
#include "service/layout/user_edit_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/edit/user_edit_authority_context.h"
#include "layout/edit/user_edit_forms.h"
#include "support/user_edit_fixtures.h"
#include "support/user_locale.h"

namespace user_edit_json_test {
namespace {

using namespace zarncli;

TqUserEditDocument gRead(const std::string& text) { return zarntest::gReadJsonText(text, gServeUserEditDocument); }

// Replaces the first occurrence only, so a pattern has to be long enough to hit the intended
// place. A pattern that isn't found throws; otherwise a change in the writer's text would leave
// the fixture untouched and a case would test nothing.
std::string gReplaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("fixture text not found: " + from);
    return text.replace(at, from.size(), to);
}

// The geometry authority object as it must appear inside both the instances and the requested
// molds.
const std::string kNative =
    R"({"kind":"native","identity":"rectangle","revision":"zarn.native-catalogue-shape.v1","oracleVersion":"zarn.geometry.oracle.v2"})";

// Empty texts, zeros and empty lists are written out and not skipped. This matters to the reader,
// which reports members such as revision as missing when they are absent.
TEST(UserEditJson, DefaultDocumentInMemberOrder) {
    EXPECT_EQ(gServeUserEditDocumentJson(TqUserEditDocument{}),
              R"({"schema":"zarn.layout.edit-document.v2","documentId":"","revision":0,"operationSequence":0,)"
              R"("geometryAuthorityFingerprint":"","authorityContextFingerprint":"","documentFingerprint":"",)"
              R"("instances":[],"authorityContext":{"geometryOracleVersion":"","catalogueAngleKernelVersion":"",)"
              R"("certifiedAngleKernelVersion":"","requestedMolds":[],"arm":{"armType":"Straight",)"
              R"("maxLoadWeightKg":0,"spiderDiameterUm":0,"rotationEnvelopeDiameterUm":0,"centerDeadHeightUm":0,)"
              R"("offsetVertDiameterUm":0,"offsetSpiderYOffsetUm":0,"offsetHorzDiameterUm":0,)"
              R"("selectedRiserHeightUm":0,"spiders":[]},"rules":{"requireEnvelope":true,"useCenterDeadHeight":true,)"
              R"("allowOverhangWithinEnvelope":false,"respectPlacementConstraints":true,"useOffsetArmRiser":true,)"
              R"("allowInstalledMove":false,"minimumClearanceUm":0,"targetClearanceUm":0}},"layoutContext":)"
              R"({"radiusUm":0,"sphereRadiusUm":0,"centerGapUm":0,"offsetArmRiserHeightUm":0,"solveClearanceUm":0}})");
}

TEST(UserEditJson, GoldenDocumentMembersAndOptionalMembers) {
    // Lives until the end of the test, so that both writing and reading happen under it. Numbers
    // must still come out with a point and without grouping, as in 37.200000000000003 and 100000.
    const TqTestNumberLocale userLocale;
    TqUserEditDocument document = zarntest::gGoldenUserEditDocument();
    // 37.2 has no exact double, so the expected text shows 37.200000000000003. That longer form is
    // what lets the comparison at the end of the test hold exactly.
    document.authorityContext.requestedMolds[1].weightKg = 37.2;
    const std::string json = gServeUserEditDocumentJson(document);
    // The staged copy with its physical id and no pose, the placed one without a physical id.
    EXPECT_NE(json.find(R"({"editInstanceId":"b","moldTypeId":"m1","moldInstanceId":"p2","requestOrdinal":2,)"
                        R"("geometryAuthority":)" +
                        kNative + R"(,"state":"Staged","unplacedReason":"SolverUnplaced"})"),
              std::string::npos);
    // The pose stands between state and unplacedReason, and a placed instance still writes its
    // reason, as "None".
    EXPECT_NE(json.find(R"({"editInstanceId":"a","moldTypeId":"m1","requestOrdinal":1,"geometryAuthority":)" + kNative +
                        R"(,"state":"Candidate","pose":{"side":"Upper","xUm":100000,"zUm":-50000,)"
                        R"("angleMilliDeg":90000},"unplacedReason":"None"})"),
              std::string::npos);
    // The requested mold begins with the same members as instance "b", so the pattern runs on past
    // the authority to tell them apart. The headings [90000,0] keep the order of the record and
    // are not sorted.
    EXPECT_NE(json.find(R"({"editInstanceId":"b","moldTypeId":"m1","moldInstanceId":"p2","requestOrdinal":2,)"
                        R"("geometryAuthority":)" +
                        kNative +
                        R"(,"shapeDefinitionId":"","shapeDefinitionSha256":"","geometryAssetSchema":"",)"
                        R"("geometryAssetId":"","geometryAssetRevision":"","footprintXUm":400000,)"
                        R"("footprintZUm":300000,"heightUm":250000,"weightKg":37.200000000000003,)"
                        R"("circleFootprint":false,"licensedHeadingMilliDeg":[90000,0],)"
                        R"("manualAngleCapability":"CatalogueOnly","manualAngleResolutionMilliDeg":0,)"
                        R"("importedAnglePreparationAvailable":false,)"
                        R"("manualAngleUnavailableReason":"geometry_authority_unavailable"})"),
              std::string::npos);
    EXPECT_NE(json.find(R"("spiders":[{"side":"Lower","diameterUm":2000001,"centerHUm":-500},)"
                        R"({"side":"Upper","diameterUm":2000001,"centerHUm":500}])"),
              std::string::npos);
    // Works as a check for compact output because none of the fixture's texts contains a blank. A
    // fixture text with a space would make it fail without any change in the writer.
    EXPECT_EQ(json.find_first_of(" \n\t"), std::string::npos);
    // Absent optional members are left out and never written as null; null is kept for weights
    // that aren't finite.
    EXPECT_EQ(json.find("null"), std::string::npos);
    EXPECT_TRUE(nlohmann::json::parse(json).is_object());
    EXPECT_EQ(gRead(json), document);
}

TEST(UserEditJson, WrittenAndReadBackEqualsTheRecord) {
    const TqTestNumberLocale userLocale;
    TqUserEditDocument document = zarntest::gGoldenUserEditDocument();
    // Mixes characters that need an escape with ones that must pass through: a quote, a backslash,
    // control characters, and then the slash, 0x7F and multi-byte UTF-8, which are written as they
    // are.
    document.documentId = "d\"q\\b/\x01\x1F\x7F\t\n\r\b\f \xC3\xA9\xE6\x9D\xBF";
    document.instances[0].moldInstanceId = "caf\xC3\xA9";
    // Empty lists have to come back as empty lists.
    document.authorityContext.requestedMolds[0].licensedHeadingMilliDeg.clear();
    document.authorityContext.arm.spiders.clear();
    // Differs from Straight, which the reader falls back to, so an arm type that was lost on the
    // way can't go unnoticed.
    document.authorityContext.arm.armType = ::TqArmType::OffsetArm;
    // Each of the six flags is the opposite of its default, and the two clearances differ from
    // each other. A member that is skipped or swapped with its neighbour clearance makes the final
    // comparison fail.
    document.authorityContext.rules = {false, false, true, false, false, true, -7, 9};
    document.authorityContext.requestedMolds[0].weightKg = 0.1;
    // Far above the largest 64-bit integer, about 9.2e18, so the weight has to be read as a
    // floating-point number.
    document.authorityContext.arm.maxLoadWeightKg = 1e21;
    document.revision = -3;
    // The smallest 64-bit value has no positive counterpart. A reader that gathered the digits as
    // a positive number and then changed the sign would overflow.
    document.layoutContext = {1, -2, 3, -4, std::numeric_limits<std::int64_t>::min()};
    const std::string json = gServeUserEditDocumentJson(document);
    EXPECT_NE(json.find(R"("documentId":"d\"q\\b/\u0001\u001F)"
                        "\x7F"
                        R"(\t\n\r\b\f )"
                        "\xC3\xA9\xE6\x9D\xBF\""),
              std::string::npos);
    EXPECT_EQ(gRead(json), document);
    EXPECT_EQ(gRead(gServeUserEditDocumentJson(TqUserEditDocument{})), TqUserEditDocument{});
}

// JSON has no way to write NaN, so the writer puts null. This is the one case here where a
// document does not come back equal: the weight returns as 0.
TEST(UserEditJson, NonFiniteWeightIsNullAndReadsAsZero) {
    TqUserEditDocument document = zarntest::gGoldenUserEditDocument();
    document.authorityContext.requestedMolds[0].weightKg = std::numeric_limits<double>::quiet_NaN();
    const std::string json = gServeUserEditDocumentJson(document);
    EXPECT_NE(json.find(R"("weightKg":null)"), std::string::npos);
    const TqUserEditDocument read = gRead(json);
    EXPECT_EQ(read.authorityContext.requestedMolds[0].weightKg, 0);
    // With the weight read back as 0, both canonical forms are expected to be empty, so the
    // document does not pass for a complete one after losing its weight.
    EXPECT_TRUE(gTqUserEditAuthorityContextCanonical(read).empty());
    EXPECT_TRUE(gTqUserEditDocumentCanonical(read).empty());
}

// Every case alters one place in the golden text and must still be read without an error. The
// cases pin what value a questionable input turns into, so a stricter reader would break them.
TEST(UserEditJson, LenientValueRules) {
    const std::string golden = gServeUserEditDocumentJson(zarntest::gGoldenUserEditDocument());
    struct TqCase {
        const char* name;
        std::string from;
        std::string to;
        // Looks at the affected member alone, except in the schema case, which compares the whole
        // document to show that nothing else moved.
        std::function<bool(const TqUserEditDocument&)> qHolds;
    };
    // Whole numbers are taken from the leading digits: 3.7 gives 3 and 1e3 gives 1, because
    // reading stops at the point or the "e". A 32-bit member then keeps its low bits, so
    // 4294967297, which is 2^32 + 1, becomes 1. A number or flag given as a string reads as 0 or
    // false.
    const std::vector<TqCase> cases = {
        {"revision as a string", R"("revision":2)", R"("revision":"3")",
         [](const TqUserEditDocument& d) { return d.revision == 0; }},
        {"revision with a fraction", R"("revision":2)", R"("revision":3.7)",
         [](const TqUserEditDocument& d) { return d.revision == 3; }},
        {"revision keeps its low 32 bits", R"("revision":2)", R"("revision":4294967297)",
         [](const TqUserEditDocument& d) { return d.revision == 1; }},
        {"exponent stops the digits", R"("operationSequence":3)", R"("operationSequence":1e3)",
         [](const TqUserEditDocument& d) { return d.operationSequence == 1; }},
        {"later member counts", R"("revision":2)", R"("revision":5,"revision":6)",
         [](const TqUserEditDocument& d) { return d.revision == 6; }},
        {"escaped key matches", R"("revision":2)", R"("revis\u0069on":8)",
         [](const TqUserEditDocument& d) { return d.revision == 8; }},
        {"schema and unknown members are not read", R"("schema":"zarn.layout.edit-document.v2")",
         R"("schema":"zarn.layout.edit-document.v9","extra":[1])",
         [](const TqUserEditDocument& d) { return d == zarntest::gGoldenUserEditDocument(); }},
        {"circle as a string", R"("circleFootprint":false)", R"("circleFootprint":"true")",
         [](const TqUserEditDocument& d) { return !d.authorityContext.requestedMolds[0].circleFootprint; }},
        {"weight as a string", R"("weightKg":12.5)", R"("weightKg":"12")",
         [](const TqUserEditDocument& d) { return d.authorityContext.requestedMolds[0].weightKg == 0; }},
        {"state in lower case", R"("state":"Candidate")", R"("state":"candidate")",
         [](const TqUserEditDocument& d) { return d.instances[1].state == TqUserEditInstanceState::Staged; }},
        {"side in lower case", R"("side":"Upper","xUm")", R"("side":"single","xUm")",
         [](const TqUserEditDocument& d) { return d.instances[1].pose->side == TqUserEditSide::Single; }},
        {"reason that is no key", R"("unplacedReason":"SolverUnplaced")", R"("unplacedReason":"Solver")",
         [](const TqUserEditDocument& d) {
             // Enumeration words must match exactly, including case, and an unknown word falls
             // back without an error: the reason to QuantityAdded, the state to Staged, the side
             // to Single and the arm type to Straight.
             return d.instances[0].unplacedReason == TqUserEditUnplacedReason::QuantityAdded;
         }},
        {"arm type that is no key", R"("armType":"Straight")", R"("armType":"Offset")",
         [](const TqUserEditDocument& d) { return d.authorityContext.arm.armType == ::TqArmType::Straight; }},
        {"largest angle", R"("angleMilliDeg":90000)", R"("angleMilliDeg":359999)",
         [](const TqUserEditDocument& d) { return d.instances[1].pose->angleMilliDeg == 359999; }},
    };
    for (const TqCase& testCase : cases) {
        // Since the first match is replaced, the mold cases check requestedMolds[0]. The side
        // pattern includes "xUm" because the spiders also have a side, followed there by their
        // diameter.
        const TqUserEditDocument document = gRead(gReplaced(golden, testCase.from, testCase.to));
        EXPECT_TRUE(testCase.qHolds(document)) << testCase.name;
    }
}

std::string gReadingError(const std::string& text) {
    return zarntest::gReadingError([&text] { (void)gRead(text); });
}

TEST(UserEditJson, ReadingErrorsAndTheirOrder) {
    const std::string golden = gServeUserEditDocumentJson(zarntest::gGoldenUserEditDocument());
    // Gives the position just behind the marker, which is where the wrong value starts. The errors
    // about objects and arrays carry this offset, while the ones about strings, missing keys and
    // angles do not.
    const auto offsetOf = [](const std::string& text, const std::string& marker) {
        return " @" + std::to_string(text.find(marker) + marker.size());
    };
    std::vector<std::pair<std::string, std::string>> cases;  // text, error
    cases.emplace_back("[]", "JSON value must be an object @0");
    // Both ends of the list are changed, so that the text stays well-formed JSON and the error
    // concerns the type of the value, not broken syntax.
    std::string text = gReplaced(golden, R"("instances":[)", R"("instances":{"x":[)");
    text = gReplaced(text, R"(}],"authorityContext")", R"(}]},"authorityContext")");
    cases.emplace_back(text, "JSON value must be an array" + offsetOf(text, R"("instances":)"));
    // The string is placed before the first instance, so the offset falls directly behind the
    // opening bracket.
    text = gReplaced(golden, R"("instances":[)", R"("instances":["x",)");
    cases.emplace_back(text, "JSON value must be an object" + offsetOf(text, R"("instances":[)"));
    // Texts are strict where numbers are lenient: a number for documentId is an error, although a
    // string for revision reads as 0.
    cases.emplace_back(gReplaced(golden, R"("documentId":"doc-1")", R"("documentId":1)"), "expected json string");
    // 360000 is the first angle refused at the upper end, as 359999 is read without error above.
    // It is not wrapped round to 0, nor is -1 in the next case turned into 359999.
    cases.emplace_back(gReplaced(golden, R"("angleMilliDeg":90000)", R"("angleMilliDeg":360000)"),
                       "invalid argument: mold angle must be in [0, 360000) milli-degrees");
    cases.emplace_back(gReplaced(golden, R"("angleMilliDeg":90000)", R"("angleMilliDeg":-1)"),
                       "invalid argument: mold angle must be in [0, 360000) milli-degrees");
    // Leniency covers the value but not the member itself: a revision of the wrong type becomes 0,
    // whereas a revision that is absent is an error.
    cases.emplace_back(gReplaced(golden, R"("revision":2,)", ""), "missing json key: revision");
    // The pattern takes in the neighbours on both sides, since requestOrdinal also appears in
    // other objects. Instances are written before the requested molds, so the first match is the
    // instance.
    cases.emplace_back(gReplaced(golden, R"("moldInstanceId":"p2","requestOrdinal":2,"geometryAuthority":)",
                                 R"("moldInstanceId":"p2","geometryAuthority":)"),
                       "missing json key: requestOrdinal");
    cases.emplace_back(gReplaced(golden, R"("xUm":100000,)", ""), "missing json key: xUm");
    // The later "side" replaces the valid one earlier in the same object, so the number is what
    // gets read and refused.
    cases.emplace_back(gReplaced(golden, R"("centerHUm":-500)", R"("centerHUm":-500,"side":7)"),
                       "expected json string");
    text = gReplaced(golden, R"("licensedHeadingMilliDeg":[90000,0])", R"("licensedHeadingMilliDeg":0)");
    cases.emplace_back(text, "JSON value must be an array" + offsetOf(text, R"("licensedHeadingMilliDeg":)"));
    // The first failure in reading order wins: the id before the context, the context before
    // the instances, the arm before the requested molds, a pose before nothing else.
    text = gReplaced(golden, R"("documentId":"doc-1")", R"("documentId":null)");
    // This text has two errors, a null id and no revision. The message about the string shows that
    // the id is read first.
    cases.emplace_back(gReplaced(text, R"("revision":2,)", ""), "expected json string");
    text = gReplaced(golden, R"("angleMilliDeg":90000)", R"("angleMilliDeg":360000)");
    // The instances stand before the context in the text, yet the context's error is reported. The
    // reading order is set by the reader and not by the position of the members.
    text = gReplaced(text, R"("geometryOracleVersion":"zarn.geometry.oracle.v2")", R"("geometryOracleVersion":2)");
    cases.emplace_back(text, "expected json string");
    // Likewise, requestedMolds is written before arm, but the missing armType is reported ahead of
    // the missing footprint.
    text = gReplaced(golden, R"("armType":"Straight",)", "");
    cases.emplace_back(gReplaced(text, R"("footprintXUm":400000,)", ""), "missing json key: armType");
    // The input is cut to 120 characters to keep a failure message readable, as most of the texts
    // are whole documents.
    for (const auto& [input, error] : cases) EXPECT_EQ(gReadingError(input), error) << input.substr(0, 120);
}

TEST(UserEditJson, RuntimeBindings) {
    const std::string text =
        R"([{"editInstanceId":"copy-b","moldTypeId":"mold-a","requestOrdinal":2,"moldInstanceId":"physical-b"},)"
        R"({"editInstanceId":"copy-a","moldTypeId":"mold-a","requestOrdinal":1}])";
    // The entries keep the order of the text, "copy-b" before "copy-a". The third brace value is
    // moldInstanceId, which is optional and reads as empty when absent, even though the text
    // writes it after requestOrdinal.
    EXPECT_EQ(
        zarntest::gReadJsonText(text, gServeUserEditRuntimeBindings),
        (std::vector<TqUserEditInstanceBinding>{{"copy-b", "mold-a", "physical-b", 2}, {"copy-a", "mold-a", "", 1}}));

    const auto error = [](const std::string& input) {
        return zarntest::gReadingError(
            [&input] { (void)zarntest::gReadJsonText(input, gServeUserEditRuntimeBindings); });
    };
    EXPECT_EQ(error(R"({"editInstanceId":"a"})"), "JSON value must be an array @0");
    // Offset 1 is the element just behind the opening bracket, counted from the start of the text.
    EXPECT_EQ(error(R"([1])"), "JSON value must be an object @1");
    EXPECT_EQ(error(R"([{"editInstanceId":"a","moldTypeId":"m"}])"), "missing json key: requestOrdinal");
    // Optional means that the member may be absent, not that it may have any type: a number in its
    // place is still an error.
    EXPECT_EQ(error(R"([{"editInstanceId":"a","moldTypeId":"m","requestOrdinal":1,"moldInstanceId":5}])"),
              "expected json string");
}

}  // namespace
}  // namespace user_edit_json_test

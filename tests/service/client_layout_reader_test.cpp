/*
 * Holds the JSON reader of a layout result to four things: what the writer printed reads back,
 * loosely typed scalars fall back instead of failing, a record that is already filled is kept or
 * extended, and broken structure is refused with an exact message. Tests that go through gRead
 * start from a fresh record, while the append test calls the reader on a record it filled itself.
 * gMinimal and gRectJson splice JSON as text, so the commas their callers write decide whether the
 * result parses.
 */
#include "service/client_layout_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "factory/layout_result_writer.h"
#include "foundation/utf8.h"
#include "support/error_text.h"

namespace client_layout_reader_test {
namespace {

using zarncli::oServeLayoutResult;
using zarntest::gErrorText;

// Whatever the reader throws passes through to the caller; the refusal cases depend on that for
// their messages.
TqLayoutResult gRead(const std::string& json) {
    TqLayoutResult result;
    oServeLayoutResult(json, result);
    return result;
}

// The least object the reader accepts, with extra members spliced in before the diagnostics.
std::string gMinimal(const std::string& members = "") {
    // The members must bring their own trailing comma. They stand after the head, so a key given
    // again here comes later than the head's and wins.
    return R"({"resultCode":"feasible","feasible":true,"requestedCount":2,"placedCount":1,)" + members +
           R"("diagnostics":[]})";
}

// The angle is spliced in as raw text, so a case can send one out of range. Unlike the members of
// gMinimal, extra must start with its comma, since it follows the last member.
std::string gRectJson(const std::string& angle, const std::string& extra = "") {
    return R"({"moldIndex":3,"xMm":12.5,"yMm":"12.5","wMm":100,"hMm":50,"angleMilliDeg":)" + angle + extra + "}";
}

TEST(ClientLayoutReader, WhatTheWriterWroteReadsBack) {
    TqLayoutResult written;
    written.resultCode = TqLayoutResultCode::Partial;
    written.requestedCount = 3;
    written.placedCount = 2;
    written.upperPlacedCount = 1;
    written.lowerPlacedCount = 1;
    written.offsetArmRiserHeightUm = 100000;
    written.algorithm = L"DualSphereGreedyV4/Tightness";
    written.reason = L"one mold \u00e9 did not fit";
    // -12500 micrometres travel as -12.5 millimetres, so a sign and a fraction are both covered.
    written.placedRects = {{0, -12500, 300000, 400000, 200000, 90000, false}, {1, 1, 2, 300000, 300000, 0, true}};
    written.upperPlacedRects = {written.placedRects[0]};
    written.lowerPlacedRects = {written.placedRects[1]};
    written.endPlacements = {{0, 90000, {true, -12500, 300000}}, {1, 0, {false, 1, 2}}};
    written.clearanceMetrics = {20000, 25000, 25000, 31000, 0, 1, true, false};
    written.unplacedRectIndexes = {2};
    written.notes = {L"first note", L"second \"quoted\" note"};
    written.diagnostics = {{TqLayoutDiagnosticCode::InsufficientSpiderSpace, 2, 1},
                           {TqLayoutDiagnosticCode::GeometryPairConflict, 1, 2}};
    // The writer prints wide characters and the reader takes UTF-8 bytes, hence the conversion
    // before the read; the accented letter in the reason goes through it.
    std::wostringstream stream;
    zarncli::oPrintJsonResult(stream, written, TqLengthUnit::Millimetres);

    const TqLayoutResult read = gRead(gUtf8FromWide(stream.str()));
    EXPECT_EQ(read.resultCode, written.resultCode);
    EXPECT_EQ(read.requestedCount, 3);
    EXPECT_EQ(read.placedCount, 2);
    EXPECT_EQ(read.upperPlacedCount, 1);
    EXPECT_EQ(read.offsetArmRiserHeightUm, written.offsetArmRiserHeightUm);
    EXPECT_EQ(read.algorithm, written.algorithm);
    EXPECT_EQ(read.reason, written.reason);
    EXPECT_EQ(read.placedRects, written.placedRects);
    EXPECT_EQ(read.upperPlacedRects, written.upperPlacedRects);
    EXPECT_EQ(read.lowerPlacedRects, written.lowerPlacedRects);
    EXPECT_EQ(read.endPlacements, written.endPlacements);
    EXPECT_EQ(read.clearanceMetrics, written.clearanceMetrics);
    EXPECT_EQ(read.unplacedRectIndexes, written.unplacedRectIndexes);
    EXPECT_EQ(read.notes, written.notes);
    // The geometry codes are not among the codes a client layout carries back.
    ASSERT_EQ(read.diagnostics.size(), 2u);
    EXPECT_EQ(read.diagnostics[0], written.diagnostics[0]);
    // A code the reader does not carry back keeps its entry: two were written and two return, the
    // second as InvalidInput.
    EXPECT_EQ(read.diagnostics[1].code, TqLayoutDiagnosticCode::InvalidInput);
}

TEST(ClientLayoutReader, ScalarsAreLenient) {
    const TqLayoutResult read =
        gRead(R"({"resultCode":"no such code","feasible":"true","requestedCount":3.7,"placedCount":"2",)"
              R"("placedRects":[)" +
              gRectJson("359999") + R"(],"diagnostics":[{"code":"manual_constraint","moldIndex":-1,"count":1}]})");
    // An unknown word is tolerated, but a result code that is no string at all is refused further
    // down.
    EXPECT_EQ(read.resultCode, TqLayoutResultCode::Unknown);
    EXPECT_FALSE(read.feasible);
    // 3.7 is cut to 3; rounding to the nearest would give 4.
    EXPECT_EQ(read.requestedCount, 3);
    // A count in quotes is not parsed: "2" leaves 0, whereas a length in quotes is read.
    EXPECT_EQ(read.placedCount, 0);
    ASSERT_EQ(read.placedRects.size(), 1u);
    const TqFootprintRect& rect = read.placedRects[0];
    EXPECT_EQ(rect.xUm, 12500);
    EXPECT_EQ(rect.yUm, 12500);  // a length written as a string reads the same
    // The greatest angle accepted; one more, 360000, is refused below.
    EXPECT_EQ(rect.angleMilliDeg, 359999);
    EXPECT_FALSE(rect.qCircle);
    EXPECT_EQ(read.diagnostics.at(0).code, TqLayoutDiagnosticCode::ManualConstraint);
}

TEST(ClientLayoutReader, AbsentMembersKeepTheRecordAndListsAppend) {
    TqLayoutResult result;
    result.clearanceMetrics.minAllowed = 7;
    result.notes = {L"kept"};
    result.placedRects = {{9, 0, 0, 1, 1, 0, false}};
    // No clearanceMetrics and no placedRects are sent, so the values set above must survive. The
    // radius is 1300000.5 micrometres before rounding.
    oServeLayoutResult(gMinimal(R"("notes":["added"],"placedCount":4,"radiusMm":"1300.0005",)"), result);
    EXPECT_EQ(result.clearanceMetrics.minAllowed, 7);
    EXPECT_EQ(result.notes, (std::vector<std::wstring>{L"kept", L"added"}));
    EXPECT_EQ(result.placedRects.size(), 1u);
    EXPECT_EQ(result.placedCount, 4);           // the last of a repeated key counts
    EXPECT_EQ(result.spiderRadiusUm, 1300001);  // half a micrometre rounds away from zero
    EXPECT_EQ(result.resultCode, TqLayoutResultCode::Feasible);
}

TEST(ClientLayoutReader, RefusesBrokenStructure) {
    // The range is half open and nothing is wrapped into it: -90000 is refused, not read as
    // 270000.
    const std::string kAngle = "mold angle must be in [0, 360000) milli-degrees";
    const struct {
        std::string json;
        std::string message;
    } cases[] = {
        {gMinimal(R"("placedRects":[)" + gRectJson("360000") + "],"), kAngle},
        {gMinimal(R"("placedRects":[)" + gRectJson("-90000") + "],"), kAngle},
        {gMinimal(R"("end":{"placements":[{"iTqMold":0,"xMm":0,"zMm":0,"qUpper":true,"angleMilliDeg":360000}]},)"),
         kAngle},
        {gMinimal(R"("end":{},)"), "missing json key: placements"},
        {gMinimal(R"("placedRects":[{"xMm":0,"yMm":0,"wMm":1,"hMm":1,"angleMilliDeg":0}],)"),
         "missing json key: moldIndex"},
        {gMinimal(R"("placedRects":{},)"), "JSON value must be an array"},
        {gMinimal(R"("placedRects":[3],)"), "JSON value must be an object"},
        {gMinimal(R"("clearanceMetrics":[],)"), "JSON value must be an object"},
        {gMinimal(R"("notes":"one",)"), "JSON value must be an array"},
        {gMinimal(R"("notes":[1],)"), "expected json string"},
        {gMinimal(R"("algorithm":7,)"), "expected json string"},
        {R"({"resultCode":1,"feasible":true,"requestedCount":0,"placedCount":0,"diagnostics":[]})",
         "expected json string"},
        {R"({"resultCode":"feasible","feasible":true,"requestedCount":0,"placedCount":0})",
         "missing json key: diagnostics"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(gErrorText([&] { gRead(test.json); }), test.message) << test.json;
    }
    // Only the failure is required here, not its wording.
    EXPECT_NE(gErrorText([] { gRead("[]"); }), "");
    // The same splice with a valid angle is accepted, so the angle refusals above come from the
    // angle and not from the text around it.
    EXPECT_EQ(gErrorText([] { gRead(gMinimal(R"("placedRects":[)" + gRectJson("0", R"(,"qCircle":true)") + "],")); }),
              "");
}

}  // namespace
}  // namespace client_layout_reader_test

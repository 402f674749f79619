// layoutfile.save and layoutfile.open in process: the refusals of a save, each echoing the three
// document ids and writing nothing; the inches flag around a save; the archives a saved layout
// carries; and what opening finds at a path.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <stdlib.h>
#include <string>
#include <string_view>

#include "foundation/utf8.h"
#include "service/files/file_handlers.h"
#include "service/files/layout_file_doc_json.h"
#include "service/files/layout_file_methods.h"
#include "settings/setting.h"
#include "support/masterdata_asset_library.h"
#include "support/masterdata_workbooks.h"
#include "support/temp_folder.h"
#include "workbook/layout_workbook_reader.h"
#include "workbook/masterdata_columns.h"
#include "workbook/masterdata_workbook_support.h"
#include "workbook/xlsx/xlsx_book.h"

namespace layout_file_handlers_test {
namespace {

using nlohmann::json;

// Sends one request in process and returns the parsed answer. The handler gets the raw text, the
// reader over it and the value parsed from offset 0, so members can be judged by the characters
// sent. The id "9" is passed as JSON text and appears in the answer as the number 9. json::parse
// throws on an answer that is not valid JSON, so a call also checks the escaping, as with the
// quote in the sequence. Opening gets a default masterdata state.
json gCallFrame(const std::string& frame, bool qSave) {
    const TqServeJsonReader reader{frame};
    std::uint64_t at = 0;
    const TqServeJsonValue value = reader.gParseValue(at, 0);
    const zarncli::TqServeMasterdataState none;
    return json::parse(qSave ? zarncli::gHandleServeLayoutFileSave(frame, reader, "9", value)
                             : zarncli::gHandleServeLayoutFileOpen(frame, reader, "9", value, none));
}

// For params the JSON library can write itself. Its dump throws on strings that are not UTF-8 and
// writes numbers in its own form, so requests that need exact characters are built as text and go
// to gCallFrame.
json gCall(const json& params, bool qSave) { return gCallFrame(params.dump(), qSave); }

// Two molds (only the first requested) on one straight arm.
TqLayoutDoc gDoc() {
    TqLayoutDoc doc;
    doc.layoutName = L"Week 7";
    doc.armIndex = 0;
    // One copy of Tank and none of Lid. The save refusals build on this: a second Tank rect or a
    // first Lid rect already exceeds the quantities, so requests that are to place Lid and be
    // saved raise the second quantity to 1.
    doc.quantities = {1, 0};
    doc.molds.resize(2);
    for (std::size_t i = 0; i < 2; ++i) {
        TqMold& mold = doc.molds[i];
        mold.name = i == 0 ? L"Tank" : L"Lid";
        // The rows become 2 and 3, while seq is not set and stays the same for both molds. Of the
        // seq and name by which the workbook tells molds apart, the name alone differs, so
        // renaming Lid to Tank is enough for the unique refusal.
        mold.rowExcel = static_cast<std::int32_t>(i + 2);
        mold.footprintXUm = 400000;
        mold.footprintZUm = 300000;
        mold.heightUm = 200000;
    }
    doc.arms.resize(1);
    doc.arms[0].model = L"S1";
    doc.arms[0].straightSpiderDiameterUm = 1200000;
    doc.arms[0].rotationEnvelopeDiameterUm = 2400000;
    return doc;
}

// A placed rect of mold `moldIndex` in the client's form.
json gRect(int moldIndex) {
    // Lengths are whole millimetres. Comparing with an opened document would still work if the
    // answer held 400.0, because the JSON library compares an integer and a decimal by value. The
    // index is signed so that a row can send -1.
    return {{"moldIndex", moldIndex}, {"xMm", 0},        {"yMm", 0}, {"wMm", 400}, {"hMm", 300},
            {"angleMilliDeg", 0},     {"qCircle", false}};
}

json gParams(const std::filesystem::path& path, const TqLayoutDoc& doc = gDoc()) {
    // The document is written in millimetres whatever displayUnit says; for a save that member
    // steers the unit in the workbook. The sequence holds a quote, so echoing it without escaping
    // would break the answer's JSON.
    return {{"documentId", "d-1"},
            {"revision", 3},
            {"sequence", "s\"7"},
            {"path", path.string()},
            {"displayUnit", "mm"},
            {"doc", json::parse(zarncli::gServeLayoutFileDocJson(doc, TqLengthUnit::Millimetres))}};
}

std::wstring gSummaryUnit(const std::filesystem::path& path) {
    // A file that does not load or lacks the sheet comes back as a text instead of ending the
    // test, so the comparison with the expected caption fails and prints the cause.
    TqOwnedBook book{tqxlsx::xlCreateXMLBook()};
    if (!book->load(gWideFromUtf8(path.string()).c_str())) return L"unreadable";
    const tqxlsx::Sheet* summary = gSheetByName(book.get(), L"Layout Summary");
    return summary == nullptr ? L"no summary" : gCellText(*summary, 1, 4);
}

void oExpectIdsEchoed(const json& answer) {
    // Successful answers carry the ids directly in result, refusals in error.params. The answer
    // must hold one of the two, because indexing a const JSON object by an absent key is not a
    // checked access.
    const json& body = answer.contains("result") ? answer["result"] : answer["error"]["params"];
    EXPECT_EQ(body["documentId"], "d-1");
    EXPECT_EQ(body["revision"], 3);
    EXPECT_EQ(body["sequence"], "s\"7");
}

// A row edits a request that would otherwise be saved, and the loop checks the code, the start of
// the message, the place and rule, the echoed ids and that no folder appeared. Where a row breaks
// two rules, the one reported shows the order of the checks: the mold indexes and the agreement of
// the lists are both judged before the quantities.
TEST(LayoutFileSave, RefusalsEchoTheIdsAndWriteNothing) {
    zarntest::TqTempFolder folder;
    const std::filesystem::path md = folder / "md.xlsx";
    ASSERT_TRUE(zarntest::qWriteMasterdataFixture("bench", md));
    const std::string mdBytes = zarntest::gTestFileBytes(md);
    // The folder sub does not exist, and a save that succeeds creates it. Its absence after a
    // refusal shows that the save stopped before it prepared the target's folder, a stricter check
    // than looking for the file.
    const std::filesystem::path target = folder / "sub" / "out.xlsx";
    const struct {
        const char* name;
        std::function<void(json&)> edit;
        const char* code;
        const char* message;  // a prefix
        // A row with a path is a refusal of a member and also states its rule. A null path marks a
        // refusal of the file operation, whose params name the operation instead.
        const char* path;     // a prefix; null for the operation params
        const char* rule;
    } cases[] = {
        {"no doc", [](json& p) { p.erase("doc"); }, "invalid_params", "missing JSON value", "$.params.doc",
         "zarn.desktop.layoutfile.doc"},
        {"a string doc", [](json& p) { p["doc"] = "doc"; }, "invalid_params", "frame must contain one JSON object",
         "$.params.doc", "zarn.desktop.layoutfile.doc"},
        {"an array doc", [](json& p) { p["doc"] = json::array(); }, "invalid_params",
         "frame must contain one JSON object", "$.params.doc", "zarn.desktop.layoutfile.doc"},
        {"a doc without a view", [](json& p) { p["doc"].erase("view"); }, "invalid_params", "view is required",
         "$.params.doc", "zarn.desktop.layoutfile.doc"},
        {"a first mold failing", [](json& p) { p["doc"]["molds"][0].erase("rowExcel"); }, "invalid_params",
         "rowExcel is required", "$.params.doc.molds[0].", "required"},
        {"no displayUnit", [](json& p) { p.erase("displayUnit"); }, "invalid_params", "displayUnit is required",
         "$.params.displayUnit", "required"},
        // What the workbook finds again by seq number and name must name one mold, and only one.
        {"a mold repeating the seq and name of another", [](json& p) { p["doc"]["molds"][1]["name"] = "Tank"; },
         "invalid_params",
         "$.params.doc.molds[1] repeats the seq and name of $.params.doc.molds[0]; a layout workbook tells its "
         "molds apart by them",
         "$.params.doc.molds[1]", "unique"},
        {"a name apart only by the blanks the workbook drops",
         [](json& p) { p["doc"]["molds"][1]["name"] = " Tank\t"; }, "invalid_params",
         "$.params.doc.molds[1] repeats the seq and name of $.params.doc.molds[0]", "$.params.doc.molds[1]", "unique"},
        {"a quantity beyond the molds", [](json& p) { p["doc"]["quantities"].push_back(4); }, "invalid_params",
         "$.params.doc.quantities[2] is a quantity for no mold but the document has 2 molds",
         "$.params.doc.quantities[2]", "maxItems"},
        {"a quantity below 0", [](json& p) { p["doc"]["quantities"][1] = -1; }, "invalid_params",
         "$.params.doc.quantities[1] is -1; a quantity is at least 0", "$.params.doc.quantities[1]", "minimum"},
        {"a combined rect past the molds",
         [](json& p) {
             // With 2 molds the indexes 0 and 1 are valid, so 2 is the first one past the end. The
             // valid rect before it makes the reported position [1], not [0].
             p["doc"]["layout"]["placedRects"] = {gRect(0), gRect(2)};
         },
         "invalid_params", "$.params.doc.layout.placedRects[1].moldIndex is 2 but the document has 2 molds",
         "$.params.doc.layout.placedRects[1].moldIndex", "maximum"},
        {"an upper rect of a negative index",
         [](json& p) {
             // The first rect names a mold of quantity 0, which is a fault too, but the answer
             // names the index of the second. Indexes are judged before copies are counted, and
             // have to be, as a count per mold needs an index that exists.
             p["doc"]["layout"]["upperPlacedRects"] = {gRect(1), gRect(-1)};
         },
         "invalid_params", "$.params.doc.layout.upperPlacedRects[1].moldIndex is -1 but the document has 2 molds",
         "$.params.doc.layout.upperPlacedRects[1].moldIndex", "minimum"},
        {"a lower rect past the molds", [](json& p) { p["doc"]["layout"]["lowerPlacedRects"] = {gRect(7)}; },
         "invalid_params", "$.params.doc.layout.lowerPlacedRects[0].moldIndex is 7 but the document has 2 molds",
         "$.params.doc.layout.lowerPlacedRects[0].moldIndex", "maximum"},
        {"an end placement past the molds",
         [](json& p) {
             p["doc"]["layout"]["end"]["placements"] = {
                 {{"iTqMold", 2}, {"angleMilliDeg", 0}, {"qUpper", true}, {"xMm", 0}, {"zMm", 0}}};
         },
         "invalid_params", "$.params.doc.layout.end.placements[0].iTqMold is 2 but the document has 2 molds",
         "$.params.doc.layout.end.placements[0].iTqMold", "maximum"},
        // The workbook opens with more copies than were asked for, and calls them feasible.
        {"two rects of a mold asked for once, the upper and lower lists together",
         [](json& p) {
             // One such rect on either list alone would fit the quantity. The count runs over
             // both, 1 + 1 = 2 against a quantity of 1. The combined list stays empty and plays no
             // part here.
             p["doc"]["layout"]["upperPlacedRects"] = {gRect(0)};
             p["doc"]["layout"]["lowerPlacedRects"] = {gRect(0)};
         },
         "invalid_params",
         "$.params.doc.quantities[0] is 1 but the layout places 2 rects of $.params.doc.molds[0]; a layout places "
         "no more copies of a mold than its quantity",
         "$.params.doc.quantities[0]", "minimum"},
        {"a combined list alone placing a mold of quantity 0",
         [](json& p) { p["doc"]["layout"]["placedRects"] = {gRect(0), gRect(1)}; }, "invalid_params",
         "$.params.doc.quantities[1] is 0 but the layout places 1 rect of $.params.doc.molds[1]",
         "$.params.doc.quantities[1]", "minimum"},
        {"two end placements of a mold asked for once",
         [](json& p) {
             // End placements are held against the same quantity as the rects, but counted apart
             // from them: two here exceed 1, while ValuesAreJudgedAsSent saves a document with one
             // rect and one end placement of a mold asked for once.
             const json placement = {{"iTqMold", 0}, {"angleMilliDeg", 0}, {"qUpper", true}, {"xMm", 0}, {"zMm", 0}};
             p["doc"]["layout"]["end"]["placements"] = {placement, placement};
         },
         "invalid_params",
         "$.params.doc.quantities[0] is 1 but the layout places 2 end placements of $.params.doc.molds[0]",
         "$.params.doc.quantities[0]", "minimum"},
        {"a placed mold without a quantity",
         [](json& p) {
             // A quantity list shorter than the molds can be read. It is refused here because the
             // mold at index 1 is placed and has no entry to compare with, so the path names the
             // list and not an element.
             p["doc"]["quantities"] = {1};
             p["doc"]["layout"]["upperPlacedRects"] = {gRect(1)};
         },
         "invalid_params",
         "$.params.doc.quantities has no quantity for $.params.doc.molds[1] but the layout places 1 rect",
         "$.params.doc.quantities", "minItems"},
        // The workbook keeps the spider lists and opens the combined list as them, upper first.
        {"a combined list holding a rect the spider lists lack",
         [](json& p) {
             // The upper list is empty, so the combined list would have to equal the lower one.
             // Its first rect, of mold 0, is compared with lowerPlacedRects[0], of mold 1, and
             // differs. Mold 1 also has a quantity of 0, but the disagreement of the lists is
             // reported first.
             p["doc"]["layout"]["placedRects"] = {gRect(0), gRect(1)};
             p["doc"]["layout"]["lowerPlacedRects"] = {gRect(1)};
         },
         "invalid_params",
         "$.params.doc.layout.placedRects is not the upper rects followed by the lower rects (placedRects[0] is "
         "not lowerPlacedRects[0]); a layout workbook keeps the spider lists and opens the combined list as them",
         "$.params.doc.layout.placedRects", "consistent"},
        {"a combined list of the spider rects lower first",
         [](json& p) {
             p["doc"]["quantities"] = {1, 1};
             p["doc"]["layout"]["placedRects"] = {gRect(1), gRect(0)};
             p["doc"]["layout"]["upperPlacedRects"] = {gRect(0)};
             p["doc"]["layout"]["lowerPlacedRects"] = {gRect(1)};
         },
         "invalid_params",
         "$.params.doc.layout.placedRects is not the upper rects followed by the lower rects (placedRects[0] is "
         "not upperPlacedRects[0])",
         "$.params.doc.layout.placedRects", "consistent"},
        {"a combined list short of a spider rect",
         [](json& p) {
             p["doc"]["quantities"] = {1, 1};
             p["doc"]["layout"]["placedRects"] = {gRect(0)};
             p["doc"]["layout"]["upperPlacedRects"] = {gRect(0)};
             p["doc"]["layout"]["lowerPlacedRects"] = {gRect(1)};
         },
         "invalid_params",
         "$.params.doc.layout.placedRects is not the upper rects followed by the lower rects (it holds 1 rect but "
         "the spider lists 2)",
         "$.params.doc.layout.placedRects", "consistent"},
        {"a combined rect turned apart from its spider rect",
         [](json& p) {
             json turned = gRect(0);
             // Half a turn leaves a 400 by 300 rectangle covering the same area, and the rects
             // still count as different; comparing sizes and positions would not be enough.
             turned["angleMilliDeg"] = 180000;
             p["doc"]["layout"]["placedRects"] = {turned};
             p["doc"]["layout"]["upperPlacedRects"] = {gRect(0)};
         },
         "invalid_params",
         "$.params.doc.layout.placedRects is not the upper rects followed by the lower rects (placedRects[0] is "
         "not upperPlacedRects[0])",
         "$.params.doc.layout.placedRects", "consistent"},
        {"a path not naming .xlsx", [&](json& p) { p["path"] = (folder / "out.xlsx.txt").string(); },
         "file_write_failed", "Layout workbook path must name an .xlsx file", nullptr, nullptr},
        {"the masterdata workbook as target", [&](json& p) { p["path"] = md.string(); }, "file_write_failed",
         "Layout workbook target exists and is not a layout workbook file", nullptr, nullptr},
        {"a folder named .xlsx as target", [&](json& p) { p["path"] = folder.path().string() + "/sub.XLSX"; },
         "file_write_failed", "Layout workbook target exists and is not a layout workbook file", nullptr, nullptr},
    };
    // Made before the loop for the row that saves onto a folder. That row is refused for what
    // exists at the path and not for its name, so the .xlsx ending is accepted in capitals.
    std::filesystem::create_directory(folder / "sub.XLSX");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json params = gParams(target);
        c.edit(params);
        const json answer = gCall(params, true);
        ASSERT_TRUE(answer.contains("error")) << answer;
        const json& error = answer["error"];
        EXPECT_EQ(error["code"], c.code);
        EXPECT_EQ(error["message"].get<std::string>().rfind(c.message, 0), 0u) << error;
        if (c.path != nullptr) {
            EXPECT_EQ(error["params"]["path"].get<std::string>().rfind(c.path, 0), 0u) << error;
            EXPECT_EQ(error["params"]["rule"], c.rule);
        } else {
            EXPECT_EQ(error["params"]["operation"], "layoutfile.save");
        }
        oExpectIdsEchoed(answer);
        EXPECT_FALSE(std::filesystem::exists(folder / "sub"));
    }
    EXPECT_EQ(zarntest::gTestFileBytes(md), mdBytes);
}

// A lenient reading would hand the workbook another value than the one sent for an integer that
// is no whole 32-bit number, a text that is no Unicode text, a flag that is no JSON true or false
// or a length that does not read. The document's reader refuses each as it stands in the request,
// naming the member and never a value a reading made of it.
TEST(LayoutFileSave, ValuesAreJudgedAsSent) {
    zarntest::TqTempFolder folder;
    // The base request supplies the list elements that the marks reach: rects on both spiders, two
    // end placements and a note. It has to be a request that saves, because then a refusal comes
    // from the replaced member alone and the requests after the loop can succeed.
    TqLayoutDoc doc = gDoc();
    doc.quantities = {1, 1};
    doc.layout.upperPlacedRects = {{0, 0, 0, 400000, 300000, 0, false}};
    doc.layout.lowerPlacedRects = {{1, 0, 0, 400000, 300000, 0, false}};
    doc.layout.endPlacements = {{0, 0, {true, 0, 0}}, {1, 0, {false, 0, 0}}};
    doc.layout.notes = {L"first note"};
    const json params = gParams(folder / "sub" / "out.xlsx", doc);
    using TqMark = std::function<json&(json&)>;
    const TqMark quantity0 = [](json& p) -> json& { return p["doc"]["quantities"][0]; };
    const TqMark quantity1 = [](json& p) -> json& { return p["doc"]["quantities"][1]; };
    const TqMark upper = [](json& p) -> json& { return p["doc"]["layout"]["upperPlacedRects"][0]["moldIndex"]; };
    const TqMark lower = [](json& p) -> json& { return p["doc"]["layout"]["lowerPlacedRects"][0]["moldIndex"]; };
    const TqMark end = [](json& p) -> json& { return p["doc"]["layout"]["end"]["placements"][1]["iTqMold"]; };
    const TqMark lidName = [](json& p) -> json& { return p["doc"]["molds"][1]["name"]; };
    const TqMark tankSeq = [](json& p) -> json& { return p["doc"]["molds"][0]["seq"]; };
    const TqMark upperAngle = [](json& p) -> json& {
        return p["doc"]["layout"]["upperPlacedRects"][0]["angleMilliDeg"];
    };
    const TqMark endAngle = [](json& p) -> json& { return p["doc"]["layout"]["end"]["placements"][0]["angleMilliDeg"]; };
    const TqMark upperWidth = [](json& p) -> json& { return p["doc"]["layout"]["upperPlacedRects"][0]["wMm"]; };
    const TqMark rules = [](json& p) -> json& { return p["doc"]["options"]["layoutRuleProfile"]; };
    const TqMark search = [](json& p) -> json& { return p["doc"]["options"]["layoutSearchProfile"]; };
    // Builds a mark for a member of an object that another mark finds. The returned function holds
    // its own copy of the outer mark, as the parameter is a reference. Indexing a changeable JSON
    // object adds a key that is absent, which lets qExtra be put into the search profile.
    const auto member = [](const TqMark& object, const char* key) -> TqMark {
        return [object, key](json& p) -> json& { return object(p)[key]; };
    };
    // The large numbers are chosen so that cutting them to 32 bits gives something believable:
    // 4294967297 becomes 1, -2147483649 becomes 2147483647, and 4295057296, which is 2^32 + 90000,
    // becomes a quarter turn. A check after the conversion would see nothing wrong, so the reader
    // has to judge the number before it is narrowed.
    const struct {
        const char* name;
        TqMark member;
        // Text and not a JSON value, because the library would lose what is tested: a lone
        // surrogate escape or an invalid byte does not survive its parsing and dumping, and 1e0
        // would be written as 1.0. Integers are judged by their written form, so 1e0 is refused
        // although it equals 1.
        const char* sent;  // the member's JSON text as the request has it
        const char* path;
        // A value of another kind gives type, a fraction or an exponent in an integer gives
        // integer, an integer outside 32 bits gives minimum or maximum by its side, and a text
        // that cannot be kept gives unicode. A length that cannot be read counts as type too. The
        // negative angle fits 32 bits, passes this stage and fails in the angle reader, so its
        // answer names the whole document, with the schema as rule.
        const char* rule;
        const char* message;
    } cases[] = {
        {"a quantity as a text", quantity0, R"("1")", "$.params.doc.quantities[0]", "type",
         "$.params.doc.quantities[0] must be an integer"},
        {"a quantity that is a fraction", quantity1, "1.5", "$.params.doc.quantities[1]", "integer",
         "$.params.doc.quantities[1] must be an integer"},
        {"a quantity in exponent form", quantity0, "1e300", "$.params.doc.quantities[0]", "integer",
         "$.params.doc.quantities[0] must be an integer"},
        {"a null quantity", quantity0, "null", "$.params.doc.quantities[0]", "type",
         "$.params.doc.quantities[0] must be an integer"},
        {"a quantity of 2^32 + 1", quantity0, "4294967297", "$.params.doc.quantities[0]", "maximum",
         "$.params.doc.quantities[0] is outside the supported integer range"},
        {"a quantity below -2^31", quantity1, "-2147483649", "$.params.doc.quantities[1]", "minimum",
         "$.params.doc.quantities[1] is outside the supported integer range"},
        {"a rect's mold index of 2^32", lower, "4294967296", "$.params.doc.layout.lowerPlacedRects[0].moldIndex",
         "maximum", "$.params.doc.layout.lowerPlacedRects[0].moldIndex is outside the supported integer range"},
        {"a rect's mold index of 2^31", upper, "2147483648", "$.params.doc.layout.upperPlacedRects[0].moldIndex",
         "maximum", "$.params.doc.layout.upperPlacedRects[0].moldIndex is outside the supported integer range"},
        {"a rect's mold index as a text", upper, R"("x")", "$.params.doc.layout.upperPlacedRects[0].moldIndex", "type",
         "$.params.doc.layout.upperPlacedRects[0].moldIndex must be an integer"},
        {"an end placement's mold of 2^32 + 1", end, "4294967297", "$.params.doc.layout.end.placements[1].iTqMold",
         "maximum", "$.params.doc.layout.end.placements[1].iTqMold is outside the supported integer range"},
        // Every other integer of the document likewise, wherever it stands.
        {"a seq number of 2^32 + 1", tankSeq, "4294967297", "$.params.doc.molds[0].seq", "maximum",
         "$.params.doc.molds[0].seq is outside the supported integer range"},
        {"a seq number of 2^31", tankSeq, "2147483648", "$.params.doc.molds[0].seq", "maximum",
         "$.params.doc.molds[0].seq is outside the supported integer range"},
        {"a seq number as a text", tankSeq, R"("1")", "$.params.doc.molds[0].seq", "type",
         "$.params.doc.molds[0].seq must be an integer"},
        {"a null seq number", tankSeq, "null", "$.params.doc.molds[0].seq", "type",
         "$.params.doc.molds[0].seq must be an integer"},
        {"an arm index of 2^32", [](json& p) -> json& { return p["doc"]["armIndex"]; }, "4294967296",
         "$.params.doc.armIndex", "maximum", "$.params.doc.armIndex is outside the supported integer range"},
        {"an arm's row number that is a fraction", [](json& p) -> json& { return p["doc"]["arms"][0]["rowExcel"]; },
         "1.5", "$.params.doc.arms[0].rowExcel", "integer", "$.params.doc.arms[0].rowExcel must be an integer"},
        {"a rect's angle of a quarter turn past 2^32", upperAngle, "4295057296",
         "$.params.doc.layout.upperPlacedRects[0].angleMilliDeg", "maximum",
         "$.params.doc.layout.upperPlacedRects[0].angleMilliDeg is outside the supported integer range"},
        {"an end placement's angle of a quarter turn past 2^32", endAngle, "4295057296",
         "$.params.doc.layout.end.placements[0].angleMilliDeg", "maximum",
         "$.params.doc.layout.end.placements[0].angleMilliDeg is outside the supported integer range"},
        {"an angle below 0 stays the angle reader's fault", endAngle, "-90000", "$.params.doc",
         "zarn.desktop.layoutfile.doc", "mold angle must be in [0, 360000) milli-degrees"},
        {"a requested count that is a fraction", [](json& p) -> json& { return p["doc"]["layout"]["requestedCount"]; },
         "3.7", "$.params.doc.layout.requestedCount", "integer",
         "$.params.doc.layout.requestedCount must be an integer"},
        {"a relaxed pair count in exponent form",
         [](json& p) -> json& { return p["doc"]["layout"]["clearanceMetrics"]["relaxedPairCount"]; }, "1e0",
         "$.params.doc.layout.clearanceMetrics.relaxedPairCount", "integer",
         "$.params.doc.layout.clearanceMetrics.relaxedPairCount must be an integer"},
        {"a shown count as a text", [](json& p) -> json& { return p["doc"]["view"]["shownCount"]; }, R"("4")",
         "$.params.doc.view.shownCount", "type", "$.params.doc.view.shownCount must be an integer"},
        // The options' integers too, which the profile appliers find in their object.
        {"a time budget of 2^32 + 1", member(search, "timeBudgetMs"), "4294967297",
         "$.params.doc.options.layoutSearchProfile.timeBudgetMs", "maximum",
         "$.params.doc.options.layoutSearchProfile.timeBudgetMs is outside the supported integer range"},
        {"a null seed", member(search, "randomSeed"), "null", "$.params.doc.options.layoutSearchProfile.randomSeed",
         "type", "$.params.doc.options.layoutSearchProfile.randomSeed must be an integer"},
        {"a weight as a text", member(rules, "spacingWeight"), R"("5")",
         "$.params.doc.options.layoutRuleProfile.spacingWeight", "type",
         "$.params.doc.options.layoutRuleProfile.spacingWeight must be an integer"},
        // A flag or a length that the workbook keeps, of another kind or unreadable.
        {"the layout's feasible flag as a text", [](json& p) -> json& { return p["doc"]["layout"]["feasible"]; },
         R"("true")", "$.params.doc.layout.feasible", "type", "$.params.doc.layout.feasible must be true or false"},
        {"a mold's round flag as 1", [](json& p) -> json& { return p["doc"]["molds"][0]["qCircleFootprint"]; }, "1",
         "$.params.doc.molds[0].qCircleFootprint", "type",
         "$.params.doc.molds[0].qCircleFootprint must be true or false"},
        {"the Chinese-text flag as null", [](json& p) -> json& { return p["doc"]["options"]["qCn"]; }, "null",
         "$.params.doc.options.qCn", "type", "$.params.doc.options.qCn must be true or false"},
        {"a rule switch as a text", member(rules, "qUseOffsetArmRiser"), R"("false")",
         "$.params.doc.options.layoutRuleProfile.qUseOffsetArmRiser", "type",
         "$.params.doc.options.layoutRuleProfile.qUseOffsetArmRiser must be true or false"},
        {"a rect's width of letters", upperWidth, R"("wide")", "$.params.doc.layout.upperPlacedRects[0].wMm", "type",
         "$.params.doc.layout.upperPlacedRects[0].wMm must be a length in millimetres: length must be a plain decimal"},
        {"a riser height in exponent form",
         [](json& p) -> json& { return p["doc"]["layout"]["offsetArmRiserHeightMm"]; }, "3e2",
         "$.params.doc.layout.offsetArmRiserHeightMm", "type",
         "$.params.doc.layout.offsetArmRiserHeightMm must be a length in millimetres: length must be a plain decimal"},
        {"a mold's footprint as null", [](json& p) -> json& { return p["doc"]["molds"][1]["footprintXMm"]; }, "null",
         "$.params.doc.molds[1].footprintXMm", "type",
         "$.params.doc.molds[1].footprintXMm must be a length in millimetres: expected json number"},
        {"an arm's dead height as a flag", [](json& p) -> json& { return p["doc"]["arms"][0]["centerDeadHeightMm"]; },
         "true", "$.params.doc.arms[0].centerDeadHeightMm", "type",
         "$.params.doc.arms[0].centerDeadHeightMm must be a length in millimetres: expected json number"},
        // A number that the workbook keeps, of another kind.
        {"a mold's weight of letters", [](json& p) -> json& { return p["doc"]["molds"][0]["weightKg"]; }, R"("abc")",
         "$.params.doc.molds[0].weightKg", "type", "$.params.doc.molds[0].weightKg must be a number"},
        {"an arm's maximum load as null", [](json& p) -> json& { return p["doc"]["arms"][0]["maxLoadWeightKg"]; },
         "null", "$.params.doc.arms[0].maxLoadWeightKg", "type",
         "$.params.doc.arms[0].maxLoadWeightKg must be a number"},
        {"a view zoom as a text of digits", [](json& p) -> json& { return p["doc"]["view"]["zoom"]; }, R"("1.5")",
         "$.params.doc.view.zoom", "type", "$.params.doc.view.zoom must be a number"},
        {"a view angle as a flag", [](json& p) -> json& { return p["doc"]["view"]["angleVDeg"]; }, "true",
         "$.params.doc.view.angleVDeg", "type", "$.params.doc.view.angleVDeg must be a number"},
        {"a rotation speed as an object", [](json& p) -> json& { return p["doc"]["simulation"]["minorRpm"]; },
         R"({"rpm":1})", "$.params.doc.simulation.minorRpm", "type",
         "$.params.doc.simulation.minorRpm must be a number"},
        {"a clearance of letters",
         [](json& p) -> json& { return p["doc"]["options"]["layoutRuleProfile"]["moldToMoldClearance"]["minMm"]; },
         R"("five")", "$.params.doc.options.layoutRuleProfile.moldToMoldClearance.minMm", "type",
         "$.params.doc.options.layoutRuleProfile.moldToMoldClearance.minMm must be a length in millimetres: length "
         "must be a plain decimal"},
        {"a lone high surrogate in a mold name", lidName, R"("Lid\ud800")", "$.params.doc.molds[1].name", "unicode",
         "$.params.doc.molds[1].name holds a lone surrogate escape, which a layout workbook cannot keep"},
        {"a lone low surrogate in the stub note", [](json& p) -> json& { return p["doc"]["stubNote"]; },
         R"("\udc00\u0041")", "$.params.doc.stubNote", "unicode",
         "$.params.doc.stubNote holds a lone surrogate escape, which a layout workbook cannot keep"},
        {"a byte that is no UTF-8 in the layout name", [](json& p) -> json& { return p["doc"]["layoutName"]; },
         "\"Week \xff\"", "$.params.doc.layoutName", "unicode",
         "$.params.doc.layoutName holds bytes that are not UTF-8, which a layout workbook cannot keep"},
        {"an encoded surrogate in an arm model", [](json& p) -> json& { return p["doc"]["arms"][0]["model"]; },
         "\"S\xed\xa0\x80\"", "$.params.doc.arms[0].model", "unicode",
         "$.params.doc.arms[0].model holds bytes that are not UTF-8, which a layout workbook cannot keep"},
        {"an overlong zero in a note", [](json& p) -> json& { return p["doc"]["layout"]["notes"][0]; },
         "\"first \xc0\x80\"", "$.params.doc.layout.notes[0]", "unicode",
         "$.params.doc.layout.notes[0] holds bytes that are not UTF-8, which a layout workbook cannot keep"},
        {"a reason cut inside a character", [](json& p) -> json& { return p["doc"]["layout"]["reason"]; },
         "\"ok \xe6\xa8\"", "$.params.doc.layout.reason", "unicode",
         "$.params.doc.layout.reason holds bytes that are not UTF-8, which a layout workbook cannot keep"},
    };
    // The member's own text in place of a mark the JSON library wrote.
    const auto frame = [&params](const TqMark& member, std::string_view sent) {
        json marked = params;
        member(marked) = "@sent@";
        std::string text = marked.dump();
        // The 8 is the length of @sent@ with its two quotes. The quotes go as well, so the text
        // sent can be a number, null or an object, and brings its own quotes when it is a string.
        // The mark must not occur elsewhere in the params, as the first match is replaced.
        text.replace(text.find("\"@sent@\""), 8, sent);
        return text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const json answer = gCallFrame(frame(c.member, c.sent), true);
        ASSERT_TRUE(answer.contains("error")) << answer;
        EXPECT_EQ(answer["error"]["code"], "invalid_params");
        EXPECT_EQ(answer["error"]["message"], c.message);
        EXPECT_EQ(answer["error"]["params"]["path"], c.path);
        EXPECT_EQ(answer["error"]["params"]["rule"], c.rule);
        oExpectIdsEchoed(answer);
        // This holds because the requests that succeed come after the loop: they create sub, and
        // one of them moved before it would make this check fail.
        EXPECT_FALSE(std::filesystem::exists(folder / "sub"));
    }
    // What the reading keeps as sent is saved: a surrogate pair, a whole number written -0, a
    // length given as a decimal text, a number in exponent form, and beside them a member no
    // reader knows.
    EXPECT_TRUE(gCallFrame(frame(lidName, R"("Lid \ud83d\ude00")"), true).contains("result"));
    // The index is read as 0, the mold Tank, which has a quantity of 1. This request and those
    // after it replace the workbook saved by the one before, which is allowed because the target
    // is itself a layout workbook.
    EXPECT_TRUE(gCallFrame(frame(upper, "-0"), true).contains("result"));
    // A length may be a text with a leading blank, here 400.5 mm. The exponent form that is
    // refused for a length is accepted for the view angle below, where 4.5e1 is 45.
    EXPECT_TRUE(gCallFrame(frame(upperWidth, R"(" 400.5")"), true).contains("result"));
    EXPECT_TRUE(
        gCallFrame(frame([](json& p) -> json& { return p["doc"]["view"]["angleHDeg"]; }, "4.5e1"), true).contains(
            "result"));
    EXPECT_TRUE(gCallFrame(frame(member(search, "qExtra"), R"("anything")"), true).contains("result"));
}

// The combined lists a save takes, each opening as the workbook keeps rects: on their spiders,
// the combined list the upper rects followed by the lower ones, every round flag the mold's own.
TEST(LayoutFileSave, CombinedListsThatOpenAsTheSpiderListsAreSaved) {
    zarntest::TqTempFolder folder;
    // A rect of mold 1 after a quarter turn: 90000 milli-degrees, and the 400 by 300 footprint
    // then measures 300 by 400 along the axes. The rows expect these numbers back unchanged.
    json turned = gRect(1);
    turned["angleMilliDeg"] = 90000;
    turned["wMm"] = 300;
    turned["hMm"] = 400;
    // Mold 0 is not round in the document, so this flag contradicts its mold. The combined list is
    // still taken as equal to the spider lists, and the opened rect has the mold's flag, false.
    json round = gRect(0);
    round["qCircle"] = true;
    const struct {
        const char* name;
        // Sent as placedRects, upperPlacedRects and lowerPlacedRects. With the spider lists empty,
        // a filled combined list is taken over as the upper list; with the combined list empty,
        // the spider lists supply it when the workbook opens.
        json combined, upper, lower;
        json openedUpper, openedLower;
    } cases[] = {
        {"a combined list alone opens on the upper spider", {gRect(0), turned}, json::array(), json::array(),
         {gRect(0), turned}, json::array()},
        {"an empty combined list opens as the spider lists", json::array(), {gRect(0)}, {turned}, {gRect(0)},
         {turned}},
        {"the spider rects in order, a round flag apart", {round, turned}, {gRect(0)}, {turned}, {gRect(0)},
         {turned}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path target = folder / (std::string(c.name) + ".xlsx");
        json params = gParams(target);
        // Rects of both molds are placed, so mold 1 needs a copy here; the quantity 0 from gDoc
        // would get the save refused.
        params["doc"]["quantities"] = {1, 1};
        json& layout = params["doc"]["layout"];
        layout["placedRects"] = c.combined;
        layout["upperPlacedRects"] = c.upper;
        layout["lowerPlacedRects"] = c.lower;
        const json saved = gCall(params, true);
        ASSERT_TRUE(saved.contains("result")) << saved;
        json open = gParams(target);
        open.erase("doc");
        const json opened = gCall(open, false);
        ASSERT_TRUE(opened.contains("result")) << opened;
        const json& back = opened["result"]["doc"]["layout"];
        EXPECT_EQ(back["upperPlacedRects"], c.openedUpper);
        EXPECT_EQ(back["lowerPlacedRects"], c.openedLower);
        // The expected combined list is not stored per row but built as the rule says: the upper
        // rects, then the lower ones. In the first row the lower list is empty, which leaves
        // gRect(0) and turned.
        json combined = c.openedUpper;
        combined.insert(combined.end(), c.openedLower.begin(), c.openedLower.end());
        EXPECT_EQ(back["placedRects"], combined);
    }
}

TEST(LayoutFileSave, WritesInTheAskedUnitAndPutsTheFlagBack) {
    zarntest::TqTempFolder folder;
    // theSetting is shared by the whole process, so the value found here is put back at the end.
    const bool previous = theSetting.qUseInches;
    // qBefore is the flag before the save and must be the flag after it. The first two rows ask
    // for the other unit than the flag holds, so a save that ignored displayUnit or left the flag
    // changed would be seen. The exact text "in" gives inches; "IN" and "inch" are no error and
    // give millimetres.
    const struct {
        const char* unit;
        bool qBefore;
        const wchar_t* caption;
    } cases[] = {{"in", false, L"in"}, {"mm", true, L"mm"}, {"IN", true, L"mm"}, {"inch", false, L"mm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        theSetting.qUseInches = c.qBefore;
        json params = gParams(folder / "sub" / "out.xlsx");
        params["displayUnit"] = c.unit;
        const json answer = gCall(params, true);
        ASSERT_EQ(answer, json::parse(R"({"id":9,"result":{"schema":"zarn.desktop.layoutfile.save.v1",)"
                                      R"("documentId":"d-1","revision":3,"sequence":"s\"7","saved":true}})"));
        EXPECT_EQ(theSetting.qUseInches, c.qBefore);
        EXPECT_EQ(gSummaryUnit(folder / "sub" / "out.xlsx"), c.caption);
    }
    // A write that the writer refuses (a shape named without its loaded asset) leaves the flag too.
    json params = gParams(folder / "refused.xlsx");
    params["displayUnit"] = "in";
    // Mold 0 has a quantity of 1 and is therefore active. The id has the form of an asset id,
    // sha256: and 64 characters, but no loaded asset answers to it, so the document reads well and
    // the write refuses.
    params["doc"]["molds"][0]["geometryAssetId"] = "sha256:" + std::string(64, 'd');
    params["doc"]["molds"][0]["geometryAssetRevision"] = "r1";
    theSetting.qUseInches = false;
    const json answer = gCall(params, true);
    EXPECT_EQ(answer["error"]["code"], "file_write_failed") << answer;
    EXPECT_EQ(answer["error"]["message"],
              "Layout save requires every active shape to match its exact loaded asset and revision.");
    EXPECT_FALSE(std::filesystem::exists(folder / "refused.xlsx"));
    oExpectIdsEchoed(answer);
    EXPECT_FALSE(theSetting.qUseInches);
    theSetting.qUseInches = previous;
}

TEST(LayoutFileSave, CarriesTheArchivesOfUsedCustomMoldsOnly) {
    const zarntest::TqMasterdataAssetLibrary library;
    // By the quantities of gDoc the imported mold is used once and the generated one not at all.
    // Both get their asset loaded below, so a missing asset is not what leaves the second out of
    // shapeArchives.
    TqLayoutDoc doc = gDoc();
    doc.molds[0].geometryAssetId = library.imported->assetId;
    doc.molds[0].geometryAsset = library.imported;
    doc.molds[1].geometryAssetId = library.generated->assetId;
    doc.molds[1].geometryAsset = library.generated;
    zarncli::oCarryLayoutShapes(doc);
    ASSERT_EQ(doc.shapeArchives.size(), 1u);
    // substr(7) drops the 7 characters of the sha256: prefix, since the library names its files by
    // the hash alone with the ending .zarngeom.
    const std::filesystem::path file = library.path() / (library.imported->assetId.substr(7) + ".zarngeom");
    const std::string bytes = zarntest::gTestFileBytes(file);
    // at throws when the id is not a key, so an archive stored under another id fails here. The
    // bytes must be those of the library file, not a rewritten archive.
    EXPECT_EQ(doc.shapeArchives.at(library.imported->assetId), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));

    // Without a loaded asset nothing is read, even where the id names no library file.
    TqLayoutDoc plain = gDoc();
    plain.molds[0].geometryAssetId = library.absentId;
    zarncli::oCarryLayoutShapes(plain);
    EXPECT_TRUE(plain.shapeArchives.empty());
}

TEST(LayoutFileOpen, AnswersWhatIsAtThePath) {
    zarntest::TqTempFolder folder;
    const std::filesystem::path md = folder / "md.xlsx";
    ASSERT_TRUE(zarntest::qWriteMasterdataFixture("bench", md));
    // The two unsuitable workbooks fail at different stages: this one is not a zip and cannot be
    // loaded, while the masterdata workbook loads as an xlsx and then lacks the hidden data sheet
    // of a layout. The messages are compared whole, including the path added to the one for the
    // unreadable zip.
    zarntest::oWriteTestFile(folder / "bad.xlsx", "not a workbook\n");
    const struct {
        std::filesystem::path path;
        const char* code;
        std::string message;
    } cases[] = {
        {folder / "absent.xlsx", "file_not_found", "Layout workbook was not found"},
        {folder / "nofolder" / "absent.xlsx", "file_not_found", "Layout workbook was not found"},
        {folder.path(), "file_read_failed", "Layout workbook path is not a readable file"},
        {md, "file_read_failed", "未找到隐藏数据工作表。"},
        {folder / "bad.xlsx", "file_read_failed",
         "打开 Excel 文件失败。 XLSX: not a readable xlsx zip: " + (folder / "bad.xlsx").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const json answer = gCall(gParams(c.path), false);
        ASSERT_TRUE(answer.contains("error")) << answer;
        EXPECT_EQ(answer["error"]["code"], c.code);
        EXPECT_EQ(answer["error"]["message"], c.message);
        EXPECT_EQ(answer["error"]["params"]["operation"], "layoutfile.open");
        oExpectIdsEchoed(answer);
    }
    // The message goes out as raw UTF-8, not as escapes.
    const std::string frame = gParams(md).dump();
    const TqServeJsonReader reader{frame};
    std::uint64_t at = 0;
    const TqServeJsonValue value = reader.gParseValue(at, 0);
    EXPECT_NE(zarncli::gHandleServeLayoutFileOpen(frame, reader, "9", value, zarncli::TqServeMasterdataState())
                  .find("未找到隐藏数据工作表。"),
              std::string::npos);
}

// A layout saved with a used custom mold opens where the library lacks that mold's asset: the
// carried archive is installed, and a second open finds it there. The unused mold's archive is
// not carried, so the new library never holds it.
TEST(LayoutFileOpen, InstallsTheCarriedArchiveOfAUsedMold) {
    zarntest::TqTempFolder folder;
    const std::filesystem::path target = folder / "layout.xlsx";
    std::string usedId;
    std::string unusedId;
    {
        // The library object lives through the save, which needs the assets loaded to carry an
        // archive, and has ended before the opening. The ids are copied out of it because the
        // checks after the block still need them.
        const zarntest::TqMasterdataAssetLibrary library;
        usedId = library.imported->assetId;
        unusedId = library.generated->assetId;
        json params = gParams(target);
        params["doc"]["molds"][0]["geometryAssetId"] = usedId;
        params["doc"]["molds"][1]["geometryAssetId"] = unusedId;
        params["displayUnit"] = "in";
        const json saved = gCall(params, true);
        ASSERT_TRUE(saved.contains("result")) << saved;
    }
    // The folder is not created here, so the opening also has to make it before the archive can be
    // installed.
    const std::filesystem::path library = folder / "empty-library";
    ::setenv("ZARN_GEOMETRY_LIBRARY_DIR", library.c_str(), 1);
    // The first round starts without a library folder and installs the archive, the second finds
    // the file already there; both have to pass the same checks.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        json params = gParams(target);
        params.erase("doc");
        const json answer = gCall(params, false);
        ASSERT_TRUE(answer.contains("result")) << answer;
        const json& result = answer["result"];
        EXPECT_EQ(result["schema"], "zarn.desktop.layoutfile.open.v1");
        oExpectIdsEchoed(answer);
        EXPECT_EQ(result["doc"]["layoutName"], "Week 7");
        EXPECT_EQ(result["doc"]["molds"][0]["geometryAssetId"], usedId);
        EXPECT_TRUE(std::filesystem::is_regular_file(library / (usedId.substr(7) + ".zarngeom")));
        EXPECT_FALSE(std::filesystem::exists(library / (unusedId.substr(7) + ".zarngeom")));
    }
    ::unsetenv("ZARN_GEOMETRY_LIBRARY_DIR");
}

}  // namespace
}  // namespace layout_file_handlers_test

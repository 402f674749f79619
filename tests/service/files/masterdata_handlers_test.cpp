// The masterdata handlers in process, on openpyxl workbooks whose molds name assets of a
// library filled from the archive builder: which assets the load keeps, saves that bind a new
// shape, the resident fingerprint guarding the rows, and the error params of the file service.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/sha256.h"
#include "service/files/file_error_params.h"
#include "service/files/file_handlers.h"
#include "support/masterdata_asset_library.h"
#include "support/masterdata_handler_call.h"
#include "support/masterdata_workbooks.h"
#include "support/own_temporary_folder.h"
#include "support/temp_folder.h"
#include "support/xlsx_packages.h"

namespace masterdata_handlers_test {
namespace {

using nlohmann::json;
using zarntest::TqScratchFolder;

const json kEquipmentRows = {{"Model", "StraightEnvelopeDiaMm", "StraightSpiderDiaMm", "StraightDeadHeightMm",
                              "MaxLoadWeightKg"},
                             {"M1", 2400, 1200, 300, 800}};
const json kProductHeader = {"Seq",  "Name", "Size", "Weight", "Colour", "GeometrySourceKind", "ShapeDefinitionId",
                             "GeometryAssetId", "GeometryAssetRevision"};

using THandler = zarntest::TqMasterdataHandler;
constexpr auto gCall = &zarntest::gMasterdataCall;

std::filesystem::path gWorkbook(const std::filesystem::path& path, const json& productRows) {
    json rows = json::array({kProductHeader});
    for (const json& row : productRows) rows.push_back(row);
    const json spec = {{"sheets", {{{"name", "P"}, {"rows", rows}}, {{"name", "E"}, {"rows", kEquipmentRows}}}}};
    EXPECT_TRUE(zarntest::qWriteMasterdataWorkbook(spec, path));
    return path;
}

std::string gFingerprint(const std::filesystem::path& path) {
    std::string digest;
    std::string message;
    EXPECT_TRUE(zarncli::qSha256File(path.wstring(), digest, message)) << message;
    return digest.substr(7);
}

// The product sheet's cells and formulas that openpyxl reads, for a check of whole rows.
json gProductCells(const std::filesystem::path& md) {
    const json sheet = zarntest::gXlsxCheck(md)["sheets"][0];
    return {{"cells", sheet["cells"]}, {"formulas", sheet.value("formulas", json::object())}};
}

class MasterdataHandlers : public ::testing::Test {
protected:
    json gRow(int seq, const std::string& size, const std::string& kind, const zarncli::TqGeometryAsset* asset,
              const std::string& assetId = "") const {
        const std::string id = asset != nullptr ? asset->assetId : assetId;
        const std::string definition = kind == "generatedDefinition" && asset != nullptr ? asset->shapeDefinitionId : "";
        const std::string revision = asset != nullptr ? asset->revision : (id.empty() ? "" : "r1");
        const auto cell = [](const std::string& text) { return text.empty() ? json(nullptr) : json(text); };
        return {seq, "Mold " + std::to_string(seq), size, 10, nullptr, cell(kind), cell(definition), cell(id),
                cell(revision)};
    }

    // md.xlsx written anew with a product sheet of `header` and one mold row, loaded into `session`:
    // the load's answer.
    json gLoadMoldRow(const json& header, const json& row, zarncli::TqServeMasterdataState& session) const {
        const std::filesystem::path md = folder.file("md.xlsx");
        std::filesystem::remove(md);
        EXPECT_TRUE(zarntest::qWriteMasterdataWorkbook(
            {{"sheets",
              {{{"name", "P"}, {"rows", json::array({header, row})}}, {{"name", "E"}, {"rows", kEquipmentRows}}}}},
            md));
        return gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, session);
    }

    // The answer to a save of one edit of that mold (row 2).
    static json gSaveMoldRow(json edit, zarncli::TqServeMasterdataState& session) {
        edit["rowExcel"] = 2;
        return gCall(zarncli::gHandleServeSaveMolds,
                     {{"fingerprint", session.fingerprint}, {"edits", json::array({edit})}}, session);
    }

    // One size edit of that mold: the save answers saved without warnings, the product cells that
    // `changed` names (a header the save adds among them) are all that differ in openpyxl, and the
    // next load reads the mold as before but for `read`.
    // A size edit of the mold of `row` under `header`, the cells it changes and what the next load
    // reads of the edited members (oExpectSizeEditSaved).
    struct TqSizeEditCase {
        json header;
        json row;
        json edit;
        json changed;
        json read;
    };
    template <std::size_t N>
    void oExpectSizeEditsSaved(const TqSizeEditCase (&cases)[N]) const {
        for (const TqSizeEditCase& c : cases) oExpectSizeEditSaved(c.header, c.row, c.edit, c.changed, c.read);
    }

    void oExpectSizeEditSaved(const json& header, const json& row, const json& edit, const json& changed,
                              const json& read) const {
        SCOPED_TRACE(header.dump() + " " + row.dump() + " " + edit.dump());
        zarncli::TqServeMasterdataState session;
        const json loaded = gLoadMoldRow(header, row, session);
        ASSERT_TRUE(loaded.contains("result")) << loaded;
        const std::filesystem::path md = folder.file("md.xlsx");
        json expected = gProductCells(md);
        const json saved = gSaveMoldRow(edit, session);
        ASSERT_TRUE(saved.contains("result")) << saved;
        EXPECT_EQ(saved["result"]["warnings"], json::array());
        expected["cells"].update(changed);
        EXPECT_EQ(gProductCells(md), expected);
        zarncli::TqServeMasterdataState fresh;
        const json reloaded = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, fresh);
        json molds = loaded["result"]["molds"];
        molds[0].update(read);
        EXPECT_EQ(reloaded["result"]["molds"], molds);
    }

    zarntest::TqMasterdataAssetLibrary library;
    TqScratchFolder folder{"md-handlers"};
    zarncli::TqServeMasterdataState state;
};

TEST_F(MasterdataHandlers, TheLoadKeepsOnlyAssetsThatArePresentMatchingAndOfTheMoldsSize) {
    const zarncli::TqGeometryAsset* generated = library.generated.get();
    const std::filesystem::path md =
        gWorkbook(folder.file("md.xlsx"),
                  json::array({gRow(1, "10*10*10", "generatedDefinition", generated),
                   gRow(2, "10.0001*10*10", "generatedDefinition", generated),
                   gRow(3, "10.0002*10*10", "generatedDefinition", generated),
                   gRow(4, "10*10*10", "importedStep", nullptr, library.absentId),
                   gRow(5, "10*10*10", "importedStep", nullptr, library.unreadableId),
                   gRow(6, "10*10*10", "importedStep", library.imported.get()),
                   gRow(7, "50*50*30", "", nullptr)}));
    const json answer = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, state);
    ASSERT_TRUE(answer.contains("result")) << answer;
    const json& molds = answer["result"]["molds"];
    ASSERT_EQ(molds.size(), 7u);
    const bool unusable[] = {false, false, true, true, true, false, false};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(molds[i].contains("shapeUnusable"), unusable[i]) << i;
        EXPECT_EQ(state.data.molds[i].geometryAsset == nullptr, unusable[i] || i == 6) << i;
    }
    EXPECT_EQ(molds[1]["footprintXMm"], 100.001);
    EXPECT_EQ(molds[0]["geometrySourceKind"], "generatedDefinition");
    EXPECT_EQ(molds[0]["shapeDefinitionId"], generated->shapeDefinitionId);
    EXPECT_EQ(answer["result"]["fingerprint"], gFingerprint(md));
    EXPECT_EQ(answer["result"]["warnings"], json::array());

    // Without a library folder every mold that names an asset loads without one (once no
    // snapshot keeps the assets alive in the library's cache).
    state = zarncli::TqServeMasterdataState{};
    ::unsetenv("ZARN_GEOMETRY_LIBRARY_DIR");
    zarncli::TqServeMasterdataState bare;
    const json withoutLibrary = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, bare);
    std::size_t marked = 0;
    for (const json& mold : withoutLibrary["result"]["molds"]) marked += mold.contains("shapeUnusable") ? 1 : 0;
    EXPECT_EQ(marked, 6u);
}

TEST_F(MasterdataHandlers, ASaveBindsALibraryShapeAndWritesItsIdentity) {
    const zarncli::TqGeometryAsset& asset = *library.generated;
    const std::filesystem::path md =
        gWorkbook(folder.file("md.xlsx"),
                  json::array({gRow(1, "50*40*30", "", nullptr), gRow(2, "60*60*60", "", nullptr)}));
    const json loaded = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, state);
    ASSERT_TRUE(loaded.contains("result")) << loaded;
    const json edit = {{"rowExcel", 3},
                       {"geometrySourceKind", "generatedDefinition"},
                       {"shapeDefinitionId", asset.shapeDefinitionId},
                       {"geometryAssetId", asset.assetId},
                       {"geometryAssetRevision", "r1"},
                       {"footprintXMm", 100},
                       {"footprintZMm", "100"},
                       {"heightMm", 100}};
    const json saved = gCall(zarncli::gHandleServeSaveMolds,
                             {{"fingerprint", loaded["result"]["fingerprint"]}, {"edits", json::array({edit})}}, state);
    ASSERT_TRUE(saved.contains("result")) << saved;
    EXPECT_EQ(saved["result"]["generation"], 2);
    ASSERT_NE(state.data.molds[1].geometryAsset, nullptr);

    const json cells = zarntest::gXlsxCheck(md)["sheets"][0]["cells"];
    EXPECT_EQ(cells["F3"], "generatedDefinition");
    EXPECT_EQ(cells["G3"], asset.shapeDefinitionId);
    EXPECT_EQ(cells["H3"], asset.assetId);
    EXPECT_EQ(cells["I3"], "r1");
    EXPECT_EQ(cells["C3"], "10*10*10");
    EXPECT_EQ(cells["C2"], "50*40*30");  // the other row is not written
    zarncli::TqServeMasterdataState again;
    const json reloaded = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, again);
    EXPECT_FALSE(reloaded["result"]["molds"][1].contains("shapeUnusable")) << reloaded;
    EXPECT_EQ(reloaded["result"]["molds"][1]["geometryAssetId"], asset.assetId);
}

TEST_F(MasterdataHandlers, ASaveRefusesAFileThatNoLongerIsTheResidentOne) {
    const std::filesystem::path md = gWorkbook(folder.file("md.xlsx"), json::array({gRow(1, "50*40*30", "", nullptr)}));
    const json loaded = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, state);
    const std::string resident = loaded["result"]["fingerprint"];
    // Another program inserts a row above; a client that hashed the new file itself would
    // otherwise write its edit of row 2 into the wrong mold.
    gWorkbook(md, json::array({gRow(9, "70*70*70", "", nullptr), gRow(1, "50*40*30", "", nullptr)}));
    const std::string changed = gFingerprint(md);
    const json refused = gCall(zarncli::gHandleServeSaveMolds,
                               {{"fingerprint", changed}, {"edits", json::array({{{"rowExcel", 2}, {"weightKg", 3}}})}}, state);
    EXPECT_EQ(refused["error"]["code"], "fingerprint_mismatch");
    EXPECT_EQ(refused["error"]["params"],
              json({{"expectedFingerprint", resident}, {"actualFingerprint", changed}}));
    EXPECT_EQ(gFingerprint(md), changed);
    EXPECT_EQ(state.generation, 1u);
    // Upper-case hex of the right file is another text.
    zarncli::TqServeMasterdataState fresh;
    const json reloaded = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, fresh);
    std::string upper = reloaded["result"]["fingerprint"];
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const json upperRefused = gCall(zarncli::gHandleServeSaveMolds, {{"fingerprint", upper}, {"edits", json::array()}},
                                    fresh);
    EXPECT_EQ(upperRefused["error"]["code"], "fingerprint_mismatch");
}

// A sheet whose every element is spelled with a namespace prefix, as XML allows and as .NET
// exporters write it, holds no rows that the engine reads, though openpyxl, knowing namespaces,
// reads it as the sheet spelled plainly: such a product or equipment sheet counts as one without
// rows, and the refusal names it (its name JSON-escaped) and says what gives a workbook the engine
// reads. The file keeps its bytes; a workbook that lacks rows otherwise is refused as before.
TEST_F(MasterdataHandlers, AWorkbookWithoutArmRowsIsRefusedAndTheEarlierSnapshotStays) {
    const std::filesystem::path md = gWorkbook(folder.file("md.xlsx"), json::array({gRow(1, "50*40*30", "", nullptr)}));
    ASSERT_TRUE(gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, state).contains("result"));
    const json plain = {
        {{"name", "Products \"A\" \u00fc"}, {"rows", json::array({kProductHeader, gRow(1, "50*40*30", "", nullptr)})}},
        {{"name", "Equipment"}, {"rows", kEquipmentRows}}};
    const std::filesystem::path plainPath = folder.file("plain.xlsx");
    ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook({{"sheets", plain}}, plainPath));
    const json plainRead = zarntest::gXlsxCheck(plainPath);
    json armless = plain;
    armless[1]["rows"] = json::array({kEquipmentRows[0]});
    // The answer line: the message is escaped once more inside it, the sheet names that it quotes
    // as JSON strings among it.
    const std::string start =
        "{\"id\":1,\"error\":{\"code\":\"file_read_failed\",\"message\":\""
        "Masterdata workbook did not load mold and arm rows";
    const std::string end = "\",\"params\":{\"operation\":\"masterdata.load\"}}}";
    const std::string products = "\\\"Products \\\\\\\"A\\\\\\\" \u00fc\\\"";
    const std::string equipment = "\\\"Equipment\\\"";
    const std::string prefix = " with a namespace prefix";
    const std::string reads =
        ", which the engine does not read; saving the workbook once in a spreadsheet program writes it in the form the "
        "engine reads";
    const struct {
        const char* what;
        std::vector<int> prefixed;  // the sheets spelled with the prefix
        std::string answer;
    } cases[] = {
        {"an equipment sheet of no rows", {}, start + end},
        {"the product sheet spelled with the prefix",
         {0},
         start + ": the sheet " + products + " writes its elements" + prefix + " (x:worksheet)" + reads + end},
        {"the equipment sheet spelled with the prefix",
         {1},
         start + ": the sheet " + equipment + " writes its elements" + prefix + " (x:worksheet)" + reads + end},
        {"both sheets spelled with the prefix",
         {0, 1},
         start + ": the sheets " + products + " (x:worksheet) and " + equipment +
             " (x:worksheet) write their elements" + prefix + reads + end},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json sheets = c.prefixed.empty() ? armless : plain;
        for (const int spelled : c.prefixed) {
            sheets[spelled]["every-prefixed"] = true;
        }
        const std::filesystem::path refusedPath = folder.file("refused.xlsx");
        std::filesystem::remove(refusedPath);
        ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook({{"sheets", sheets}}, refusedPath));
        const json read = zarntest::gXlsxCheck(refusedPath);
        for (const int spelled : c.prefixed) {
            EXPECT_EQ(read["sheets"][spelled]["cells"], plainRead["sheets"][spelled]["cells"]);
        }
        const std::vector<std::uint8_t> bytes = zarntest::gReadFileBytes(refusedPath);
        EXPECT_EQ(zarntest::gMasterdataAnswerLine(zarncli::gHandleServeMasterdataLoad, {{"path", refusedPath.string()}},
                                                  state),
                  c.answer);
        EXPECT_EQ(zarntest::gReadFileBytes(refusedPath), bytes);
        EXPECT_EQ(state.generation, 1u);
        EXPECT_EQ(state.data.workbookPath, md.wstring());
    }
}

TEST_F(MasterdataHandlers, AnArmRowOfTwoLoadsIsNotedOnceHoweverOftenItIsSaved) {
    const std::filesystem::path md = folder.file("md.xlsx");
    const json spec = {
        {"sheets",
         {{{"name", "P"}, {"rows", json::array({kProductHeader, gRow(1, "50*40*30", "", nullptr)})}},
          {{"name", "E"},
           {"rows", json::array({zarntest::gEquipmentHeaderRow(), {"M1", 2400, 1200, 300, 4200, 2800, 0, 3000, 0, 800}})}}}}};
    ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook(spec, md));
    const json loaded = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, state);
    ASSERT_EQ(loaded["result"]["arms"].size(), 2u) << loaded;
    const json edits = json::array({{{"rowExcel", 2}, {"armType", "Straight"}, {"maxLoadWeightKg", 700}},
                                    {{"rowExcel", 2}, {"armType", "OffsetArm"}, {"maxLoadWeightKg", 650}}});
    // The write-back's note on the row, then the load that is read otherwise, at its edit.
    const json note = json::array({"Arm row 2 has different maximum loads; saved the Straight arm value.",
                                   "edits[1].maxLoadWeightKg was written as 700."});
    for (int round = 0; round < 2; ++round) {
        const json saved =
            gCall(zarncli::gHandleServeSaveArms, {{"fingerprint", state.fingerprint}, {"edits", edits}}, state);
        ASSERT_TRUE(saved.contains("result")) << saved;
        EXPECT_EQ(saved["result"]["warnings"], note) << round;
    }
    EXPECT_EQ(zarntest::gXlsxCheck(md)["sheets"][1]["cells"]["J2"], 700);
}

// A save writes both sheets back: every cell it did not edit reads as before, in the engine and in
// openpyxl, a text that holds a carriage return (which openpyxl writes as "&#13;") too, after a
// mold edit and after an arm edit alike.
TEST_F(MasterdataHandlers, EveryCellTheSaveDidNotEditReadsAsBefore) {
    const std::filesystem::path md = folder.file("md.xlsx");
    const json products = json::array({{"Seq", "Name", "MoldCount", "Weight", "Size", "OtherFeatures"},
                                       {1, "Box B1", 2, 15, "60*40*40", "one line"},
                                       {2, "Box B2", 1, 20, "80*50*40", "line one\r\nline two"},
                                       {3, "Box\r\nB3", 1, 20, "80*50*40", "a\rb"}});
    const json equipment = json::array({kEquipmentRows[0], {"RS\r3200", 3200, 2800, 500, 900}});
    ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook(
        {{"sheets", {{{"name", "P"}, {"rows", products}}, {{"name", "E"}, {"rows", equipment}}}}}, md));
    const json loaded = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, state);
    ASSERT_TRUE(loaded.contains("result")) << loaded;
    const json cells = zarntest::gXlsxCheck(md);
    const struct {
        THandler handler;
        json edit;
        std::size_t sheet;
        const char* ref;
        json value;
    } saves[] = {{zarncli::gHandleServeSaveMolds, {{"rowExcel", 2}, {"weightKg", 12.5}}, 0, "D2", 12.5},
                 {zarncli::gHandleServeSaveArms,
                  {{"rowExcel", 2}, {"armType", "Straight"}, {"maxLoadWeightKg", 950}},
                  1,
                  "E2",
                  950}};
    json expected = cells;
    json records = loaded["result"];
    for (const auto& save : saves) {
        const json saved = gCall(save.handler, {{"fingerprint", state.fingerprint}, {"edits", json::array({save.edit})}},
                                 state);
        ASSERT_TRUE(saved.contains("result")) << saved;
        EXPECT_EQ(saved["result"]["warnings"], json::array());
        expected["sheets"][save.sheet]["cells"][save.ref] = save.value;
        EXPECT_EQ(zarntest::gXlsxCheck(md), expected) << save.ref;
        zarncli::TqServeMasterdataState fresh;
        const json reloaded = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, fresh);
        (save.sheet == 0 ? records["molds"][0]["weightKg"] : records["arms"][0]["maxLoadWeightKg"]) = save.value;
        EXPECT_EQ(reloaded["result"]["molds"], records["molds"]) << save.ref;
        EXPECT_EQ(reloaded["result"]["arms"], records["arms"]) << save.ref;
    }
    EXPECT_EQ(records["molds"][2]["name"], "Box\r\nB3");
    EXPECT_EQ(records["arms"][0]["model"], "RS\r3200");
}

// Headers are matched by parts of them, so one column may stand for two members: a header
// "SeqMoldCount" is read as Seq and as MoldCount, "SpiderDia" as both arm types' spider
// diameters. An edit that the save would write there is refused at its member with the file as
// it was; an edit of a column of its own is saved.
TEST_F(MasterdataHandlers, AnEditOfAColumnThatAnotherMemberIsReadFromIsRefused) {
    const std::filesystem::path md = folder.file("md.xlsx");
    const json products = json::array({{"Nr", "Name", "SeqMoldCount", "Weight", "Size"},
                                       {1, "Box B1", 1, 15, "60*40*40"},
                                       {2, "Box B2", 2, 20, "80*50*40"}});
    const json equipment = json::array({{"Model", "StraightEnvelopeDiaMm", "SpiderDia", "MaxLoadWeightKg"},
                                        {"RS-3200", 3200, 2800, 900}});
    ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook(
        {{"sheets", {{{"name", "P"}, {"rows", products}}, {{"name", "E"}, {"rows", equipment}}}}}, md));
    const json loaded = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, state);
    ASSERT_TRUE(loaded.contains("result")) << loaded;
    ASSERT_EQ(loaded["result"]["molds"][0]["seq"], 1);
    ASSERT_EQ(loaded["result"]["arms"].size(), 2u) << loaded;
    const struct {
        THandler handler;
        json edit;
        const char* path;
        const char* message;
    } refusals[] = {
        {zarncli::gHandleServeSaveMolds, {{"rowExcel", 2}, {"moldCount", 4}}, "$.params.edits[0].moldCount",
         "edits[0].moldCount cannot be saved: the save writes column C for it, which the workbook reads as seq and "
         "as moldCount"},
        {zarncli::gHandleServeSaveArms,
         {{"rowExcel", 2}, {"armType", "OffsetArm"}, {"offsetArmSpiderDiameterMm", 2500}},
         "$.params.edits[0].offsetArmSpiderDiameterMm",
         "edits[0].offsetArmSpiderDiameterMm cannot be saved: the save writes column C for it, which the workbook "
         "reads as straightSpiderDiameterMm and as offsetArmSpiderDiameterMm"},
    };
    const std::string bytes = zarntest::gTestFileBytes(md);
    for (const auto& refusal : refusals) {
        const json refused = gCall(refusal.handler,
                                   {{"fingerprint", state.fingerprint}, {"edits", json::array({refusal.edit})}}, state);
        ASSERT_TRUE(refused.contains("error")) << refused;
        EXPECT_EQ(refused["error"], json({{"code", "invalid_params"},
                                          {"message", refusal.message},
                                          {"params", {{"path", refusal.path}, {"rule", "sharedColumn"}}}}))
            << refused;
        EXPECT_EQ(zarntest::gTestFileBytes(md), bytes);
    }
    EXPECT_EQ(state.generation, 1u);
    const json saved = gCall(zarncli::gHandleServeSaveMolds,
                             {{"fingerprint", state.fingerprint},
                              {"edits", json::array({{{"rowExcel", 2}, {"weightKg", 16}}})}},
                             state);
    ASSERT_TRUE(saved.contains("result")) << saved;
    zarncli::TqServeMasterdataState fresh;
    const json reloaded = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, fresh);
    EXPECT_EQ(reloaded["result"]["molds"][0]["seq"], 1);
    EXPECT_EQ(reloaded["result"]["molds"][0]["weightKg"], 16);
    // The shared spider column written again with the value both arm types read changes neither.
    const json rewrite = {
        {"rowExcel", 2}, {"armType", "OffsetArm"}, {"offsetArmSpiderDiameterMm", 2800}, {"maxLoadWeightKg", 950}};
    const json unchanged = gCall(zarncli::gHandleServeSaveArms,
                                 {{"fingerprint", state.fingerprint}, {"edits", json::array({rewrite})}}, state);
    ASSERT_TRUE(unchanged.contains("result")) << unchanged;
    const json rearmed = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, fresh);
    for (const json& arm : rearmed["result"]["arms"]) EXPECT_EQ(arm["maxLoadWeightKg"], 950) << arm;
    EXPECT_EQ(rearmed["result"]["arms"][0]["straightSpiderDiameterMm"], 2800);
    EXPECT_EQ(rearmed["result"]["arms"][1]["offsetArmSpiderDiameterMm"], 2800);
}

// A column is refused only for a new value that a member outside the edit reads: a size column
// whose header names the lengths is read as all four members a size edit writes and holds the size
// text, which the load reads the lengths from first (a round mold's two values too, where no other
// length cell reads above 0, or where the others give them); a column that two lengths are read
// from stays as it is while the edit leaves both, and gets their value where they agree (a round
// mold's diameter). These edits save, and the next load reads what they sent and every other
// member as before. A new length in a column that the other length is
// read from too, with no header naming either outright, is refused before anything is written,
// with a size text that gives the lengths too: the cell would show one of them otherwise.
TEST_F(MasterdataHandlers, SizeEditsSaveWhereOnlyTheMembersTheyWriteShareAColumn) {
    const struct {
        json header;
        json row;
        json edit;
        json read;         // what the next load reads of the edited members, null for a refusal
        const char* rule = "";  // the refusal's rule
    } cases[] = {
        {{"Seq", "Name", "Size (Length x Width x Height)"},
         {1, "Tank A", "120x80x100"},
         {{"footprintXMm", 1300}, {"footprintZMm", 900}, {"heightMm", 1100}},
         {{"footprintXMm", 1300}, {"footprintZMm", 900}, {"heightMm", 1100}, {"sizeText", "130x90x110"}}},
        {{"Seq", "Name", "Size L x W x H (cm)"},
         {1, "Tank A", "120*80*100"},
         {{"heightMm", 1100}},
         {{"footprintXMm", 1200}, {"footprintZMm", 800}, {"heightMm", 1100}, {"sizeText", "120*80*110"}}},
        {{"Seq", "Name", "Size 长x宽x高 (cm)"},
         {1, "Tank A", "120*80*100"},
         {{"footprintXMm", 1250}, {"footprintZMm", 800}, {"heightMm", 1000}},
         {{"footprintXMm", 1250}, {"footprintZMm", 800}, {"heightMm", 1000}, {"sizeText", "125*80*100"}}},
        {{"Seq", "Name", "开模后最大尺寸(长*宽*高cm)"},
         {1, "Tank A", "120*80*100"},
         {{"footprintXMm", 1200}, {"footprintZMm", 800}, {"heightMm", 900}},
         {{"footprintXMm", 1200}, {"footprintZMm", 800}, {"heightMm", 900}, {"sizeText", "120*80*90"}}},
        {{"Seq", "Name", "LengthWidth", "Height"},
         {1, "Box", 12, 10},
         {{"heightMm", 150}},
         {{"footprintXMm", 120}, {"footprintZMm", 120}, {"heightMm", 150}, {"sizeText", "12*12*15"}}},
        {{"Seq", "Name", "SeqMoldCount", "Size"},
         {1, "Box", 1, "60*40*40"},
         {{"moldCount", 1}},
         {{"seq", 1}, {"moldCount", 1}}},
        {{"Seq", "Name", "FootprintShape", "LengthWidth", "Height"},
         {1, "Drum", "圆", 50, 30},
         {{"footprintXMm", 600}},
         {{"footprintXMm", 600}, {"footprintZMm", 600}, {"sizeText", "60*60*30"}}},
        {{"Seq", "Name", "Size (Length x Width x Height)"},
         {1, "Drum", "Ø120*100"},
         {{"heightMm", 1100}},
         {{"heightMm", 1100}, {"sizeText", "Ø120*110"}}},
        {{"Seq", "Name", "Size (Length x Width x Height)", "Width", "Height"},
         {1, "Drum", "Ø120*100", 120, 100},
         {{"footprintXMm", 1300}},
         {{"footprintXMm", 1300}, {"footprintZMm", 1300}, {"sizeText", "Ø130*100"}}},
        {{"Seq", "Name", "LengthWidth", "Height"},
         {1, "Box", 12, 10},
         {{"footprintXMm", 150}},
         nullptr,
         "sharedColumn"},
        {{"Seq", "Name", "Size", "LengthWidth", "Height"},
         {1, "Box", "12*8*10", 12, 10},
         {{"footprintXMm", 130}},
         nullptr,
         "sharedColumn"},
    };
    const std::filesystem::path md = folder.file("md.xlsx");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header.dump() + " " + c.edit.dump());
        zarncli::TqServeMasterdataState session;
        const json loaded = gLoadMoldRow(c.header, c.row, session);
        ASSERT_TRUE(loaded.contains("result")) << loaded;
        const std::string bytes = zarntest::gTestFileBytes(md);
        const json saved = gSaveMoldRow(c.edit, session);
        if (c.read.is_null()) {
            ASSERT_TRUE(saved.contains("error")) << saved;
            EXPECT_EQ(saved["error"]["params"]["rule"], c.rule) << saved;
            EXPECT_EQ(zarntest::gTestFileBytes(md), bytes);
            continue;
        }
        ASSERT_TRUE(saved.contains("result")) << saved;
        EXPECT_EQ(saved["result"]["warnings"], json::array()) << saved;
        zarncli::TqServeMasterdataState fresh;
        const json reloaded = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, fresh);
        json expected = loaded["result"]["molds"];
        expected[0].update(c.read);
        EXPECT_EQ(reloaded["result"]["molds"], expected);
        EXPECT_EQ(reloaded["result"]["arms"], loaded["result"]["arms"]);
    }
}

// A size edit is refused, with the file as it was, where a column shared by size members would
// leave a member read otherwise than sent: a new length in a column of two lengths that no header
// names outright, and a size text read from a column that a length owns. The members are named at
// the edit's own member, or, for one it did not send, at its first size member.
TEST_F(MasterdataHandlers, ASizeEditIsRefusedWhereAColumnItSharesWouldReadAMemberOtherwise) {
    const struct {
        json header;
        json row;
        json edit;
        const char* path;
        const char* message;
        bool qSizeInLengthColumn = false;  // the resident snapshot reads the size text from the Length column
    } cases[] = {
        {{"Seq", "Name", "LengthWidth", "Breadth", "Height"},
         {1, "Box", 12, 8, 10},
         {{"footprintXMm", 1300}},
         "edits[0].footprintXMm",
         "the save writes column C for it, which the workbook reads as footprintXMm and as footprintZMm"},
        {{"Seq", "Name", "L", "W", "H", "Size"},
         {1, "Tank", 120, 80, 100, "120*80*100"},
         {{"heightMm", 1100}},
         "edits[0].heightMm",
         "the workbook reads sizeText from column C, which holds footprintXMm",
         true},
    };
    const std::filesystem::path md = folder.file("md.xlsx");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header.dump() + " " + c.edit.dump());
        zarncli::TqServeMasterdataState session;
        ASSERT_TRUE(gLoadMoldRow(c.header, c.row, session).contains("result"));
        // No header makes a length own the Size column; a snapshot that reads so stands for one.
        if (c.qSizeInLengthColumn) session.data.moldColumns.size = session.data.moldColumns.length;
        const std::string bytes = zarntest::gTestFileBytes(md);
        const json refused = gSaveMoldRow(c.edit, session);
        EXPECT_EQ(refused["error"],
                  json({{"code", "invalid_params"},
                        {"message", std::string(c.path) + " cannot be saved: " + c.message},
                        {"params", {{"path", std::string("$.params.") + c.path}, {"rule", "sharedColumn"}}}}))
            << refused;
        EXPECT_EQ(zarntest::gTestFileBytes(md), bytes);
        EXPECT_EQ(session.generation, 1u);
        // An edit of the same row that leaves the shared columns alone is saved.
        const json weight = gSaveMoldRow({{"weightKg", 7}}, session);
        EXPECT_TRUE(weight.contains("result")) << weight;
    }
}

// A length header with its unit ("Length (cm)", "H [cm]") names its length outright, though it
// holds, or lies within, an alias of another length (hcm, widthcm): its column is that length's
// alone, and where the sheet has no column of the other one the size text carries it. The cells
// that openpyxl reads hold what their headers name, for a length, a width and a height edit alike.
TEST_F(MasterdataHandlers, ASizeEditWritesIntoEachCellOnlyTheMemberItsHeaderNames) {
    const struct {
        std::vector<std::string> headers;  // after Seq, Name, MoldCount, Weight, Size
        std::string names;                 // the member each of them names: L, W or H
    } shapes[] = {
        {{"Length (cm)", "Width (cm)"}, "LW"},
        {{"Length [cm]", "Width [cm]"}, "LW"},
        {{"Length(cm)", "Width(cm)"}, "LW"},
        {{"Width (cm)"}, "W"},
        {{"H [cm]"}, "H"},
    };
    const std::map<char, double> kLoaded = {{'L', 120}, {'W', 80}, {'H', 100}};  // the size text's
    const struct {
        json edit;
        std::map<char, double> lengths;  // centimetres by the member that names them
        const char* size;
    } edits[] = {
        {{{"footprintXMm", 1300}}, {{'L', 130}, {'W', 80}, {'H', 100}}, "130*80*100"},
        {{{"footprintZMm", 900}}, {{'L', 120}, {'W', 90}, {'H', 100}}, "120*90*100"},
        {{{"heightMm", 1100}}, {{'L', 120}, {'W', 80}, {'H', 110}}, "120*80*110"},
    };
    const std::filesystem::path md = folder.file("md.xlsx");
    for (const auto& shape : shapes) {
        json header = {"Seq", "Name", "MoldCount", "Weight", "Size"};
        json row = {1, "Tank 500L", 1, 40, "120*80*100"};
        for (std::size_t k = 0; k < shape.headers.size(); ++k) {
            header.push_back(shape.headers[k]);
            row.push_back(kLoaded.at(shape.names[k]));
        }
        for (const auto& e : edits) {
            SCOPED_TRACE(header.dump() + " " + e.edit.dump());
            zarncli::TqServeMasterdataState session;
            ASSERT_TRUE(gLoadMoldRow(header, row, session).contains("result"));
            const json saved = gSaveMoldRow(e.edit, session);
            ASSERT_TRUE(saved.contains("result")) << saved;
            EXPECT_EQ(saved["result"]["warnings"], json::array());
            const json cells = zarntest::gXlsxCheck(md)["sheets"][0]["cells"];
            EXPECT_EQ(cells["E2"], e.size);
            for (std::size_t k = 0; k < shape.names.size(); ++k) {
                const std::string ref = std::string(1, static_cast<char>('F' + k)) + "2";
                EXPECT_EQ(cells[ref], e.lengths.at(shape.names[k])) << ref;
            }
            EXPECT_FALSE(cells.contains(std::string(1, static_cast<char>('F' + shape.names.size())) + "2"));
            zarncli::TqServeMasterdataState fresh;
            const json mold =
                gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, fresh)["result"]["molds"][0];
            EXPECT_EQ(json::array({mold["footprintXMm"], mold["footprintZMm"], mold["heightMm"]}),
                      json::array({e.lengths.at('L') * 10, e.lengths.at('W') * 10, e.lengths.at('H') * 10}));
        }
    }
}

// A size edit writes the length cells whose value it changes, and leaves the others as they are,
// a formula there included; the size text is written anew. A length it leaves keeps its cell only
// where the next load does not read it otherwise: a round mold's size text gives two values, which
// the load takes unless all three length cells read above 0, so an empty Height cell stays empty.
TEST_F(MasterdataHandlers, ASizeEditLeavesTheLengthCellsItDoesNotChange) {
    const json header = {"Seq", "Name", "Size", "Length", "Width", "Height", "Base"};
    const struct {
        json row;
        json edit;
        json cells;     // C2 to F2
        json formulas;  // of the product sheet
        json read;      // what the next load reads of the edited members
    } cases[] = {
        {{1, "Tank", "120*80*100", "=G2*2", 80, 100, 60},
         {{"heightMm", 1100}},
         {"120*80*110", nullptr, 80, 110},
         {{"D2", "=G2*2"}},
         {{"heightMm", 1100}, {"sizeText", "120*80*110"}}},
        {{1, "Tank", "120*80*100", "=G2*2", 80, 100, 60},
         {{"footprintXMm", 1300}},
         {"130*80*100", 130, 80, 100},
         json::object(),
         {{"footprintXMm", 1300}, {"sizeText", "130*80*100"}}},
        {{1, "Tank", "120*80*100", 120, 80, nullptr, 60},
         {{"qCircleFootprint", true}},
         {"Ø120*100", 120, 120, nullptr},
         json::object(),
         {{"footprintZMm", 1200}, {"qCircleFootprint", true}, {"sizeText", "Ø120*100"}}},
    };
    const std::filesystem::path md = folder.file("md.xlsx");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.dump() + " " + c.edit.dump());
        zarncli::TqServeMasterdataState session;
        const json loaded = gLoadMoldRow(header, c.row, session);
        ASSERT_TRUE(loaded.contains("result")) << loaded;
        const json saved = gSaveMoldRow(c.edit, session);
        ASSERT_TRUE(saved.contains("result")) << saved;
        const json check = zarntest::gXlsxCheck(md)["sheets"][0];
        const char* refs[] = {"C2", "D2", "E2", "F2"};
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(check["cells"].value(refs[k], json()), c.cells[k]) << refs[k];
        }
        EXPECT_EQ(check.value("formulas", json::object()), c.formulas);
        zarncli::TqServeMasterdataState fresh;
        const json reloaded = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, fresh);
        json expected = loaded["result"]["molds"];
        expected[0].update(c.read);
        EXPECT_EQ(reloaded["result"]["molds"], expected);
    }
}

// A header that names a length outright is that length's column alone, though it holds or lies
// within an alias of another length: an edit that keeps the length leaves its cell as it is (a
// formula, an empty cell) where the size text gives the lengths, a width edit beside an "H [cm]"
// column too; and two such headers without a height column take the height into the size text, in
// a Size column the save adds, where the next load reads it, as it reads a round mold's.
TEST_F(MasterdataHandlers, ALengthCellKeepsWhatItHoldsWhereItsHeaderNamesItOutright) {
    const TqSizeEditCase cases[] = {
        {{"Name", "Size", "Length (cm)", "Weight", "Qb"},
         {"Tank", "120*80*100", "=E2*1", 40, 120},
         {{"heightMm", 1100}},
         {{"B2", "120*80*110"}},
         {{"heightMm", 1100}, {"sizeText", "120*80*110"}}},
        {{"Name", "Size", "H [cm]", "Weight", "Qb"},
         {"Tank", "120*80*100", "=E2*1", 40, 100},
         {{"footprintZMm", 900}},
         {{"B2", "120*90*100"}},
         {{"footprintZMm", 900}, {"sizeText", "120*90*100"}}},
        {{"Name", "Size", "Length (cm)", "Weight"},
         {"Tank", "120*80*100", nullptr, 40},
         {{"heightMm", 1100}},
         {{"B2", "120*80*110"}},
         {{"heightMm", 1100}, {"sizeText", "120*80*110"}}},
        {{"Seq", "Name", "Length (cm)", "Width (cm)"},
         {1, "Tank", 120, 80},
         {{"heightMm", 1100}},
         {{"E1", "尺寸"}, {"E2", "120*80*110"}},
         {{"heightMm", 1100}, {"sizeText", "120*80*110"}}},
        {{"Seq", "Name", "Length (cm)", "Width (cm)"},
         {1, "Tank", 120, 80},
         {{"footprintXMm", 1300}},
         {{"C2", 130}, {"E1", "尺寸"}, {"E2", "130*80*80"}},
         {{"footprintXMm", 1300}, {"sizeText", "130*80*80"}}},
        {{"Seq", "Name", "Size", "Length (cm)", "Width (cm)"},
         {1, "Drum", "120*120*100", 120, 120},
         {{"qCircleFootprint", true}},
         {{"C2", "Ø120*100"}},
         {{"qCircleFootprint", true}, {"sizeText", "Ø120*100"}}},
    };
    oExpectSizeEditsSaved(cases);
}

// A size edit never writes over text the planner typed that is not the mold's sizes: a Size column
// that the name is read from too keeps the name, the sizes going to the length cells and the round
// flag to the FootprintShape cell; a note beside length cells that gave the sizes stays (a round
// mark put before it where nothing else can carry the flag); a text that holds the sizes among
// other words gets the new numbers in place. An empty Size cell, whose text the load composed, gets
// the mold's size text as before, and so does a text of fewer numbers than the mold has sizes.
TEST_F(MasterdataHandlers, ASizeEditKeepsTheTextThePlannerTypedThatIsNotTheSizes) {
    const TqSizeEditCase cases[] = {
        {{"Product No.", "Product Name (Size cm)", "Length (cm)", "Width (cm)", "Height (cm)", "Weight"},
         {"P7", "Tank A", 120, 80, 60, 40},
         {{"heightMm", 700}},
         {{"E2", 70}},
         {{"heightMm", 700}}},
        {{"Name & Size", "Length", "Width", "Height", "FootprintShape"},
         {"Drum 2", 100, 100, 60, nullptr},
         {{"qCircleFootprint", true}},
         {{"E2", "圆"}},
         {{"qCircleFootprint", true}}},
        {{"产品名称", "尺寸", "长", "宽", "高"},
         {"水箱 A", "见图纸", 120, 80, 60},
         {{"footprintXMm", 1300}},
         {{"C2", 130}},
         {{"footprintXMm", 1300}}},
        {{"Product Name", "Size", "Length", "Width", "Height", "Weight"},
         {"Tank A", "see drawing", 120, 80, 60, 40},
         {{"heightMm", 700}},
         {{"E2", 70}},
         {{"heightMm", 700}}},
        {{"Product Name", "Size", "Length", "Width", "Height"},
         {"Drum", "see drawing", 100, 100, 60},
         {{"qCircleFootprint", true}},
         {{"B2", "Øsee drawing"}},
         {{"qCircleFootprint", true}, {"sizeText", "Øsee drawing"}}},
        {{"Product Name", "Size", "Weight"},
         {"Tank A", "120x80x60 (red lid)", 40},
         {{"heightMm", 700}},
         {{"B2", "120x80x70 (red lid)"}},
         {{"heightMm", 700}, {"sizeText", "120x80x70 (red lid)"}}},
        {{"Name", "规格"},
         {"Drum", "φ80*40 蓝"},
         {{"heightMm", 500}},
         {{"B2", "φ80*50 蓝"}},
         {{"heightMm", 500}, {"sizeText", "φ80*50 蓝"}}},
        {{"Name", "Size", "Length", "Width", "Height"},
         {"Tank", nullptr, 120, 80, 60},
         {{"heightMm", 700}},
         {{"B2", "120*80*70"}, {"E2", 70}},
         {{"heightMm", 700}, {"sizeText", "120*80*70"}}},
        {{"Name", "Size"},
         {"Tank", "120x80 blue"},
         {{"heightMm", 700}},
         {{"B2", "120*80*70"}},
         {{"heightMm", 700}, {"sizeText", "120*80*70"}}},
    };
    oExpectSizeEditsSaved(cases);
}

// Where the name's column could only hold the edit in its text, the edit is refused before
// anything is written (rule sharedColumn): no length cells, no FootprintShape cell for a round
// flag, or a name text whose numbers the load reads as the sizes before the cells. An edit of the
// same row that leaves the sizes alone is saved.
TEST_F(MasterdataHandlers, ASizeEditIsRefusedWhereOnlyTheNamesTextCouldHoldIt) {
    const struct {
        json header;
        json row;
        json edit;
    } cases[] = {
        {{"Name & Size", "Weight"}, {"Tank 120x80x60", 40}, {{"heightMm", 700}}},
        {{"Name & Size", "Length", "Width", "Height"}, {"Drum", 100, 100, 60}, {{"qCircleFootprint", true}}},
        {{"Name & Size", "Length", "Width", "Height"}, {"Tank 120x80x60", 120, 80, 60}, {{"heightMm", 700}}},
        {{"Product Name (Size cm)", "Length (cm)", "Width (cm)"}, {"Tank A", 120, 80}, {{"heightMm", 700}}},
    };
    const std::filesystem::path md = folder.file("md.xlsx");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header.dump() + " " + c.edit.dump());
        zarncli::TqServeMasterdataState session;
        ASSERT_TRUE(gLoadMoldRow(c.header, c.row, session).contains("result"));
        const std::string bytes = zarntest::gTestFileBytes(md);
        const json refused = gSaveMoldRow(c.edit, session);
        ASSERT_TRUE(refused.contains("error")) << refused;
        EXPECT_EQ(refused["error"]["params"]["rule"], "sharedColumn") << refused;
        EXPECT_NE(refused["error"]["message"].get<std::string>().find("as name and as sizeText"), std::string::npos)
            << refused;
        EXPECT_EQ(zarntest::gTestFileBytes(md), bytes);
        const json weight = gSaveMoldRow({{"weightKg", 7}}, session);
        EXPECT_TRUE(weight.contains("result")) << weight;
    }
}

// An edit of a round mold writes the cells of the members it changes and the size text, no other:
// its Length and Width cells only where the diameter changes (the next load reads the larger of
// them, all three length cells being above 0, or the size text otherwise), its FootprintShape cell
// not where that names the round footprint already. A new diameter writes both cells, an empty
// Width cell as an empty text.
TEST_F(MasterdataHandlers, AnEditOfARoundMoldRewritesOnlyTheCellsOfTheMembersItChanges) {
    const json header = {"Seq", "Name", "MoldCount", "Weight", "FootprintShape", "Size", "Length (cm)",
                         "Width (cm)", "Height (cm)"};
    const json tank = {1, "Tank 800L", 1, 35, "Round", "Ø65*70", 65, 80, 70};
    const json tub = {1, "Tub", 1, 35, "圆形", "Ø65*70", 60, nullptr, 70};  // the size text gives the diameter
    const struct {
        json row;
        json edit;
        json changed;
        json read;
    } cases[] = {
        {tank, {{"heightMm", 770}}, {{"F2", "Ø80*77"}, {"I2", 77}}, {{"heightMm", 770}, {"sizeText", "Ø80*77"}}},
        {tank, {{"qCircleFootprint", true}}, {{"F2", "Ø80*70"}}, {{"sizeText", "Ø80*70"}}},
        {tank,
         {{"footprintXMm", 900}},
         {{"F2", "Ø90*70"}, {"G2", 90}, {"H2", 90}},
         {{"footprintXMm", 900}, {"footprintZMm", 900}, {"sizeText", "Ø90*70"}}},
        {tub, {{"heightMm", 770}}, {{"F2", "Ø65*77"}, {"I2", 77}}, {{"heightMm", 770}, {"sizeText", "Ø65*77"}}},
        {tub,
         {{"footprintXMm", 900}},
         {{"F2", "Ø90*70"}, {"G2", 90}, {"H2", ""}},
         {{"footprintXMm", 900}, {"footprintZMm", 900}, {"sizeText", "Ø90*70"}}},
    };
    for (const auto& c : cases) oExpectSizeEditSaved(header, c.row, c.edit, c.changed, c.read);
}

// The read-back compares every member of every record with the load before: a header of two
// names ("FootprintShape Material" holds footprintshape and material) makes the round mark of a
// round-flag edit the mold's material, which no edit sent, so the save is refused with the file as
// it was.
TEST_F(MasterdataHandlers, ASaveThatWouldChangeAMemberNoEditSentIsRefused) {
    const std::filesystem::path md = folder.file("md.xlsx");
    const json products = json::array(
        {{"Seq", "Name", "FootprintShape Material", "Length", "Width", "Height"}, {1, "Box", "PE", 60, 40, 40}});
    ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook(
        {{"sheets", {{{"name", "P"}, {"rows", products}}, {{"name", "E"}, {"rows", kEquipmentRows}}}}}, md));
    const json loaded = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, state);
    ASSERT_TRUE(loaded.contains("result")) << loaded;
    ASSERT_EQ(loaded["result"]["molds"][0]["name"], "Box") << loaded;
    const std::string bytes = zarntest::gTestFileBytes(md);
    const json refused =
        gCall(zarncli::gHandleServeSaveMolds,
              {{"fingerprint", state.fingerprint},
               {"edits", json::array({{{"rowExcel", 2}, {"qCircleFootprint", true}}})}},
              state);
    ASSERT_TRUE(refused.contains("error")) << refused;
    EXPECT_EQ(refused["error"]["code"], "invalid_params");
    EXPECT_EQ(refused["error"]["params"], json({{"path", "$.params.edits[0]"}, {"rule", "readBack"}}));
    EXPECT_NE(refused["error"]["message"].get<std::string>().find("material of the mold of row 2"), std::string::npos)
        << refused;
    EXPECT_EQ(zarntest::gTestFileBytes(md), bytes);
    EXPECT_EQ(state.generation, 1u);
}

// A save writes the sheet it does not edit back too (the first save of a workbook that openpyxl
// wrote writes every sheet back in the engine's own form), so the read-back compares that sheet's
// records as well wherever its bytes change: an arm that the saved package reads otherwise than
// the resident snapshot holds it refuses a mold save, and a mold an arm save, at the edits, with
// the file as it was.
TEST_F(MasterdataHandlers, ASaveIsRefusedWhereTheSheetItDoesNotEditReadsOtherwise) {
    struct TqCase {
        THandler handler;
        json edit;
        void (*tamper)(TqWorkbookData&);
        std::string difference;
    };
    const std::vector<TqCase> cases = {
        {zarncli::gHandleServeSaveMolds,
         {{"rowExcel", 2}, {"weightKg", 16}},
         [](TqWorkbookData& data) { data.arms.at(0).maxLoadWeightKg = 900; },
         "maxLoadWeightKg of the Straight arm of row 2 as 800, not 900"},
        {zarncli::gHandleServeSaveArms,
         {{"rowExcel", 2}, {"armType", "Straight"}, {"maxLoadWeightKg", 850}},
         [](TqWorkbookData& data) { data.molds.at(0).name = L"Other"; },
         "name of the mold of row 2 as \"Mold 1\", not \"Other\""},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const std::filesystem::path md = gWorkbook(folder.file("other" + std::to_string(k) + ".xlsx"),
                                                   json::array({gRow(1, "50*40*30", "", nullptr)}));
        zarncli::TqServeMasterdataState resident;
        const json loaded = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, resident);
        ASSERT_TRUE(loaded.contains("result")) << loaded;
        cases[k].tamper(resident.data);
        const std::string bytes = zarntest::gTestFileBytes(md);
        const json refused =
            gCall(cases[k].handler, {{"fingerprint", resident.fingerprint}, {"edits", json::array({cases[k].edit})}},
                  resident);
        ASSERT_TRUE(refused.contains("error")) << k << refused;
        EXPECT_EQ(refused["error"]["code"], "invalid_params") << k;
        EXPECT_EQ(refused["error"]["params"], json({{"path", "$.params.edits"}, {"rule", "readBack"}})) << k;
        EXPECT_NE(refused["error"]["message"].get<std::string>().find(cases[k].difference), std::string::npos)
            << k << refused;
        EXPECT_EQ(zarntest::gTestFileBytes(md), bytes) << k;
        EXPECT_EQ(resident.generation, 1u) << k;
    }
}

TEST_F(MasterdataHandlers, TheSnapshotNamesTheFileWithoutItsFolders) {
    std::filesystem::create_directories(folder.file("\xe6\x95\xb0\xe6\x8d\xae"));
    const std::filesystem::path md =
        gWorkbook(folder.file("\xe6\x95\xb0\xe6\x8d\xae/\xe4\xb8\xbb.xlsx"), json::array({gRow(1, "50*40*30", "", nullptr)}));
    const json loaded = gCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, state);
    EXPECT_EQ(loaded["result"]["sourceName"], "\xe4\xb8\xbb.xlsx");
}

TEST(FileErrorParams, NameTheOperationAndEchoTheDocumentIds) {
    EXPECT_EQ(zarncli::gServeOperationParams("masterdata.load"), R"({"operation":"masterdata.load"})");
    EXPECT_EQ(zarncli::gServeOperationParams("a\"b"), R"({"operation":"a\"b"})");
    zarncli::TqServeStatefulCase ids;
    ids.documentId = R"("doc\"1")";
    ids.revision = "12";
    EXPECT_EQ(zarncli::gServeStatefulOperationParams("layoutfile.open", ids),
              R"({"operation":"layoutfile.open","documentId":"doc\"1","revision":12,"sequence":null})");
}

}  // namespace
}  // namespace masterdata_handlers_test

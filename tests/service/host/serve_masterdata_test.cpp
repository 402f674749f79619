// The masterdata methods through the real binary, on workbooks that openpyxl wrote: loading,
// saving molds and arms, the refusals that leave the file alone, and what the engine does
// while another process holds the workbook, through a symbolic link and when it is killed in
// the middle of a save.
#include <sys/stat.h>

#include <openssl/evp.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/masterdata_workbooks.h"
#include "support/own_temporary_folder.h"
#include "support/process_runner.h"
#include "support/serve_session.h"
#include "support/temp_folder.h"
#include "support/workbook_lock_holder.h"
#include "support/xlsx_packages.h"
#include "support/xlsx_patch_fixture.h"
#include "workbook/workbook_lock.h"

namespace serve_masterdata_test {
namespace {

using nlohmann::json;
using zarntest::TqScratchFolder;
using zarntest::TqServeSession;

const json kProductRows = {{"Seq", "Name", "Size", "Weight", "Colour"}, {1, "Tank A", "120*80*60", 35, "#ADB4BE"}};
const json kEquipmentRows = {{"Model", "StraightEnvelopeDiaMm", "StraightSpiderDiaMm", "StraightDeadHeightMm",
                              "MaxLoadWeightKg"},
                             {"M1", 2400, 1200, 300, 800}};

std::filesystem::path gWorkbook(const TqScratchFolder& folder, const std::string& name, const json& products) {
    const std::filesystem::path path = folder.file(name);
    const json spec = {{"sheets",
                        {{{"name", "Products"}, {"rows", products}}, {{"name", "Equipment"}, {"rows", kEquipmentRows}}}}};
    EXPECT_TRUE(zarntest::qWriteMasterdataWorkbook(spec, path));
    return path;
}

// The SHA-256 of the file's bytes in lower-case hex, by a library that is not the engine's.
std::string gFileSha256(const std::filesystem::path& path) {
    const std::string bytes = zarntest::gTestFileBytes(path);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

std::string gFrame(int id, const std::string& method, const json& params) {
    return json{{"id", id}, {"method", method}, {"params", params}}.dump();
}

std::string gLoadFrame(int id, const std::filesystem::path& path) {
    return gFrame(id, "masterdata.load", {{"path", path.string()}});
}

std::string gSaveMoldsFrame(int id, const std::string& fingerprint, const json& edits) {
    return gFrame(id, "masterdata.saveMolds", {{"fingerprint", fingerprint}, {"edits", edits}});
}

std::string gSaveArmsFrame(int id, const std::string& fingerprint, const json& edits) {
    return gFrame(id, "masterdata.saveArms", {{"fingerprint", fingerprint}, {"edits", edits}});
}

std::string gError(int id, const std::string& code, const std::string& message, const std::string& params) {
    return "{\"id\":" + std::to_string(id) + ",\"error\":{\"code\":\"" + code + "\",\"message\":\"" + message +
           "\",\"params\":" + params + "}}";
}

std::string gSaved(int id, std::uint64_t generation, const std::string& fingerprint) {
    return "{\"id\":" + std::to_string(id) +
           ",\"result\":{\"schema\":\"zarn.desktop.masterdata.save.v1\",\"saved\":true,\"generation\":" +
           std::to_string(generation) + ",\"fingerprint\":\"" + fingerprint + "\",\"warnings\":[]}}";
}

const std::string kTankRecord =
    R"({"rowExcel":2,"seq":1,"client":"","name":"Tank A","minimumStock":0,"moldCount":0,"partsPerCycle":1,)"
    R"("panelCount":0,"minimumMachine":0,"minMachineId":"","footprintXMm":1200,"footprintZMm":800,"heightMm":600,)"
    R"("weightKg":35,"baseWallThicknessMm":0,"heatMinutes":-1,"qCircleFootprint":false,"sizeText":"120*80*60",)"
    R"("colorRgb":11383998,"colorHex":"#ADB4BE","actualEquipment":"","changeFrequency":"","material":"",)"
    R"("paramMatch":"","otherFeatures":""})";
const std::string kArmRecord =
    R"({"rowExcel":2,"model":"M1","armType":"Straight","maxLoadWeightKg":800,"spiderDiameterMm":1200,)"
    R"("rotationEnvelopeDiameterMm":2400,"straightSpiderDiameterMm":1200,"centerDeadHeightMm":300})";

std::string gSnapshot(int id, std::uint64_t generation, const std::string& fingerprint) {
    return "{\"id\":" + std::to_string(id) +
           ",\"result\":{\"schema\":\"zarn.desktop.masterdata.snapshot.v1\",\"sourceName\":\"md.xlsx\","
           "\"generation\":" +
           std::to_string(generation) + ",\"fingerprint\":\"" + fingerprint + "\",\"molds\":[" + kTankRecord +
           "],\"arms\":[" + kArmRecord + "],\"warnings\":[]}}";
}

const std::string kLoadOperation = R"({"operation":"masterdata.load"})";
const std::string kSaveMoldsOperation = R"({"operation":"masterdata.saveMolds"})";

const json& gSheetCells(const json& check, std::size_t sheet) { return check.at("sheets").at(sheet).at("cells"); }

TEST(ServeMasterdata, LoadsSavesAndRefusesThroughServe) {
    TqScratchFolder folder("serve-md");
    const std::filesystem::path md = gWorkbook(folder, "md.xlsx", kProductRows);
    const json before = zarntest::gXlsxCheck(md);
    const std::string fp0 = gFileSha256(md);
    TqServeSession serve;

    const std::string notFound = "Masterdata workbook was not found";
    EXPECT_EQ(serve.gRoundTrip(gLoadFrame(1, folder.file("absent.xlsx"))),
              gError(1, "file_not_found", notFound, kLoadOperation));
    EXPECT_EQ(serve.gRoundTrip(gLoadFrame(2, folder.path())), gError(2, "file_not_found", notFound, kLoadOperation));
    EXPECT_EQ(serve.gRoundTrip(gSaveMoldsFrame(3, fp0, json::array({{{"rowExcel", 2}, {"weightKg", 40}}}))),
              gError(3, "masterdata_not_loaded", "Masterdata must be loaded before saving", "{}"));

    EXPECT_EQ(serve.gRoundTrip(gLoadFrame(4, md)), gSnapshot(4, 1, fp0));
    EXPECT_EQ(serve.gRoundTrip(gLoadFrame(5, md)), gSnapshot(5, 2, fp0));
    // The lock file stays behind, empty and private to the user.
    struct stat lockFile {};
    const std::filesystem::path lockPath =
        std::filesystem::temp_directory_path() / (gTqWorkbookLockName(md.wstring()) + ".lock");
    ASSERT_EQ(::lstat(lockPath.c_str(), &lockFile), 0) << lockPath;
    EXPECT_TRUE(S_ISREG(lockFile.st_mode));
    EXPECT_EQ(lockFile.st_size, 0);
    EXPECT_EQ(lockFile.st_mode & 07777, 0600u);

    const std::string weight40 = gSaveMoldsFrame(6, fp0, json::array({{{"rowExcel", 2}, {"weightKg", 40}}}));
    const std::string saved = serve.gRoundTrip(weight40);
    const std::string fp1 = gFileSha256(md);
    EXPECT_NE(fp1, fp0);
    EXPECT_EQ(saved, gSaved(6, 3, fp1));
    EXPECT_EQ(serve.gRoundTrip(weight40),
              gError(6, "fingerprint_mismatch", "Masterdata workbook changed after load",
                     R"({"expectedFingerprint":")" + fp0 + R"(","actualFingerprint":")" + fp1 + "\"}"));

    // Refused edits leave the file as it is.
    EXPECT_EQ(serve.gRoundTrip(gSaveMoldsFrame(
                  7, fp1, json::array({{{"rowExcel", 2}, {"weightKg", 41}}, {{"rowExcel", 99}, {"weightKg", 1}}}))),
              gError(7, "invalid_state", "Mold edit row does not exist in the resident snapshot",
                     R"({"path":"$.params.edits[1].rowExcel","rule":"residentRow"})"));
    EXPECT_EQ(serve.gRoundTrip(gSaveMoldsFrame(
                  8, fp1, json::array({{{"rowExcel", 2}, {"geometryAssetId", "sha256:" + std::string(64, 'a')}}}))),
              gError(8, "invalid_params", "a shape change must apply all four source and identity fields together",
                     R"({"path":"$.params.edits[0]","rule":"geometryAssetIdentity"})"));
    EXPECT_EQ(serve.gRoundTrip(gSaveArmsFrame(
                  9, fp1, json::array({{{"rowExcel", 2}, {"armType", "OffsetArm"}, {"maxLoadWeightKg", 1}}}))),
              gError(9, "invalid_state", "Arm edit row and variant do not exist in the resident snapshot",
                     R"({"path":"$.params.edits[0].rowExcel","rule":"residentRowVariant"})"));
    EXPECT_EQ(gFileSha256(md), fp1);

    const std::string armSaved = serve.gRoundTrip(
        gSaveArmsFrame(10, fp1, json::array({{{"rowExcel", 2}, {"armType", "Straight"}, {"maxLoadWeightKg", 750}}})));
    const std::string fp2 = gFileSha256(md);
    EXPECT_EQ(armSaved, gSaved(10, 4, fp2));
    // An empty edit list writes nothing and still counts.
    EXPECT_EQ(serve.gRoundTrip(gSaveMoldsFrame(11, fp2, json::array())), gSaved(11, 5, fp2));

    // Only the edited cells changed, and no header was added for a column the saves do not write.
    const json after = zarntest::gXlsxCheck(md);
    json products = gSheetCells(before, 0);
    json equipment = gSheetCells(before, 1);
    products["D2"] = 40;
    equipment["E2"] = 750;
    EXPECT_EQ(gSheetCells(after, 0), products);
    EXPECT_EQ(gSheetCells(after, 1), equipment);
}

// A member of another JSON kind is refused at its path and the workbook keeps its bytes; a value
// that the workbook holds otherwise than sent is written all the same and named in the answer,
// and the next load reads what the warning said.
TEST(ServeMasterdata, AWrongKindIsRefusedAndWhatIsWrittenOtherwiseIsNamed) {
    TqScratchFolder folder("serve-md-kinds");
    const std::filesystem::path md = gWorkbook(
        folder, "md.xlsx",
        {{"Seq", "Name", "Size", "Weight", "Colour", "MoldCount"}, {1, "Tank A", "120*80*60", 35, "#ADB4BE", 2}});
    const json before = zarntest::gXlsxCheck(md);
    const std::string original = zarntest::gTestFileBytes(md);
    const std::string fp0 = gFileSha256(md);
    TqServeSession serve;
    ASSERT_EQ(json::parse(serve.gRoundTrip(gLoadFrame(1, md)))["result"]["fingerprint"], fp0);

    const auto wrongKind = [](int id, const std::string& member, const std::string& reason) {
        return gError(id, "invalid_params", member + " has the wrong JSON type: " + reason,
                      R"({"path":"$.params.)" + member + R"(","rule":"type"})");
    };
    const std::string number = "expected json number";
    EXPECT_EQ(serve.gRoundTrip(gSaveMoldsFrame(2, fp0, json::array({{{"rowExcel", 2}, {"weightKg", "heavy"}}}))),
              wrongKind(2, "edits[0].weightKg", number));
    EXPECT_EQ(serve.gRoundTrip(gSaveMoldsFrame(
                  3, fp0, json::array({{{"rowExcel", 2}, {"weightKg", 40}}, {{"rowExcel", 2}, {"moldCount", "2"}}}))),
              wrongKind(3, "edits[1].moldCount", number));
    EXPECT_EQ(serve.gRoundTrip(gSaveMoldsFrame(4, fp0, json::array({{{"rowExcel", 2}, {"qCircleFootprint", 1}}}))),
              wrongKind(4, "edits[0].qCircleFootprint", "expected json boolean"));
    EXPECT_EQ(serve.gRoundTrip(gSaveMoldsFrame(5, fp0, json::array({{{"rowExcel", 2}, {"heightMm", "tall"}}}))),
              wrongKind(5, "edits[0].heightMm", "length must be a plain decimal"));
    EXPECT_EQ(serve.gRoundTrip(gSaveArmsFrame(
                  6, fp0, json::array({{{"rowExcel", "2"}, {"armType", "Straight"}, {"maxLoadWeightKg", 700}}}))),
              wrongKind(6, "edits[0].rowExcel", number));
    std::string huge =
        gSaveArmsFrame(7, fp0, json::array({{{"rowExcel", 2}, {"armType", "Straight"}, {"maxLoadWeightKg", "w"}}}));
    huge.replace(huge.find("\"w\""), 3, "1e999");
    EXPECT_EQ(serve.gRoundTrip(huge),
              gError(7, "invalid_params", "edits[0].maxLoadWeightKg is out of range: the number does not fit a double",
                     R"({"path":"$.params.edits[0].maxLoadWeightKg","rule":"range"})"));
    EXPECT_EQ(serve.gRoundTrip(gSaveMoldsFrame(8, fp0, json::array({{{"rowExcel", 2}, {"moldCount", 4294967298LL}}}))),
              gError(8, "invalid_params",
                     "edits[0].moldCount is out of range: expected a number from -2147483648 to 2147483647",
                     R"({"path":"$.params.edits[0].moldCount","rule":"range"})"));
    EXPECT_EQ(zarntest::gTestFileBytes(md), original);

    const json molds = json::parse(serve.gRoundTrip(
        gSaveMoldsFrame(9, fp0, json::array({{{"rowExcel", 2}, {"moldCount", -3}, {"weightKg", -12.5}}}))));
    EXPECT_EQ(molds["result"]["warnings"],
              json::array({"edits[0].weightKg was written as 0.", "edits[0].moldCount was written as 0."}));
    const std::string fp1 = gFileSha256(md);
    ASSERT_EQ(molds["result"]["fingerprint"], fp1);
    const json arms = json::parse(serve.gRoundTrip(gSaveArmsFrame(10, fp1,
                                                                  json::array({{{"rowExcel", 2},
                                                                                {"armType", "Sideways"},
                                                                                {"maxLoadWeightKg", 700},
                                                                                {"centerDeadHeightMm", -1},
                                                                                {"offsetArmVertDiameterMm", 4000}}}))));
    EXPECT_EQ(arms["result"]["warnings"],
              json::array({"edits[0].armType was read as Straight.", "edits[0].centerDeadHeightMm was written as 0.",
                           "edits[0].offsetArmVertDiameterMm was not written: a Straight arm does not use it."}));

    // Only the edited cells changed, to what the warnings said, and a load reads them so.
    json products = gSheetCells(before, 0);
    json equipment = gSheetCells(before, 1);
    products["D2"] = 0;
    products["F2"] = 0;
    equipment["D2"] = 0;
    equipment["E2"] = 700;
    const json after = zarntest::gXlsxCheck(md);
    EXPECT_EQ(gSheetCells(after, 0), products);
    EXPECT_EQ(gSheetCells(after, 1), equipment);
    const json loaded = json::parse(serve.gRoundTrip(gLoadFrame(11, md)))["result"];
    EXPECT_EQ(loaded["molds"][0]["moldCount"], 0);
    EXPECT_EQ(loaded["molds"][0]["weightKg"], 0);
    EXPECT_EQ(loaded["arms"][0]["armType"], "Straight");
    EXPECT_EQ(loaded["arms"][0]["centerDeadHeightMm"], 0);
    EXPECT_EQ(loaded["arms"][0]["maxLoadWeightKg"], 700);
    EXPECT_EQ(loaded["warnings"], json::array());
}

TEST(ServeMasterdata, MissingMembersAndUnnameablePathsChangeNothing) {
    TqScratchFolder folder("serve-md-missing");
    const std::filesystem::path md = gWorkbook(folder, "md.xlsx", kProductRows);
    const std::string required = R"(,"rule":"required"})";
    struct Case {
        std::string frame;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {gFrame(1, "masterdata.load", json::object()),
         gError(1, "invalid_params", "path is required", R"({"path":"$.params.path")" + required)},
        {gFrame(2, "masterdata.saveMolds", {{"edits", json::array()}}),
         gError(2, "invalid_params", "fingerprint is required", R"({"path":"$.params.fingerprint")" + required)},
        {gFrame(3, "masterdata.saveMolds", {{"fingerprint", "x"}}),
         gError(3, "invalid_params", "edits is required", R"({"path":"$.params.edits")" + required)},
        {gSaveMoldsFrame(4, "x", json::array({{{"rowExcel", 2}}, {{"weightKg", 3}}})),
         gError(4, "invalid_params", "rowExcel is required", R"({"path":"$.params.edits[1].rowExcel")" + required)},
        {gSaveArmsFrame(5, "x", json::array({{{"rowExcel", 2}}})),
         gError(5, "invalid_params", "armType is required", R"({"path":"$.params.edits[0].armType")" + required)},
        // A zero byte would cut the name down to the workbook itself.
        {gFrame(6, "masterdata.load", {{"path", md.string() + std::string(1, '\0') + "x"}}),
         gError(6, "file_not_found", "Masterdata workbook was not found", kLoadOperation)},
        {gFrame(7, "masterdata.load", {{"path", 5}}),
         gError(7, "invalid_params", "path has the wrong JSON type: expected json string",
                R"({"path":"$.params.path","rule":"type"})")},
    };
    std::string input;
    for (const Case& c : cases) input += c.frame + "\n";
    input += gLoadFrame(8, md) + "\n";
    const zarntest::TqProcessResult result = zarntest::gRunServe(input);
    const std::vector<std::string> lines = zarntest::gServeAnswerLines(result);
    ASSERT_EQ(lines.size(), cases.size() + 2) << result.stderrText;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(lines[i + 1], cases[i].answer) << cases[i].frame;
    }
    // Nothing above was a load: the first one that succeeds is generation 1.
    EXPECT_EQ(json::parse(lines.back())["result"]["generation"], 1);
}

TEST(ServeMasterdata, AFailedLoadKeepsTheEarlierSnapshotResident) {
    TqScratchFolder folder("serve-md-source");
    const std::filesystem::path md = gWorkbook(folder, "md.xlsx", kProductRows);
    const std::filesystem::path broken =
        gWorkbook(folder, "broken.xlsx",
                  {{"Seq", "Name", "Size", "Weight", "Colour", "GeometryAssetRevision"},
                   {1, "Tank A", "120*80*60", 35, "#ADB4BE", "r1"}});
    const std::string fp0 = gFileSha256(md);
    TqServeSession serve;
    EXPECT_EQ(serve.gRoundTrip(gLoadFrame(1, md)), gSnapshot(1, 1, fp0));
    EXPECT_EQ(serve.gRoundTrip(gLoadFrame(2, broken)),
              gError(2, "file_read_failed", "geometry assets require an explicit shape source",
                     R"({"path":"$.molds[0].geometryAssetId","rule":"geometrySourceState"})"));
    // The workbook has no MoldCount column, which the write-back does not add: the count is named
    // as not written, and the next load reads what it read before.
    const std::string saved =
        serve.gRoundTrip(gSaveMoldsFrame(3, fp0, json::array({{{"rowExcel", 2}, {"moldCount", 2}}})));
    std::string unwritten = gSaved(3, 2, gFileSha256(md));
    unwritten.replace(unwritten.find("[]"), 2,
                      R"(["edits[0].moldCount was not written: the workbook has no MoldCount column."])");
    EXPECT_EQ(saved, unwritten);
    EXPECT_EQ(json::parse(serve.gRoundTrip(gLoadFrame(4, md)))["result"]["molds"][0]["moldCount"], 0);
}

// The sizes that a load answers for each mold: footprint X, Z and height, round flag, size text.
json gMoldSizes(const json& load) {
    json sizes = json::array();
    for (const json& mold : load.at("result").at("molds")) {
        sizes.push_back({mold["footprintXMm"], mold["footprintZMm"], mold["heightMm"], mold["qCircleFootprint"],
                         mold["sizeText"]});
    }
    return sizes;
}

// Workbooks whose lengths are read as the planner wrote them, through a load, a height edit of
// row 2 and another load: a round mold's size text of two numbers gives its diameter and height
// where the length cells give no height, a "Length (cm)" column is the length's alone (never read
// as the height, and left with its formula by a height edit), a round mold's edit leaves the
// Length, Width and FootprintShape cells that still read as it is, and a column that Length and
// Width share without a header naming either keeps its value, and a box whose two lengths come from
// its Length and Height cells gets its Width cell, which its footprint Z was read from (the height).
// Each save answers saved, changes in
// openpyxl only the cells named, and the next load reads what was sent.
TEST(ServeMasterdata, LengthsAreReadAndWrittenAsThePlannerWroteThem) {
    const json armRow = {"Straight 2600", 2600, 2600, 420, 900};
    const struct {
        const char* name;
        json products;
        double heightMm;
        json loaded;    // gMoldSizes of the first load
        json changed;   // the product cells the save changes
        json reloaded;  // gMoldSizes of row 2 in the next load
    } frames[] = {
        {"round-height-from-size-text",
         {{"Seq", "Name", "MoldCount", "Weight", "FootprintShape", "Size", "Length (cm)", "Width (cm)"},
          {1, "Tank 1000L", 1, 40, "Round", "Ø50*120", 50, 50},
          {2, "Tank 300L", 1, 30, "Round", "Ø60*90", 60, nullptr},
          {3, "Trough", 1, 20, nullptr, "120*80", 120, 80},
          {4, "Tank 200L", 1, 15, "Round", "Ø50*120", 50, nullptr}},
         1100,
         {{500, 500, 1200, true, "Ø50*120"},
          {600, 600, 900, true, "Ø60*90"},
          {1200, 800, 800, false, "120*80"},
          {500, 500, 1200, true, "Ø50*120"}},
         {{"F2", "Ø50*110"}},
         {500, 500, 1100, true, "Ø50*110"}},
        {"height-edit-keeps-length-formula",
         {{"Name", "Size", "Length (cm)", "Weight", "Qb"},
          {"Tank", "120*80*100", "=E2*1", 40, 120},
          {"Box", "100*60*50", 100, 30, 100}},
         1100,
         {{1200, 800, 1000, false, "120*80*100"}, {1000, 600, 500, false, "100*60*50"}},
         {{"B2", "120*80*110"}},
         {1200, 800, 1100, false, "120*80*110"}},
        {"round-mold-keeps-its-cells",
         {{"Seq", "Name", "MoldCount", "Weight", "FootprintShape", "Size", "Length (cm)", "Width (cm)", "Height (cm)"},
          {1, "Tank 800L", 1, 35, "Round", "Ø65*70", 65, 80, 70},
          {2, "Box", 1, 30, "rectangle", "100*80*60", 100, 80, 60}},
         770,
         {{800, 800, 700, true, "Ø65*70"}, {1000, 800, 600, false, "100*80*60"}},
         {{"F2", "Ø80*77"}, {"I2", 77}},
         {800, 800, 770, true, "Ø80*77"}},
        {"box-without-size-column",
         {{"Seq", "Name", "Weight", "Length", "Width", "Height"}, {1, "Box", 30, 100, nullptr, 60}},
         700,
         {{1000, 600, 600, false, "100*60"}},
         {{"E2", 60}, {"F2", 70}},
         {1000, 600, 700, false, "100*60*70"}},
        {"lengths-share-a-column",
         {{"Seq", "Name", "MoldCount", "Weight", "FootprintShape", "LengthWidth", "Breadth", "Height",
           "GeometrySourceKind", "ShapeDefinitionId", "GeometryAssetId", "GeometryAssetRevision"},
          {1, "Fixture Box", 1, 25, nullptr, 12, 8, 10}},
         150,
         {{120, 120, 100, false, "12*12*10"}},
         {{"H2", 15}},
         {120, 120, 150, false, "12*12*15"}},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        TqScratchFolder folder(std::string("serve-md-") + frame.name);
        const std::filesystem::path md = folder.file("md.xlsx");
        const json spec = {{"sheets",
                            {{{"name", "Products"}, {"rows", frame.products}},
                             {{"name", "Equipment"}, {"rows", {kEquipmentRows[0], armRow}}}}}};
        ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook(spec, md));
        const json before = zarntest::gXlsxCheck(md);
        TqServeSession serve;
        const json loaded = json::parse(serve.gRoundTrip(gLoadFrame(1, md)));
        EXPECT_EQ(loaded["result"]["warnings"], json::array());
        EXPECT_EQ(gMoldSizes(loaded), frame.loaded);
        const std::string saved = serve.gRoundTrip(
            gSaveMoldsFrame(2, gFileSha256(md), json::array({{{"rowExcel", 2}, {"heightMm", frame.heightMm}}})));
        EXPECT_EQ(saved, gSaved(2, 2, gFileSha256(md)));
        const json after = zarntest::gXlsxCheck(md);
        json cells = gSheetCells(before, 0);
        cells.update(frame.changed);
        EXPECT_EQ(gSheetCells(after, 0), cells);
        EXPECT_EQ(after["sheets"][0].value("formulas", json()), before["sheets"][0].value("formulas", json()));
        EXPECT_EQ(gSheetCells(after, 1), gSheetCells(before, 1));
        json reloaded = frame.loaded;
        reloaded[0] = frame.reloaded;
        EXPECT_EQ(gMoldSizes(json::parse(serve.gRoundTrip(gLoadFrame(3, md)))), reloaded);
    }
}

// The cells of row `row` (1-based) of the product sheet as its XML holds them, whatever blanks lie
// between its elements (a save writes every sheet back indented); empty for no such row.
std::string gProductRowXml(const std::filesystem::path& path, int row) {
    pugi::xml_document sheet;
    zarntest::oLoadPackagePart(path, "xl/worksheets/sheet1.xml", sheet);
    const pugi::xml_node found =
        sheet.child("worksheet").child("sheetData").find_child_by_attribute("row", "r", std::to_string(row).c_str());
    return found ? zarntest::gCompactXml(found) : std::string();
}

// A mold whose size text and cells give fewer than two sizes loads without sizes, and a round-flag
// edit of it, also one that sends the flag it has, writes its round mark alone: the FootprintShape
// cell where the sheet has one, else the diameter mark of the text the planner typed in the Size
// cell, with that text's numbers only (an empty Size cell, or one the save adds, gets "Ø" alone,
// not the text the load composed from a lone length), and taking the flag off takes every mark off;
// every number the planner typed in its size text and length cells stays, formula and all, and the
// next load reads the flag as sent with the same sizes and warnings. A Size cell that holds a
// formula stays: a flag that only its text could carry is not written, with a warning, and a flag
// that is not written changes no cell of its row. A length cell above the longest length, which
// the load reads as the longest, stays with its formula where an edit of another length keeps it.
TEST(ServeMasterdata, ARoundFlagEditOfAMoldWithoutSizesWritesItsMarkAlone) {
    const json header = {"Seq", "Name", "MoldCount", "Weight", "Size", "Length (cm)", "Width (cm)", "Height (cm)", "Qb"};
    const json shapeHeader = {"Seq",         "Name",       "MoldCount",   "Weight", "Size",
                              "Length (cm)", "Width (cm)", "Height (cm)", "Qb",     "FootprintShape"};
    const json formulaHeader = {"Seq", "Name", "MoldCount", "WeightKg", "Size", "Base"};
    const json flags = json::array({{{"rowExcel", 2}, {"qCircleFootprint", true}},
                                    {{"rowExcel", 3}, {"qCircleFootprint", false}},
                                    {{"rowExcel", 4}, {"qCircleFootprint", true}, {"weightKg", 31}}});
    const auto gFlags = [](bool qRound, int rows) {
        json edits = json::array();
        for (int row = 2; row < 2 + rows; ++row) edits.push_back({{"rowExcel", row}, {"qCircleFootprint", qRound}});
        return edits;
    };
    const std::string notWritten = "qCircleFootprint was not written: ";
    const struct {
        const char* name;
        json products;
        json cached;
        json edits;
        json changed;   // the product cells the save changes
        json reloaded;  // gMoldSizes of the next load
        json warnings;  // the save's own, after the load's
        std::vector<int> kept = {};  // rows whose cells the save leaves as the sheet's XML holds them
    } frames[] = {
        {"round-flag-keeps-lone-length",
         {header,
          {1, "Tank A", 1, 30, "120", 120, nullptr, nullptr, 60},
          {2, "Tank B", 1, 30, nullptr, nullptr, nullptr, 90, 60},
          {3, "Tank C", 1, 30, nullptr, "=I4*2", nullptr, nullptr, 60},
          {4, "Box D", 1, 30, "100*80*60", 100, 80, 60, 60}},
         json::object(),
         flags,
         {{"E2", "Ø120"}, {"E4", "Ø"}, {"D4", 31}},
         {{0, 0, 0, true, "Ø120"}, {0, 0, 0, false, "90"}, {0, 0, 0, true, "Ø"}, {1000, 800, 600, false, "100*80*60"}},
         json::array()},
        {"round-flag-in-footprint-shape",
         {shapeHeader,
          {1, "Tank A", 1, 30, "120", 120, nullptr, nullptr, 60, nullptr},
          {2, "Tank B", 1, 30, "Ø90", nullptr, nullptr, 90, 60, "Round"},
          {3, "Tank C", 1, 30, nullptr, "=I4*2", nullptr, nullptr, 60, nullptr},
          {4, "Box D", 1, 30, "100*80*60", 100, 80, 60, 60, "rectangle"}},
         {{"F4", 120}},
         flags,
         {{"J2", "圆"}, {"E3", "90"}, {"J3", ""}, {"J4", "圆"}, {"D4", 31}},
         {{0, 0, 0, true, "120"}, {0, 0, 0, false, "90"}, {0, 0, 0, true, "120"}, {1000, 800, 600, false, "100*80*60"}},
         json::array()},
        {"round-flag-mark-copies-lone-length",
         {{"Name", "Size", "Length (cm)", "Width (cm)", "Height (cm)", "Weight"},
          {"Tank A", nullptr, 120, nullptr, nullptr, 40},
          {"Tank B", nullptr, nullptr, nullptr, 90, 30},
          {"Tank C", nullptr, nullptr, nullptr, nullptr, 20}},
         json::object(),
         gFlags(true, 3),
         {{"B2", "Ø"}, {"B3", "Ø"}, {"B4", "Ø"}},
         {{0, 0, 0, true, "Ø"}, {0, 0, 0, true, "Ø"}, {0, 0, 0, true, "Ø"}},
         json::array()},
        {"round-flag-into-an-added-size-column",
         {{"Name", "Length (cm)", "Height (cm)", "Weight"}, {"Tank A", 120, nullptr, 40}, {"Tank B", nullptr, 90, 30}},
         json::object(),
         gFlags(true, 2),
         {{"E1", "尺寸"}, {"E2", "Ø"}, {"E3", "Ø"}},
         {{0, 0, 0, true, "Ø"}, {0, 0, 0, true, "Ø"}},
         json::array()},
        {"round-flag-off-takes-every-mark",
         {{"Seq", "Name", "Size", "Weight"},
          {1, "Tank A", "Ø Ø120", 30},
          {2, "Tank B", "ØØ90", 30},
          {3, "Tank C", "φ 直径62", 30}},
         json::object(),
         gFlags(false, 3),
         {{"C2", "120"}, {"C3", "90"}, {"C4", "62"}},
         {{0, 0, 0, false, "120"}, {0, 0, 0, false, "90"}, {0, 0, 0, false, "62"}},
         json::array()},
        {"round-flag-size-formula",
         {formulaHeader,
          {1, "Tank C", 1, 30, "=TEXT(F2*2,\"0\")", 12},
          {2, "Tank D", 1, 30, "=\"Ø\"&F3", 10},
          {3, "Box E", 1, 30, "100*80*60", 10}},
         {{"E2", "24"}, {"E3", "Ø10"}},
         json::array({{{"rowExcel", 2}, {"qCircleFootprint", true}}, {{"rowExcel", 3}, {"qCircleFootprint", false}}}),
         json::object(),
         {{0, 0, 0, false, "24"}, {0, 0, 0, true, "Ø10"}, {1000, 800, 600, false, "100*80*60"}},
         {"edits[0]." + notWritten +
              "the workbook has no FootprintShape column, and the Size cell of row 2 holds a formula, which the save "
              "keeps.",
          "edits[1]." + notWritten +
              "the Size cell of row 3 holds a formula whose value carries the round mark, which the save keeps."},
         {2, 3}},
        {"round-flag-beside-a-size-formula",
         {{"Seq", "Name", "MoldCount", "WeightKg", "Size", "Base", "FootprintShape"},
          {1, "Tank C", 1, 30, "=TEXT(F2*2,\"0\")", 12, nullptr}},
         {{"E2", "24"}},
         gFlags(true, 1),
         {{"G2", "圆"}},
         {{0, 0, 0, true, "24"}},
         json::array()},
        {"flag-not-written-fills-width",
         {{"Name", "Length (cm)", "Width (cm)", "Height (cm)", "Weight"},
          {"Box A", 142, nullptr, 23, 40},
          {"Box B", 100, 80, 60, 30}},
         json::object(),
         json::array({{{"rowExcel", 2}, {"qCircleFootprint", true}},
                      {{"rowExcel", 3}, {"qCircleFootprint", true}, {"weightKg", 31}}}),
         {{"E3", 31}},
         {{1420, 230, 230, false, "142*23"}, {1000, 800, 600, false, "100*80*60"}},
         {"edits[0]." + notWritten + "the workbook has no FootprintShape or Size column.",
          "edits[1]." + notWritten + "the workbook has no FootprintShape or Size column."},
         {2}},
        {"length-above-the-longest",
         {{"Seq", "Name", "MoldCount", "Weight", "Length (cm)", "Width (cm)", "Height (cm)", "Qb"},
          {1, "Pipe", 1, 30, "=H2*1E+20", 80, 60, 60}},
         {{"E2", 6e21}},
         json::array({{{"rowExcel", 2}, {"heightMm", 700}}}),
         {{"G2", 70}},
         {{9223372036854775.807, 800, 700, false, "922337203685477.625*80*70"}},
         json::array()},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        TqScratchFolder folder(std::string("serve-md-") + frame.name);
        const std::filesystem::path md = folder.file("md.xlsx");
        const json spec = {{"sheets",
                            {{{"name", "Products"}, {"rows", frame.products}, {"cached", frame.cached}},
                             {{"name", "Equipment"}, {"rows", kEquipmentRows}}}}};
        ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook(spec, md));
        const json before = zarntest::gXlsxCheck(md);
        std::vector<std::string> keptRows;
        for (const int row : frame.kept) keptRows.push_back(gProductRowXml(md, row));
        TqServeSession serve;
        const json loaded = json::parse(serve.gRoundTrip(gLoadFrame(1, md)));
        const json saved = json::parse(serve.gRoundTrip(gSaveMoldsFrame(2, gFileSha256(md), frame.edits)));
        ASSERT_TRUE(saved.contains("result")) << saved;
        json warnings = loaded["result"]["warnings"];
        for (const json& warning : frame.warnings) warnings.push_back(warning);
        EXPECT_EQ(saved["result"]["warnings"], warnings);
        const json after = zarntest::gXlsxCheck(md);
        json cells = gSheetCells(before, 0);
        cells.update(frame.changed);
        EXPECT_EQ(gSheetCells(after, 0), cells);
        EXPECT_EQ(after["sheets"][0].value("formulas", json()), before["sheets"][0].value("formulas", json()));
        for (std::size_t k = 0; k < frame.kept.size(); ++k) {
            EXPECT_EQ(gProductRowXml(md, frame.kept[k]), keptRows[k]) << "row " << frame.kept[k];
        }
        const json reloaded = json::parse(serve.gRoundTrip(gLoadFrame(3, md)));
        EXPECT_EQ(gMoldSizes(reloaded), frame.reloaded);
        EXPECT_EQ(reloaded["result"]["warnings"], loaded["result"]["warnings"]);
    }
}

// The molds are named from the column that names them: a header that begins with "Mold" or
// "Product" before the name column is its own member's column, or no member's ("Mold Weight (kg)",
// "Mold Count", "MoldCount (pcs)", "Mold No.", "Product Code", "Mold Qty", "Mold Colour"), and a
// name header that holds another member's alias is still the name's ("Product Name (Colour)",
// "Product / Client", "Name & Size"). An edit of a member saves into that member's cell alone and
// reads back. Where no column gives the names, the molds load without them and the load says so.
TEST(ServeMasterdata, MoldsAreNamedFromTheColumnThatNamesThem) {
    const json tankBox = {"Tank A", "Box B"};
    const json noNameWarnings = {"产品表缺少产品名称列（表头“产品名称”或“Name”），模具名称为空。"};
    const struct {
        json products;
        json names, weights, counts;
        json changed;  // the cells of the weight edit of row 2 and the count edit of row 3
        json warnings = json::array();
    } sheets[] = {
        {{{"Mold Count", "Mold Weight (kg)", "Product Name", "Size"}, {2, 40, "Tank A", "120*80*60"},
          {1, 25, "Box B", "90*60*50"}},
         tankBox, {40, 25}, {2, 1}, {{"B2", 55}, {"A3", 4}}},
        {{{"Mold Weight (kg)", "Product Name", "Size", "MoldCount"}, {40, "Tank A", "120*80*60", 2},
          {25, "Box B", "90*60*50", 1}},
         tankBox, {40, 25}, {2, 1}, {{"A2", 55}, {"D3", 4}}},
        {{{"MoldCount (pcs)", "Mold Name", "Size", "Weight"}, {2, "Tank A", "120*80*60", 40},
          {1, "Box B", "90*60*50", 25}},
         tankBox, {40, 25}, {2, 1}, {{"D2", 55}, {"A3", 4}}},
        {{{"Product Name", "Mold Weight (kg)", "Size", "Mold Count"}, {"Tank A", 40, "120*80*60", 2},
          {"Box B", 25, "90*60*50", 1}},
         tankBox, {40, 25}, {2, 1}, {{"B2", 55}, {"D3", 4}}},
        {{{"Seq", "Mold No.", "Product Name", "MoldCount", "Weight", "Length", "Width", "Height"},
          {1, "M7", "Tank A", 1, 40, 10, 10, 10}, {2, "M8", "Box B", 2, 25, 12, 8, 10}},
         tankBox, {40, 25}, {1, 2}, {{"E2", 55}, {"D3", 4}}},
        {{{"Product Code", "Product Name", "Weight", "MoldCount", "Size"}, {"P-001", "Tank A", 40, 2, "120*80*60"},
          {"P-002", "Box B", 25, 1, "90*60*50"}},
         tankBox, {40, 25}, {2, 1}, {{"C2", 55}, {"D3", 4}}},
        {{{"Mold Qty", "Product Name", "Weight", "MoldCount", "Size"}, {3, "Tank A", 40, 2, "120*80*60"},
          {5, "Box B", 25, 1, "90*60*50"}},
         tankBox, {40, 25}, {2, 1}, {{"C2", 55}, {"D3", 4}}},
        {{{"Mold Colour", "Colour", "Product Name", "Weight", "MoldCount", "Size"},
          {"Red", "#ADB4BE", "Tank A", 40, 2, "120*80*60"},
          {"Blue", "#ADBDB5", "Box B", 25, 1, "90*60*50"}},
         tankBox, {40, 25}, {2, 1}, {{"D2", 55}, {"E3", 4}}},
        {{{"Seq", "Product Name (Colour)", "MoldCount", "Weight", "Length", "Width", "Height"},
          {1, "Tank A", 1, 40, 10, 10, 10}, {2, "Box B", 2, 25, 12, 8, 10}},
         tankBox, {40, 25}, {1, 2}, {{"D2", 55}, {"C3", 4}}},
        {{{"Product / Client", "Weight", "MoldCount", "Size"}, {"Tank A", 40, 2, "120*80*60"},
          {"Box B", 25, 1, "90*60*50"}},
         tankBox, {40, 25}, {2, 1}, {{"B2", 55}, {"C3", 4}}},
        {{{"Name & Size", "Weight", "MoldCount"}, {"Tank A 120*80*60", 40, 2}, {"Box B 90*60*50", 25, 1}},
         {"Tank A 120*80*60", "Box B 90*60*50"}, {40, 25}, {2, 1}, {{"B2", 55}, {"C3", 4}}},
        {{{"Seq", "Mold Weight (kg)", "MoldCount", "Size"}, {1, 40, 2, "120*80*60"}, {2, 25, 1, "90*60*50"}},
         {"", ""}, {40, 25}, {2, 1}, {{"B2", 55}, {"C3", 4}}, noNameWarnings},
    };
    const auto members = [](const json& load, const char* key) {
        json values = json::array();
        for (const json& mold : load.at("result").at("molds")) values.push_back(mold[key]);
        return values;
    };
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.products[0].dump());
        TqScratchFolder folder("serve-md-mold-headers");
        const std::filesystem::path md = gWorkbook(folder, "md.xlsx", sheet.products);
        const json before = zarntest::gXlsxCheck(md);
        TqServeSession serve;
        const json loaded = json::parse(serve.gRoundTrip(gLoadFrame(1, md)));
        EXPECT_EQ(members(loaded, "name"), sheet.names);
        EXPECT_EQ(members(loaded, "weightKg"), sheet.weights);
        EXPECT_EQ(members(loaded, "moldCount"), sheet.counts);
        EXPECT_EQ(loaded["result"]["warnings"], sheet.warnings);
        const json edits = json::array({{{"rowExcel", 2}, {"weightKg", 55}}, {{"rowExcel", 3}, {"moldCount", 4}}});
        const json saved = json::parse(serve.gRoundTrip(gSaveMoldsFrame(2, gFileSha256(md), edits)));
        EXPECT_TRUE(saved.contains("result")) << saved;
        json cells = gSheetCells(before, 0);
        cells.update(sheet.changed);
        EXPECT_EQ(gSheetCells(zarntest::gXlsxCheck(md), 0), cells);
        const json reloaded = json::parse(serve.gRoundTrip(gLoadFrame(3, md)));
        EXPECT_EQ(members(reloaded, "name"), sheet.names);
        EXPECT_EQ(members(reloaded, "weightKg"), json::array({55, sheet.weights[1]}));
        EXPECT_EQ(members(reloaded, "moldCount"), json::array({sheet.counts[0], 4}));
        EXPECT_EQ(reloaded["result"]["warnings"], sheet.warnings);
    }
}

// A save takes its columns from the search the load makes, so it knows the name's column where a
// number or a code comes first: an edit that also sends a name writes its sizes and weight into
// their own cells and never the name's, which the save does not write; and where the name shares
// its column with the size text ("Name & Size"), a size edit is refused with the file as it was.
TEST(ServeMasterdata, ASaveKnowsTheColumnTheNamesComeFrom) {
    TqScratchFolder folder("serve-md-name-column-save");
    const std::filesystem::path md = gWorkbook(
        folder, "md.xlsx",
        {{"Mold No.", "Product Code", "Product Name", "Weight", "Size"}, {"M7", "P-001", "Tank A", 40, "120*80*60"}});
    const json before = zarntest::gXlsxCheck(md);
    TqServeSession serve;
    json loaded = json::parse(serve.gRoundTrip(gLoadFrame(1, md)));
    ASSERT_EQ(loaded["result"]["molds"][0]["name"], "Tank A");
    const json edit = {{"rowExcel", 2}, {"name", "Renamed"}, {"weightKg", 41}, {"heightMm", 700}};
    const json saved = json::parse(serve.gRoundTrip(gSaveMoldsFrame(2, gFileSha256(md), json::array({edit}))));
    ASSERT_TRUE(saved.contains("result")) << saved;
    json cells = gSheetCells(before, 0);
    cells.update(json{{"D2", 41}, {"E2", "120*80*70"}});
    EXPECT_EQ(gSheetCells(zarntest::gXlsxCheck(md), 0), cells);
    const json reloaded = json::parse(serve.gRoundTrip(gLoadFrame(3, md)));
    EXPECT_EQ(reloaded["result"]["molds"][0]["name"], "Tank A");
    EXPECT_EQ(reloaded["result"]["molds"][0]["heightMm"], 700);

    const std::filesystem::path shared =
        gWorkbook(folder, "shared.xlsx",
                  json::array({json::array({"Name & Size", "Weight"}), json::array({"Tank A 120*80*60", 40})}));
    const std::string original = zarntest::gTestFileBytes(shared);
    loaded = json::parse(serve.gRoundTrip(gLoadFrame(4, shared)));
    ASSERT_EQ(loaded["result"]["molds"][0]["name"], "Tank A 120*80*60") << loaded;
    EXPECT_EQ(
        serve.gRoundTrip(gSaveMoldsFrame(5, gFileSha256(shared), json::array({{{"rowExcel", 2}, {"heightMm", 700}}}))),
        gError(5, "invalid_params",
               "edits[0].heightMm cannot be saved: the save writes column A for it, which the workbook reads as "
               "name and as sizeText",
               R"({"path":"$.params.edits[0].heightMm","rule":"sharedColumn"})"));
    EXPECT_EQ(zarntest::gTestFileBytes(shared), original);
}

// The frames of a size of 0 and a spider diameter of 0 on a workbook like the fixture of
// zarn-masterdata-fixture (Length / Width / Height columns, one Straight arm): each value that the
// next load would skip is refused at its member with the workbook byte for byte as it was, and the
// next load reads the rows as before. A value written otherwise is named with what the load reads.
TEST(ServeMasterdata, AValueTheNextLoadWouldNotReadBackIsRefusedAndTheWorkbookKeepsItsBytes) {
    TqScratchFolder folder("serve-md-read-back");
    const std::filesystem::path md = folder.file("md.xlsx");
    const json spec = {
        {"sheets",
         {{{"name", "Products"},
           {"rows",
            {{"Seq", "Name", "MoldCount", "Weight", "FootprintShape", "Length", "Width", "Height"},
             {1, "Fixture Box", 1, 25, "", 12, 8, 10}}}},
          {{"name", "Equipment"},
           {"rows",
            {{"Model", "StraightEnvelopeDiaMm", "StraightSpiderDiaMm", "StraightDeadHeightMm", "MaxLoadWeightKg"},
             {"Fixture Straight 2600", 2600, 2600, 420, 500}}}}}}};
    ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook(spec, md));
    const std::string original = zarntest::gTestFileBytes(md);
    const std::string fp0 = gFileSha256(md);
    TqServeSession serve;
    const json loaded = json::parse(serve.gRoundTrip(gLoadFrame(1, md)))["result"];
    ASSERT_EQ(loaded["molds"][0]["footprintXMm"], 120);
    const auto refusal = [](int id, const std::string& member, const std::string& why) {
        return gError(id, "invalid_params", "edits[0]." + member + " is below 0.001 mm: the workbook reads no " + why,
                      R"({"path":"$.params.edits[0].)" + member + R"(","rule":"minimum"})");
    };
    const std::string spider = "Straight arm without a spider diameter";
    const std::string size = "mold size below that, and would take the next size in its place";
    const json straight = {{"rowExcel", 2}, {"armType", "Straight"}};
    int id = 2;
    for (const json& diameter : {json(0), json(0.0004), json(-1)}) {
        json edit = straight;
        edit["straightSpiderDiameterMm"] = diameter;
        EXPECT_EQ(serve.gRoundTrip(gSaveArmsFrame(id, fp0, json::array({edit}))),
                  refusal(id, "straightSpiderDiameterMm", spider));
        ++id;
    }
    for (const auto& [member, value] : {std::pair<std::string, json>{"footprintXMm", 0},
                                        {"heightMm", 0},
                                        {"heightMm", -5},
                                        {"footprintZMm", "0.0004"}}) {
        EXPECT_EQ(serve.gRoundTrip(gSaveMoldsFrame(id, fp0, json::array({{{"rowExcel", 2}, {member, value}}}))),
                  refusal(id, member, size));
        ++id;
    }
    EXPECT_EQ(zarntest::gTestFileBytes(md), original);
    json again = json::parse(serve.gRoundTrip(gLoadFrame(id++, md)))["result"];
    EXPECT_EQ(again["molds"], loaded["molds"]);
    EXPECT_EQ(again["arms"], loaded["arms"]);

    // Written otherwise and named: the next load reads what the warnings say, and every other
    // member as before.
    const json warned = json::parse(serve.gRoundTrip(gSaveMoldsFrame(
        id++, fp0, json::array({{{"rowExcel", 2}, {"moldCount", -3}, {"weightKg", 0.30000000000000004}}}))));
    EXPECT_EQ(warned["result"]["warnings"], json::array({"edits[0].weightKg was written as 0.29999999999999999.",
                                                         "edits[0].moldCount was written as 0."}));
    again = json::parse(serve.gRoundTrip(gLoadFrame(id++, md)))["result"];
    json expected = loaded["molds"][0];
    expected["moldCount"] = 0;
    expected["weightKg"] = 0.3;
    EXPECT_EQ(again["molds"][0], expected);
    EXPECT_EQ(again["arms"], loaded["arms"]);
}

// The formulas of every cell of a sheet as openpyxl reads the workbook read-only (a reader of
// its own: it streams the sheet and translates shared formulas on the way).
json gReadOnlyFormulas(const std::filesystem::path& path, int sheet) {
    zarntest::TqProcessRequest request;
    request.args = {"-c",
                    "import json, sys, openpyxl\n"
                    "ws = openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[int(sys.argv[2])]\n"
                    "print(json.dumps({c.coordinate: c.value for r in ws.iter_rows() for c in r\n"
                    "                  if isinstance(c.value, str) and c.value.startswith('=')}))\n",
                    path.string(), std::to_string(sheet)};
    const zarntest::TqProcessResult result = zarntest::gRunProcess("/usr/bin/python3", request);
    EXPECT_EQ(result.exitStatus, 0) << result.stderrText;
    return result.exitStatus == 0 ? json::parse(result.stdoutText) : json::object();
}

// A filled-down formula that spreadsheet programs store as one shared formula: the master cell
// holds the text, the others refer to it. Saving an edit of the master's cell gives the other
// cells their formulas as they read before (cached values kept), so openpyxl, read-only or not,
// reads them as before and the next load reads their values as before; an edit of the column
// whose master's text cannot be moved is refused at its member with the file as it was. So is it
// where an element is spelled with a prefix that stands for the spreadsheet namespace, as XML
// allows and openpyxl reads.
struct TqSharedFormulaSave {
    const char* what;
    int sheet;
    json rows;
    std::string shared;
    json cached;
    std::string method;
    json edit;
    std::string written;    // the cell the edit writes
    json formulas;          // of the saved sheet, as openpyxl reads them
    std::string refusal;    // the refusal's message, when refused
    std::string member;     // and the member it names
    json spelling = json::object();  // what else the fixture writes into the sheet
};

TEST(ServeMasterdata, AnEditOfASharedFormulasMasterKeepsTheFormulasOfTheOtherCells) {
    json weights = {{"Seq", "Name", "MoldCount", "Size", "Base", "Weight"}};
    json cachedWeights = json::object();
    json weightFormulas = json::object();
    for (int r = 2; r <= 9; ++r) {
        const std::string row = std::to_string(r);
        weights.push_back({r - 1, "Box " + std::to_string(r - 2), 1, std::to_string(58 + r) + "*40*40", 8 + r,
                           "=E" + row + "*1.5"});
        cachedWeights["F" + row] = (8 + r) * 1.5;
        if (r > 2) weightFormulas["F" + row] = "=E" + row + "*1.5";
    }
    json sizes = {{"Seq", "Name", "Size", "Weight"}};
    json cachedSizes = json::object();
    json sizeFormulas = json::object();
    for (int r = 2; r <= 5; ++r) {
        const std::string row = std::to_string(r);
        sizes.push_back({(r - 1) * 10, "Tank " + row, "=A" + row + "&\"*40*40\"", 20});
        cachedSizes["C" + row] = std::to_string((r - 1) * 10) + "*40*40";
        if (r > 2) sizeFormulas["C" + row] = "=A" + row + "&\"*40*40\"";
    }
    json arms = {kEquipmentRows[0]};
    json cachedLoads = json::object();
    for (int r = 2; r <= 4; ++r) {
        const std::string row = std::to_string(r);
        arms.push_back({"M" + row, 2400 + r, 1200, 300, "=B" + row + "/3"});
        cachedLoads["E" + row] = (2400 + r) / 3.0;
    }
    json unmovable = weights;
    unmovable[1][5] = "=E1048576*1.5";
    json unmovableSizes = sizes;
    unmovableSizes[1][2] = "=A1048576&\"*40*40\"";
    json bracketed = arms;
    bracketed[1][4] = "=[1]Rates!B2/3";
    json arrayWeights = weights;
    arrayWeights[1][5] = "=E2:E9*1.5";
    for (int r = 3; r <= 9; ++r) arrayWeights[r - 1][5] = (8 + r) * 1.5;
    const json prefixedMaster = {{"F2", "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}};
    const std::vector<TqSharedFormulaSave> cases = {
        {"a weight", 0, weights, "F2:F9", cachedWeights, "masterdata.saveMolds", {{"rowExcel", 2}, {"weightKg", 99}},
         "F2", weightFormulas, "", ""},
        {"a size text", 0, sizes, "C2:C5", cachedSizes, "masterdata.saveMolds",
         {{"rowExcel", 2}, {"footprintXMm", 500}}, "C2", sizeFormulas, "", ""},
        {"a maximum load", 1, arms, "E2:E4", cachedLoads, "masterdata.saveArms",
         {{"rowExcel", 2}, {"armType", "Straight"}, {"maxLoadWeightKg", 750}}, "E2",
         {{"E3", "=B3/3"}, {"E4", "=B4/3"}}, "", ""},
        {"a weight whose formula would leave the sheet", 0, unmovable, "F2:F9", cachedWeights,
         "masterdata.saveMolds", {{"rowExcel", 2}, {"weightKg", 99}}, "F2", {},
         "edits[0].weightKg cannot be saved: the save writes cell F2 of the sheet \"Products\" for it, which holds "
         "the master of the shared formula F2:F9 (=E1048576*1.5), whose text cannot be moved to F3",
         "weightKg"},
        {"a size whose formula would leave the sheet", 0, unmovableSizes, "C2:C5", cachedSizes,
         "masterdata.saveMolds", {{"rowExcel", 2}, {"heightMm", 500}, {"footprintXMm", 500}}, "C2", {},
         "edits[0].footprintXMm cannot be saved: the save writes cell C2 of the sheet \"Products\" for it, which "
         "holds the master of the shared formula C2:C5 (=A1048576&\"*40*40\"), whose text cannot be moved to C3",
         "footprintXMm"},
        {"a maximum load of another workbook", 1, bracketed, "E2:E4", cachedLoads, "masterdata.saveArms",
         {{"rowExcel", 2}, {"armType", "Straight"}, {"maxLoadWeightKg", 750}}, "E2", {},
         "edits[0].maxLoadWeightKg cannot be saved: the save writes cell E2 of the sheet \"Equipment\" for it, "
         "which holds the master of the shared formula E2:E4 (=[1]Rates!B2/3), whose text cannot be moved to E3",
         "maxLoadWeightKg"},
        {"a weight whose master is spelled with a prefix", 0, weights, "F2:F9", cachedWeights, "masterdata.saveMolds",
         {{"rowExcel", 2}, {"weightKg", 99}}, "F2", weightFormulas, "", "", {{"prefixed", prefixedMaster}}},
        {"a weight in an array formula spelled with a prefix", 0, arrayWeights, "", {{"F2", 15}},
         "masterdata.saveMolds", {{"rowExcel", 3}, {"weightKg", 99}}, "F3", {},
         "edits[0].weightKg cannot be saved: the save writes cell F3 of the sheet \"Products\" for it, which lies in "
         "the array formula F2:F9 of F2",
         "weightKg", {{"arrays", {"F2:F9"}}, {"prefixed", prefixedMaster}}},
    };
    for (const TqSharedFormulaSave& c : cases) {
        SCOPED_TRACE(c.what);
        TqScratchFolder folder("serve-md-shared-formula");
        const std::filesystem::path md = folder.file("md.xlsx");
        json sheets = {{{"name", "Products"}, {"rows", c.sheet == 0 ? c.rows : kProductRows}},
                       {{"name", "Equipment"}, {"rows", c.sheet == 1 ? c.rows : kEquipmentRows}}};
        if (!c.shared.empty()) sheets[c.sheet]["shared"] = json::array({c.shared});
        sheets[c.sheet]["cached"] = c.cached;
        sheets[c.sheet].update(c.spelling);
        ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook({{"sheets", sheets}}, md));
        const json before = zarntest::gXlsxCheck(md);
        const std::string bytes = zarntest::gTestFileBytes(md);
        TqServeSession serve;
        const json loaded = json::parse(serve.gRoundTrip(gLoadFrame(1, md)));
        ASSERT_TRUE(loaded.contains("result")) << loaded;
        const std::string answer = serve.gRoundTrip(gFrame(
            2, c.method, {{"fingerprint", gFileSha256(md)}, {"edits", json::array({c.edit})}}));
        if (!c.refusal.empty()) {
            const std::string message = json(c.refusal).dump();
            EXPECT_EQ(answer, gError(2, "invalid_params", message.substr(1, message.size() - 2),
                                     R"({"path":"$.params.edits[0].)" + c.member + R"(","rule":"sharedFormula"})"));
            EXPECT_TRUE(zarntest::gTestFileBytes(md) == bytes) << "the workbook changed";
            continue;
        }
        EXPECT_EQ(answer, gSaved(2, 2, gFileSha256(md)));
        const json after = zarntest::gXlsxCheck(md);
        EXPECT_EQ(after["sheets"][c.sheet]["formulas"], c.formulas);
        EXPECT_EQ(gReadOnlyFormulas(md, c.sheet), c.formulas);
        // Every cell but the written one holds its value as before.
        json cells = gSheetCells(before, c.sheet);
        cells.erase(c.written);
        json now = gSheetCells(after, c.sheet);
        now.erase(c.written);
        EXPECT_EQ(now, cells);
        // And the next load reads every record but the edited one as before.
        const json reloaded = json::parse(serve.gRoundTrip(gLoadFrame(3, md)));
        const char* records = c.sheet == 0 ? "molds" : "arms";
        ASSERT_EQ(reloaded["result"][records].size(), loaded["result"][records].size());
        for (std::size_t k = 1; k < loaded["result"][records].size(); ++k) {
            EXPECT_EQ(reloaded["result"][records][k], loaded["result"][records][k]) << k;
        }
    }
}

TEST(ServeMasterdata, APeerHoldingTheWorkbookLockIsWaitedForOnlySoLong) {
    TqScratchFolder folder("serve-md-lock");
    const std::filesystem::path md = gWorkbook(folder, "md.xlsx", kProductRows);
    const std::string fp0 = gFileSha256(md);
    TqServeSession serve({{"ZARN_WORKBOOK_LOCK_WAIT_MS", std::string("300")}});
    ASSERT_EQ(serve.gRoundTrip(gLoadFrame(1, md)), gSnapshot(1, 1, fp0));
    {
        zarntest::TqLockHoldingChild peer(md);
        ASSERT_TRUE(peer.qHolding());
        const std::string locked = "Could not lock the masterdata workbook";
        EXPECT_EQ(serve.gRoundTrip(gLoadFrame(2, md)), gError(2, "file_read_failed", locked, kLoadOperation));
        EXPECT_EQ(serve.gRoundTrip(gSaveMoldsFrame(3, fp0, json::array({{{"rowExcel", 2}, {"weightKg", 40}}}))),
                  gError(3, "file_write_failed", locked, kSaveMoldsOperation));
    }
    EXPECT_EQ(gFileSha256(md), fp0);
    EXPECT_EQ(serve.gRoundTrip(gLoadFrame(4, md)), gSnapshot(4, 2, fp0));
}

TEST(ServeMasterdata, AWorkbookBehindASymbolicLinkLoadsButIsNeverWrittenThroughIt) {
    TqScratchFolder folder("serve-md-link");
    const std::filesystem::path md = gWorkbook(folder, "target.xlsx", kProductRows);
    const std::filesystem::path link = folder.file("md.xlsx");
    std::filesystem::create_symlink(md, link);
    const std::string fp0 = gFileSha256(md);
    TqServeSession serve;
    EXPECT_EQ(serve.gRoundTrip(gLoadFrame(1, link)), gSnapshot(1, 1, fp0));
    EXPECT_EQ(serve.gRoundTrip(gSaveMoldsFrame(2, fp0, json::array({{{"rowExcel", 2}, {"weightKg", 40}}}))),
              gError(2, "file_write_failed", "Could not save mold masterdata", kSaveMoldsOperation));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), md);
    EXPECT_EQ(gFileSha256(md), fp0);
}

TEST(ServeMasterdata, ASaveKilledAtRandomMomentsLeavesTheOldOrTheWholeNewWorkbook) {
    TqScratchFolder folder("serve-md-kill");
    const std::filesystem::path md = gWorkbook(folder, "md.xlsx", kProductRows);
    const std::string original = zarntest::gTestFileBytes(md);
    const std::string fp0 = gFileSha256(md);
    const std::string frame = gSaveMoldsFrame(2, fp0, json::array({{{"rowExcel", 2}, {"weightKg", 40}}}));

    // One save that completes gives the new bytes (the write-back is deterministic) and its time.
    std::string fpNew;
    std::chrono::microseconds saveTime{};
    {
        TqServeSession serve;
        ASSERT_EQ(serve.gRoundTrip(gLoadFrame(1, md)), gSnapshot(1, 1, fp0));
        const auto start = std::chrono::steady_clock::now();
        serve.gRoundTrip(frame);
        saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        fpNew = gFileSha256(md);
        ASSERT_NE(fpNew, fp0);
    }
    std::mt19937 random(58);
    std::uniform_int_distribution<std::int64_t> moment(0, saveTime.count() * 3 / 2);
    int old = 0;
    int fresh = 0;
    for (int round = 0; round < 16; ++round) {
        zarntest::oWriteTestFile(md, original);
        TqServeSession serve;
        ASSERT_EQ(serve.gRoundTrip(gLoadFrame(1, md)), gSnapshot(1, 1, fp0));
        serve.oSend(frame + "\n");
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        serve.oKill();
        const std::string now = gFileSha256(md);
        ASSERT_TRUE(now == fp0 || now == fpNew) << "round " << round;
        (now == fp0 ? old : fresh) += 1;
    }
    std::cout << "killed saves left " << old << " old and " << fresh << " new workbooks\n";

    // Whatever the kills left beside it, the next load and save, ten seconds later, work and
    // leave nothing else.
    zarntest::oAgeFolderEntries(folder.path());
    TqServeSession serve;
    const std::string fp = gFileSha256(md);
    const json loaded = json::parse(serve.gRoundTrip(gLoadFrame(1, md)));
    ASSERT_EQ(loaded["result"]["fingerprint"], fp);
    const std::string saved =
        serve.gRoundTrip(gSaveMoldsFrame(2, fp, json::array({{{"rowExcel", 2}, {"weightKg", 41}}})));
    EXPECT_EQ(saved, gSaved(2, 2, gFileSha256(md)));
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        beside.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(beside, std::vector<std::string>{"md.xlsx"});
}

}  // namespace
}  // namespace serve_masterdata_test

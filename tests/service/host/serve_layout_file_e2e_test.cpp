// The file road of a client through one running `zarncli serve`, each frame made from the
// answers before it: the setting switched to inches, a masterdata workbook of openpyxl loaded,
// its molds solved on its arm, the layout saved as a workbook (read by openpyxl, its pictures
// by PIL), a geometry archive imported and bound to a mold, that mold's layout saved with its
// shape, and a second engine with an empty library opening that workbook. Then saves killed at
// random moments, two engines saving into one folder at the same time (also where neither can
// see the other's process), the sweeps where folders or files cannot be locked, a new workbook
// where the file system has neither a rename that never replaces nor hard links, and the user's
// files named like the engine's temporary files, which every kind of save leaves as they are.
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "service/files/layout_file_doc_json.h"
#include "support/archive_builder.h"
#include "support/forked_child.h"
#include "support/masterdata_workbooks.h"
#include "support/process_runner.h"
#include "support/serve_session.h"
#include "support/setting_files.h"
#include "support/temp_folder.h"
#include "support/xlsx_packages.h"
#include "workbook/layout_document.h"

namespace serve_layout_file_e2e_test {
namespace {

using nlohmann::json;

const json kProductHeader = {"Seq",  "Name", "Size", "Weight", "Colour", "GeometrySourceKind", "ShapeDefinitionId",
                             "GeometryAssetId", "GeometryAssetRevision"};
const json kEquipmentRows = {{"Model", "StraightEnvelopeDiaMm", "StraightSpiderDiaMm", "StraightDeadHeightMm",
                              "MaxLoadWeightKg"},
                             {"S-2600", 3000, 2600, 400, 800}};

// The answer to the frame, which must be a result.
json gResult(zarntest::TqServeSession& serve, int id, const std::string& method, const json& params) {
    const std::string answer = serve.gRoundTrip(json{{"id", id}, {"method", method}, {"params", params}}.dump());
    const json parsed = json::parse(answer);
    EXPECT_TRUE(parsed.contains("result")) << method << ": " << answer;
    return parsed.contains("result") ? parsed["result"] : json::object();
}

// The layout case of every loaded mold added to the loaded arm.
json gCase(const json& snapshot) {
    const json& arm = snapshot["arms"][0];
    json molds = json::array();
    json added = json::array();
    for (const json& mold : snapshot["molds"]) {
        added.push_back(molds.size());
        molds.push_back({{"name", mold["name"]},
                         {"footprintXMm", mold["footprintXMm"]},
                         {"footprintZMm", mold["footprintZMm"]},
                         {"heightMm", mold["heightMm"]},
                         {"weightKg", mold["weightKg"]}});
    }
    return {{"schema", "zarn.layout.case.v3"},
            {"factory",
             {{"armSpecs",
               {{{"model", arm["model"]},
                 {"armType", "Straight"},
                 {"straightSpiderDiameterMm", arm["straightSpiderDiameterMm"]},
                 {"rotationEnvelopeDiameterMm", arm["rotationEnvelopeDiameterMm"]},
                 {"centerDeadHeightMm", arm["centerDeadHeightMm"]}}}},
              {"machines", {{{"machineId", "M1"}, {"arms", {{{"armId", "A"}, {"jTqArmSpec", 0}}}}}}},
              {"molds", molds}}},
            {"request",
             {{"arm", {{"iTqMachine", 0}, {"iArm", 0}}},
              {"begin", {{"placements", json::array()}}},
              {"change", {{"addITqMolds", added}}}}}};
}

// The document a client makes of the snapshot and a solved layout: the engine's own defaults
// for the options, view and simulation.
json gDocument(const json& snapshot, const json& layout, const std::string& name) {
    json doc = json::parse(zarncli::gServeLayoutFileDocJson(TqLayoutDoc(), TqLengthUnit::Millimetres));
    doc["layoutName"] = name;
    doc["armIndex"] = 0;
    doc["molds"] = snapshot["molds"];
    // The layout-file form of a mold leaves out the masterdata form's own members.
    for (json& mold : doc["molds"]) {
        for (const char* key : {"geometrySourceKind", "shapeDefinitionId", "shapeUnusable"}) mold.erase(key);
    }
    doc["arms"] = snapshot["arms"];
    doc["quantities"] = json::array();
    for (std::size_t i = 0; i < snapshot["molds"].size(); ++i) doc["quantities"].push_back(1);
    doc["layout"] = layout;
    return doc;
}

json gSaveParams(const std::filesystem::path& path, const json& doc, int revision) {
    return {{"documentId", "plan"}, {"revision", revision}, {"sequence", revision}, {"path", path.string()},
            {"displayUnit", "in"},  {"doc", doc}};
}

// What PIL finds in the package: every picture, and the 2D picture's pixels at the points.
json gPictures(const std::filesystem::path& package, const std::vector<std::pair<long, long>>& points = {}) {
    zarntest::TqProcessRequest request;
    request.args = {std::string(ZARN_TEST_SUPPORT_DIR) + "/layout_workbook_pictures.py", package.string()};
    for (const auto& [x, y] : points) request.args.push_back(std::to_string(x) + "," + std::to_string(y));
    const zarntest::TqProcessResult result = zarntest::gRunProcess("/usr/bin/python3", request);
    EXPECT_EQ(result.exitStatus, 0) << result.stderrText;
    return result.exitStatus == 0 ? json::parse(result.stdoutText) : json::object();
}

std::vector<std::string> gSheetNames(const json& check, bool qHidden) {
    std::vector<std::string> names;
    for (const json& sheet : check["sheets"]) {
        const bool hidden = sheet["layout"].value("state", "visible") != "visible";
        if (hidden == qHidden) names.push_back(sheet["name"]);
    }
    return names;
}

// The pixel at the centre of each footprint box of the 2D plan and its mold's colour as RGB: the
// upper spider seen from above in the left panel, the lower one seen from below in the right
// panel, both discs of 325 pixels for the spider radius, centred on row 503. A centre on which a
// centre-of-gravity square of its panel is drawn is left out.
std::vector<std::pair<std::pair<long, long>, json>> gFootprintCentres(const json& layout, const json& doc) {
    const double scale = 325.0 / (doc["arms"][0]["straightSpiderDiameterMm"].get<double>() / 2);
    std::vector<std::pair<std::pair<long, long>, json>> centres;
    const struct {
        const char* rects;
        double left;
        double sign;
    } panels[] = {{"upperPlacedRects", 42, -1}, {"lowerPlacedRects", 765, 1}};
    for (const auto& panel : panels) {
        const double cx = panel.left + 693.0 / 2;
        double mass = 0, sx = 0, sy = 0;
        for (const json& rect : layout[panel.rects]) {
            const double weight = doc["molds"][rect["moldIndex"].get<std::size_t>()]["weightKg"].get<double>();
            mass += weight;
            sx += weight * rect["xMm"].get<double>();
            sy += weight * rect["yMm"].get<double>();
        }
        const long gx = std::lround(cx + scale * sx / mass);
        const long gy = std::lround(503 + panel.sign * scale * sy / mass);
        for (const json& rect : layout[panel.rects]) {
            const long x = std::lround(cx + scale * rect["xMm"].get<double>());
            const long y = std::lround(503 + panel.sign * scale * rect["yMm"].get<double>());
            const long ring = std::max(std::labs(x - gx), std::labs(y - gy));
            if (ring == 3 || ring == 6) continue;
            const int rgb = doc["molds"][rect["moldIndex"].get<std::size_t>()]["colorRgb"];
            centres.push_back({{x, y}, json::array({rgb >> 16 & 255, rgb >> 8 & 255, rgb & 255})});
        }
    }
    return centres;
}

// The document without what a layout workbook does not keep: the masterdata rows of the molds
// and arms, and the solver's own end state, result code and search mode.
json gCarried(json doc) {
    for (const char* list : {"molds", "arms"}) {
        for (json& record : doc[list]) record.erase("rowExcel");
    }
    for (const char* key : {"end", "resultCode", "searchMode"}) doc["layout"].erase(key);
    return doc;
}

TEST(ServeLayoutFileEndToEnd, TheFileRoadOfAClient) {
    const zarntest::TqTempFolder folder;
    const std::map<std::string, std::optional<std::string>> env = {
        {"TMPDIR", (folder / "tmp").string()},
        {"ZARN_SETTING_FILE", (folder / "setting.json").string()},
        {"ZARN_GEOMETRY_LIBRARY_DIR", (folder / "library").string()}};
    std::filesystem::create_directory(folder / "tmp");
    const std::filesystem::path md = folder / "md.xlsx";
    const json spec = {
        {"sheets",
         {{{"name", "Products"},
           {"rows",
            {kProductHeader, {1, "Tank", "40*50*30", 10}, {2, "Box", "30*30*30", 10}, {3, "Lid", "60*40*25", 10}}}},
          {{"name", "Equipment"}, {"rows", kEquipmentRows}}}}};
    ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook(spec, md));
    zarntest::TqServeSession serve(env);

    const json loadedSetting = gResult(serve, 1, "setting.load", json::object());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "setting.json"));
    json setting = loadedSetting["setting"];
    setting["displayUnit"] = "in";
    EXPECT_EQ(gResult(serve, 2, "setting.save", {{"setting", setting}})["setting"]["displayUnit"], "in");

    const json snapshot = gResult(serve, 3, "masterdata.load", {{"path", md.string()}});
    ASSERT_EQ(snapshot["molds"].size(), 3u) << snapshot;
    ASSERT_EQ(snapshot["arms"].size(), 1u) << snapshot;
    const json solved =
        gResult(serve, 4, "layout.solve", {{"documentId", "plan"}, {"revision", 0}, {"sequence", 0}, {"case", gCase(snapshot)}});
    ASSERT_EQ(solved["layout"]["placedCount"], 3) << solved;

    // The layout saved in inches: four sheets that openpyxl reads, two pictures that PIL opens.
    const std::filesystem::path plain = folder / "plans" / "plain.xlsx";
    const json plainDoc = gDocument(snapshot, solved["layout"], "Plain");
    EXPECT_EQ(gResult(serve, 5, "layoutfile.save", gSaveParams(plain, plainDoc, 1))["saved"], true);
    const json plainCheck = zarntest::gXlsxCheck(plain);
    EXPECT_EQ(plainCheck["sheets"].size(), 4u);
    EXPECT_EQ(gSheetNames(plainCheck, false), (std::vector<std::string>{"Layout Summary", "2D Layout", "3D Layout"}));
    EXPECT_EQ(gSheetNames(plainCheck, true), std::vector<std::string>{"Data"});
    EXPECT_EQ(plainCheck["sheets"][0]["cells"]["E2"], "in");
    const auto centres = gFootprintCentres(solved["layout"], plainDoc);
    ASSERT_EQ(centres.size(), 3u);
    std::vector<std::pair<long, long>> points;
    for (const auto& centre : centres) points.push_back(centre.first);
    const json plainPictures = gPictures(plain, points);
    EXPECT_EQ(plainPictures["pictures"].size(), 2u) << plainPictures;
    for (std::size_t i = 0; i < centres.size() && i < plainPictures["pixels"].size(); ++i) {
        EXPECT_EQ(plainPictures["pixels"][i], centres[i].second) << centres[i].first.first << "," << centres[i].first.second;
    }

    // An imported shape, bound to the first mold with its footprint and height from its bounds.
    const std::vector<std::uint8_t> archive = zarntest::gGeometryArchiveBytes(zarntest::gImportedArchiveParts());
    zarntest::oWriteTestFile(folder / "shell.zarngeom", std::string(archive.begin(), archive.end()));
    const json imported = gResult(serve, 6, "geometry.import", {{"path", (folder / "shell.zarngeom").string()}});
    ASSERT_EQ(imported["alreadyPresent"], false) << imported;
    const json& bounds = imported["boundsMm"];
    const json edit = {{"rowExcel", snapshot["molds"][0]["rowExcel"]},
                       {"geometrySourceKind", "importedStep"},
                       {"shapeDefinitionId", ""},
                       {"geometryAssetId", imported["assetId"]},
                       {"geometryAssetRevision", imported["revision"]},
                       {"footprintXMm", bounds["maxXMm"].get<double>() - bounds["minXMm"].get<double>()},
                       {"footprintZMm", bounds["maxZMm"].get<double>() - bounds["minZMm"].get<double>()},
                       {"heightMm", bounds["maxYMm"].get<double>() - bounds["minYMm"].get<double>()}};
    EXPECT_EQ(gResult(serve, 7, "masterdata.saveMolds",
                      {{"fingerprint", snapshot["fingerprint"]}, {"edits", json::array({edit})}})["saved"],
              true);
    const json shaped = gResult(serve, 8, "masterdata.load", {{"path", md.string()}});
    ASSERT_EQ(shaped["molds"].size(), 3u) << shaped;
    EXPECT_EQ(shaped["molds"][0]["geometryAssetId"], imported["assetId"]);
    for (const json& mold : shaped["molds"]) EXPECT_FALSE(mold.contains("shapeUnusable")) << mold;

    // A bad frame in between is answered, and the loop goes on.
    json bad = gSaveParams(folder / "plans" / "bad.xlsx", plainDoc, 2);
    bad.erase("doc");
    const json refused = json::parse(
        serve.gRoundTrip(json{{"id", 9}, {"method", "layoutfile.save"}, {"params", bad}}.dump()));
    EXPECT_EQ(refused["error"]["code"], "invalid_params") << refused;
    EXPECT_EQ(refused["error"]["params"]["path"], "$.params.doc") << refused;
    EXPECT_FALSE(std::filesystem::exists(folder / "plans" / "bad.xlsx"));

    const json resolved = gResult(serve, 10, "layout.solve",
                                  {{"documentId", "plan"}, {"revision", 1}, {"sequence", 1}, {"case", gCase(shaped)}});
    ASSERT_EQ(resolved["layout"]["placedCount"], 3) << resolved;
    const std::filesystem::path withShape = folder / "plans" / "shaped.xlsx";
    const json shapedDoc = gDocument(shaped, resolved["layout"], "Shaped");
    EXPECT_EQ(gResult(serve, 11, "layoutfile.save", gSaveParams(withShape, shapedDoc, 3))["saved"], true);
    const json shapedCheck = zarntest::gXlsxCheck(withShape);
    EXPECT_EQ(gSheetNames(shapedCheck, true), (std::vector<std::string>{"Data", "Shapes"}));
    EXPECT_EQ(gPictures(withShape)["pictures"].size(), 2u);
    EXPECT_EQ(serve.gCloseAndWait(), 0);
    // Only the workbook lock is left in the temporary folder: no picture and no working copy.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "tmp")) {
        EXPECT_EQ(entry.path().extension(), ".lock") << entry.path();
    }

    // A second engine with an empty library opens the workbook and installs the carried archive.
    const std::filesystem::path library = folder / "other-library";
    std::map<std::string, std::optional<std::string>> otherEnv = env;
    otherEnv["ZARN_GEOMETRY_LIBRARY_DIR"] = library.string();
    zarntest::TqServeSession other(otherEnv);
    json openParams = gSaveParams(withShape, json(), 4);
    openParams.erase("doc");
    openParams["displayUnit"] = "mm";
    const json opened = gResult(other, 1, "layoutfile.open", openParams);
    const std::string assetId = imported["assetId"];
    EXPECT_TRUE(std::filesystem::is_regular_file(library / (assetId.substr(7) + ".zarngeom")));
    const json& doc = opened["doc"];
    EXPECT_EQ(gCarried(doc), gCarried(shapedDoc));
    EXPECT_EQ(other.gCloseAndWait(), 0);
}

// Four molds on one straight arm, none placed yet, named `name`.
json gKillDocument(const std::string& name) {
    TqLayoutDoc doc;
    doc.armIndex = 0;
    doc.quantities = {1, 1, 1, 1};
    doc.molds.resize(4);
    for (std::size_t i = 0; i < doc.molds.size(); ++i) {
        TqMold& mold = doc.molds[i];
        mold.name = L"Mold " + std::to_wstring(i + 1);
        mold.rowExcel = static_cast<std::int32_t>(i + 2);
        mold.footprintXUm = 400000;
        mold.footprintZUm = 300000;
        mold.heightUm = 200000;
        mold.weightKg = 10;
    }
    doc.arms.resize(1);
    doc.arms[0].model = L"S1";
    doc.arms[0].straightSpiderDiameterUm = 2600000;
    doc.arms[0].rotationEnvelopeDiameterUm = 3000000;
    json out = json::parse(zarncli::gServeLayoutFileDocJson(doc, TqLengthUnit::Millimetres));
    out["layoutName"] = name;
    return out;
}

// A save killed at a random moment leaves the target as it was (absent or the old workbook) or
// a whole new workbook that the independent reader opens; never a part of one.
TEST(ServeLayoutFileKilledSave, LeavesTheTargetAbsentOldOrWhole) {
    const zarntest::TqTempFolder folder;
    std::filesystem::create_directory(folder / "tmp");
    const std::map<std::string, std::optional<std::string>> env = {{"TMPDIR", (folder / "tmp").string()}};
    const std::filesystem::path target = folder / "plan.xlsx";
    const std::string frame =
        json{{"id", 1}, {"method", "layoutfile.save"}, {"params", gSaveParams(target, gKillDocument("New"), 1)}}.dump();

    // One save that completes gives the old workbook and the time a save takes.
    std::string old;
    std::chrono::microseconds saveTime{};
    {
        zarntest::TqServeSession serve(env);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(gResult(serve, 1, "layoutfile.save", gSaveParams(target, gKillDocument("Old"), 0))["saved"], true);
        saveTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
        old = zarntest::gTestFileBytes(target);
    }
    std::mt19937 random(61);
    std::uniform_int_distribution<std::int64_t> moment(0, saveTime.count());
    int kept = 0;
    int whole = 0;
    std::vector<std::string> checked;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const bool qOldThere = round % 2 == 0;
        if (qOldThere) {
            zarntest::oWriteTestFile(target, old);
        } else {
            std::filesystem::remove(target);
        }
        {
            zarntest::TqServeSession serve(env);
            serve.oSend(frame + "\n");
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            serve.oKill();
        }
        if (!std::filesystem::exists(target)) {
            EXPECT_FALSE(qOldThere);
            ++kept;
        } else if (qOldThere && zarntest::gTestFileBytes(target) == old) {
            ++kept;
        } else {
            // The independent reader runs once for each new content.
            const std::string bytes = zarntest::gTestFileBytes(target);
            if (std::find(checked.begin(), checked.end(), bytes) == checked.end()) {
                const json check = zarntest::gXlsxCheck(target);
                ASSERT_FALSE(check.is_null());
                EXPECT_EQ(gSheetNames(check, true), std::vector<std::string>{"Data"});
                checked.push_back(bytes);
            }
            ++whole;
        }
    }
    std::cout << "killed layout saves (" << saveTime.count() << " us each) left " << kept
              << " targets as they were and " << whole << " whole new ones\n";

    // One save of another workbook that runs to its end ten seconds later leaves nothing beside
    // the workbooks and no picture folder.
    zarntest::oAgeFolderEntries(folder.path());
    {
        zarntest::TqServeSession serve(env);
        const json params = gSaveParams(folder / "other.xlsx", gKillDocument("Last"), 2);
        EXPECT_EQ(gResult(serve, 2, "layoutfile.save", params)["saved"], true);
    }
    std::vector<std::string> workbooks = {"other.xlsx", "tmp"};
    if (std::filesystem::exists(target)) workbooks.insert(workbooks.begin() + 1, "plan.xlsx");
    EXPECT_EQ(zarntest::gFolderEntryNames(folder.path()), workbooks);
    EXPECT_EQ(zarntest::gLayoutPictureFolders(folder / "tmp"), std::vector<std::string>{});
}

// A second engine saving into the same folder meanwhile keeps its files and completes; the
// saves of both leave nothing else behind.
TEST(ServeLayoutFileConcurrentSave, ASaveOfASecondEngineIntoTheSameFolderCompletes) {
    const zarntest::TqTempFolder folder;
    std::filesystem::create_directory(folder / "tmp");
    const std::map<std::string, std::optional<std::string>> env = {{"TMPDIR", (folder / "tmp").string()}};
    zarntest::TqServeSession first(env);
    zarntest::TqServeSession second(env);
    second.oSend(json{{"id", 1},
                      {"method", "layoutfile.save"},
                      {"params", gSaveParams(folder / "second.xlsx", gKillDocument("Second"), 1)}}
                     .dump() +
                 "\n");
    for (int i = 0; i < 3; ++i) {
        const json params = gSaveParams(folder / "first.xlsx", gKillDocument("First"), i);
        EXPECT_EQ(gResult(first, i, "layoutfile.save", params)["saved"], true);
    }
    const json answer = json::parse(second.gReadLine());
    EXPECT_EQ(answer["result"]["saved"], true) << answer.dump();
    json openParams = gSaveParams(folder / "second.xlsx", json(), 1);
    openParams.erase("doc");
    EXPECT_EQ(gResult(first, 9, "layoutfile.open", openParams)["doc"]["layoutName"], "Second");
    EXPECT_EQ(zarntest::gFolderEntryNames(folder.path()),
              (std::vector<std::string>{"first.xlsx", "second.xlsx", "tmp"}));
    EXPECT_EQ(zarntest::gLayoutPictureFolders(folder / "tmp"), std::vector<std::string>{});
}

// The same where the second engine runs in a process namespace of its own, so that its sweeps
// cannot see the first engine's process and only the locks keep the first engine's files and
// picture folders in flight.
TEST(ServeLayoutFileConcurrentSave, AnEngineThatCannotSeeTheOtherKeepsItsFilesInFlight) {
    const std::vector<std::string> unshare = {"/usr/bin/unshare", "--pid", "--fork"};
    zarntest::TqProcessRequest probe;
    probe.args = {"--pid", "--fork", "/bin/true"};
    if (zarntest::gRunProcess(unshare[0], probe).exitStatus != 0) GTEST_SKIP() << "no process namespaces here";
    const zarntest::TqTempFolder folder;
    std::filesystem::create_directory(folder / "tmp");
    const std::map<std::string, std::optional<std::string>> env = {{"TMPDIR", (folder / "tmp").string()}};
    zarntest::TqServeSession first(env);
    zarntest::TqServeSession hidden(env, unshare);
    const int saves = 6;
    for (int i = 0; i < saves; ++i) {
        hidden.oSend(json{{"id", i},
                          {"method", "layoutfile.save"},
                          {"params", gSaveParams(folder / "hidden.xlsx", gKillDocument("Hidden"), i)}}
                         .dump() +
                     "\n");
    }
    for (int i = 0; i < saves; ++i) {
        const json params = gSaveParams(folder / "first.xlsx", gKillDocument("First"), i);
        EXPECT_EQ(gResult(first, i, "layoutfile.save", params)["saved"], true);
    }
    for (int i = 0; i < saves; ++i) {
        const json answer = json::parse(hidden.gReadLine());
        EXPECT_EQ(answer["result"]["saved"], true) << answer.dump();
    }
    EXPECT_EQ(first.gCloseAndWait(), 0);
    EXPECT_EQ(hidden.gCloseAndWait(), 0);
    EXPECT_EQ(zarntest::gFolderEntryNames(folder.path()),
              (std::vector<std::string>{"first.xlsx", "hidden.xlsx", "tmp"}));
    EXPECT_EQ(zarntest::gLayoutPictureFolders(folder / "tmp"), std::vector<std::string>{});
}

// The first processor this test may run on, for engines that must share one.
std::string gOneProcessor() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) return std::to_string(cpu);
        }
    }
    return "0";
}

// Two engines that are each process 1 of a process namespace of their own (two containers
// sharing a volume, each with its own temporary folder), on one processor, save the same new
// layout workbooks into one folder at the same time and each reopen them, and between those
// save one settings file in the volume: both make the same names for their scaffolds and
// temporary files, so each must pass over the names the other holds, and each sweep takes the
// other's files for its own, named by the same process id, which only their locks and their
// age keep. Every save completes, and every reopen reads the workbook as both saved it.
TEST(ServeLayoutFileConcurrentSave, TwoEnginesEachProcessOneOfItsNamespaceCompleteEverySave) {
    const std::vector<std::string> launcher = {"/usr/bin/taskset", "-c", gOneProcessor(),
                                               "/usr/bin/unshare", "--pid", "--fork", "--mount-proc"};
    zarntest::TqProcessRequest probe;
    probe.args = {"-c", gOneProcessor(), "/usr/bin/unshare", "--pid", "--fork", "--mount-proc", "/bin/true"};
    if (zarntest::gRunProcess(launcher[0], probe).exitStatus != 0) GTEST_SKIP() << "no process namespaces here";
    const zarntest::TqTempFolder folder;
    const std::vector<std::string> names = {"a", "b"};
    std::vector<std::unique_ptr<zarntest::TqServeSession>> engines;
    for (const std::string& name : names) {
        std::filesystem::create_directory(folder / ("tmp-" + name));
        engines.push_back(std::make_unique<zarntest::TqServeSession>(
            std::map<std::string, std::optional<std::string>>{
                {"TMPDIR", (folder / ("tmp-" + name)).string()},
                {"ZARN_SETTING_FILE", (folder / "setting.json").string()}},
            launcher));
    }
    const json setting = gResult(*engines[0], 0, "setting.load", json::object())["setting"];
    constexpr int kSaves = 25;
    constexpr int kSettingSaves = 10;  // after each layout save, fast ones that meet more often
    int saved = 0;
    int opened = 0;
    int settingsSaved = 0;
    std::vector<std::string> workbooks = {"setting.json", "tmp-a", "tmp-b"};
    // Both engines save the same document under the same name, so that whichever of the two
    // replacements comes last, the workbook reopens as each saved it.
    const auto gWorkbook = [](int i) { return "a" + std::to_string(i); };
    // Each engine gets each request at once, so that their saves run side by side.
    const auto oToBoth = [&](const std::function<json(std::size_t)>& frame) {
        for (std::size_t e = 0; e < names.size(); ++e) engines[e]->oSend(frame(e).dump() + "\n");
    };
    for (int i = 0; i < kSaves; ++i) {
        std::vector<json> params(names.size());
        oToBoth([&](std::size_t e) {
            params[e] = gSaveParams(folder / (gWorkbook(i) + ".xlsx"), gKillDocument(gWorkbook(i)), i + 1);
            return json{{"id", i}, {"method", "layoutfile.save"}, {"params", params[e]}};
        });
        for (const auto& engine : engines) {
            const json answer = json::parse(engine->gReadLine());
            const bool qSaved = answer.contains("result") && answer["result"].value("saved", false);
            saved += qSaved ? 1 : 0;
            EXPECT_TRUE(qSaved) << answer.dump();
        }
        oToBoth([&](std::size_t e) {
            params[e].erase("doc");
            return json{{"id", i}, {"method", "layoutfile.open"}, {"params", params[e]}};
        });
        for (std::size_t e = 0; e < names.size(); ++e) {
            const json answer = json::parse(engines[e]->gReadLine());
            const bool qOpened = answer.contains("result") && answer["result"].contains("doc") &&
                                 answer["result"]["doc"].value("layoutName", "") == gWorkbook(i);
            opened += qOpened ? 1 : 0;
            EXPECT_TRUE(qOpened) << answer.dump().substr(0, 400);
        }
        workbooks.push_back(gWorkbook(i) + ".xlsx");
        for (int k = 0; k < kSettingSaves; ++k) {
            oToBoth([&](std::size_t) { return json{{"id", k}, {"method", "setting.save"}, {"params", {{"setting", setting}}}}; });
        }
        for (const auto& engine : engines) {
            for (int k = 0; k < kSettingSaves; ++k) {
                const json answer = json::parse(engine->gReadLine());
                settingsSaved += answer.contains("result") ? 1 : 0;
                EXPECT_TRUE(answer.contains("result")) << answer.dump();
            }
        }
    }
    std::cout << "two engines, each process 1 of its namespace, on one processor: " << saved << " of "
              << kSaves * names.size() << " layout saves, " << opened << " reopens and " << settingsSaved << " of "
              << kSaves * kSettingSaves * names.size() << " settings saves completed\n";
    for (const auto& engine : engines) EXPECT_EQ(engine->gCloseAndWait(), 0);
    std::sort(workbooks.begin(), workbooks.end());
    EXPECT_EQ(zarntest::gFolderEntryNames(folder.path()), workbooks);
    for (const std::string& name : names) {
        EXPECT_EQ(zarntest::gLayoutPictureFolders(folder / ("tmp-" + name)), std::vector<std::string>{});
    }
}

// The environment of an engine that loads `preload`, so that it meets a file system as the
// library makes it.
std::map<std::string, std::optional<std::string>> gPreloadEnvironment(
    std::map<std::string, std::optional<std::string>> env, const char* preload) {
    env["LD_PRELOAD"] = preload;
    // The sanitizers' runtime would have to come first among the libraries otherwise.
    const char* options = std::getenv("ASAN_OPTIONS");
    env["ASAN_OPTIONS"] = std::string(options != nullptr ? options : "") + ":verify_asan_link_order=0";
    return env;
}

// Where the file system refuses locks on folders, as NFS does, no sweep can tell a live save's
// picture folder from a killed one's: every engine keeps the picture folders of processes it
// cannot see, or sees running under their id, a fresh one and those whose pictures were drawn a
// while ago, and its own save still completes. The same folders beside an engine that has the
// locks: the old ones go, as killed saves' leftovers, whatever their process id, and the fresh
// one is kept by its age.
TEST(ServeSweep, WithoutFolderLocksAPictureFolderOfAnUnseenProcessOutlivesASave) {
    const std::string dead = std::to_string(zarntest::gEndedProcessId());
    for (const bool qLocks : {false, true}) {
        SCOPED_TRACE(qLocks);
        const zarntest::TqTempFolder folder;
        const std::filesystem::path tmp = folder / "tmp";
        std::filesystem::create_directory(tmp);
        std::map<std::string, std::optional<std::string>> env = {{"TMPDIR", tmp.string()}};
        if (!qLocks) env = gPreloadEnvironment(env, ZARN_TEST_FOLDER_LOCK_REFUSAL);
        const std::string aged = "zarn-layout-pictures-" + dead + "-aged01";
        const std::string running = "zarn-layout-pictures-1-aged02";  // process 1 runs here too
        const std::string fresh = "zarn-layout-pictures-" + dead + "-fresh1";
        const std::string picture = "BM\x36\x10";
        std::filesystem::create_directory(tmp / aged);
        zarntest::oWriteTestFile(tmp / aged / ("Live_" + dead + "_1_2d.bmp"), picture);
        std::filesystem::create_directory(tmp / running);
        zarntest::oWriteTestFile(tmp / running / "Live_1_1_2d.bmp", picture);
        zarntest::oAgeFolderEntries(tmp);
        std::filesystem::create_directory(tmp / fresh);
        zarntest::oWriteTestFile(tmp / fresh / ("Live_" + dead + "_2_2d.bmp"), picture);

        zarntest::TqServeSession serve(env);
        EXPECT_EQ(
            gResult(serve, 1, "layoutfile.save", gSaveParams(folder / "plan.xlsx", gKillDocument("Plan"), 1))["saved"],
            true);
        EXPECT_EQ(serve.gCloseAndWait(), 0);
        const std::vector<std::string> kept =
            qLocks ? std::vector<std::string>{fresh} : std::vector<std::string>{running, aged, fresh};
        EXPECT_EQ(zarntest::gLayoutPictureFolders(tmp), kept);
        if (!qLocks) {
            EXPECT_EQ(zarntest::gTestFileBytes(tmp / aged / ("Live_" + dead + "_1_2d.bmp")), picture);
            EXPECT_EQ(zarntest::gTestFileBytes(tmp / running / "Live_1_1_2d.bmp"), picture);
        }
        EXPECT_EQ(zarntest::gTestFileBytes(tmp / fresh / ("Live_" + dead + "_2_2d.bmp")), picture);
    }
}

// Where the workbook's folder cannot lock files (a share without locks), the process id in a
// leftover's name is all a sweep can go by: the leftovers of running processes stay there, and
// a dead one's go; the engine's own save, whose files go unlocked there too, completes. Beside an
// engine that has the locks the same leftovers all go, unheld and old, whatever their process.
TEST(ServeSweep, WhereFilesCannotBeLockedTheProcessIdOfALeftoverDecides) {
    const std::string dead = std::to_string(zarntest::gEndedProcessId());
    const std::string parent = std::to_string(::getppid());
    for (const bool qLocks : {true, false}) {
        SCOPED_TRACE(qLocks);
        const zarntest::TqTempFolder folder;
        const std::filesystem::path share = folder / "share";
        std::filesystem::create_directory(share);
        std::filesystem::create_directory(folder / "tmp");
        std::map<std::string, std::optional<std::string>> env = {{"TMPDIR", (folder / "tmp").string()}};
        if (!qLocks) {
            env = gPreloadEnvironment(env, ZARN_TEST_LOCKLESS_FOLDER);
            env["ZARN_TEST_LOCKLESS_FOLDER"] = share.string();
        }
        const std::string zip("PK\x03\x04\x14\x00", 6);
        const std::vector<std::string> running = {"plan.xlsx.tmp.1.3", "plan.xlsx.tmp." + parent + ".4",
                                                  "plan.xlsx.scaffold.1.5.tmp"};
        const std::vector<std::string> ended = {"plan.xlsx.tmp." + dead + ".6",
                                                "plan.xlsx.scaffold." + dead + ".7.tmp"};
        for (const std::string& name : running) zarntest::oWriteTestFile(share / name, zip);
        for (const std::string& name : ended) zarntest::oWriteTestFile(share / name, zip);
        zarntest::oAgeFolderEntries(share);

        zarntest::TqServeSession serve(env);
        EXPECT_EQ(
            gResult(serve, 1, "layoutfile.save", gSaveParams(share / "plan.xlsx", gKillDocument("Plan"), 1))["saved"],
            true);
        EXPECT_EQ(serve.gCloseAndWait(), 0);
        std::vector<std::string> left = {"plan.xlsx"};
        if (!qLocks) left.insert(left.end(), running.begin(), running.end());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(zarntest::gFolderEntryNames(share), left);
    }
}

// Where the target's file system has neither a rename that never replaces nor hard links, a new
// workbook's scaffold is made under its own name: the save completes, leaves nothing beside the
// workbook, and the workbook reopens; a second save replaces it. An engine that is process 1 of
// its namespace passes over a scaffold name that a file of the user's holds and keeps that file.
TEST(ServeLayoutFileWithoutNoReplaceOrLink, ANewWorkbookSavesAndReopens) {
    const zarntest::TqTempFolder folder;
    std::filesystem::create_directory(folder / "tmp");
    const auto env = gPreloadEnvironment({{"TMPDIR", (folder / "tmp").string()}}, ZARN_TEST_NO_REPLACE_OR_LINK);
    const std::string mine = "a file of mine\n";
    std::vector<std::string> expected = {"new.xlsx", "tmp"};
    std::vector<std::pair<std::string, std::vector<std::string>>> engines = {{"new", {}}};
    zarntest::TqProcessRequest probe;
    probe.args = {"--pid", "--fork", "/bin/true"};
    if (zarntest::gRunProcess("/usr/bin/unshare", probe).exitStatus == 0) {
        engines.push_back({"taken", {"/usr/bin/unshare", "--pid", "--fork"}});
        zarntest::oWriteTestFile(folder / "taken.xlsx.scaffold.1.1.tmp", mine);
        expected.insert(expected.end(), {"taken.xlsx", "taken.xlsx.scaffold.1.1.tmp"});
    }
    for (const auto& [name, launcher] : engines) {
        SCOPED_TRACE(name);
        auto engineEnv = env;
        // LeakSanitizer cannot stop the threads of a process of its own namespace that loads a
        // library before the sanitizers' runtime, and would fail the engine's exit.
        if (!launcher.empty()) engineEnv["ASAN_OPTIONS"] = *engineEnv["ASAN_OPTIONS"] + ":detect_leaks=0";
        zarntest::TqServeSession serve(engineEnv, launcher);
        const std::filesystem::path target = folder / (name + ".xlsx");
        for (int revision = 1; revision <= 2; ++revision) {
            const json params = gSaveParams(target, gKillDocument(name + std::to_string(revision)), revision);
            EXPECT_EQ(gResult(serve, revision, "layoutfile.save", params)["saved"], true);
            json openParams = gSaveParams(target, json(), revision);
            openParams.erase("doc");
            EXPECT_EQ(gResult(serve, 9, "layoutfile.open", openParams)["doc"]["layoutName"],
                      name + std::to_string(revision));
        }
        EXPECT_EQ(serve.gCloseAndWait(), 0);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(zarntest::gFolderEntryNames(folder.path()), expected);
    if (engines.size() > 1) {
        EXPECT_EQ(zarntest::gTestFileBytes(folder / "taken.xlsx.scaffold.1.1.tmp"), mine);
    }
}

// There too a settings save over a file that did not read (one saved as UTF-16) keeps its exact
// bytes beside it and saves, and a second one keeps them under the next name.
TEST(ServeLayoutFileWithoutNoReplaceOrLink, ASettingsSaveKeepsTheFileItCouldNotRead) {
    const zarntest::TqTempFolder folder;
    const std::filesystem::path file = folder / "setting.json";
    const std::string unreadable = zarntest::gUtf16WithMark(zarntest::kFirstSettingFile);
    const auto env = gPreloadEnvironment({{"ZARN_SETTING_FILE", file.string()}}, ZARN_TEST_NO_REPLACE_OR_LINK);
    for (const std::string kept : {"setting.json.unreadable", "setting.json.unreadable.2"}) {
        zarntest::oWriteTestFile(file, unreadable);
        zarntest::TqServeSession serve(env);
        const json loaded = gResult(serve, 1, "setting.load", json::object());
        const json saved = gResult(serve, 2, "setting.save", {{"setting", loaded["setting"]}});
        EXPECT_EQ(saved["warnings"].back(), "setting.json could not be read in full; its bytes were kept in " + kept +
                                                " before it was replaced.")
            << saved;
        EXPECT_EQ(serve.gCloseAndWait(), 0);
        EXPECT_EQ(zarntest::gTestFileBytes(folder / kept), unreadable);
    }
    EXPECT_EQ(zarntest::gTestFileBytes(file).rfind("{\n", 0), 0u);
    EXPECT_EQ(zarntest::gFolderEntryNames(folder.path()),
              (std::vector<std::string>{"setting.json", "setting.json.unreadable", "setting.json.unreadable.2"}));
}

// A file of the folder and what it held, with its permission bits.
struct TqDecoy {
    std::filesystem::path path;
    std::string bytes;
    std::filesystem::perms mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
};

// Files of the user and of other programs whose names read as the engine's temporary names,
// beside a layout workbook, a masterdata workbook and the settings file, and folders in the
// temporary folder named like its picture folders, one of them held by a live save that no
// process table shows: a layout save, a masterdata write-back and a settings save into that
// folder leave every one of them as it was.
TEST(ServeSweep, TheUsersFilesNamedLikeTemporaryFilesOutliveEverySave) {
    const zarntest::TqTempFolder folder;
    const std::filesystem::path tmp = folder / "tmp";
    std::filesystem::create_directory(tmp);
    const std::map<std::string, std::optional<std::string>> env = {
        {"TMPDIR", tmp.string()}, {"ZARN_SETTING_FILE", (folder / "setting.json").string()}};
    const std::filesystem::path md = folder / "md.xlsx";
    ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook(
        {{"sheets",
          {{{"name", "Products"}, {"rows", {kProductHeader, {1, "Tank", "40*50*30", 10}}}},
           {{"name", "Equipment"}, {"rows", kEquipmentRows}}}}},
        md));
    const pid_t ended = zarntest::gEndedProcessId();
    const std::string dead = std::to_string(ended);
    // The strangers' process ids, never the ended one, or two decoys would share a name.
    const auto stranger = [ended](pid_t id) { return std::to_string(id == ended ? id + 10 : id); };
    const std::string zip("PK\x03\x04\x14\x00", 6);
    const auto readOnly =
        std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read;
    std::vector<TqDecoy> decoys = {
        {folder / "minutes.tmp.2026.12", "minutes of December 2026\n"},
        {folder / ("export.csv.tmp." + stranger(31000) + ".1"), "export of another program\n"},
        {folder / ("plan.xlsx.scaffold." + stranger(31001) + ".1.tmp"), "read-only, named like a scaffold\n", readOnly},
        {folder / ("archive.zip.tmp." + stranger(31002) + ".7"), "a stranger's zip\n"},
        {folder / ("notes.txt.tmp." + dead + ".3"), "notes\n"},
        {folder / ("export.csv.tmp." + dead + ".1"), zip},
        {folder / ("archive.zip.tmp." + dead + ".7"), zip},
        {folder / ("plan.xlsx.scaffold." + dead + ".1.tmp"), "read-only, named like a scaffold\n", readOnly},
        // A scaffold is only ever renamed into place whole, so these begin as none does.
        {folder / ("plan.xlsx.scaffold." + dead + ".2.tmp"), ""},
        {folder / ("plan.xlsx.scaffold." + dead + ".3.tmp"), "PK"},
        {folder / ("plan.xlsx.tmp." + dead + ".4"), "a plan of mine\n", readOnly},
        {folder / ("md.xlsx.tmp." + dead + ".5"), "a copy of mine\n"},
        {folder / ("setting.json.tmp." + dead + ".6"), "{\"mine\": true}\n"},
        {folder / ("other.json.tmp." + dead + ".6"), "{\n  \"Account\": {\n    \"layoutRuleProfile\": \"x\""},
        {tmp / "zarn-layout-pictures-keep-me" / "holiday.bmp", "BM a picture of mine"},
        {tmp / ("zarn-layout-pictures-" + dead + "-keepme") / "notes.txt", "notes\n"},
        {tmp / ("zarn-layout-pictures-" + dead + "-live01") / ("Live_" + dead + "_1_2d.bmp"), "BM\x36"},
    };
    for (const TqDecoy& decoy : decoys) {
        std::filesystem::create_directories(decoy.path.parent_path());
        zarntest::oWriteTestFile(decoy.path, decoy.bytes);
        std::filesystem::permissions(decoy.path, decoy.mode);
    }
    // As old as a killed save's leftovers are at a save ten seconds later: what they are keeps
    // them, not their age.
    zarntest::oAgeFolderEntries(folder.path());
    // The live save's lock, held by this process as its engine would hold it.
    const std::filesystem::path live = tmp / ("zarn-layout-pictures-" + dead + "-live01");
    const int held = ::open(live.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    zarntest::TqServeSession serve(env);
    json setting = gResult(serve, 1, "setting.load", json::object())["setting"];
    setting["displayUnit"] = "in";
    EXPECT_EQ(gResult(serve, 2, "setting.save", {{"setting", setting}})["setting"]["displayUnit"], "in");
    const json snapshot = gResult(serve, 3, "masterdata.load", {{"path", md.string()}});
    ASSERT_EQ(snapshot["molds"].size(), 1u) << snapshot;
    const json edit = {{"rowExcel", snapshot["molds"][0]["rowExcel"]}, {"weightKg", 12}};
    EXPECT_EQ(gResult(serve, 4, "masterdata.saveMolds",
                      {{"fingerprint", snapshot["fingerprint"]}, {"edits", json::array({edit})}})["saved"],
              true);
    EXPECT_EQ(
        gResult(serve, 5, "layoutfile.save", gSaveParams(folder / "plan.xlsx", gKillDocument("Plan"), 1))["saved"],
        true);
    EXPECT_EQ(serve.gCloseAndWait(), 0);
    ::close(held);

    for (const TqDecoy& decoy : decoys) {
        ASSERT_TRUE(std::filesystem::exists(decoy.path)) << decoy.path;
        EXPECT_EQ(zarntest::gTestFileBytes(decoy.path), decoy.bytes) << decoy.path;
        EXPECT_EQ(std::filesystem::status(decoy.path).permissions(), decoy.mode) << decoy.path;
    }
    std::vector<std::string> expected = {"md.xlsx", "plan.xlsx", "setting.json", "tmp"};
    for (const TqDecoy& decoy : decoys) {
        if (decoy.path.parent_path() == folder.path()) expected.push_back(decoy.path.filename());
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(zarntest::gFolderEntryNames(folder.path()), expected);
    EXPECT_EQ(zarntest::gLayoutPictureFolders(tmp),
              (std::vector<std::string>{"zarn-layout-pictures-" + dead + "-keepme",
                                        "zarn-layout-pictures-" + dead + "-live01", "zarn-layout-pictures-keep-me"}));
}

}  // namespace
}  // namespace serve_layout_file_e2e_test

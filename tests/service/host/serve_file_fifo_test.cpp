// Every file method through the real binary while a FIFO stands where it reads or saves: at the
// path a client names, at the workbook a save opens again after its load, at the settings file
// and at the workbook lock file, which the engine makes in the temporary folder under a name
// anybody can work out. Nobody ever writes into the FIFO, so a method that opened or read it
// as a file would wait for good, and the request loop with it: each is refused at once with its
// own error, and the engine answers the next request. And the lock files those methods leave in
// the temporary folder: none for a path that holds no regular file.
#include <sys/stat.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "service/files/layout_file_doc_json.h"
#include "support/masterdata_workbooks.h"
#include "support/serve_session.h"
#include "support/temp_folder.h"
#include "support/xlsx_packages.h"
#include "workbook/layout_document.h"
#include "workbook/workbook_lock.h"

namespace serve_file_fifo_test {
namespace {

using nlohmann::json;
using zarntest::TqScratchFolder;
using zarntest::TqServeSession;

// Long enough for a sanitizer build on a busy machine to answer a refusal, and short against a
// FIFO, which holds a blocking open or read for ever.
constexpr int kAnswerWithinMs = 5000;

std::string gFrame(int id, const std::string& method, const json& params) {
    return json{{"id", id}, {"method", method}, {"params", params}}.dump();
}

json gLayoutParams(const std::filesystem::path& path) {
    return {{"documentId", "plan"}, {"revision", 1}, {"sequence", 2}, {"path", path.string()}, {"displayUnit", "mm"}};
}

// A layout of one mold on one arm, nothing placed.
json gLayoutDoc() {
    TqLayoutDoc doc;
    doc.layoutName = L"fifo";
    TqArmSpec arm;
    arm.rowExcel = 2;
    arm.model = L"RS-3200";
    arm.maxLoadWeightKg = 900;
    arm.straightSpiderDiameterUm = 2800000;
    arm.spiderDiameterUm = 2800000;
    arm.rotationEnvelopeDiameterUm = 3200000;
    arm.centerDeadHeightUm = 500000;
    doc.arms = {arm};
    TqMold mold;
    mold.rowExcel = 2;
    mold.seq = 1;
    mold.name = L"Tank";
    mold.footprintXUm = 900000;
    mold.footprintZUm = 900000;
    mold.heightUm = 1100000;
    mold.weightKg = 45;
    mold.moldCount = 1;
    doc.molds = {mold};
    doc.quantities = {1};
    return json::parse(zarncli::gServeLayoutFileDocJson(doc, TqLengthUnit::Millimetres));
}

void oPutFifo(const std::filesystem::path& path) {
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

// One method meeting a FIFO: what the session is sent first (each answered with a result),
// where the FIFO then goes, the request that meets it, and its answer's code and message.
struct TqFifoCase {
    const char* name;
    std::function<std::vector<std::string>(const TqScratchFolder&)> before;
    std::function<std::filesystem::path(const TqScratchFolder&)> fifo;
    std::function<std::string(const TqScratchFolder&, const json& lastResult)> frame;
    std::string code;
    std::string message;
};

TEST(ServeFileFifo, EveryFileMethodRefusesAFifoAtOnceAndAnswersTheNextRequest) {
    const auto none = [](const TqScratchFolder&) { return std::vector<std::string>{}; };
    const auto loaded = [](const TqScratchFolder& f) {
        return std::vector<std::string>{gFrame(1, "masterdata.load", {{"path", f.file("md.xlsx").string()}})};
    };
    const auto at = [](const char* name) { return [name](const TqScratchFolder& f) { return f.file(name); }; };
    // The lock file of a workbook: the temporary folder of the session is the scratch folder's
    // "tmp", and the name comes from the workbook's path alone.
    const auto lockOf = [](const char* workbook) {
        return [workbook](const TqScratchFolder& f) {
            return f.file("tmp") / (gTqWorkbookLockName(f.file(workbook).wstring()) + ".lock");
        };
    };
    const auto load = [](const TqScratchFolder& f, const json&) {
        return gFrame(2, "masterdata.load", {{"path", f.file("md.xlsx").string()}});
    };
    const auto saveMolds = [](const TqScratchFolder&, const json& last) {
        return gFrame(2, "masterdata.saveMolds",
                      {{"fingerprint", last["fingerprint"]}, {"edits", {{{"rowExcel", 2}, {"weightKg", 40}}}}});
    };
    const auto saveArms = [](const TqScratchFolder&, const json& last) {
        return gFrame(2, "masterdata.saveArms",
                      {{"fingerprint", last["fingerprint"]},
                       {"edits", {{{"rowExcel", 2}, {"armType", "Straight"}, {"maxLoadWeightKg", 700}}}}});
    };
    const auto layoutSave = [](const TqScratchFolder& f, const json&) {
        json params = gLayoutParams(f.file("layout.xlsx"));
        params["doc"] = gLayoutDoc();
        return gFrame(2, "layoutfile.save", params);
    };
    const auto layoutOpen = [](const TqScratchFolder& f, const json&) {
        return gFrame(2, "layoutfile.open", gLayoutParams(f.file("layout.xlsx")));
    };
    // Only a path that holds a file takes the lock: the open of one meets its lock file.
    const auto layoutSaved = [&](const TqScratchFolder& f) {
        return std::vector<std::string>{layoutSave(f, json::object())};
    };
    const std::string fingerprintFailed = "Could not fingerprint the current masterdata workbook";
    const std::vector<TqFifoCase> cases = {
        {"masterdata.load", none, at("md.xlsx"), load, "file_not_found", "Masterdata workbook was not found"},
        {"masterdata.saveMolds after the load", loaded, at("md.xlsx"), saveMolds, "file_read_failed",
         fingerprintFailed},
        {"masterdata.saveArms after the load", loaded, at("md.xlsx"), saveArms, "file_read_failed", fingerprintFailed},
        {"masterdata.load, the lock file", none, lockOf("md.xlsx"), load, "file_read_failed",
         "Could not lock the masterdata workbook"},
        {"masterdata.saveMolds, the lock file after the load", loaded, lockOf("md.xlsx"), saveMolds,
         "file_write_failed", "Could not lock the masterdata workbook"},
        {"layoutfile.save", none, at("layout.xlsx"), layoutSave, "file_write_failed",
         "Layout workbook target exists and is not a layout workbook file"},
        {"layoutfile.save, the lock file", none, lockOf("layout.xlsx"), layoutSave, "file_write_failed",
         "Could not lock the layout workbook"},
        {"layoutfile.open", none, at("layout.xlsx"), layoutOpen, "file_read_failed",
         "Layout workbook path is not a readable file"},
        {"layoutfile.open, the lock file", layoutSaved, lockOf("layout.xlsx"), layoutOpen, "file_read_failed",
         "Could not lock the layout workbook"},
        {"geometry.import", none, at("shape.zarngeom"),
         [](const TqScratchFolder& f, const json&) {
             return gFrame(2, "geometry.import", {{"path", f.file("shape.zarngeom").string()}});
         },
         "geometry_import_failed", "geometry asset package size is outside the runtime limit"},
        {"setting.save", none, at("setting.json"),
         [](const TqScratchFolder&, const json&) {
             return gFrame(2, "setting.save",
                           {{"setting",
                             {{"schema", "zarn.desktop.setting.doc.v1"},
                              {"displayUnit", "mm"},
                              {"layoutRuleProfile",
                               {{"id", "default_layout_v1"},
                                {"qAllowOverhangWithinEnvelope", false},
                                {"moldToMoldClearance", {{"minMm", 0}, {"targetMm", 0}}}}},
                              {"layoutSearchProfile", {{"mode", "balanced"}, {"timeBudgetMs", 60}}},
                              {"supportBundle",
                               {{"recordLocalBundles", false},
                                {"maxBundleMiB", 100},
                                {"maxRetainedMiB", 1024},
                                {"endedBundleCount", 20},
                                {"abnormalBundleCount", 5},
                                {"maxCheckpoints", 8}}}}}});
         },
         "file_write_failed", "Could not save setting.json: could not replace setting.json"},
    };
    for (const TqFifoCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TqScratchFolder folder("serve-fifo");
        std::filesystem::create_directory(folder.file("tmp"));
        std::filesystem::create_directory(folder.file("library"));
        const json products = {{"Seq", "Name", "Size", "Weight"}, {1, "Tank", "120*80*60", 35}};
        const json equipment = {{"Model", "StraightEnvelopeDiaMm", "StraightSpiderDiaMm", "MaxLoadWeightKg"},
                                {"M1", 2400, 1200, 800}};
        ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook(
            {{"sheets", {{{"name", "P"}, {"rows", products}}, {{"name", "E"}, {"rows", equipment}}}}},
            folder.file("md.xlsx")));
        TqServeSession serve({{"TMPDIR", folder.file("tmp").string()},
                              {"ZARN_SETTING_FILE", folder.file("setting.json").string()},
                              {"ZARN_GEOMETRY_LIBRARY_DIR", folder.file("library").string()}});
        json last;
        for (const std::string& frame : c.before(folder)) {
            const json answer = json::parse(serve.gRoundTrip(frame));
            ASSERT_TRUE(answer.contains("result")) << answer;
            last = answer["result"];
        }
        oPutFifo(c.fifo(folder));
        serve.oSend(c.frame(folder, last) + "\n");
        json refused;
        try {
            refused = json::parse(serve.gReadLine(kAnswerWithinMs));
        } catch (const std::exception& error) {
            // An engine held by the FIFO would hold the test too, when it waits for the child.
            serve.oKill();
            ADD_FAILURE() << "no answer: " << error.what();
            continue;
        }
        EXPECT_EQ(refused.value("error", json::object()).value("code", ""), c.code) << refused;
        EXPECT_EQ(refused.value("error", json::object()).value("message", ""), c.message) << refused;
        EXPECT_TRUE(std::filesystem::is_fifo(c.fifo(folder)));
        const json next = json::parse(serve.gRoundTrip(gFrame(3, "setting.load", json::object())));
        EXPECT_EQ(next.value("result", json::object()).value("schema", ""), "zarn.desktop.setting.load.v1") << next;
    }
}

// Loads and layout opens of paths where no file is (in a folder that is there or not, or a
// folder at the path), and a layout save over a folder, take no workbook lock and leave nothing
// in the temporary folder, answered as they always were; a save of a new layout workbook makes
// its file and takes the lock, whose file stays.
TEST(ServeLockFiles, PathsThatHoldNoFileLeaveNoLockFile) {
    const TqScratchFolder folder("serve-lock-files");
    std::filesystem::create_directory(folder.file("tmp"));
    std::filesystem::create_directory(folder.file("library"));
    std::filesystem::create_directory(folder.file("folder.xlsx"));
    TqServeSession serve({{"TMPDIR", folder.file("tmp").string()},
                          {"ZARN_SETTING_FILE", folder.file("setting.json").string()},
                          {"ZARN_GEOMETRY_LIBRARY_DIR", folder.file("library").string()}});
    const auto error = [&](const std::string& frame) {
        const json answer = json::parse(serve.gRoundTrip(frame));
        return std::make_pair(answer.value("error", json::object()).value("code", ""),
                              answer.value("error", json::object()).value("message", ""));
    };
    using TqAnswer = std::pair<std::string, std::string>;
    const TqAnswer mdMissing{"file_not_found", "Masterdata workbook was not found"};
    const TqAnswer layoutMissing{"file_not_found", "Layout workbook was not found"};
    const TqAnswer layoutNoFile{"file_read_failed", "Layout workbook path is not a readable file"};
    int id = 1;
    for (int n = 0; n < 20; ++n) {
        SCOPED_TRACE(n);
        const std::string name = "missing-" + std::to_string(n) + ".xlsx";
        for (const std::filesystem::path& path : {folder.file(name), folder.file("gone") / name}) {
            EXPECT_EQ(error(gFrame(id++, "masterdata.load", {{"path", path.string()}})), mdMissing);
            EXPECT_EQ(error(gFrame(id++, "layoutfile.open", gLayoutParams(path))), layoutMissing);
        }
    }
    EXPECT_EQ(error(gFrame(id++, "masterdata.load", {{"path", folder.file("folder.xlsx").string()}})), mdMissing);
    EXPECT_EQ(error(gFrame(id++, "layoutfile.open", gLayoutParams(folder.file("folder.xlsx")))), layoutNoFile);
    json params = gLayoutParams(folder.file("folder.xlsx"));
    params["doc"] = gLayoutDoc();
    EXPECT_EQ(error(gFrame(id++, "layoutfile.save", params)),
              TqAnswer("file_write_failed", "Layout workbook target exists and is not a layout workbook file"));
    EXPECT_EQ(zarntest::gFolderEntryNames(folder.file("tmp")), std::vector<std::string>{});
    params["path"] = folder.file("layout.xlsx").string();
    const json saved = json::parse(serve.gRoundTrip(gFrame(id++, "layoutfile.save", params)));
    EXPECT_TRUE(saved.contains("result")) << saved;
    EXPECT_EQ(zarntest::gFolderEntryNames(folder.file("tmp")),
              std::vector<std::string>{gTqWorkbookLockName(folder.file("layout.xlsx").wstring()) + ".lock"});
}

}  // namespace
}  // namespace serve_file_fifo_test

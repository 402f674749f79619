// Malformed params of the file, masterdata and settings methods: params that are no object, a
// member lacking or of the wrong JSON kind are the client's mistake, answered invalid_params at
// the member's path before anything is read or written; never the request service's internal
// error. Through the real binary for the frames a client gets wrong most, and in process through
// the dispatch for every value of valid params.
#include "service/host/serve_dispatch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/json_value_walk.h"
#include "support/masterdata_workbooks.h"
#include "support/params_request.h"
#include "support/serve_session.h"
#include "support/setting_files.h"
#include "support/temp_folder.h"

namespace serve_file_params_test {
namespace {

using nlohmann::json;

// One mold row and one row of a straight and an offset arm.
void oWriteWorkbook(const std::filesystem::path& path) {
    json equipment = {zarntest::gEquipmentHeaderRow(), {"M1", 2400, 1200, 300, 4000, 1000, 200, 3000, "300", 800}};
    const json spec = {
        {"sheets",
         {{{"name", "Products"},
           {"rows", {{"Seq", "Name", "Size", "Weight", "Colour"}, {1, "Tank A", "120*80*60", 35, "#ADB4BE"}}}},
          {{"name", "Equipment"}, {"rows", equipment}}}}};
    ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook(spec, path));
}

std::string gFrame(int id, const std::string& method, const json& params) {
    return json{{"id", id}, {"method", method}, {"params", params}}.dump();
}

struct TqPlace {
    zarntest::TqTempFolder folder;
    std::filesystem::path workbook = folder / "md.xlsx";
    std::filesystem::path settings = folder / "setting.json";
    std::filesystem::path library = folder / "lib";
};

// The frames in which a client sends no params object to each file method (and to a method of
// each other service), and members of the wrong kind to a loaded engine: each answered at the
// member, with nothing written (the workbook, the settings file, the geometry library) and
// nothing resident changed (the next load is the second).
TEST(ServeFileParams, WrongParamsThroughServeAreAnsweredAtTheMemberAndWriteNothing) {
    TqPlace place;
    oWriteWorkbook(place.workbook);
    const std::string workbookBytes = zarntest::gTestFileBytes(place.workbook);
    zarntest::TqServeSession serve(
        {{"ZARN_SETTING_FILE", place.settings.string()}, {"ZARN_GEOMETRY_LIBRARY_DIR", place.library.string()}});
    const std::string notAnObject = "JSON value must be an object";
    const std::string notAString = "expected json string";
    const std::vector<std::pair<std::string, std::string>> noObject = {
        {R"({"id":1,"method":"setting.save"})", zarntest::gWrongKindAnswer("1", "$.params", notAnObject)},
        {R"({"id":2,"method":"masterdata.load","params":null})",
         zarntest::gWrongKindAnswer("2", "$.params", notAnObject)},
        {R"({"id":3,"method":"masterdata.saveMolds","params":[]})",
         zarntest::gWrongKindAnswer("3", "$.params", notAnObject)},
        {R"({"id":4,"method":"masterdata.saveArms","params":5})",
         zarntest::gWrongKindAnswer("4", "$.params", notAnObject)},
        {R"({"id":5,"method":"geometry.import","params":"x"})",
         zarntest::gWrongKindAnswer("5", "$.params", notAnObject)},
        // As the other services answer the same frames.
        {R"({"id":6,"method":"layout.needProbes","params":null})",
         R"({"id":6,"error":{"code":"invalid_params","message":"params has the wrong JSON type: JSON value must be )"
         R"(an object","params":{"path":"$.params","rule":"type","documentId":null,"revision":null,"sequence":null}}})"},
        {R"({"id":7,"method":"schedule.open","params":null})",
         R"({"id":7,"error":{"code":"invalid_params","message":"params has the wrong JSON type","params":)"
         R"({"path":"$.params","rule":"type"}}})"},
        {R"({"id":8,"method":"layoutfile.open","params":null})",
         R"({"id":8,"error":{"code":"invalid_params","message":"params has the wrong JSON type: JSON value must be )"
         R"(an object","params":{"path":"$.params","rule":"type","documentId":null,"revision":null,"sequence":null}}})"},
    };
    for (const auto& [frame, answer] : noObject) EXPECT_EQ(serve.gRoundTrip(frame), answer);

    const json loaded = json::parse(serve.gRoundTrip(gFrame(9, "masterdata.load", {{"path", place.workbook}})));
    const std::string fingerprint = loaded.at("result").at("fingerprint");
    struct TqWrongMember {
        std::string method;
        json params;
        std::string path;
        std::string reason;
    };
    std::vector<TqWrongMember> wrongMembers = {
        {"masterdata.load", {{"path", 5}}, "$.params.path", notAString},
        {"geometry.import", {{"path", 5}}, "$.params.path", notAString},
        {"setting.save", {{"setting", 5}}, "$.params.setting", notAnObject},
    };
    for (const std::string save : {"masterdata.saveMolds", "masterdata.saveArms"}) {
        wrongMembers.push_back({save,
                                {{"fingerprint", fingerprint}, {"edits", json::object()}},
                                "$.params.edits",
                                "JSON value must be an array"});
        wrongMembers.push_back(
            {save, {{"fingerprint", fingerprint}, {"edits", {5}}}, "$.params.edits[0]", notAnObject});
        wrongMembers.push_back(
            {save, {{"fingerprint", 5}, {"edits", json::array()}}, "$.params.fingerprint", notAString});
    }
    int id = 10;
    for (const auto& c : wrongMembers) {
        EXPECT_EQ(serve.gRoundTrip(gFrame(id, c.method, c.params)),
                  zarntest::gWrongKindAnswer(std::to_string(id), c.path, c.reason));
        ++id;
    }
    const json reloaded = json::parse(serve.gRoundTrip(gFrame(id, "masterdata.load", {{"path", place.workbook}})));
    EXPECT_EQ(reloaded.at("result").at("generation"), 2);
    EXPECT_EQ(serve.gCloseAndWait(), 0);
    EXPECT_EQ(serve.gStandardError().find("internal_error"), std::string::npos) << serve.gStandardError();
    EXPECT_EQ(zarntest::gTestFileBytes(place.workbook), workbookBytes);
    EXPECT_FALSE(std::filesystem::exists(place.settings));
    EXPECT_FALSE(std::filesystem::exists(place.library));
}

// The JSON path of a value given by its pointer below the params: "/edits/0/rowExcel" is
// "$.params.edits[0].rowExcel".
std::string gParamsPath(const json::json_pointer& pointer) {
    std::string path = "$.params";
    std::string text = pointer.to_string();
    for (std::size_t at = 1; at <= text.size();) {
        const std::size_t end = std::min(text.find('/', at), text.size());
        const std::string token = text.substr(at, end - at);
        const bool qIndex = !token.empty() && token.find_first_not_of("0123456789") == std::string::npos;
        path += qIndex ? "[" + token + "]" : "." + token;
        at = end + 1;
    }
    return path;
}

class FileParamsInProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("ZARN_GEOMETRY_LIBRARY_DIR", place.library.c_str(), 1);
        oWriteWorkbook(place.workbook);
        workbookBytes = zarntest::gTestFileBytes(place.workbook);
        oLoad();
    }

    void TearDown() override { ::unsetenv("ZARN_GEOMETRY_LIBRARY_DIR"); }

    // The workbook as written and loaded afresh, so that each request meets the same engine.
    void oLoad() {
        zarntest::oWriteTestFile(place.workbook, workbookBytes);
        masterdata = {};
        const json answer = gAnswer("masterdata.load", {{"path", place.workbook}});
        ASSERT_TRUE(answer.contains("result")) << answer;
        fingerprint = answer["result"]["fingerprint"];
    }

    // The answer line as JSON; what the dispatch throws, which the host would answer as an
    // internal error, as such an answer with the exception's text.
    json gAnswer(const std::string& method, const json& params) {
        std::string internalError;
        const std::string frame = gFrame(1, method, params);
        try {
            return json::parse(zarncli::gHandleServeFrame(frame, masterdata, sessions, internalError));
        } catch (const std::exception& error) {
            return {{"error", {{"code", "internal_error"}, {"message", error.what()}}}};
        }
    }

    TqPlace place;
    zarntest::TqSettingFileEnv settingFile{place.settings.string()};
    std::string workbookBytes;
    std::string fingerprint;
    zarncli::TqServeMasterdataState masterdata;
    zarncli::TqServeScheduleSessionMap sessions;
};

// Every value anywhere in valid params of each method, replaced by each kind a client may get
// wrong or removed: never an internal error; a refusal for the kind of a value, or for a member
// lacking, names that value's path; and no refusal leaves a file changed.
TEST_F(FileParamsInProcess, NoMalformedValueAtAnyDepthIsAnEngineFault) {
    const json setting = gAnswer("setting.load", json::object())["result"]["setting"];
    const json moldEdit = {{"rowExcel", 2},         {"footprintXMm", 1200},       {"footprintZMm", "800"},
                           {"heightMm", 600},       {"qCircleFootprint", false},  {"weightKg", 35},
                           {"moldCount", 1},        {"geometrySourceKind", ""},   {"shapeDefinitionId", ""},
                           {"geometryAssetId", ""}, {"geometryAssetRevision", ""}};
    const json armEdit = {{"rowExcel", 2},
                          {"armType", "OffsetArm"},
                          {"rotationEnvelopeDiameterMm", 2400},
                          {"straightSpiderDiameterMm", 1200},
                          {"centerDeadHeightMm", 300},
                          {"offsetArmVertDiameterMm", 4000},
                          {"offsetArmSpiderDiameterMm", 1000},
                          {"offsetArmSpiderYOffsetMm", "200"},
                          {"offsetArmHorzDiameterMm", 3000},
                          {"maxLoadWeightKg", 800},
                          {"offsetArmRiserHeightsMm", {300, 450}}};
    const json layoutFile = {{"documentId", "d"},
                             {"revision", 1},
                             {"sequence", 1},
                             {"path", (place.folder / "none.xlsx").string()},
                             {"displayUnit", "mm"}};
    const struct {
        std::string method;
        json params;
    } methods[] = {
        {"masterdata.load", {{"path", place.workbook}}},
        {"masterdata.saveMolds", {{"fingerprint", fingerprint}, {"edits", {moldEdit}}}},
        {"masterdata.saveArms", {{"fingerprint", fingerprint}, {"edits", {armEdit}}}},
        {"geometry.import", {{"path", (place.folder / "none.zarngeom").string()}}},
        {"setting.save", {{"setting", setting}}},
        {"layoutfile.open", layoutFile},
    };
    const std::vector<json> variants = {nullptr, "3", json::object(), json::array(), -1, 1.5, 2147483648LL, "absent"};
    const auto settingBytes = [&] { return zarntest::gTestFileBytes(place.settings); };
    for (const auto& m : methods) {
        for (const json& value : variants) {
            if (value.is_object() || value == "absent") continue;  // an object of params lacks the members instead
            EXPECT_EQ(gAnswer(m.method, value)["error"]["params"]["path"], "$.params") << m.method << value;
        }
        for (const json::json_pointer& pointer : zarntest::gJsonValuePointers(m.params)) {
            for (const json& value : variants) {
                const json params = zarntest::gJsonSpoiled(m.params, pointer, value);
                SCOPED_TRACE(m.method + " " + pointer.to_string() + " " + value.dump());
                const std::string settingsBefore = settingBytes();
                const json answer = gAnswer(m.method, params);
                ASSERT_TRUE(answer.contains("result") || answer.contains("error")) << answer;
                if (answer.contains("result")) {
                    if (m.method.starts_with("masterdata.save")) oLoad();
                    continue;
                }
                const json& error = answer["error"];
                EXPECT_NE(error["code"], "internal_error") << error;
                if (error["code"] == "invalid_params") {
                    const std::string path = error["params"]["path"];
                    EXPECT_EQ(path.rfind("$.params", 0), 0u) << error;
                    // The value itself, or a member that a value given as an object lacks.
                    if (error["params"]["rule"] == "type" || error["params"]["rule"] == "required") {
                        EXPECT_EQ(path.rfind(gParamsPath(pointer), 0), 0u) << error;
                    }
                }
                EXPECT_EQ(zarntest::gTestFileBytes(place.workbook), workbookBytes);
                EXPECT_EQ(settingBytes(), settingsBefore);
                EXPECT_FALSE(std::filesystem::exists(place.library));
            }
        }
    }
}

}  // namespace
}  // namespace serve_file_params_test

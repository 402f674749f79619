// A layout saved through the real binary opens as it was saved. The two forms in which a client
// first sends a solved arm are refused before anything is written: the solve's rects numbered by
// copy against molds listed by type, and one mold record per copy.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "service/files/layout_file_doc_json.h"
#include "support/serve_session.h"
#include "support/temp_folder.h"
#include "workbook/layout_document.h"

namespace serve_layout_file_save_test {
namespace {

using nlohmann::json;

json gAnswer(zarntest::TqServeSession& serve, int id, const std::string& method, const json& params) {
    return json::parse(serve.gRoundTrip(json{{"id", id}, {"method", method}, {"params", params}}.dump()));
}

json gFileParams(const std::filesystem::path& path, const std::string& unit, const json& doc = nullptr) {
    json params = {
        {"documentId", "plan"}, {"revision", 1}, {"sequence", 2}, {"path", path.string()}, {"displayUnit", unit}};
    if (!doc.is_null()) params["doc"] = doc;
    return params;
}

TqMold gMold(std::int32_t seq, const wchar_t* name, std::int64_t xUm, std::int64_t zUm, std::int64_t heightUm,
             double weightKg, bool qCircle) {
    TqMold mold;
    mold.rowExcel = seq + 1;
    mold.seq = seq;
    mold.name = name;
    mold.footprintXUm = xUm;
    mold.footprintZUm = zUm;
    mold.heightUm = heightUm;
    mold.weightKg = weightKg;
    mold.qCircleFootprint = qCircle;
    mold.moldCount = 2;
    return mold;
}

TqArmSpec gArm(std::int64_t spiderUm) {
    TqArmSpec arm;
    arm.rowExcel = 2;
    arm.model = L"RS-3200";
    arm.maxLoadWeightKg = 900;
    arm.straightSpiderDiameterUm = spiderUm;
    arm.spiderDiameterUm = spiderUm;
    arm.rotationEnvelopeDiameterUm = spiderUm + 400000;
    arm.centerDeadHeightUm = 500000;
    return arm;
}

// The solved arm of the two frames: nine copies of four molds, the rects numbered by copy as
// the solve answered (two Tanks, two Boxes, two Drums, three Planters).
TqLayoutDoc gFrameDoc() {
    TqLayoutDoc doc;
    doc.layoutName = L"by type";
    doc.armIndex = 0;
    doc.arms = {gArm(2800000)};
    const TqMold types[] = {gMold(1, L"Tank 500L", 900000, 900000, 1100000, 45, true),
                            gMold(3, L"Box A", 800000, 600000, 500000, 25, false),
                            gMold(6, L"Drum 200L", 600000, 600000, 950000, 20, true),
                            gMold(9, L"Planter", 500000, 500000, 450000, 8, true)};
    doc.molds.assign(std::begin(types), std::end(types));
    doc.quantities = {2, 2, 2, 3};
    const struct {
        std::int32_t copy;
        std::int64_t xUm, yUm, wUm, hUm;
        std::int32_t angle;
        bool qUpper;
    } placed[] = {{0, -405730, 49818, 900000, 900000, 0, true},      {2, 520863, 502991, 600000, 800000, 90000, true},
                  {6, -336228, 1099750, 500000, 500000, 0, true},    {8, -504127, -1033612, 500000, 500000, 0, true},
                  {3, 491010, -606346, 600000, 800000, 90000, true}, {1, -314527, -228518, 900000, 900000, 0, false},
                  {7, -700075, 912356, 500000, 500000, 0, false},    {4, 388589, 621873, 600000, 600000, 0, false},
                  {5, 580892, -487425, 600000, 600000, 0, false}};
    TqLayoutResult& layout = doc.layout;
    for (const auto& p : placed) {
        const TqFootprintRect rect{p.copy, p.xUm, p.yUm, p.wUm, p.hUm, p.angle, p.wUm == p.hUm};
        layout.placedRects.push_back(rect);
        (p.qUpper ? layout.upperPlacedRects : layout.lowerPlacedRects).push_back(rect);
        layout.endPlacements.push_back({p.copy, p.angle, {p.qUpper, p.xUm, p.yUm}});
    }
    layout.feasible = true;
    layout.resultCode = TqLayoutResultCode::Feasible;
    layout.requestedCount = 9;
    layout.placedCount = 9;
    layout.upperPlacedCount = 5;
    layout.lowerPlacedCount = 4;
    return doc;
}

// One mold record per copy, each of quantity 1: two records share each seq number and name.
TqLayoutDoc gPerCopyDoc() {
    TqLayoutDoc doc = gFrameDoc();
    const std::vector<TqMold> types = doc.molds;
    doc.molds.clear();
    for (std::size_t type = 0; type < types.size(); ++type) {
        for (std::int32_t copy = 0; copy < doc.quantities[type]; ++copy) doc.molds.push_back(types[type]);
    }
    doc.quantities.assign(doc.molds.size(), 1);
    return doc;
}

TEST(ServeLayoutFileSave, RefusesTheTwoFormsOfASolvedArmThatCannotOpenAsSavedAndWritesNothing) {
    const zarntest::TqTempFolder folder;
    std::filesystem::create_directory(folder / "tmp");
    std::filesystem::create_directory(folder / "plans");
    zarntest::TqServeSession serve({{"TMPDIR", (folder / "tmp").string()}});
    const struct {
        const char* name;
        TqLayoutDoc doc;
        const char* path;
        const char* rule;
        const char* message;
    } cases[] = {
        {"rects numbered by copy", gFrameDoc(), "$.params.doc.layout.placedRects[2].moldIndex", "maximum",
         "$.params.doc.layout.placedRects[2].moldIndex is 6 but the document has 4 molds"},
        {"a mold record per copy", gPerCopyDoc(), "$.params.doc.molds[1]", "unique",
         "$.params.doc.molds[1] repeats the seq and name of $.params.doc.molds[0]; a layout workbook tells its "
         "molds apart by them"},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path target = folder / "plans" / (std::string(c.name) + ".xlsx");
        const json doc = json::parse(zarncli::gServeLayoutFileDocJson(c.doc, TqLengthUnit::Millimetres));
        ++id;
        EXPECT_EQ(gAnswer(serve, id, "layoutfile.save", gFileParams(target, "mm", doc)),
                  json::parse(R"({"id":)" + std::to_string(id) + R"(,"error":{"code":"invalid_params","message":")" +
                              c.message + R"(","params":{"path":")" + c.path + R"(","rule":")" + c.rule +
                              R"(","documentId":"plan","revision":1,"sequence":2}}})"));
    }
    // Refused before the lock: not even the lock file is made.
    EXPECT_TRUE(std::filesystem::is_empty(folder / "plans"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "tmp"));
    for (const auto& c : cases) {
        const json opened = gAnswer(serve, ++id, "layoutfile.open",
                                    gFileParams(folder / "plans" / (std::string(c.name) + ".xlsx"), "mm"));
        EXPECT_EQ(opened["error"]["code"], "file_not_found") << opened;
    }
    EXPECT_EQ(serve.gCloseAndWait(), 0);
}

}  // namespace
}  // namespace serve_layout_file_save_test

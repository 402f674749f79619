// A layout saved through the real binary opens as it was saved. The two forms in which a client
// first sends a solved arm are refused before anything is written: the solve's rects numbered by
// copy against molds listed by type, and one mold record per copy; so are more rects of a mold
// than its quantity, an integer beyond 32 bits (the options' among them), a flag of another kind
// and a combined rect list that is not the spider lists' rects. Texts holding U+0000 or a
// carriage return open as they were sent. And random documents made from real solves, their rect
// indexes mapped from copies to molds as a client must, some of them edited, open to the same
// molds, quantities, rects, counts and feasibility.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <random>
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

// The same arm with its rects mapped to their molds, as a client must send it.
TqLayoutDoc gByTypeDoc() {
    TqLayoutDoc doc = gFrameDoc();
    const std::int32_t type[] = {0, 0, 1, 1, 2, 2, 3, 3, 3};
    TqLayoutResult& layout = doc.layout;
    for (auto* rects : {&layout.placedRects, &layout.upperPlacedRects, &layout.lowerPlacedRects}) {
        for (TqFootprintRect& rect : *rects) rect.moldIndex = type[rect.moldIndex];
    }
    for (TqMoldPlacement& placement : layout.endPlacements) placement.iTqMold = type[placement.iTqMold];
    return doc;
}

// The arm mapped to its molds but asked for one Tank less than it places.
TqLayoutDoc gOverQuantityDoc() {
    TqLayoutDoc doc = gByTypeDoc();
    doc.quantities = {1, 2, 2, 3};
    return doc;
}

// The lower Tank's rect, its combined entry and its end placement naming mold 2^32, which a
// reading narrowed to 32 bits takes for mold 0.
void oWrapLowerTank(json& doc) {
    json& layout = doc["layout"];
    layout["lowerPlacedRects"][0]["moldIndex"] = 4294967296LL;
    layout["placedRects"][5]["moldIndex"] = 4294967296LL;
    layout["end"]["placements"][5]["iTqMold"] = 4294967296LL;
}

// Integers past 32 bits that a narrowed reading would take for others: the Tank's seq number
// 2^32 + 1 for 1, the arm index 2^32 for 0, a rect's and an end placement's angle 2^32 + 90000
// for a quarter turn.
void oWrapSeq(json& doc) { doc["molds"][0]["seq"] = 4294967297LL; }
void oWrapArmIndex(json& doc) { doc["armIndex"] = 4294967296LL; }
void oWrapRectAngle(json& doc) { doc["layout"]["placedRects"][0]["angleMilliDeg"] = 4295057296LL; }
void oWrapEndAngle(json& doc) { doc["layout"]["end"]["placements"][0]["angleMilliDeg"] = 4295057296LL; }
// A time budget of 2^32 + 25 that the profile's lenient reading takes for 25, and a feasible flag
// sent as a text that it takes for false.
void oWrapTimeBudget(json& doc) { doc["options"]["layoutSearchProfile"]["timeBudgetMs"] = 4294967321LL; }
void oFeasibleAsText(json& doc) { doc["layout"]["feasible"] = "true"; }

// The combined list of both Tanks beside spider lists that hold only the lower one, which the
// workbook would keep alone.
void oDropUpperTank(json& doc) {
    json& layout = doc["layout"];
    layout["placedRects"] = {layout["upperPlacedRects"][0], layout["lowerPlacedRects"][0]};
    layout["upperPlacedRects"] = json::array();
    layout["lowerPlacedRects"] = {layout["lowerPlacedRects"][0]};
}

TEST(ServeLayoutFileSave, RefusesWhatCannotOpenAsSentAndWritesNothing) {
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
        void (*edit)(json&) = nullptr;  // the sent document, where no TqLayoutDoc can say it
    } cases[] = {
        {"rects numbered by copy", gFrameDoc(), "$.params.doc.layout.placedRects[2].moldIndex", "maximum",
         "$.params.doc.layout.placedRects[2].moldIndex is 6 but the document has 4 molds"},
        {"a mold record per copy", gPerCopyDoc(), "$.params.doc.molds[1]", "unique",
         "$.params.doc.molds[1] repeats the seq and name of $.params.doc.molds[0]; a layout workbook tells its "
         "molds apart by them"},
        {"more rects of a mold than its quantity", gOverQuantityDoc(), "$.params.doc.quantities[0]", "minimum",
         "$.params.doc.quantities[0] is 1 but the layout places 2 rects of $.params.doc.molds[0]; a layout places no "
         "more copies of a mold than its quantity"},
        {"a mold index beyond 32 bits", gByTypeDoc(), "$.params.doc.layout.placedRects[5].moldIndex", "maximum",
         "$.params.doc.layout.placedRects[5].moldIndex is outside the supported integer range", oWrapLowerTank},
        {"a seq number beyond 32 bits", gByTypeDoc(), "$.params.doc.molds[0].seq", "maximum",
         "$.params.doc.molds[0].seq is outside the supported integer range", oWrapSeq},
        {"an arm index beyond 32 bits", gByTypeDoc(), "$.params.doc.armIndex", "maximum",
         "$.params.doc.armIndex is outside the supported integer range", oWrapArmIndex},
        {"a rect's angle beyond 32 bits", gByTypeDoc(), "$.params.doc.layout.placedRects[0].angleMilliDeg", "maximum",
         "$.params.doc.layout.placedRects[0].angleMilliDeg is outside the supported integer range", oWrapRectAngle},
        {"an end placement's angle beyond 32 bits", gByTypeDoc(), "$.params.doc.layout.end.placements[0].angleMilliDeg",
         "maximum", "$.params.doc.layout.end.placements[0].angleMilliDeg is outside the supported integer range",
         oWrapEndAngle},
        {"a time budget beyond 32 bits", gByTypeDoc(), "$.params.doc.options.layoutSearchProfile.timeBudgetMs",
         "maximum", "$.params.doc.options.layoutSearchProfile.timeBudgetMs is outside the supported integer range",
         oWrapTimeBudget},
        {"a feasible flag as a text", gByTypeDoc(), "$.params.doc.layout.feasible", "type",
         "$.params.doc.layout.feasible must be true or false", oFeasibleAsText},
        {"a combined rect the spider lists lack", gByTypeDoc(), "$.params.doc.layout.placedRects", "consistent",
         "$.params.doc.layout.placedRects is not the upper rects followed by the lower rects (placedRects[0] is not "
         "lowerPlacedRects[0]); a layout workbook keeps the spider lists and opens the combined list as them",
         oDropUpperTank},
    };
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path target = folder / "plans" / (std::string(c.name) + ".xlsx");
        json doc = json::parse(zarncli::gServeLayoutFileDocJson(c.doc, TqLengthUnit::Millimetres));
        if (c.edit != nullptr) c.edit(doc);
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

// A random arm and molds of several copies each, as a layout case and as the molds and arm of
// the layout document a client keeps beside it.
struct TqRandomCase {
    json caseJson;
    TqLayoutDoc doc;                // the molds by type, their quantities and the arm; no layout yet
    std::vector<std::size_t> type;  // the mold of each copy of the case
};

int gPick(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

TqRandomCase gRandomCase(std::mt19937& random) {
    auto pick = [&random](int low, int high) { return gPick(random, low, high); };
    TqRandomCase out;
    const TqArmSpec arm = gArm(pick(24, 30) * 100000);
    out.doc.armIndex = 0;
    out.doc.arms = {arm};
    json molds = json::array();
    const int types = pick(2, 4);
    for (int t = 0; t < types; ++t) {
        const bool qCircle = pick(0, 2) == 0;
        const std::int64_t x = pick(30, 80) * 10000;
        const std::int64_t z = qCircle ? x : pick(30, 80) * 10000;
        const double weight = pick(10, 120) / 2.0;
        // Seq numbers and names may repeat, never both together.
        const std::int32_t seq = pick(0, 1) == 0 ? 7 : 10 + t;
        const std::wstring name = pick(0, 1) == 0 ? L"Mold " + std::to_wstring(t) : L"Tank";
        TqMold mold = gMold(seq == 7 && name == L"Tank" ? 20 + t : seq, name.c_str(), x, z, pick(20, 100) * 10000,
                            weight, qCircle);
        mold.colorRgb = pick(0, 0xFFFFFF);
        mold.colorHex = L"#";
        for (int shift = 20; shift >= 0; shift -= 4) mold.colorHex += L"0123456789ABCDEF"[mold.colorRgb >> shift & 15];
        mold.moldCount = pick(1, 6);
        const int quantity = pick(1, 3);
        out.doc.molds.push_back(mold);
        out.doc.quantities.push_back(quantity);
        out.type.insert(out.type.end(), static_cast<std::size_t>(quantity), static_cast<std::size_t>(t));
        molds.push_back({{"name", "copy of " + std::to_string(t)},
                         {"footprintXMm", x / 1000},
                         {"footprintZMm", z / 1000},
                         {"heightMm", mold.heightUm / 1000},
                         {"weightKg", weight},
                         {"qCircleFootprint", qCircle},
                         {"quantity", quantity}});
    }
    json added = json::array();
    for (std::size_t i = 0; i < out.type.size(); ++i) added.push_back(i);
    out.caseJson = {{"schema", "zarn.layout.case.v3"},
                    {"factory",
                     {{"armSpecs",
                       {{{"model", "RS-3200"},
                         {"armType", "Straight"},
                         {"straightSpiderDiameterMm", arm.straightSpiderDiameterUm / 1000},
                         {"rotationEnvelopeDiameterMm", arm.rotationEnvelopeDiameterUm / 1000},
                         {"centerDeadHeightMm", arm.centerDeadHeightUm / 1000},
                         {"maxLoadWeightKg", arm.maxLoadWeightKg}}}},
                      {"molds", molds}}},
                    {"request",
                     {{"arm", {{"iTqMachine", 0}, {"iArm", 0}}},
                      {"begin", {{"placements", json::array()}}},
                      {"change", {{"addITqMolds", added}}}}}};
    return out;
}

// The solve's layout with every copy index turned into the index of its mold.
json gMappedLayout(json layout, const std::vector<std::size_t>& type) {
    for (const char* list : {"placedRects", "upperPlacedRects", "lowerPlacedRects"}) {
        for (json& rect : layout[list]) rect["moldIndex"] = type.at(rect["moldIndex"].get<std::size_t>());
    }
    for (json& placement : layout["end"]["placements"]) {
        placement["iTqMold"] = type.at(placement["iTqMold"].get<std::size_t>());
    }
    for (json& diagnostic : layout["diagnostics"]) {
        const int index = diagnostic["moldIndex"];
        if (index >= 0) diagnostic["moldIndex"] = type.at(static_cast<std::size_t>(index));
    }
    return layout;
}

// Moves or turns one rect of a spider list, and the same rect of the combined list, as an edit
// would; sometimes the edit leaves the layout infeasible.
void oEdit(json& layout, std::mt19937& random) {
    auto pick = [&random](int low, int high) { return gPick(random, low, high); };
    const char* list = pick(0, 1) == 0 || layout["lowerPlacedRects"].empty() ? "upperPlacedRects" : "lowerPlacedRects";
    if (layout[list].empty()) return;
    json& rect = layout[list][static_cast<std::size_t>(pick(0, static_cast<int>(layout[list].size()) - 1))];
    json* combined = nullptr;
    for (json& candidate : layout["placedRects"]) {
        if (candidate == rect) combined = &candidate;
    }
    ASSERT_NE(combined, nullptr) << layout;
    if (pick(0, 1) == 0) {
        rect["xMm"] = std::round(rect["xMm"].get<double>() * 1000 + pick(-150000, 150000)) / 1000;
        rect["yMm"] = std::round(rect["yMm"].get<double>() * 1000 + pick(-150000, 150000)) / 1000;
    } else {
        const json w = rect["wMm"];
        rect["wMm"] = rect["hMm"];
        rect["hMm"] = w;
        rect["angleMilliDeg"] = (rect["angleMilliDeg"].get<int>() + pick(1, 3) * 90000) % 360000;
    }
    *combined = rect;
    if (pick(0, 2) == 0) layout["feasible"] = false;
}

std::int64_t gUm(const json& mm) { return std::llround(mm.get<double>() * 1000); }

// What must come back of a document: the molds as the workbook keeps them, the quantities,
// every rect by index, position, size and angle, the counts and feasibility.
json gKept(const json& doc) {
    json molds = json::array();
    for (const json& mold : doc["molds"]) {
        json kept;
        for (const char* key : {"seq", "name", "weightKg", "moldCount", "qCircleFootprint", "colorRgb", "colorHex"})
            kept[key] = mold[key];
        for (const char* key : {"footprintXMm", "footprintZMm", "heightMm"}) kept[key] = gUm(mold[key]);
        molds.push_back(kept);
    }
    const json& layout = doc["layout"];
    json kept = {{"molds", molds}, {"quantities", doc["quantities"]}};
    for (const char* key : {"feasible", "requestedCount", "placedCount", "upperPlacedCount", "lowerPlacedCount"})
        kept[key] = layout[key];
    for (const char* list : {"placedRects", "upperPlacedRects", "lowerPlacedRects"}) {
        json rects = json::array();
        for (const json& rect : layout[list]) {
            rects.push_back({rect["moldIndex"], gUm(rect["xMm"]), gUm(rect["yMm"]), gUm(rect["wMm"]), gUm(rect["hMm"]),
                             rect["angleMilliDeg"]});
        }
        kept[list] = rects;
    }
    return kept;
}

// Saves `doc` and opens it again: every text the workbook keeps comes back as sent, the
// pictures named after the layout name are made and removed.
void oExpectKeptTextsOpenAsSent(const TqLayoutDoc& doc) {
    const zarntest::TqTempFolder folder;
    std::filesystem::create_directory(folder / "tmp");
    zarntest::TqServeSession serve({{"TMPDIR", (folder / "tmp").string()}});
    const json sent = json::parse(zarncli::gServeLayoutFileDocJson(doc, TqLengthUnit::Millimetres));
    const std::filesystem::path target = folder / "texts.xlsx";
    const json saved = gAnswer(serve, 1, "layoutfile.save", gFileParams(target, "mm", sent));
    ASSERT_TRUE(saved.contains("result")) << saved;
    const json opened = gAnswer(serve, 2, "layoutfile.open", gFileParams(target, "mm"));
    ASSERT_TRUE(opened.contains("result")) << opened;
    const json& back = opened["result"]["doc"];
    EXPECT_EQ(gKept(back), gKept(sent));
    for (const char* key : {"layoutName", "stubNote"}) EXPECT_EQ(back[key], sent[key]) << key;
    for (std::size_t i = 0; i < sent["molds"].size(); ++i) EXPECT_EQ(back["molds"][i]["name"], sent["molds"][i]["name"]);
    EXPECT_EQ(back["arms"][0]["model"], sent["arms"][0]["model"]);
    EXPECT_EQ(back["armIndex"], 0);
    for (const char* key : {"reason", "algorithm", "notes"}) EXPECT_EQ(back["layout"][key], sent["layout"][key]) << key;
    // The temporary folder keeps only the workbook's lock file, no picture.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "tmp")) {
        EXPECT_EQ(entry.path().extension(), ".lock") << entry.path();
    }
    EXPECT_EQ(serve.gCloseAndWait(), 0);
}

// U+0000 in every kept text, even a mold name that only it tells apart from another mold's.
TEST(ServeLayoutFileSave, TextsHoldingAZeroCharacterOpenAsSent) {
    TqLayoutDoc doc = gByTypeDoc();
    doc.layoutName = std::wstring(L"Plan\0B", 6);
    doc.stubNote = std::wstring(L"note\0x", 6);
    doc.molds[1].seq = doc.molds[0].seq;
    doc.molds[1].name = doc.molds[0].name + L'\0';
    doc.arms[0].model = std::wstring(L"RS\0-3200", 8);
    doc.layout.notes = {std::wstring(L"\0first", 6)};
    doc.layout.reason = std::wstring(L"all\0placed", 10);
    ASSERT_EQ(json::parse(zarncli::gServeLayoutFileDocJson(doc, TqLengthUnit::Millimetres))["molds"][1]["name"],
              std::string("Tank 500L", 9) + '\0');
    oExpectKeptTextsOpenAsSent(doc);
}

// A carriage return in every kept text, alone or before a line feed, even in a mold name that
// only it tells apart from another mold's; the blanks at the ends are dropped as ever.
TEST(ServeLayoutFileSave, TextsHoldingACarriageReturnOpenAsSent) {
    TqLayoutDoc doc = gByTypeDoc();
    doc.layoutName = L"Plan\rB";
    doc.stubNote = L"a\r\nb";
    doc.molds[0].name = L"Tank\n500L";
    doc.molds[1].seq = doc.molds[0].seq;
    doc.molds[1].name = L"Tank\r\n500L";
    doc.arms[0].model = L"RS\r3200";
    doc.layout.reason = L"placed\r\nall";
    doc.layout.algorithm = L"Greedy\rV4";
    doc.layout.notes = {L"first\r\rnote"};
    oExpectKeptTextsOpenAsSent(doc);
}

TEST(ServeLayoutFileSave, RandomSolvedAndEditedLayoutsOpenAsSaved) {
    const zarntest::TqTempFolder folder;
    std::filesystem::create_directory(folder / "tmp");
    zarntest::TqServeSession serve({{"TMPDIR", (folder / "tmp").string()}});
    std::mt19937 random(157);
    int id = 0;
    int edited = 0;
    int partial = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        TqRandomCase c = gRandomCase(random);
        const json solved = gAnswer(serve, ++id, "layout.solve",
                                    {{"documentId", "plan"}, {"revision", 0}, {"sequence", 0}, {"case", c.caseJson}});
        ASSERT_TRUE(solved.contains("result")) << solved;
        json doc = json::parse(zarncli::gServeLayoutFileDocJson(c.doc, TqLengthUnit::Millimetres));
        doc["layout"] = gMappedLayout(solved["result"]["layout"], c.type);
        if (round % 2 == 1) {
            oEdit(doc["layout"], random);
            ++edited;
        }
        if (!doc["layout"]["feasible"].get<bool>()) ++partial;
        const std::filesystem::path target = folder / ("round " + std::to_string(round) + ".xlsx");
        const json saved =
            gAnswer(serve, ++id, "layoutfile.save", gFileParams(target, round % 3 == 0 ? "in" : "mm", doc));
        ASSERT_TRUE(saved.contains("result")) << saved;
        const json opened = gAnswer(serve, ++id, "layoutfile.open", gFileParams(target, "mm"));
        ASSERT_TRUE(opened.contains("result")) << opened;
        EXPECT_EQ(gKept(opened["result"]["doc"]), gKept(doc));
    }
    EXPECT_EQ(serve.gCloseAndWait(), 0);
    std::cout << "layouts saved and opened again: 10, " << edited << " of them edited, " << partial
              << " not feasible\n";
}

}  // namespace
}  // namespace serve_layout_file_save_test

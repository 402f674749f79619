// Interactive edits of a case whose shell mold carries an imported geometry asset from the
// geometry library: its angles are licensed by the asset's orientation table, whole degrees
// between them are prepared on request, and anything else has no authority.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "service/layout/layout_handlers.h"
#include "support/edit_case_fixtures.h"
#include "support/imported_case_fixture.h"
#include "support/params_request.h"

namespace edit_imported_test {
namespace {

using namespace zarncli;
using zarntest::gEditLayoutJson;
using zarntest::gImportedRectJson;

using Handler = std::string (*)(std::string_view, const TqServeJsonReader&, const std::string&, const TqServeJsonValue&,
                                const std::string&);

// The tank crosswise at the centre of the upper pane; the shell goes on the lower pane.
const std::string kTank = R"({"moldIndex":0,"xMm":0,"yMm":0,"wMm":500,"hMm":400,"angleMilliDeg":90000})";

std::string gShellLayout(const std::string& shell) { return gEditLayoutJson(kTank, shell, "2"); }

std::string gLine(Handler handler, const std::string& caseText, const std::string& layout,
                  const std::string& members = "") {
    const zarntest::TqParamsRequest request(R"({"params":{"documentId":"d","revision":1,"sequence":2,"case":)" +
                                            caseText + R"(,"layout":)" + layout + members + "}}");
    return handler(request.frame, request.reader, "9", request.params, std::string());
}

TEST(ImportedEditContext, AnglesOutsideTheShellsAuthority) {
    const zarntest::TqImportedGeometryLibrary library;
    const std::string caseText = zarntest::gImportedCaseJson(library.gAssetId());
    const std::string missingAsset = zarntest::gImportedCaseJson("sha256:" + std::string(64, '0'));
    const std::string kAngle = "$.params.layout.lowerPlacedRects[0].angleMilliDeg";
    const std::string kUnlicensed = "layout rectangle angle is not licensed by the active shape";
    const struct {
        const char* name;
        std::string caseText, shell, path, message;  // an empty message: the context builds
    } cases[] = {
        {"a catalogue heading", caseText, gImportedRectJson(300, 0, 270000), "", ""},
        {"a whole degree between headings is prepared", caseText,
         R"({"moldIndex":1,"xMm":300,"yMm":0,"wMm":200,"hMm":200,"angleMilliDeg":45000})", "", ""},
        {"a fraction of a degree cannot be prepared", caseText, gImportedRectJson(300, 0, 45500), kAngle, kUnlicensed},
        {"an asset the library lacks licenses no angle", missingAsset, gImportedRectJson(300, 0, 0), kAngle,
         kUnlicensed},
    };
    for (const auto& test : cases) {
        const nlohmann::json answer =
            nlohmann::json::parse(gLine(gHandleServeEditMetrics, test.caseText, gShellLayout(test.shell)));
        if (test.message.empty()) {
            EXPECT_EQ(answer["result"]["metrics"]["lowerPlacedCount"], 1) << test.name << answer.dump();
            continue;
        }
        EXPECT_EQ(answer["error"], nlohmann::json({{"code", "invalid_state"},
                                                   {"message", test.message},
                                                   {"params",
                                                    {{"path", test.path},
                                                     {"rule", "caseLayoutIdentity"},
                                                     {"documentId", "d"},
                                                     {"revision", 1},
                                                     {"sequence", 2}}}}))
            << test.name;
    }
}

TEST(ImportedEditAction, TurnsFollowTheShellsOrientationTable) {
    const zarntest::TqImportedGeometryLibrary library;
    const std::string caseText = zarntest::gImportedCaseJson(library.gAssetId());
    // Every successor comes from the asset's own table, so the asset enables each one and a turn
    // that fits in place is taken; the last heading turns to the first.
    const struct { int from, to; } turns[] = {{0, 90000}, {90000, 180000}, {180000, 270000}, {270000, 0}};
    for (const auto& turn : turns) {
        const nlohmann::json answer = nlohmann::json::parse(
            gLine(gHandleServeEditAction, caseText, gShellLayout(gImportedRectJson(300, 0, turn.from)),
                  R"(,"action":"rotate","dryRun":false,"pane":"lower2d","rectIndex":0)"));
        const nlohmann::json& result = answer["result"];
        EXPECT_TRUE(result["accepted"]) << turn.from << result.dump();
        EXPECT_EQ(result["layout"]["lowerPlacedRects"][0]["angleMilliDeg"], turn.to) << turn.from;
        EXPECT_EQ(result["layout"]["lowerPlacedRects"][0]["xMm"], 300) << turn.from;
        EXPECT_EQ(result["layout"]["end"]["placements"][1]["angleMilliDeg"], turn.to) << turn.from;
    }
}

TEST(ImportedEditAction, Refusals) {
    const zarntest::TqImportedGeometryLibrary library;
    const std::string caseText = zarntest::gImportedCaseJson(library.gAssetId());
    // A drum that leaves no room beside it on the upper spider.
    const std::string drumCase = zarntest::gImportedCaseJson(
        library.gAssetId(), zarntest::kImportedShellRevision,
        R"({"name":"Drum","diameterMm":2560,"footprintXMm":2560,"footprintZMm":2560,"heightMm":300,"weightKg":10})");
    const std::string kDrum = R"({"moldIndex":0,"xMm":0,"yMm":0,"wMm":2560,"hMm":2560,"angleMilliDeg":0})";
    const struct {
        const char* name;
        std::string caseText, layout, members, reject;
    } cases[] = {
        {"a spider move onto a full spider", drumCase, gEditLayoutJson(kDrum, gImportedRectJson(300, 0, 0), "2"),
         R"(,"action":"toUpper","dryRun":false,"pane":"lower2d","rectIndex":0)",
         R"({"code":"repack_infeasible","message":"Could not place the manually moved mold on the upper spider.",)"
         R"("params":{"pane":"lower2d","rectIndex":0,"action":"toUpper"}})"},
        // The turned shell must stay exactly where it stands, across the spider's 1300 mm edge;
        // the re-solve keeps it there and its 3D check refuses the layout.
        {"a turn across the spider edge", caseText, gShellLayout(gImportedRectJson(1290, 0, 90000)),
         R"(,"action":"rotate","dryRun":false,"pane":"lower2d","rectIndex":0)",
         R"({"code":"repack_infeasible","message":"The selected layout does not satisfy the custom 3D geometry )"
         R"(contract.","params":{"pane":"lower2d","rectIndex":0,"action":"rotate"}})"},
        // Imported angles are prepared in whole degrees only.
        {"a fraction of a degree", caseText, gShellLayout(gImportedRectJson(300, 0, 90000)),
         R"(,"action":"makeRoom","dryRun":true,"pane":"lower2d","rectIndex":0,"targetAngleMilliDeg":45500)",
         R"({"code":"angle_authority_unavailable","message":"The requested angle has no exact geometry authority )"
         R"(for this mold","params":{"pane":"lower2d","rectIndex":0,"action":"makeRoom"}})"},
    };
    for (const auto& test : cases) {
        // A space after every colon shows that the echo is the client's text, not a rewrite of it.
        std::string layout = test.layout;
        for (std::size_t at = layout.find(':'); at != std::string::npos; at = layout.find(':', at + 2)) {
            layout.insert(at + 1, " ");
        }
        const std::string line = gLine(gHandleServeEditAction, test.caseText, layout, test.members);
        // The client's layout comes back as sent, byte for byte, followed by the reject object.
        EXPECT_NE(line.find(",\"accepted\":false,\"layout\":" + layout + ",\"reject\":" + test.reject + ","),
                  std::string::npos)
            << test.name << "\n"
            << line;
        // The metrics are those of the client's layout, untouched by the refused edit.
        const nlohmann::json measured = nlohmann::json::parse(gLine(gHandleServeEditMetrics, test.caseText, layout));
        EXPECT_EQ(nlohmann::json::parse(line)["result"]["metrics"], measured["result"]["metrics"]) << test.name;
    }

    // The same whole degree that a fraction misses is prepared, and room is made for it.
    const nlohmann::json turned = nlohmann::json::parse(
        gLine(gHandleServeEditAction, caseText, gShellLayout(gImportedRectJson(300, 0, 90000)),
              R"(,"action":"makeRoom","dryRun":false,"pane":"lower2d","rectIndex":0,"targetAngleMilliDeg":45000)"));
    EXPECT_TRUE(turned["result"]["accepted"]) << turned.dump();
    EXPECT_EQ(turned["result"]["layout"]["lowerPlacedRects"][0]["angleMilliDeg"], 45000);
}

// A move check of a pile of plain boxes between two shells: the 3D evaluation certifies the
// shells' clearances, so the relaxed pairs are counted again over the native pairs, every pair
// of the pile among them.
TEST(ImportedEditMoveCheck, APileBesideShellsCountsEveryPairOfIt) {
    const zarntest::TqImportedGeometryLibrary library;
    const int kPiled = 400;
    std::string added = "0";
    for (int i = 1; i < kPiled + 2; ++i) added += "," + std::to_string(i);
    const std::string caseText =
        R"({"schema":"zarn.layout.case.v3","LayoutRules":{"moldToMoldClearance":{"minMm":20,"targetMm":40}},)"
        R"("factory":{"armSpecs":[{"model":"Sample-2600","armType":"Straight","straightSpiderDiameterMm":2600,)"
        R"("rotationEnvelopeDiameterMm":3000,"centerDeadHeightMm":400}],"machines":[{"machineId":"M1","arms":)"
        R"([{"armId":"A","jTqArmSpec":0}]}],"molds":[{"name":"Chip","quantity":)" +
        std::to_string(kPiled) + R"(,"footprintXMm":20,"footprintZMm":20,"heightMm":30,"weightKg":0.1},)"
        R"({"name":"Shell","quantity":2,"footprintXMm":100,"footprintZMm":100,"heightMm":100,"weightKg":5,)"
        R"("geometryAssetId":")" +
        library.gAssetId() + R"(","geometryAssetRevision":")" + zarntest::kImportedShellRevision +
        R"("}]},"request":{"arm":{"iTqMachine":0,"iArm":0},"begin":{"placements":[]},"change":{"addITqMolds":[)" +
        added + "]}}}";
    std::string rects;
    for (int i = 0; i < kPiled; ++i) {
        rects += R"({"moldIndex":)" + std::to_string(i) + R"(,"xMm":0,"yMm":0,"wMm":20,"hMm":20,"angleMilliDeg":0},)";
    }
    const std::string side = std::to_string(zarntest::kImportedShellSideMm);
    for (const int shell : {0, 1}) {
        rects += R"({"moldIndex":)" + std::to_string(kPiled + shell) + R"(,"xMm":)" + (shell == 0 ? "-400" : "400") +
                 R"(,"yMm":0,"wMm":)" + side + R"(,"hMm":)" + side + R"(,"angleMilliDeg":0})" + (shell == 0 ? "," : "");
    }
    const std::string layout = R"({"resultCode":"feasible","feasible":true,"requestedCount":)" +
                               std::to_string(kPiled + 2) + R"(,"placedCount":)" + std::to_string(kPiled + 2) +
                               R"(,"radiusMm":1300,"sphereRadiusMm":1500,"upperPlacedRects":[)" + rects +
                               R"(],"lowerPlacedRects":[],"clearanceMetrics":{"solveClearanceMm":40},"diagnostics":[]})";
    const nlohmann::json answer = nlohmann::json::parse(
        gLine(gHandleServeMoveCheck, caseText, layout, R"(,"pane":"upper2d","rectIndex":0,"targetXMm":0,"targetYMm":600)"));
    ASSERT_TRUE(answer.contains("result")) << answer.dump();
    const nlohmann::json& result = answer["result"];
    EXPECT_TRUE(result["reachedTarget"]) << answer.dump().substr(0, 2000);
    const nlohmann::json& clearance = result["metrics"]["clearanceMetrics"];
    EXPECT_EQ(clearance["minimumActualMm"], 0);
    EXPECT_EQ(clearance["relaxedPairCount"], (kPiled - 1) * (kPiled - 2) / 2);
    EXPECT_TRUE(result["metrics"]["feasible"]);
}

}  // namespace
}  // namespace edit_imported_test

/*
 * Sends rotate edits through the serve handlers and searches the JSON answers for acceptance and
 * the expected heading. Two edits start from a JSON case of a mold without geometry, one from a
 * context built in memory, and one from a case whose mold names an archive in a temporary library
 * folder. A case and its layout are built separately, so heading, size and position have to agree
 * between them. The archive edit depends on an environment variable and on files, so both are
 * undone: the variable with its scope, the files and new folders at the end.
 */
#include "selfcheck/layout/serve_rotate_test.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "devtools/layout_cases.h"
#include "devtools/scoped_environment.h"
#include "factory/arm_specs.h"
#include "factory/layout_geometry.h"
#include "factory/machine.h"
#include "factory/mold.h"
#include "factory/mold_orientation.h"
#include "foundation/json_reader.h"
#include "foundation/json_scanners.h"
#include "foundation/length_text.h"
#include "foundation/utf8.h"
#include "geometry/archive_reader.h"
#include "geometry/geometry_library.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/synthetic_archives.h"
#include "selfcheck/layout/suite_fixtures.h"
#include "service/layout/edit_answers.h"
#include "service/layout/edit_context.h"
#include "service/layout/layout_handlers.h"
#include "service/layout_result_json.h"

namespace zarncli {

namespace {

namespace fs = std::filesystem;

// Diameters of 2600 mm match the radius of 1300000 um that gQ32SingleRectLayout writes, so case
// and layout describe the same arm.
constexpr std::string_view kQ32Arm =
    R"({"model":"Q32","armType":"Straight","straightSpiderDiameterMm":2600,"spiderDiameterMm":2600,)"
    R"("rotationEnvelopeDiameterMm":2600,"centerDeadHeightMm":420})";

// The angle goes in as raw text and becomes a JSON number, so callers pass millidegrees such as
// 90000 without quotes. The position of 0 and 500 mm is the one gQ32SingleRectLayout gives its
// rectangle.
std::string gQ32Request(std::string_view angleText) {
    std::string text = R"("request":{"arm":{"iTqMachine":0,"iArm":0},"begin":{"placements":[{"iTqMold":0,)";
    text += R"("angleMilliDeg":)";
    text += angleText;
    text += R"(,"qUpper":true,"xMm":0,"zMm":500}]},"change":{"addITqMolds":[],"removeITqMolds":[]}})";
    return text;
}

// This and the heading check below search the raw answer, so the text has to match to the
// character, with no space after the colon. One hit anywhere is enough.
bool qAccepted(const std::string& answer) { return answer.find(R"("accepted":true)") != std::string::npos; }

bool qShowsAngle(const std::string& answer, std::int32_t angle) {
    return answer.find(R"("angleMilliDeg":)" + std::to_string(angle)) != std::string::npos;
}

bool qRefused(const std::string& answer) { return answer.find("orientation_not_licensed") != std::string::npos; }

// The answers after the scratch text, blank-separated, as they go into a failure text.
std::wstring gAnswersText(const std::string& scratch, std::initializer_list<const std::string*> answers) {
    std::string text = scratch;
    for (const std::string* answer : answers) text += " " + *answer;
    return gWideFromUtf8(text);
}

// A straight 2600 mm arm "Q32" in the context's catalogue, one machine with it as arm "A", one
// 120 x 80 x 100 mm custom mold whose geometry permits the four quarter turns, begun at 90
// degrees, the edit's one target mold, and the client's layout of it.
void oBuildQuarterTurnContext(TqServeEditContext& context) {
    TqArmSpec arm = gSuiteStraightArm(2600000, 420000, true);
    arm.model = L"Q32";
    context.arm = arm;
    TqMachine machine;
    machine.machineId = L"Q32Machine";
    machine.qAvailable = true;
    machine.arms.push_back(TqMachineArm{L"A", 0, context.factory.armSpecMaster.oAdd(arm)});
    context.request.arm = TqArmRef{context.factory.machineManager.oAdd(machine), 0};

    TqMold mold = gSuiteMold(120000, 80000, 100000, 40, false);
    mold.name = L"Q32 Custom Mold";
    oBindGeometryAssetFixture(mold, gLoadGeometryPackageBytes(gGeometryPackageFixture(
                                        false, kTqSyntheticBoxValidation, true, true, "zarn.geometry.asset.v3")));
    const std::int32_t moldIndex = context.factory.moldManager.oAdd(mold);
    context.molds.push_back(mold);
    context.request.begin.push_back(TqMoldPlacement{moldIndex, 90000, TqArmPosition{true, 0, 500000}});
    // As the case reader would: footprint 0 is the begin placement's factory mold, which the
    // answer's end placements name.
    context.targetMoldIndexes.push_back(moldIndex);
    // The sizes are those at heading 0; at 90 degrees the rectangle comes out 80 mm wide and 120
    // mm deep, in line with the begin placement's heading.
    context.layout = gQ32SingleRectLayout(90000, 120000, 80000);
}

// Section 3 up to its edit answer: the archive in the library folder, the mold's extents at 0,
// and the edit under the scoped library variable. Adds its own failure texts; exceptions pass.
void oRunBakedAngleSection(const fs::path& folder, fs::path& archivePath, const std::string& scratch,
                           std::vector<std::wstring>& errors) {
    const std::vector<std::uint8_t> archive =
        gGeometryPackageV3Fixture("", false, false, false, false, kTqShadowGeometrySources, kTqIdentitySourceToMount,
                                  TqV3AnalyticFixtureMutation::None, false);
    TqMold mold;
    oBindGeometryAssetFixture(mold, gLoadGeometryPackageBytes(archive));
    // The path is handed back before anything is written, so the caller can delete the file even
    // if a later step throws. The name is the asset id without its first seven characters; a
    // shorter id makes substr throw.
    archivePath = folder / (mold.geometryAssetId.substr(7) + ".zarngeom");
    std::error_code ignored;
    fs::remove(archivePath, ignored);
    oWriteFileBytes(archivePath, archive);

    // The layout rectangle has to be as large as the grid at heading 0, so its size is read from
    // the bound mold and not taken from the 120 by 80 mm in the case text.
    std::int64_t x = 0, z = 0, height = 0;
    if (!qTqMoldEffectiveExtentsAtOrientation(mold, 0, x, z, height)) {
        errors.push_back(L"the v3 edit fixture has no zero-degree extents");
        return;
    }
    std::string caseText = R"({"schema":"zarn.layout.case.v3","factory":{"arm":)";
    caseText += kQ32Arm;
    caseText += R"(,"molds":[{"name":"Q32 Discrete Mold","footprintXMm":120,"footprintZMm":80,"heightMm":100,)";
    caseText += R"("weightKg":40,"geometryAssetId":")" + mold.geometryAssetId + R"(","geometryAssetRevision":")" +
                mold.geometryAssetRevision + R"("}]},)";
    caseText += gQ32Request("0") + "}";

    // The variable must be set before the edit runs and lasts until this function returns. The
    // folder is made absolute so it doesn't hinge on the working directory.
    const TqCliScopedEnvironmentVariable library("ZARN_GEOMETRY_LIBRARY_DIR", fs::absolute(folder).string());
    const std::string answer = gQ32RunEditAction(caseText, gQ32SingleRectLayout(0, x, z), scratch);
    if (!qAccepted(answer) || !qShowsAngle(answer, 30000) || qRefused(answer)) {
        errors.push_back(L"the v3 edit did not rotate from 0 to 30 degrees in place: " +
                         gAnswersText(scratch, {&answer}));
    }
}

}  // namespace

std::string gQ32CaseJson(std::string_view angleText) {
    std::string text = R"({"schema":"zarn.layout.case.v3","factory":{"arm":)";
    text += kQ32Arm;
    text += R"(,"molds":[{"name":"Q32 Mold","footprintXMm":500,"footprintZMm":400,"heightMm":300,"weightKg":40,)";
    text += R"("quantity":1}]},)";
    text += gQ32Request(angleText);
    text += "}";
    return text;
}

TqLayoutResult gQ32SingleRectLayout(TqMoldOrient angle, std::int64_t widthUm, std::int64_t depthUm) {
    // Swapping two sides gives the right footprint only at multiples of 90 degrees; 30000 leaves a
    // remainder and throws before anything is built.
    if (angle % 90000 != 0) throw std::invalid_argument("axis swapping requires a quarter-turn mold angle");
    const bool qCrosswise = angle == 90000 || angle == 270000;
    TqLayoutResult result;
    result.feasible = true;
    result.resultCode = TqLayoutResultCode::Feasible;
    result.spiderRadiusUm = 1300000;
    result.sphereRadiusUm = 1300000;
    result.requestedCount = 1;
    result.placedCount = 1;
    result.upperPlacedCount = 1;
    result.upperPlacedRects.push_back(
        TqFootprintRect{0, 0, 500000, qCrosswise ? depthUm : widthUm, qCrosswise ? widthUm : depthUm, angle, false});
    result.endPlacements.push_back(TqMoldPlacement{0, angle, TqArmPosition{true, 0, 500000}});
    oSyncDualPlacedRects(result);
    return result;
}

std::string gQ32EditActionFrame(std::string_view caseText, std::string_view layoutText) {
    std::string frame =
        R"({"id":32,"method":"layout.editAction","params":{"documentId":"q32","revision":1,"sequence":1,"case":)";
    frame += caseText;
    frame += R"(,"layout":)";
    frame += layoutText;
    frame += R"(,"pane":"upper2d","rectIndex":0,"action":"rotate","dryRun":false}})";
    return frame;
}

// The layout is written as millimetre JSON and parsed again, so the edit takes the path of a
// client's frame. The params value is found through the root members and given to the handler; a
// frame without that member throws.
std::string gQ32RunEditAction(std::string_view caseText, const TqLayoutResult& layout, const std::string& scratch) {
    const std::string frame = gQ32EditActionFrame(caseText, gServeLayoutJson(layout, TqLengthUnit::Millimetres));
    const TqServeJsonReader reader{frame};
    for (const TqServeJsonMember& member : reader.gRootMembers()) {
        if (gJsonStringAt(frame, member.keyOffset) == "params") {
            return gHandleServeEditAction(frame, reader, "32", member.value, scratch);
        }
    }
    throw std::runtime_error("Q3.2 edit frame has no params member");
}

TqCliLayoutTestResult gQ32ServeRotateTest() {
    TqCliLayoutTestResult result;
    result.title = L"D2 manual rotate follows legacy and baked-angle paths";
    const std::string scratch;

    // The mold has no geometry, so rotation knows two states: 0 leads to 90000 and 90000 back to
    // 0. Both layouts get the sizes at heading 0, 500 by 400 mm, and the second swaps them itself.
    const std::string a0 = gQ32RunEditAction(gQ32CaseJson("0"), gQ32SingleRectLayout(0, 500000, 400000), scratch);
    const std::string a90 =
        gQ32RunEditAction(gQ32CaseJson("90000"), gQ32SingleRectLayout(90000, 500000, 400000), scratch);
    if (!qAccepted(a0) || !qShowsAngle(a0, 90000) || !qAccepted(a90) || !qShowsAngle(a90, 0)) {
        result.errors.push_back(L"the serve two-state 0/90 cycle changed: " + gAnswersText(scratch, {&a0, &a90}));
    }

    TqServeEditContext context;
    oBuildQuarterTurnContext(context);
    TqServeEditParams params;
    params.statefulCase.documentId = R"("q32")";
    params.statefulCase.revision = "1";
    params.statefulCase.sequence = "1";
    params.layoutText = gServeLayoutJson(context.layout, TqLengthUnit::Millimetres);
    params.qUpperPane = true;
    params.rectIndex = 0;
    params.action = "rotate";
    // Must still be zero after the handler returns, or the edit did not stay a plain turn in
    // place.
    std::int32_t resolves = 0;
    const std::string r = gHandleServeRotateAction("32", params, context, &resolves);
    if (!qAccepted(r) || !qShowsAngle(r, 180000) || qRefused(r) || resolves != 0) {
        result.errors.push_back(L"the licensed 90-to-180 edit did not rotate in place: " +
                                gAnswersText(scratch, {&r}));
    }

    const fs::path out = fs::path(gDefaultLayoutCasesPath()).parent_path() / "out";
    const fs::path folder = out / "q32-tests";
    std::error_code ignored;
    // Recorded before the folders are created, as afterwards both would exist and the clean-up
    // couldn't tell its own folders from older ones.
    const bool qOutExisted = fs::exists(out, ignored);
    const bool qFolderExisted = fs::exists(folder, ignored);
    fs::create_directories(folder, ignored);
    fs::path archivePath;
    try {
        oRunBakedAngleSection(folder, archivePath, scratch, result.errors);
    } catch (const std::exception& error) {
        result.errors.push_back(L"the v3 edit path threw: " + gWideFromUtf8(error.what()));
    }
    // The archive goes before its folder, which can only be removed empty. The path stays empty if
    // the section threw before naming the file.
    if (!archivePath.empty()) fs::remove(archivePath, ignored);
    // The working folder is left as it was found: a folder made here goes again once it is empty
    // (removing a folder that still holds anything fails and keeps it).
    if (!qFolderExisted) fs::remove(folder, ignored);
    // Comes after the inner folder, because out still holds it until then.
    if (!qOutExisted) fs::remove(out, ignored);

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli

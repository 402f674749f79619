// A mold's geometry identity survives saving a schedule problem as JSON and reading it back, and
// the scheduler fails closed when that identity no longer holds. The section writes a generated
// cylinder's archive into a geometry library of its own beside the case library
// (out/d5-scheduler-tests, left in place and overwritten by the next run), points the library
// at it for its own duration, reads the saved discrete-angle problem twice and compares the two
// readings, then takes the asset away and changes its revision.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "devtools/layout_cases.h"
#include "devtools/scoped_environment.h"
#include "factory/mold_orientation.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "geometry/archive_reader.h"
#include "geometry/geometry_library.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/geometry/synthetic_archives.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_fixtures.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_sections.h"
#include "selfcheck/schedule/edit_invariants/layout_witness_fixtures.h"

namespace zarncli {
namespace {

// The folder "out/d5-scheduler-tests" beside the default schedule case folder, made with its
// parents; a folder that cannot be made shows when the archive is written into it.
std::filesystem::path gGeometryIdentityLibrary() {
    const std::filesystem::path cases(gUtf8FromWide(gDefaultScheduleCasesPath()));
    const std::filesystem::path folder = cases.parent_path() / "out" / "d5-scheduler-tests";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

// The shape-definition id that the generated cylinder's sources state.
std::string gGeneratedCylinderShapeId() {
    return gUtf8FromWide(gOptionalJsonString(gGeneratedCylinderFixtureSources(), "shapeDefinitionId", L""));
}

// The reading holds its one mold, round, with a loaded asset (of the expected shape when asked),
// and the mold is no native round mold.
bool qKeepsActiveShape(const TzProblem& problem, const std::string& shapeDefinitionId, bool qCheckShape) {
    if (problem.factory.moldManager.gSize() != 1) return false;
    const TqMold& mold = problem.factory.moldManager[0];
    if (!mold.qCircleFootprint || mold.geometryAsset == nullptr || qTqMoldAuthorityCircle(mold)) return false;
    return !qCheckShape || mold.geometryAsset->shapeDefinitionId == shapeDefinitionId;
}

bool qReopened(const TzResult& result) {
    return result.ok && !result.factoryScheduleCands.empty() &&
           !result.factoryScheduleCands.front().armCycleLayouts.empty();
}

// Every mold of a copy of the problem changed alike; the solve must refuse it with the code.
void oExpectFailsClosed(const TzProblem& problem, void (*change)(TqMold& mold), const wchar_t* code,
                        const wchar_t* failure, TqCliErrorList& errors) {
    TzProblem changed = problem;
    for (int i = 0; i < changed.factory.moldManager.gSize(); ++i) change(changed.factory.moldManager[i]);
    const TzResult result = gSolveSchedule(changed, nullptr);
    if (result.resultCode != TzResultCode::InvalidProblem || !qScheduleHasDiagnostic(result, code))
        errors.push_back(failure);
}

}  // namespace

void oEditInvariantGeometryIdentity(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    const std::vector<std::uint8_t> archive =
        gGeometryPackageV3Fixture("", false, false, true, false, gGeneratedCylinderFixtureSources(),
                                  "[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]", TqV3AnalyticFixtureMutation::None, false);
    const std::shared_ptr<const TqGeometryAsset> asset = gLoadGeometryPackageBytes(archive);
    const std::filesystem::path library = gGeometryIdentityLibrary();
    oWriteFileBytes(library / (asset->assetId.substr(7) + ".zarngeom"), archive);
    // Restored when the section ends, by a failure too.
    const TqCliScopedEnvironmentVariable libraryVariable("ZARN_GEOMETRY_LIBRARY_DIR",
                                                         std::filesystem::absolute(library).string());

    const std::string saved = gD5SavedScheduleProblemJson(*asset);
    const TzProblem first = transform(gSchedulerProblemFromJsonText(saved));
    const TzProblem second = transform(gSchedulerProblemFromJsonText(saved));
    const std::string shapeId = gGeneratedCylinderShapeId();
    if (!qKeepsActiveShape(first, shapeId, true) || !qKeepsActiveShape(second, shapeId, false)) {
        errors.push_back(L"the saved schedule lost its active-shape identity");
    }

    const TzResult firstResult = gSolveSchedule(first, nullptr);
    const TzResult secondResult = gSolveSchedule(second, nullptr);
    if (!qReopened(firstResult) || !qReopened(secondResult)) {
        errors.push_back(L"the saved discrete-angle schedule did not reopen with retained layouts");
    } else {
        const TzArmCycleLayout& a = firstResult.factoryScheduleCands.front().armCycleLayouts.front();
        const TzArmCycleLayout& b = secondResult.factoryScheduleCands.front().armCycleLayouts.front();
        if (a.layoutRecordKey != b.layoutRecordKey ||
            !qSameEditInvariantRects(a.layoutResult->upperPlacedRects, b.layoutResult->upperPlacedRects))
            errors.push_back(L"save/reopen changed the retained layout identity or placements");
    }

    oExpectFailsClosed(
        first, [](TqMold& mold) { mold.geometryAsset.reset(); }, L"GEOMETRY_ASSET_MISSING",
        L"a missing geometry asset did not return its scheduler diagnostic", errors);
    oExpectFailsClosed(
        first, [](TqMold& mold) { mold.geometryAssetRevision = "wrong-revision"; }, L"GEOMETRY_ASSET_REVISION_MISMATCH",
        L"a wrong geometry revision did not return its scheduler diagnostic", errors);
}

}  // namespace zarncli

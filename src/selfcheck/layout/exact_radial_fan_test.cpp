/*
 * Checks which angles a radial fan may propose for a mold, for generated and for imported shapes,
 * and how fans are selected for a portfolio. The proposal functions read the policy from a
 * thread-wide pointer, so the checks install one through a scope before they ask. Imported shapes
 * also need their off-catalogue angles prepared in a registry first, and the policy points at that
 * registry. The last check compares layout results only and needs neither. Failures are collected
 * as texts in one result, so one failed check does not stop the next.
 */
#include "selfcheck/layout/exact_radial_fan_test.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "factory/layout_result.h"
#include "factory/mold_orientation.h"
#include "geometry/archive_reader.h"
#include "geometry/imported_angle.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/orientation_proposals.h"
#include "layout/portfolio/imported_radial_fans.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/synthetic_archives.h"
#include "selfcheck/layout/exact_angle_candidate_mold.h"
#include "selfcheck/layout/suite_fixtures.h"

namespace zarncli {

namespace {

using tqlayout::TqImportedRadialFanGroupCandidate;
using tqlayout::TqImportedRadialFanSelection;
using tqlayout::TqShapeProposalKind;
using tqlayout::TqShapeProposalPolicy;
using TqPolicyScope = tqlayout::TqThreadValueScope<const TqShapeProposalPolicy*>;

using TqAngles = std::vector<TqMoldOrient>;

// Five bearings share the circle evenly: 360000 / 5 = 72000. The comparisons with this list also
// fix the order of the headings.
const TqAngles kFiveBearingFan = {0, 72000, 144000, 216000, 288000};

// The policy keeps a plain pointer to the registry, so the registry has to outlive it. A
// `stepMilliDeg` of 0 is used for the evenly divided fans; the gapped fan passes its step
// explicitly. The asset id is taken from the mold, which ties the fan to that one asset.
TqShapeProposalPolicy gFanPolicy(TqShapeProposalKind kind, std::int32_t baseMilliDeg, std::uint32_t bearings,
                                 const TqMold& mold, TqImportedAngleAuthorityRegistry* registry,
                                 std::int32_t stepMilliDeg) {
    TqShapeProposalPolicy policy = gSuiteProposalPolicy(kind, 0, baseMilliDeg);
    policy.radialCount = bearings;
    policy.assetId = mold.geometryAssetId;
    policy.pImportedAngles = registry;
    policy.radialStepMilliDeg = stepMilliDeg;
    return policy;
}

bool qContains(const TqAngles& angles, TqMoldOrient angle) {
    return std::find(angles.begin(), angles.end(), angle) != angles.end();
}

// Under the fan policy in force: the five headings 72000 apart are proposed, and 72000 is an
// allowed exact angle while 71000, off the fan, is not.
bool qFiveBearingFanInForce(const TqMold& mold) {
    // Gives a meaningful answer only while a TqPolicyScope holds the fan policy, since no policy
    // is passed in.
    return tqlayout::gTqMoldProposalOrientations(mold) == kFiveBearingFan &&
           tqlayout::qTqMoldProposalAllowsExactAngle(mold, 72000) &&
           !tqlayout::qTqMoldProposalAllowsExactAngle(mold, 71000);
}

// The imported control mold: the twelve headings of a version 3 archive, no analytic authority.
TqMold gControlMold() {
    TqMold mold = gSuiteMold(300000, 200000, 100000, 10.0, false);
    mold.name = L"imported exact-radial control";
    oBindGeometryAssetFixture(mold, gLoadGeometryPackageBytes(gGeometryPackageV3Fixture(
                                        "", false, false, false, false, kTqShadowGeometrySources,
                                        kTqIdentitySourceToMount, TqV3AnalyticFixtureMutation::None, false)));
    return mold;
}

TqImportedAngleAuthorityRegistryLimits gRegistryLimits() {
    TqImportedAngleAuthorityRegistryLimits limits;
    // Sixteen covers both uses. The imported fans prepare four angles for base 0 and four for base
    // 30000, eight in one registry, and the gapped fan prepares four in its own.
    limits.maxPreparedAngles = 16;
    limits.maxResidentBytes = 536870912;
    limits.preparation.maxSourceOccupiedCells = 4000000;
    limits.preparation.maxOutputCells = 64000000;
    limits.preparation.maxAabbCandidateCells = 16000000;
    limits.preparation.maxOutputBytes = 268435456;
    limits.preparation.cancel = nullptr;
    limits.preparation.cancelArgument = nullptr;
    return limits;
}

// Prepares each angle the mold's own table does not permit; one failure text per angle that
// does not come out ready.
void oFreezeAngles(TqCliLayoutTestResult& result, const TqMold& mold, TqImportedAngleAuthorityRegistry& registry,
                   std::initializer_list<std::int32_t> angles, const wchar_t* failure) {
    for (const std::int32_t angle : angles) {
        // Headings of the mold's own table need no preparation. Of the gapped fan's six angles,
        // 210000 and 60000 are multiples of 30000 and are skipped, so only four reach the
        // registry.
        if (qTqMoldOrientationLicensed(mold, angle)) continue;
        if (registry.gAcquire(*mold.geometryAsset, angle)->status != TqImportedAnglePreparationStatus::Ready) {
            result.errors.push_back(failure);
        }
    }
}

void oCheckExactFans(TqCliLayoutTestResult& result) {
    const TqMold candidate = gExactAngleValueCaseCandidateMold();
    {
        const TqShapeProposalPolicy policy =
            gFanPolicy(TqShapeProposalKind::ExactRadialFan, 0, 5, candidate, nullptr, 0);
        // The scope takes the policy's address, so the policy is declared first and destroyed
        // last. The enclosing block ends the scope before the seven-bearing check below.
        const TqPolicyScope scope(tqlayout::gpShapeProposalPolicy, &policy);
        if (!qFiveBearingFanInForce(candidate)) {
            result.errors.push_back(L"the five-bearing exact radial fan changed its finite angle contract");
        }
        // Only the asset id differs from the candidate, so a refusal of 72000 here can come only
        // from the id comparison and not from the geometry.
        TqMold foreign = candidate;
        foreign.geometryAssetId = "sha256:ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff";
        if (qContains(tqlayout::gTqMoldProposalOrientations(foreign), 72000) ||
            tqlayout::qTqMoldProposalAllowsExactAngle(foreign, 72000)) {
            result.errors.push_back(L"an exact radial fan leaked to a different geometry asset");
        }
    }
    const TqShapeProposalPolicy sevenBearings =
        gFanPolicy(TqShapeProposalKind::ExactRadialFan, 0, 7, candidate, nullptr, 0);
    // 360000 / 7 is about 51428.57, not a whole number of millidegrees. The fan must then add
    // nothing, which leaves the twelve catalogue headings.
    if (gSuiteProposalHeadings(candidate, sevenBearings).size() != 12) {
        result.errors.push_back(L"a non-integral whole-circle fan entered automatic proposals");
    }
}

void oCheckImportedFans(TqCliLayoutTestResult& result, const TqMold& control,
                        TqImportedAngleAuthorityRegistry& registry) {
    {
        // The same fan kind that works for the generated mold is tried on an imported one without
        // a registry. It must fall back to the twelve catalogue headings and refuse 72000.
        const TqShapeProposalPolicy policy = gFanPolicy(TqShapeProposalKind::ExactRadialFan, 0, 5, control, nullptr, 0);
        const TqPolicyScope scope(tqlayout::gpShapeProposalPolicy, &policy);
        const TqAngles proposals = tqlayout::gTqMoldProposalOrientations(control);
        if (proposals.size() != 12 || qContains(proposals, 72000) ||
            tqlayout::qTqMoldProposalAllowsExactAngle(control, 72000)) {
            result.errors.push_back(
                L"an imported shape entered automatic search without frozen pre-search preparation");
        }
    }
    // This has to come after the check above and before the one below: the imported fan is
    // expected to offer these four angles once the registry holds them. The base heading 0 is in
    // the mold's own table and is not listed.
    oFreezeAngles(result, control, registry, {72000, 144000, 216000, 288000},
                  L"an imported radial authority could not be frozen before search");
    {
        const TqShapeProposalPolicy policy =
            gFanPolicy(TqShapeProposalKind::ImportedRadialFan, 0, 5, control, &registry, 0);
        const TqPolicyScope scope(tqlayout::gpShapeProposalPolicy, &policy);
        if (!qFiveBearingFanInForce(control)) {
            result.errors.push_back(
                L"the imported radial fan did not stay inside its frozen whole-degree authority set");
        }
    }
    // The same five-bearing fan turned to base 30000: 30000 + 72000 = 102000, then 174000, 246000
    // and 318000. The base itself is a catalogue heading, so four more angles are enough.
    oFreezeAngles(result, control, registry, {102000, 174000, 246000, 318000},
                  L"an imported base-heading authority could not be frozen before search");
    const TqShapeProposalPolicy based =
        gFanPolicy(TqShapeProposalKind::ImportedRadialFan, 30000, 5, control, &registry, 0);
    if (gSuiteProposalHeadings(control, based) != TqAngles{30000, 102000, 174000, 246000, 318000}) {
        result.errors.push_back(L"the imported radial fan lost its existing asset base heading");
    }
}

// All selection checks run under the same two limits, 3 and 16. They expect no more than three
// fans, and no more than 16 different angles over all fans together.
std::vector<TqImportedRadialFanSelection> gSelections(std::vector<TqImportedRadialFanGroupCandidate> groups) {
    return tqlayout::gTqImportedRadialFanSelections(std::move(groups), 3, 16);
}

std::size_t gUnionAngleCount(const std::vector<TqImportedRadialFanSelection>& selections) {
    // A set, so that an angle used by several fans counts once, as the cap is on the union.
    std::set<std::int32_t> angles;
    for (const TqImportedRadialFanSelection& selection : selections) {
        angles.insert(selection.angles.begin(), selection.angles.end());
    }
    return angles.size();
}

void oCheckPortfolioSelections(TqCliLayoutTestResult& result) {
    std::vector<std::int32_t> twelve;
    for (std::int32_t angle = 0; angle < 360000; angle += 30000) twelve.push_back(angle);

    // The group listed second has the lower first mold index, 10 against 20, and must supply all
    // three fans. Its base headings are also out of order, so the choice cannot rest on the input
    // being sorted.
    const std::vector<TqImportedRadialFanSelection> grouped =
        gSelections({{5, 20, "sha256:b", {0, 30000, 60000}, twelve}, {5, 10, "sha256:a", {60000, 0, 30000}, twelve}});
    const bool qOneGroup = std::all_of(grouped.begin(), grouped.end(), [](const TqImportedRadialFanSelection& s) {
        return s.assetId == "sha256:a" && s.firstMoldIndex == 10;
    });
    // all_of is true for an empty list, so the count is checked as well; without it, a selection
    // that returned nothing would pass.
    if (grouped.size() != 3 || !qOneGroup) {
        result.errors.push_back(L"the imported radial portfolio mixed more than one asset group");
    }

    // Nine bearings step by 40000, which leaves six angles per base outside the twelve headings:
    // two bases need 12 and a third would make 18. Ten bearings step by 36000 with eight such
    // angles per base, so two bases need exactly 16 and a third would make 24. Both cases
    // therefore expect two fans, although three bases are offered.
    for (const std::int32_t bearings : {9, 10}) {
        const std::vector<TqImportedRadialFanSelection> capped =
            gSelections({{bearings, 0, "sha256:union-cap", {0, 30000, 60000}, twelve}});
        if (capped.size() != 2 || gUnionAngleCount(capped) > 16) {
            result.errors.push_back(L"the imported radial portfolio exceeded its union angle cap");
        }
    }

    const std::vector<TqImportedRadialFanSelection> seven = gSelections({{7, 0, "sha256:seven-triangle", {0}, twelve}});
    // Seven bearings have no even whole-degree step, so one base gives two fans with steps just
    // below 360000 / 7. Seven steps of 50000 cover 350000 and seven of 51000 cover 357000. The
    // 50000 fan is expected first.
    if (seven.size() != 2 || seven[0].stepMilliDeg != 50000 || seven[1].stepMilliDeg != 51000 ||
        gUnionAngleCount(seven) > 16) {
        result.errors.push_back(L"the imported radial portfolio lost the bounded seven-mold whole-degree fans");
    }
}

// Seven steps of 50000 fall short of the circle, so the fan runs downwards from its base.
void oCheckGappedSevenFan(TqCliLayoutTestResult& result, const TqMold& control) {
    // A separate registry, so that no angle prepared for the five-bearing fans is available here.
    TqImportedAngleAuthorityRegistry registry(gRegistryLimits());
    oFreezeAngles(result, control, registry, {310000, 260000, 210000, 160000, 110000, 60000},
                  L"a seven-mold gapped-fan authority could not be frozen before search");
    const TqShapeProposalPolicy policy =
        gFanPolicy(TqShapeProposalKind::ImportedRadialFan, 0, 7, control, &registry, 50000);
    const TqPolicyScope scope(tqlayout::gpShapeProposalPolicy, &policy);
    // From base 0 downwards the first step is 360000 - 50000 = 310000 and the sixth is 60000,
    // which leaves a gap of 60000 back to the base. An upward fan would contain 50000 instead, so
    // refusing that angle pins the direction.
    if (tqlayout::gTqMoldProposalOrientations(control) != TqAngles{0, 310000, 260000, 210000, 160000, 110000, 60000} ||
        !tqlayout::qTqMoldProposalAllowsExactAngle(control, 310000) ||
        tqlayout::qTqMoldProposalAllowsExactAngle(control, 50000)) {
        result.errors.push_back(L"the seven-mold gapped fan left its frozen whole-degree authority set");
    }
}

void oCheckProtectedLayout(TqCliLayoutTestResult& result) {
    TqLayoutResult protectedResult;
    protectedResult.requestedCount = 10;
    protectedResult.placedCount = 2;
    protectedResult.qCustomEvaluated = true;
    protectedResult.qCustomFeasible = true;
    // A full copy, so the two results start out equal and each step below changes one value. The
    // first check therefore shows that a tie keeps the protected layout.
    TqLayoutResult candidate = protectedResult;
    if (tqlayout::qTqImportedRadialCandidateImprovesProtected(candidate, protectedResult)) {
        result.errors.push_back(L"an equal-capacity imported radial result replaced the protected layout");
    }
    candidate.placedCount = 3;
    if (!tqlayout::qTqImportedRadialCandidateImprovesProtected(candidate, protectedResult)) {
        result.errors.push_back(L"an imported radial capacity gain did not beat the protected layout");
    }
    candidate.placedCount = 2;
    // Both place two molds again, and only the protected layout loses its feasibility. The
    // candidate kept its own flag from the copy, so it has to win on validity alone.
    protectedResult.qCustomFeasible = false;
    if (!tqlayout::qTqImportedRadialCandidateImprovesProtected(candidate, protectedResult)) {
        result.errors.push_back(L"an imported radial geometry repair did not beat an invalid protected layout");
    }
}

}  // namespace

TqCliLayoutTestResult gExactRadialFanProposalContractTest() {
    TqCliLayoutTestResult result;
    result.title = L"the exact/imported radial fans stay finite, asset-scoped, and union-bounded";
    oCheckExactFans(result);
    const TqMold control = gControlMold();
    // One registry serves the whole imported check, whose later steps rely on angles that earlier
    // steps prepared. It is declared before the call because the policies there hold its address.
    TqImportedAngleAuthorityRegistry registry(gRegistryLimits());
    oCheckImportedFans(result, control, registry);
    oCheckPortfolioSelections(result);
    oCheckGappedSevenFan(result, control);
    oCheckProtectedLayout(result);
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli

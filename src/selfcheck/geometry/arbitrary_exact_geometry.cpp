/*
 * Runs one series of extent queries, capability queries and two-mold layout evaluations, collects
 * the answers in a values struct and judges them together at the end. The layout and rule profile
 * are copied into a heap work struct and changed there, so the caller's inputs stay as they were.
 * The evaluations share one result slot, which makes the order matter: each block sets its rects,
 * evaluates, and copies what it needs before the next block runs. The half-turn comparison stands
 * apart and reports its own text.
 */
#include "selfcheck/geometry/arbitrary_exact_geometry.h"

#include <initializer_list>
#include <string_view>

#include "foundation/utf8.h"
#include "geometry/certified_trig.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "selfcheck/geometry/asset_fixtures.h"

namespace zarncli {

namespace {

constexpr TqMoldOrient kWorkingOrientation = 45000;
// 45.123 degrees is no whole degree, so the round probe is asked at an angle that needs
// millidegree resolution.
constexpr TqMoldOrient kCircleOrientation = 45123;
// A 100 mm square turned by 45 degrees is 141421.356 micrometres across; rounding outward may
// add a little, never take away.
constexpr std::int64_t kTurnedSquareUm = 141421;
// Extents from 141421 to 141423 are accepted, both ends included.
constexpr std::int64_t kTurnedSquareSlackUm = 2;

struct TqExtents {
    std::int64_t x = 0;
    std::int64_t z = 0;
    std::int64_t height = 0;
};

// Everything one call holds, on the heap for the length of the call.
struct TqArbitraryExactGeometryWork {
    TqArbitraryExactGeometryValues values;
    TqMoldOrient orientation = 0;
    TqFootprintRect rectA;
    TqFootprintRect rectB;
    TqFootprintRect rectC;
    TqLayoutResult r1;
    TqLayoutResult r2;
    TqLayoutRuleProfile profile;
    TqMold roundProbe;
    TqMold importedProbe;
    TqMoldManualAngleCapability generatedCapability;
    TqMoldManualAngleCapability nativeCapability;
    TqMoldManualAngleCapability roundCapability;
    TqMoldManualAngleCapability importedCapability;
    TqExtents imported;
    TqGeometryEvaluation evaluation;
};

bool qExtentsAt(const TqMold& mold, TqMoldOrient orientation, TqExtents& out) {
    return qTqMoldAuthorityExtentsAtOrientation(mold, orientation, out.x, out.z, out.height, nullptr, false);
}

std::wstring gNumber(std::int64_t value) { return std::to_wstring(value); }

// Joins the parts with slashes, so "1", "141422" and "141422" become "1/141422/141422". The
// separator depends on text already being there, so an empty leading part would leave no slash
// behind it.
std::wstring gGroup(std::initializer_list<std::wstring> parts) {
    std::wstring text;
    for (const std::wstring& part : parts) {
        if (!text.empty()) text += L'/';
        text += part;
    }
    return text;
}

std::wstring gKey(TqMoldManualAngleCapabilityKind kind) { return gWideFromUtf8(gTqMoldManualAngleCapabilityKey(kind)); }

bool qPassed(const TqArbitraryExactGeometryWork& w, const TqMold& generatedMold) {
    using Kind = TqMoldManualAngleCapabilityKind;
    const TqArbitraryExactGeometryValues& v = w.values;
    const bool qExtents = v.qExtentsAvailable && v.extentsXUm >= kTurnedSquareUm &&
                          v.extentsXUm <= kTurnedSquareUm + kTurnedSquareSlackUm && v.extentsZUm == v.extentsXUm &&
                          v.extentsHeightUm == generatedMold.heightUm;
    // Feasible alone is not enough: exactly one analytic clear verdict and no mask50 check show
    // that the analytic route settled the pair. The overlapping pair has to be refused by exactly
    // one analytic verdict, so a refusal for some other reason does not pass.
    const bool qPairs = v.qGeneratedFeasible && v.generatedAnalyticClear == 1 && v.generatedMask50Checks == 0 &&
                        !v.qOverlapFeasible && v.overlapAnalyticNotClear == 1 && v.qNativeFeasible &&
                        v.nativeAnalyticClear == 1 && v.nativeMask50Checks == 0;
    // A circle looks the same at any angle, so its extents have to equal its own footprint
    // exactly, with no slack for rounding.
    const bool qCircle = v.qCircleAvailable && v.circleXUm == w.roundProbe.footprintXUm &&
                         v.circleZUm == w.roundProbe.footprintZUm && v.circleHeightUm == w.roundProbe.heightUm;
    const bool qKinds = v.capabilityKinds[0] == Kind::AnalyticMilliDegree &&
                        v.capabilityKinds[1] == Kind::AnalyticMilliDegree &&
                        v.capabilityKinds[2] == Kind::RotationHasNoGeometricEffect &&
                        v.capabilityKinds[3] == Kind::ImportedAnglePreparation;
    // The string_view wrappers make these comparisons go by characters, not by address. The oracle
    // version is spelled out here, so a new version string in the capability fails this check
    // until the text is changed too.
    const TqMoldManualAngleCapability& g = w.generatedCapability;
    const bool qGeneratedCapability = g.manualAngleResolutionMilliDeg == 1 &&
                                      g.oracleVersion == std::string_view("zarn.geometry.oracle.v2") &&
                                      g.angleKernelVersion == std::string_view(gTqCertifiedAngleKernelVersion()) &&
                                      !g.importedAnglePreparationAvailable;
    // Imported geometry is held to whole degrees, 1000 millidegrees, against the single
    // millidegree of the generated mold.
    const TqMoldManualAngleCapability& i = w.importedCapability;
    const bool qImportedCapability =
        i.manualAngleResolutionMilliDeg == 1000 && i.importedAnglePreparationAvailable && i.diagnostic.empty();
    const bool qMixed =
        v.qMixedAvailable && v.qMixedFeasible && v.mixedGeneratedImportedPairs == 1 && v.mixedAnalyticClear == 1;
    return qExtents && qPairs && qCircle && qKinds && qGeneratedCapability && qImportedCapability && qMixed;
}

}  // namespace

// Flags are printed as 1 or 0, so good extents read like 1/141422/141422/100000. Resolution,
// version strings, the preparation flag and the diagnostic are judged but not printed: if every
// figure in the text looks right, the failure lies in one of those.
std::wstring gArbitraryExactGeometrySummary(const TqArbitraryExactGeometryValues& v) {
    return L"arbitrary exact pairs were extents=" +
           gGroup({gNumber(v.qExtentsAvailable), gNumber(v.extentsXUm), gNumber(v.extentsZUm),
                   gNumber(v.extentsHeightUm)}) +
           L", generated=" +
           gGroup(
               {gNumber(v.qGeneratedFeasible), gNumber(v.generatedAnalyticClear), gNumber(v.generatedMask50Checks)}) +
           L", overlap=" + gGroup({gNumber(v.qOverlapFeasible), gNumber(v.overlapAnalyticNotClear)}) + L", native=" +
           gGroup({gNumber(v.qNativeFeasible), gNumber(v.nativeAnalyticClear), gNumber(v.nativeMask50Checks)}) +
           L", circle=" +
           gGroup(
               {gNumber(v.qCircleAvailable), gNumber(v.circleXUm), gNumber(v.circleZUm), gNumber(v.circleHeightUm)}) +
           L", capability=" +
           gGroup({gKey(v.capabilityKinds[0]), gKey(v.capabilityKinds[1]), gKey(v.capabilityKinds[2]),
                   gKey(v.capabilityKinds[3])}) +
           L", mixed=" +
           gGroup({gNumber(v.qMixedAvailable), gNumber(v.qMixedFeasible), gNumber(v.mixedGeneratedImportedPairs),
                   gNumber(v.mixedAnalyticClear)});
}

void oCheckArbitraryExactGeometry(std::vector<std::wstring>& errors, const TqMold& generatedMold,
                                  const TqFootprintRect& rect, const TqLayoutResult& result, const TqArmSpec& arm,
                                  const TqLayoutRuleProfile& ruleProfile, const TqMold& nativeMold,
                                  const std::shared_ptr<const TqGeometryAsset>& asset) {
    const auto work = std::make_unique<TqArbitraryExactGeometryWork>();
    TqArbitraryExactGeometryWork& w = *work;
    TqArbitraryExactGeometryValues& v = w.values;
    w.orientation = kWorkingOrientation;
    // Captures by reference and reads w.profile at call time, so the profile has to be filled
    // before the first call. Each call overwrites w.evaluation, and with it everything seen
    // through e.
    const auto oEvaluate = [&w, &arm](const TqLayoutResult& layout, const TqMold& first, const TqMold& second) {
        w.evaluation =
            gEvaluateLayoutGeometry(layout, {first, second}, arm, w.profile, nullptr, nullptr, nullptr, false, false);
    };
    const TqGeometryEvaluation& e = w.evaluation;

    TqExtents turned;
    v.qExtentsAvailable = qExtentsAt(generatedMold, w.orientation, turned);
    v.extentsXUm = turned.x;
    v.extentsZUm = turned.z;
    v.extentsHeightUm = turned.height;

    w.generatedCapability = gTqMoldManualAngleCapability(generatedMold);
    w.nativeCapability = gTqMoldManualAngleCapability(nativeMold);

    // The rect takes the turned extents as its width and height, not the 100 mm sides, so that its
    // size agrees with the angle stored beside it.
    w.rectA = rect;
    w.rectA.wUm = v.extentsXUm;
    w.rectA.hUm = v.extentsZUm;
    w.rectA.angleMilliDeg = w.orientation;
    w.rectB = w.rectA;
    w.rectB.moldIndex = 1;
    // The centres are 150000 * sqrt(2) = 212132 apart along a direction square to the turned
    // sides. Less 100000 for the two half widths, 112132 micrometres remain, far above the 1000
    // asked for.
    w.rectB.xUm = 150000;
    w.rectB.yUm = -150000;

    w.r1 = result;
    w.r1.upperPlacedRects = {w.rectA, w.rectB};
    // Refers to an element inside the vector, so upperPlacedRects of r1 must not be resized or
    // reassigned while second is in use.
    TqFootprintRect& second = w.r1.upperPlacedRects[1];

    w.profile = ruleProfile;
    w.profile.moldToMoldClearanceMinUm = 1000;
    w.profile.moldToMoldClearanceTargetUm = 1000;

    oEvaluate(w.r1, generatedMold, generatedMold);
    v.qGeneratedFeasible = e.qCustomFeasible;
    v.generatedAnalyticClear = e.geometryAnalyticClear;
    v.generatedMask50Checks = e.geometryMask50Checks;

    // Now the centres are only 70711 apart, less than the 100000 that the two half widths need, so
    // the squares overlap by about 29 mm.
    second.xUm = 50000;
    second.yUm = -50000;
    oEvaluate(w.r1, generatedMold, generatedMold);
    v.qOverlapFeasible = e.qCustomFeasible;
    v.overlapAnalyticNotClear = e.geometryAnalyticNotClear;

    // The rect still holds the overlapping position and has to be moved back before the native
    // pair, which is expected to be clear.
    second.xUm = 150000;
    second.yUm = -150000;
    oEvaluate(w.r1, nativeMold, nativeMold);
    v.qNativeFeasible = e.qCustomFeasible;
    v.nativeAnalyticClear = e.geometryAnalyticClear;
    v.nativeMask50Checks = e.geometryMask50Checks;

    w.roundProbe = nativeMold;
    w.roundProbe.qCircleFootprint = true;
    // The circle has one diameter, so both footprint spans are made equal before the probe is
    // used.
    w.roundProbe.footprintZUm = w.roundProbe.footprintXUm;
    w.roundCapability = gTqMoldManualAngleCapability(w.roundProbe);
    // Without the authority the extents are not asked and qCircleAvailable stays false, which
    // fails the check at the end instead of here.
    if (qTqMoldHasAnalyticMilliDegreeAuthority(w.roundProbe)) {
        TqExtents circle;
        v.qCircleAvailable = qExtentsAt(w.roundProbe, kCircleOrientation, circle);
        v.circleXUm = circle.x;
        v.circleZUm = circle.z;
        v.circleHeightUm = circle.height;
    }

    w.importedProbe.footprintXUm = 200000;
    w.importedProbe.footprintZUm = 100000;
    w.importedProbe.heightUm = 100000;
    oBindGeometryAssetFixture(w.importedProbe, asset);
    w.importedCapability = gTqMoldManualAngleCapability(w.importedProbe);
    // The extents at angle 0 size the probe's rect in the mixed pair, so this query has to come
    // before rectC is built.
    v.qMixedAvailable = qExtentsAt(w.importedProbe, 0, w.imported);

    // The order here is the one that qPassed and the summary index by; a swap would judge one mold
    // by another's expectation.
    v.capabilityKinds[0] = w.generatedCapability.kind;
    v.capabilityKinds[1] = w.nativeCapability.kind;
    v.capabilityKinds[2] = w.roundCapability.kind;
    v.capabilityKinds[3] = w.importedCapability.kind;

    // A native box turned half way round covers exactly its own footprint: any growth here is
    // rounding that the quarter turns must never pay.
    TqExtents halfTurn;
    if (!qExtentsAt(nativeMold, 180000, halfTurn) || halfTurn.x != nativeMold.footprintXUm ||
        halfTurn.z != nativeMold.footprintZUm || halfTurn.height != nativeMold.heightUm) {
        errors.emplace_back(L"native analytic 180-degree extents changed by conservative rounding");
    }

    // With rectA at the origin, 500 mm along x exceeds both widths together, about 141 and 200 mm,
    // so the pair is apart whichever point of a rect its position names. Index 1 picks the second
    // mold passed to the evaluation.
    w.rectC = TqFootprintRect{.moldIndex = 1, .xUm = 500000, .yUm = 0, .wUm = w.imported.x, .hUm = w.imported.z};
    w.r2 = w.r1;
    w.r2.upperPlacedRects = {w.rectA, w.rectC};
    oEvaluate(w.r2, generatedMold, w.importedProbe);
    v.qMixedFeasible = e.qCustomFeasible;
    v.mixedGeneratedImportedPairs = e.geometryGeneratedImportedPairs;
    v.mixedAnalyticClear = e.geometryAnalyticClear;

    // Judged only after the last block, so the summary carries every collected figure even when an
    // early one was already wrong.
    if (!qPassed(w, generatedMold)) errors.push_back(gArbitraryExactGeometrySummary(v));
}

}  // namespace zarncli

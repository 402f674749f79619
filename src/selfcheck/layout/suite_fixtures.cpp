/*
 * Builds plain value objects for layout suites and asks the packing code two questions about them:
 * which headings a mold proposes, and whether a placed footprint fits. The builders fill
 * default-constructed structs and return them by value, so a caller can change a field without
 * touching another suite's data. Both questions also depend on thread state: the heading call
 * installs its own policy while it runs, whereas the fit check uses the rules its caller has put
 * in force.
 */
#include "selfcheck/layout/suite_fixtures.h"

#include <charconv>

#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/orientation_proposals.h"
#include "layout/packing/pack_primitives.h"

namespace zarncli {

TqLayoutRuleProfile gSuiteRuleProfile(std::int64_t clearanceUm) {
    TqLayoutRuleProfile rules;
    rules.id = L"default_layout_v1";
    rules.qRequireEnvelope = true;
    rules.qUseCenterDeadHeight = true;
    rules.qAllowOverhangWithinEnvelope = false;
    rules.qRespectPlacementConstraints = true;
    rules.qUseOffsetArmRiser = true;
    rules.qAllowInstalledMove = false;
    rules.placedCountWeight = 1000000;
    rules.spiderUtilizationWeight = 1000;
    rules.axisBalanceObjectiveWeight = 100;
    rules.balanceWeightPenaltyWeight = 20;
    rules.spacingWeight = 0;
    rules.geometryOracleVersion = L"zarn.geometry.oracle.v1";
    rules.moldToMoldClearanceMinUm = clearanceUm;
    rules.moldToMoldClearanceTargetUm = clearanceUm;
    return rules;
}

TqLayoutOptions gSuiteSearchOptions() {
    TqLayoutOptions options;
    options.ruleProfile = gSuiteRuleProfile(0);
    TqLayoutSearchProfile& search = options.searchProfile;
    search.mode = TqSearchMode::fast;
    search.timeBudgetMs = 25;
    search.qTimeBudgetStated = false;
    search.maxSequenceVariants = 1;
    search.randomSeed = 1;
    search.qDeterministic = true;
    search.qProfile = true;
    search.qLoadOnly = false;
    search.qUseGreedy = true;
    search.qUseSequenceVns = false;
    search.qUseEvolutionaryDecoder = false;
    search.qUsePolarRings = false;
    search.qUseExactRadialAngles = true;
    search.qUseImportedRadialAngles = false;
    options.qCn = false;
    return options;
}

tqlayout::TqShapeProposalPolicy gSuiteProposalPolicy(tqlayout::TqShapeProposalKind kind, std::int32_t headingMilliDeg,
                                                     std::int32_t baseMilliDeg) {
    tqlayout::TqShapeProposalPolicy policy;
    policy.kind = static_cast<std::uint32_t>(kind);
    policy.headingMilliDeg = headingMilliDeg;
    policy.baseMilliDeg = baseMilliDeg;
    return policy;
}

std::vector<TqMoldOrient> gSuiteProposalHeadings(const TqMold& mold, const tqlayout::TqShapeProposalPolicy& policy) {
    // The thread slot holds the address of the caller's policy, so the scope must be a named local
    // that lives until the return value is built. An unnamed temporary would end at its semicolon
    // and put the old policy back too early.
    const tqlayout::TqThreadValueScope<const tqlayout::TqShapeProposalPolicy*> scope(tqlayout::gpShapeProposalPolicy,
                                                                                     &policy);
    return tqlayout::gTqMoldProposalOrientations(mold);
}

TqArmSpec gSuiteStraightArm(std::int64_t diameterUm, std::int64_t centerDeadHeightUm, bool qDefaultSpiders) {
    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    arm.rotationEnvelopeDiameterUm = diameterUm;
    arm.spiderDiameterUm = diameterUm;
    arm.straightSpiderDiameterUm = diameterUm;
    arm.centerDeadHeightUm = centerDeadHeightUm;
    // Comes last, so that type, diameters and dead height already hold their final values when the
    // arm derives its spiders.
    if (qDefaultSpiders) arm.spiders = arm.gDefaultSpiders();
    return arm;
}

TqMold gSuiteMold(std::int64_t footprintXUm, std::int64_t footprintZUm, std::int64_t heightUm, double weightKg,
                  bool qRound) {
    TqMold mold;
    mold.footprintXUm = footprintXUm;
    mold.footprintZUm = footprintZUm;
    mold.heightUm = heightUm;
    mold.weightKg = weightKg;
    mold.qCircleFootprint = qRound;
    return mold;
}

TqFootprintRect gSuiteFootprint(std::int32_t moldIndex, std::int64_t xUm, std::int64_t yUm, std::int64_t wUm,
                                std::int64_t hUm, bool qCircle) {
    TqFootprintRect rect;
    rect.moldIndex = moldIndex;
    rect.xUm = xUm;
    rect.yUm = yUm;
    rect.wUm = wUm;
    rect.hUm = hUm;
    rect.angleMilliDeg = 0;
    rect.qCircle = qCircle;
    return rect;
}

bool qSuiteFootprintFeasible(const std::vector<TqFootprintRect>& list, std::size_t index,
                             const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm) {
    const TqFootprintRect& rect = list[index];
    // The mold index is tested before it subscripts molds: -1, or 2 with two molds, ends here as
    // not feasible. The position index is not tested and must be below list.size().
    if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= molds.size()) return false;
    const std::int64_t fitRadiusUm = tqlayout::gMoldFitRadiusUm(molds[rect.moldIndex], arm, spiderRadiusUm);
    // The footprint's own position goes along because the list contains the footprint too, and it
    // must not be measured against itself.
    return tqlayout::qPlacedRectFeasible(rect, list, fitRadiusUm, arm, spiderRadiusUm, static_cast<int>(index));
}

std::wstring gFixedSixDecimals(double value) {
    // to_chars never looks at a locale; the user's one is installed process-wide.
    char text[400];
    // The longest finite result is that of the lowest double: a sign, 309 digits, the point and
    // six decimals, 317 characters in all, so 400 cannot overflow. No terminator is written, hence
    // the string is built from the range up to written.ptr; the characters are plain ASCII and
    // widen one to one.
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::wstring(text, written.ptr);
}

}  // namespace zarncli

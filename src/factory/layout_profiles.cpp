#include "factory/layout_profiles.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "foundation/ascii.h"
#include "foundation/json_scanners.h"
#include "foundation/length_text.h"
#include "layout_state/search_mode.h"

namespace zarncli {

namespace {

std::string gObjectText(std::string_view text, std::string_view key) {
    return gJsonScopeText(text, key, '{', '}', false);
}

}  // namespace

TqArmType gArmTypeFromText(std::wstring_view text) {
    if (text == L"OffsetArm" || text == L"offsetArm" || text == L"offsetarm") {
        return TqArmType::OffsetArm;
    }
    return TqArmType::Straight;
}

void oApplyOptionsJson(bool& qIsChinese, std::string_view text) {
    const std::string options = gObjectText(text, "options");
    if (options.empty()) return;
    // Like every reader here, a member read before a failing one stays applied.
    qJsonBool(options, "qCn", qIsChinese);
    std::wstring language;
    if (qJsonString(options, "language", language)) {
        if (language == L"en") {
            qIsChinese = false;
        } else if (language == L"cn" || language == L"zh" || language == L"zh-CN") {
            qIsChinese = true;
        } else {
            throw std::runtime_error("options.language must be en, cn, zh or zh-CN");
        }
    }
}

void oApplyLayoutRuleProfileJson(TqLayoutRuleProfile& profile, std::string_view text) {
    if (text.empty()) return;
    qJsonString(text, "id", profile.id);
    qJsonBool(text, "qRequireEnvelope", profile.qRequireEnvelope);
    qJsonBool(text, "qUseCenterDeadHeight", profile.qUseCenterDeadHeight);
    qJsonBool(text, "qAllowOverhangWithinEnvelope", profile.qAllowOverhangWithinEnvelope);
    qJsonBool(text, "qRespectPlacementConstraints", profile.qRespectPlacementConstraints);
    qJsonBool(text, "qUseOffsetArmRiser", profile.qUseOffsetArmRiser);
    qJsonBool(text, "qAllowInstalledMove", profile.qAllowInstalledMove);
    qJsonInt(text, "placedCountWeight", profile.placedCountWeight);
    qJsonInt(text, "spiderUtilizationWeight", profile.spiderUtilizationWeight);
    qJsonInt(text, "axisBalanceObjectiveWeight", profile.axisBalanceObjectiveWeight);
    qJsonInt(text, "balanceWeightPenaltyWeight", profile.balanceWeightPenaltyWeight);
    qJsonInt(text, "spacingWeight", profile.spacingWeight);
    std::wstring oracle;
    if (qJsonString(text, "geometryOracleVersion", oracle)) {
        if (oracle != L"zarn.geometry.oracle.v1") {
            throw std::runtime_error("geometryOracleVersion is unsupported");
        }
        profile.geometryOracleVersion = oracle;
    }
    const std::string clearance = gObjectText(text, "moldToMoldClearance");
    if (!clearance.empty()) {
        // An object that states only a target keeps the earlier minimum.
        std::int64_t minimum = std::max<std::int64_t>(profile.moldToMoldClearanceMinUm, 0);
        std::int64_t target = std::max(profile.moldToMoldClearanceTargetUm, minimum);
        qJsonDimension(clearance, "minMm", "minIn", minimum);
        qJsonDimension(clearance, "targetMm", "targetIn", target);
        oValidateDimension(minimum, "moldToMoldClearance.minMm/minIn", true);
        oValidateDimension(target, "moldToMoldClearance.targetMm/targetIn", true);
        profile.moldToMoldClearanceMinUm = minimum;
        profile.moldToMoldClearanceTargetUm = std::max(target, minimum);
    }
}

void oApplyLayoutSearchProfileJson(TqLayoutSearchProfile& profile, std::string_view text) {
    if (text.empty()) return;
    std::wstring mode;
    if (qJsonString(text, "mode", mode)) profile.mode = gSearchModeFromText(mode);
    if (qJsonInt(text, "timeBudgetMs", profile.timeBudgetMs)) profile.qTimeBudgetStated = true;
    qJsonInt(text, "maxSequenceVariants", profile.maxSequenceVariants);
    qJsonInt(text, "randomSeed", profile.randomSeed);
    qJsonBool(text, "qDeterministic", profile.qDeterministic);
    qJsonBool(text, "qProfile", profile.qProfile);
    qJsonBool(text, "qLoadOnly", profile.qLoadOnly);
    qJsonBool(text, "qUseGreedy", profile.qUseGreedy);
    qJsonBool(text, "qUseSequenceVns", profile.qUseSequenceVns);
    qJsonBool(text, "qUseEvolutionaryDecoder", profile.qUseEvolutionaryDecoder);
    qJsonBool(text, "qUsePolarRings", profile.qUsePolarRings);
    qJsonBool(text, "qUseExactRadialAngles", profile.qUseExactRadialAngles);
    qJsonBool(text, "qUseImportedRadialAngles", profile.qUseImportedRadialAngles);
}

void oApplyRuleProfileJson(TqSolverSettings& settings, std::string_view text) {
    oApplyLayoutRuleProfileJson(settings.ruleProfile, gObjectText(text, "LayoutRules"));
    const std::string options = gObjectText(text, "options");
    if (!options.empty()) {
        oApplyLayoutSearchProfileJson(settings.searchProfile, gObjectText(options, "search"));
    }
}

void oApplyMoldFootprintShapeJson(TqMold& mold, std::string_view text) {
    bool round = mold.qCircleFootprint;
    qJsonBool(text, "qCircleFootprint", round);
    qJsonBool(text, "circle", round);
    const std::wstring shape = gAsciiLowerText(gOptionalJsonString(text, "footprintShape", L""));
    if (!shape.empty()) round = shape == L"circle" || shape == L"round" || shape == L"cylinder";
    mold.qCircleFootprint = round;

    const bool qAssetBound = !mold.geometryAssetId.empty() || !mold.geometryAssetRevision.empty();
    if (qAssetBound &&
        (gJsonValueOffset(text, "diameterMm") != kJsonNpos || gJsonValueOffset(text, "diameterIn") != kJsonNpos)) {
        throw std::runtime_error("diameter shorthand is only valid for a native Cylinder");
    }
    std::int64_t diameter = 0;
    if (qJsonDimension(text, "diameterMm", "diameterIn", diameter) && diameter >= 1) {
        mold.qCircleFootprint = true;
        mold.footprintXUm = diameter;
        mold.footprintZUm = diameter;
    } else if (!mold.qCircleFootprint) {
        return;
    }
    if (!qAssetBound) {
        const std::int64_t side = std::max(mold.footprintXUm, mold.footprintZUm);
        mold.footprintXUm = side;
        mold.footprintZUm = side;
    }
}

}  // namespace zarncli

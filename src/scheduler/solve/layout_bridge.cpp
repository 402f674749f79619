#include "scheduler/solve/layout_bridge.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

namespace {

TzEmptyArmLoadCheck& gInstalledEmptyArmLoadCheck() {
    static TzEmptyArmLoadCheck check;
    return check;
}

TzSingleMoldPartialArmLoadCheck& gInstalledPartialCheck() {
    static TzSingleMoldPartialArmLoadCheck check;
    return check;
}

TqLayoutResult gNothingPlaced(std::int32_t requestedCount) {
    TqLayoutResult result;
    result.feasible = false;
    result.resultCode = TqLayoutResultCode::Infeasible;
    result.requestedCount = requestedCount;
    result.placedCount = 0;
    return result;
}

// The key is built field by field; texts carry their length, so a separator inside a text can
// never make two different inputs read alike.
struct TzKeyWriter {
    std::wstring key;

    void oInteger(std::int64_t value) {
        oDigits(value);
        key += L';';
    }
    // The same digits as std::to_wstring, without its formatted-output machinery: keys are
    // built for every arm of every machine day.
    void oDigits(std::int64_t value) {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        key.append(digits, written.ptr);
    }
    void oFlag(bool value) { oInteger(value ? 1 : 0); }
    void oNumber(double value) {
        // Shortest round-trip form, independent of the global locale.
        char digits[64];
        const auto written = std::to_chars(digits, digits + sizeof digits, value);
        key.append(digits, written.ptr);
        key += L';';
    }
    void oText(const std::wstring& text) {
        oDigits(static_cast<std::int64_t>(text.size()));
        key += L':';
        key += text;
        key += L';';
    }
};

void oWriteArmSpec(TzKeyWriter& out, const TqArmSpec& spec) {
    out.oInteger(spec.rowExcel);
    out.oInteger(static_cast<std::int32_t>(spec.armType));
    out.oText(spec.model);
    out.oNumber(spec.maxLoadWeightKg);
    for (const std::int64_t lengthUm :
         {spec.diameterUm, spec.rotationEnvelopeDiameterUm, spec.spiderDiameterUm, spec.straightSpiderDiameterUm,
          spec.centerDeadHeightUm, spec.offsetArmSpiderDiameterUm, spec.offsetArmVertDiameterUm,
          spec.offsetArmSpiderYOffsetUm, spec.offsetArmHorzDiameterUm, spec.offsetArmRiserHeightUm}) {
        out.oInteger(lengthUm);
    }
    out.oInteger(static_cast<std::int64_t>(spec.offsetArmRiserHeightsUm.size()));
    for (const std::int64_t heightUm : spec.offsetArmRiserHeightsUm) out.oInteger(heightUm);
    out.oInteger(static_cast<std::int64_t>(spec.spiders.size()));
    for (const TqSpider& spider : spec.spiders) {
        out.oInteger(static_cast<std::int32_t>(spider.side));
        out.oInteger(spider.diameterUm);
        out.oInteger(spider.centerHeightUm);
    }
}

void oWriteLayoutSettings(TzKeyWriter& out, const TzProblem& problem) {
    const TqLayoutRuleProfile& rule = problem.layoutRuleProfile;
    out.oText(rule.id);
    for (const bool flag : {rule.qRequireEnvelope, rule.qUseCenterDeadHeight, rule.qAllowOverhangWithinEnvelope,
                            rule.qRespectPlacementConstraints, rule.qUseOffsetArmRiser, rule.qAllowInstalledMove}) {
        out.oFlag(flag);
    }
    for (const std::int32_t weight :
         {rule.placedCountWeight, rule.spiderUtilizationWeight, rule.axisBalanceObjectiveWeight,
          rule.balanceWeightPenaltyWeight, rule.spacingWeight}) {
        out.oInteger(weight);
    }
    out.oText(rule.geometryOracleVersion);
    out.oInteger(rule.moldToMoldClearanceMinUm);
    out.oInteger(rule.moldToMoldClearanceTargetUm);

    const TqLayoutSearchProfile& search = problem.layoutSearchProfile;
    out.oInteger(static_cast<std::int32_t>(search.mode));
    out.oInteger(search.timeBudgetMs);
    out.oFlag(search.qTimeBudgetStated);
    out.oInteger(search.maxSequenceVariants);
    out.oInteger(search.randomSeed);
    for (const bool flag : {search.qDeterministic, search.qProfile, search.qLoadOnly, search.qUseGreedy,
                            search.qUseSequenceVns, search.qUseEvolutionaryDecoder, search.qUsePolarRings,
                            search.qUseExactRadialAngles, search.qUseImportedRadialAngles}) {
        out.oFlag(flag);
    }
    out.oInteger(problem.moldToMoldClearance.minAllowedUm);
    out.oInteger(problem.moldToMoldClearance.targetUm);
}

}  // namespace

std::wstring gSchedulerLayoutCacheKey(const TzProblem& problem, const TqArmSpec& armSpec,
                                      const std::vector<std::wstring>& moldIds,
                                      const std::vector<std::int32_t>& copyCounts) {
    TzKeyWriter out;
    out.key = L"arm;";
    oWriteArmSpec(out, armSpec);
    out.key += L"molds;";
    out.oInteger(static_cast<std::int64_t>(moldIds.size()));
    for (const std::wstring& moldId : moldIds) out.oText(moldId);
    out.key += L"counts;";
    out.oInteger(static_cast<std::int64_t>(copyCounts.size()));
    for (const std::int32_t count : copyCounts) out.oInteger(count);
    out.key += L"settings;";
    oWriteLayoutSettings(out, problem);
    return std::move(out.key);
}

TqLayoutResult gCheckSchedulerEmptyArmLoad(const TzProblem& problem, const TqArmSpec& armSpec,
                                           const std::vector<std::wstring>& moldIds,
                                           const std::vector<std::int32_t>& copyCounts) {
    const TzEmptyArmLoadCheck& check = gInstalledEmptyArmLoadCheck();
    if (check) return check(problem, armSpec, moldIds, copyCounts);
    std::int64_t requested = 0;
    for (const std::int32_t count : copyCounts) requested += count;
    return gNothingPlaced(static_cast<std::int32_t>(std::clamp<std::int64_t>(
        requested, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
}

TqLayoutResult gCheckSchedulerSingleMoldPartialArmLoad(const TzProblem& problem, const TqArmSpec& armSpec,
                                                       const std::wstring& moldId, std::int32_t copyCount,
                                                       const TqLayoutResult& previous) {
    const TzSingleMoldPartialArmLoadCheck& check = gInstalledPartialCheck();
    if (check) return check(problem, armSpec, moldId, copyCount, previous);
    return gNothingPlaced(copyCount);
}

void oInstallEmptyArmLoadCheck(TzEmptyArmLoadCheck check) { gInstalledEmptyArmLoadCheck() = std::move(check); }

void oInstallSingleMoldPartialArmLoadCheck(TzSingleMoldPartialArmLoadCheck check) {
    gInstalledPartialCheck() = std::move(check);
}

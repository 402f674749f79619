/*
 * Writes a layout question as one text, so that equal texts mean equal questions. A small writer
 * appends fields in a fixed order without names, so the position of a field is what tells its
 * meaning. The arm and the solver settings form the prefix, and each mold gives a text of its own;
 * the full key joins them with the counts. Callers may build the same key from the parts, so both
 * ways must write the same characters.
 */
#include <bit>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/decimal_text.h"
#include "geometry/certified_trig.h"
#include "scheduler/solve/layout_bridge.h"

namespace {

// Fields closed by "|"; texts carry their length, so no character inside a text can make two
// different questions read alike.
struct TzCacheKeyWriter {
    std::wstring key;

    // Leaves the field open: a text's length goes on with ":" while a number is closed with "|".
    void oDigits(std::int64_t value) { oAppendDecimal(key, value); }
    void oNumber(std::int64_t value) {
        oDigits(value);
        key += L'|';
    }
    void oFlag(bool value) { oNumber(value ? 1 : 0); }
    // Writes the bits as an unsigned integer, so no rounding can make two weights alike: 1.0
    // becomes 4607182418800017408. Zero and negative zero therefore differ. The largest 64-bit
    // value has 20 digits, so the buffer of 24 cannot run out.
    void oReal(double value) {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, std::bit_cast<std::uint64_t>(value));
        key.append(digits, written.ptr);
        key += L'|';
    }
    // "a|b" is written as 3:a|b| and an empty text as 0:|, so a "|" inside a text is not taken for
    // its end.
    void oText(std::wstring_view text) {
        oDigits(static_cast<std::int64_t>(text.size()));
        key += L':';
        key += text;
        key += L'|';
    }
    // Each byte becomes one character.
    void oNarrowText(std::string_view text) {
        oDigits(static_cast<std::int64_t>(text.size()));
        key += L':';
        // Without the step through unsigned char, a byte of 0x80 or more would be sign-extended
        // where char is signed.
        for (const char byte : text) key += static_cast<wchar_t>(static_cast<unsigned char>(byte));
        key += L'|';
    }
};

void oWriteArmSpec(TzCacheKeyWriter& out, const TqArmSpec& spec) {
    out.oNumber(static_cast<std::int32_t>(spec.armType));
    out.oText(spec.model);
    out.oReal(spec.maxLoadWeightKg);
    for (const std::int64_t lengthUm :
         {spec.diameterUm, spec.rotationEnvelopeDiameterUm, spec.spiderDiameterUm, spec.straightSpiderDiameterUm,
          spec.centerDeadHeightUm, spec.offsetArmSpiderDiameterUm, spec.offsetArmVertDiameterUm,
          spec.offsetArmSpiderYOffsetUm, spec.offsetArmHorzDiameterUm, spec.offsetArmRiserHeightUm}) {
        out.oNumber(lengthUm);
    }
    // The length comes before the list, so its items cannot run into the fields behind it: heights
    // 100 and 200 followed by one spider read 2|100|200|1|.
    out.oNumber(static_cast<std::int64_t>(spec.offsetArmRiserHeightsUm.size()));
    for (const std::int64_t heightUm : spec.offsetArmRiserHeightsUm) out.oNumber(heightUm);
    out.oNumber(static_cast<std::int64_t>(spec.spiders.size()));
    for (const TqSpider& spider : spec.spiders) {
        out.oNumber(static_cast<std::int32_t>(spider.side));
        out.oNumber(spider.diameterUm);
        out.oNumber(spider.centerHeightUm);
    }
}

// Takes the settings as the solver gets them, after clamping: minimum clearances of -5 and 0 give
// the same text when the rest agrees. The search profile's time budget and seed are written too,
// so a change to either asks a new question.
void oWriteRulesAndSearch(TzCacheKeyWriter& out, const TqSolverSettings& settings) {
    const TqLayoutRuleProfile& rule = settings.ruleProfile;
    out.oText(rule.id);
    for (const bool flag : {rule.qRequireEnvelope, rule.qUseCenterDeadHeight, rule.qAllowOverhangWithinEnvelope,
                            rule.qRespectPlacementConstraints, rule.qUseOffsetArmRiser, rule.qAllowInstalledMove}) {
        out.oFlag(flag);
    }
    for (const std::int32_t weight :
         {rule.placedCountWeight, rule.spiderUtilizationWeight, rule.axisBalanceObjectiveWeight,
          rule.balanceWeightPenaltyWeight, rule.spacingWeight}) {
        out.oNumber(weight);
    }
    out.oText(rule.geometryOracleVersion);
    out.oNumber(rule.moldToMoldClearanceMinUm);
    out.oNumber(rule.moldToMoldClearanceTargetUm);

    const TqLayoutSearchProfile& search = settings.searchProfile;
    out.oNumber(static_cast<std::int32_t>(search.mode));
    out.oNumber(search.timeBudgetMs);
    out.oFlag(search.qTimeBudgetStated);
    out.oNumber(search.maxSequenceVariants);
    out.oNumber(search.randomSeed);
    for (const bool flag : {search.qDeterministic, search.qProfile, search.qLoadOnly, search.qUseGreedy,
                            search.qUseSequenceVns, search.qUseEvolutionaryDecoder, search.qUsePolarRings,
                            search.qUseExactRadialAngles, search.qUseImportedRadialAngles}) {
        out.oFlag(flag);
    }
    // These fields can be left out without ambiguity, because the flag that decides it has just
    // been written as the last one before them.
    if (search.qUseImportedRadialAngles) {
        // The imported-angle lanes answer by these rules; another rule set asks another question.
        out.oNarrowText("zarn.shape-search.portfolio.imported-radial.v1");
        out.oNarrowText("zarn.imported-angle-cell-transform.v1");
        out.oNarrowText(zarncli::gTqCertifiedAngleKernelVersion());
    }
}

// The name and instance id are part of the record, so two molds of the same shape with different
// ids do not share a text.
void oWriteMold(TzCacheKeyWriter& out, const TqMold& mold) {
    out.oText(mold.name);
    out.oText(mold.instanceId);
    out.oNumber(mold.footprintXUm);
    out.oNumber(mold.footprintZUm);
    out.oNumber(mold.heightUm);
    out.oReal(mold.weightKg);
    out.oFlag(mold.qCircleFootprint);
    out.oNarrowText(mold.geometryAssetId);
    out.oNarrowText(mold.geometryAssetRevision);
    const zarncli::TqGeometryAsset* asset = mold.geometryAsset.get();
    // A mark of 0 ends the record and 1 announces the asset's fields, so a mold that names an
    // asset but has none loaded differs from one that has it.
    if (asset == nullptr) {
        out.oNumber(0);
        return;
    }
    out.oNumber(1);
    out.oNarrowText(asset->schema);
    out.oNarrowText(asset->assetId);
    out.oNarrowText(asset->revision);
    out.oFlag(asset->qValidated);
    // An asset without an id is told apart from every other loaded asset by its object.
    if (asset->assetId.empty()) out.oNumber(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(asset)));
}

}  // namespace

std::wstring gSchedulerLayoutCacheKeyPrefix(const TzProblem& problem, const TqArmSpec& armSpec) {
    TzCacheKeyWriter out;
    out.key.reserve(512);
    out.key = L"zarn.scheduler.layout-cache.v2|";
    oWriteArmSpec(out, armSpec);
    // Uses the same settings function as the solves, which keeps the key in step with what is
    // asked.
    oWriteRulesAndSearch(out, gSchedulerLayoutSettings(problem));
    // A member of a local is not moved by a plain return, so the move spares copying a long text.
    return std::move(out.key);
}

std::wstring gSchedulerLayoutCacheKeyMoldText(const TqMold& mold) {
    TzCacheKeyWriter out;
    oWriteMold(out, mold);
    return std::move(out.key);
}

// Must write a number just as the writer's oNumber does, or keys put together from parts would not
// match.
void oAppendSchedulerLayoutCacheKeyCount(std::wstring& key, std::int64_t count) {
    oAppendDecimal(key, count);
    key += L'|';
}

// Two molds with counts 2 and 1 give the prefix, 2|, then 2| and the first mold's text, then 1|
// and the second's. The order of the molds counts: the same load listed otherwise has another key.
// Placement constraints are not written, so the key stands for the unconstrained question.
std::wstring gSchedulerLayoutCacheKey(const TzProblem& problem, const TqArmSpec& armSpec,
                                      const std::vector<TqMold>& molds, const std::vector<std::int32_t>& counts) {
    std::wstring key = gSchedulerLayoutCacheKeyPrefix(problem, armSpec);
    // An estimate that spares regrowth; longer mold texts still fit, as the string grows when
    // needed.
    key.reserve(key.size() + 160 * molds.size() + 8);
    oAppendSchedulerLayoutCacheKeyCount(key, static_cast<std::int64_t>(molds.size()));
    if (counts.size() != molds.size()) throw std::logic_error("a layout question needs one count per mold");
    for (std::size_t i = 0; i < molds.size(); ++i) {
        oAppendSchedulerLayoutCacheKeyCount(key, counts[i]);
        key += gSchedulerLayoutCacheKeyMoldText(molds[i]);
    }
    return key;
}

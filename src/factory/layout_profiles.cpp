/*
 * Overlays JSON text on settings that already hold values. The case-level reader cuts nested
 * objects out as text and hands them to the two profile readers, which pass most scalars through
 * TqProfileScalars, where either the caller's reader or a scanner decides the value. The short
 * overloads supply an empty reader set, so both forms share one body. The options and mold shape
 * readers use the scanners directly, and there the order of the reads decides which key wins.
 */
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

// Callers take an empty string to mean that there is no such object. The copy begins at the
// opening brace, which is what lets qDimension map its offsets back to the full text.
std::string gObjectText(std::string_view text, std::string_view key) {
    return gJsonScopeText(text, key, '{', '}', false);
}

// The scalars of one profile text. Each key is found as the scanners find it; its value goes to
// the caller's reader where there is one, and is read by the scanners' own rule otherwise.
class TqProfileScalars {
public:
    TqProfileScalars(std::string_view text, const TqLayoutScalarReaders& readers) : text_(text), readers_(readers) {}

    bool qInteger(std::string_view key, std::int32_t& field) const {
        // Without a caller's reader the scanner judges the value as well as finding it. With one,
        // a found key counts as read whatever its value, unless the reader throws.
        if (!readers_.integer) return qJsonInt(text_, key, field);
        return qRead(gJsonValueOffset(text_, key),
                     [&](const TqServeJsonValue& value) { field = readers_.integer(value); });
    }
    bool qFlag(std::string_view key, bool& field) const {
        if (!readers_.flag) return qJsonBool(text_, key, field);
        return qRead(gJsonValueOffset(text_, key),
                     [&](const TqServeJsonValue& value) { field = readers_.flag(value); });
    }
    bool qKeptText(std::string_view key, std::wstring& field) const {
        if (!readers_.keptText) return qJsonString(text_, key, field);
        return qRead(gJsonValueOffset(text_, key),
                     [&](const TqServeJsonValue& value) { field = readers_.keptText(value); });
    }
    // A length of the object `scope` of the text, a copy of it from the opening brace at `scopeAt`.
    bool qDimension(std::string_view scope, std::uint64_t scopeAt, std::string_view mmKey, std::string_view inchKey,
                    std::int64_t& micrometres) const {
        if (!readers_.length) return qJsonDimension(scope, mmKey, inchKey, micrometres);
        std::string_view key;
        TqLengthUnit unit = TqLengthUnit::Millimetres;
        const std::uint64_t offset = gJsonDimensionOffset(scope, mmKey, inchKey, key, unit);
        // The offset counts from the start of the copy: a value at 9 in an object that opens at 40
        // is parsed at 49. The not-found mark must pass unshifted, or qRead would take it for a
        // real position.
        return qRead(offset == kJsonNpos ? kJsonNpos : scopeAt + offset,
                     [&](const TqServeJsonValue& value) { micrometres = readers_.length(value, unit); });
    }

private:
    template <typename Read>
    bool qRead(std::uint64_t offset, Read read) const {
        if (offset == kJsonNpos) return false;
        read(TqServeJsonReader{text_}.gParseValue(offset, 0));
        return true;
    }

    std::string_view text_;
    const TqLayoutScalarReaders& readers_;
};

// A named constant rather than a temporary, because TqProfileScalars keeps a reference to its
// readers.
const TqLayoutScalarReaders kScannerRules{};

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
            // The match is exact, so "EN" is refused too. With "qCn" true and language "fr",
            // qIsChinese is already true when this throws.
            throw std::runtime_error("options.language must be en, cn, zh or zh-CN");
        }
    }
}

void oApplyLayoutRuleProfileJson(TqLayoutRuleProfile& profile, std::string_view text) {
    oApplyLayoutRuleProfileJson(profile, text, kScannerRules);
}

void oApplyLayoutRuleProfileJson(TqLayoutRuleProfile& profile, std::string_view text,
                                 const TqLayoutScalarReaders& readers) {
    if (text.empty()) return;
    const TqProfileScalars scalars(text, readers);
    scalars.qKeptText("id", profile.id);
    scalars.qFlag("qRequireEnvelope", profile.qRequireEnvelope);
    scalars.qFlag("qUseCenterDeadHeight", profile.qUseCenterDeadHeight);
    scalars.qFlag("qAllowOverhangWithinEnvelope", profile.qAllowOverhangWithinEnvelope);
    scalars.qFlag("qRespectPlacementConstraints", profile.qRespectPlacementConstraints);
    scalars.qFlag("qUseOffsetArmRiser", profile.qUseOffsetArmRiser);
    scalars.qFlag("qAllowInstalledMove", profile.qAllowInstalledMove);
    scalars.qInteger("placedCountWeight", profile.placedCountWeight);
    scalars.qInteger("spiderUtilizationWeight", profile.spiderUtilizationWeight);
    scalars.qInteger("axisBalanceObjectiveWeight", profile.axisBalanceObjectiveWeight);
    scalars.qInteger("balanceWeightPenaltyWeight", profile.balanceWeightPenaltyWeight);
    scalars.qInteger("spacingWeight", profile.spacingWeight);
    std::wstring oracle;
    if (qJsonString(text, "geometryOracleVersion", oracle)) {
        // Compared before it is stored, so an unsupported version never reaches the profile,
        // though the scalars above have been applied by then.
        if (oracle != L"zarn.geometry.oracle.v1") {
            throw std::runtime_error("geometryOracleVersion is unsupported");
        }
        profile.geometryOracleVersion = oracle;
    }
    const std::string clearance = gObjectText(text, "moldToMoldClearance");
    if (!clearance.empty()) {
        const std::uint64_t clearanceAt = gJsonValueOffset(text, "moldToMoldClearance");
        // An object that states only a target keeps the earlier minimum.
        std::int64_t minimum = std::max<std::int64_t>(profile.moldToMoldClearanceMinUm, 0);
        // Both clearances are worked out in locals and checked before either is stored, so a
        // refused length leaves the earlier pair whole.
        std::int64_t target = std::max(profile.moldToMoldClearanceTargetUm, minimum);
        scalars.qDimension(clearance, clearanceAt, "minMm", "minIn", minimum);
        scalars.qDimension(clearance, clearanceAt, "targetMm", "targetIn", target);
        oValidateDimension(minimum, "moldToMoldClearance.minMm/minIn", true);
        oValidateDimension(target, "moldToMoldClearance.targetMm/targetIn", true);
        profile.moldToMoldClearanceMinUm = minimum;
        // Keeps the target from falling below the minimum. With 3000 and 5000 stored, a text
        // stating only a 2 mm target ends at 3000 and 3000; one stating only an 8 mm minimum ends
        // at 8000 and 8000.
        profile.moldToMoldClearanceTargetUm = std::max(target, minimum);
    }
}

void oApplyLayoutSearchProfileJson(TqLayoutSearchProfile& profile, std::string_view text) {
    oApplyLayoutSearchProfileJson(profile, text, kScannerRules);
}

void oApplyLayoutSearchProfileJson(TqLayoutSearchProfile& profile, std::string_view text,
                                   const TqLayoutScalarReaders& readers) {
    if (text.empty()) return;
    const TqProfileScalars scalars(text, readers);
    std::wstring mode;
    if (qJsonString(text, "mode", mode)) profile.mode = gSearchModeFromText(mode);
    // Tells a stated budget from a default of the same value. Nothing here clears the flag, so a
    // later text without the key leaves it set.
    if (scalars.qInteger("timeBudgetMs", profile.timeBudgetMs)) profile.qTimeBudgetStated = true;
    scalars.qInteger("maxSequenceVariants", profile.maxSequenceVariants);
    scalars.qInteger("randomSeed", profile.randomSeed);
    scalars.qFlag("qDeterministic", profile.qDeterministic);
    scalars.qFlag("qProfile", profile.qProfile);
    scalars.qFlag("qLoadOnly", profile.qLoadOnly);
    scalars.qFlag("qUseGreedy", profile.qUseGreedy);
    scalars.qFlag("qUseSequenceVns", profile.qUseSequenceVns);
    scalars.qFlag("qUseEvolutionaryDecoder", profile.qUseEvolutionaryDecoder);
    scalars.qFlag("qUsePolarRings", profile.qUsePolarRings);
    scalars.qFlag("qUseExactRadialAngles", profile.qUseExactRadialAngles);
    scalars.qFlag("qUseImportedRadialAngles", profile.qUseImportedRadialAngles);
}

void oApplyRuleProfileJson(TqSolverSettings& settings, std::string_view text) {
    // The object is cut out first because the key scan would otherwise match the same key anywhere
    // in the case. "search" is looked up inside "options" for the same reason. A missing object
    // comes through as empty text and changes nothing.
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
    // The last word among the three keys: any other non-empty shape, such as "square", makes the
    // mold rectangular even if "circle" was true.
    if (!shape.empty()) round = shape == L"circle" || shape == L"round" || shape == L"cylinder";
    mold.qCircleFootprint = round;

    const bool qAssetBound = !mold.geometryAssetId.empty() || !mold.geometryAssetRevision.empty();
    // The mere presence of a diameter key is refused for a mold bound to a geometry asset,
    // whatever its value. The round flag has been stored by this point.
    if (qAssetBound &&
        (gJsonValueOffset(text, "diameterMm") != kJsonNpos || gJsonValueOffset(text, "diameterIn") != kJsonNpos)) {
        throw std::runtime_error("diameter shorthand is only valid for a native Cylinder");
    }
    std::int64_t diameter = 0;
    // A usable diameter overrides even a rectangular "footprintShape". A diameter of 0 is passed
    // over, and the mold keeps the shape decided above.
    if (qJsonDimension(text, "diameterMm", "diameterIn", diameter) && diameter >= 1) {
        mold.qCircleFootprint = true;
        mold.footprintXUm = diameter;
        mold.footprintZUm = diameter;
    } else if (!mold.qCircleFootprint) {
        return;
    }
    // A native round mold needs equal sides, so the larger one wins: 300000 by 200000 becomes
    // 300000 by 300000. A mold bound to an asset keeps its own sides.
    if (!qAssetBound) {
        const std::int64_t side = std::max(mold.footprintXUm, mold.footprintZUm);
        mold.footprintXUm = side;
        mold.footprintZUm = side;
    }
}

}  // namespace zarncli

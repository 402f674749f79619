/*
 * Turns the options of a saved layout into one JSON object and reads such an object back into
 * TqLayoutOptions. Writing appends to a single string that passes from helper to helper, so the
 * order of the calls is the order of the members. Reading cuts the text of each profile out of the
 * document and gives it to that profile's applier, together with scalar readers that know the
 * profile's path. Both directions must use the same member names, since the reader requires all
 * three top-level members.
 */
#include "service/files/layout_options_json.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "factory/layout_profiles.h"
#include "service/files/json_record_keys.h"
#include "service/files/layout_file_sent_values.h"
#include "service/layout_answer_json.h"
#include "service/serve_envelope.h"
#include "service/serve_json_object.h"

namespace zarncli {

namespace {

// Nothing here appends a comma or a colon, so both must come from oAppendJsonKey; each value has
// to follow its key directly.
void oKey(std::string& out, std::string_view key) { oAppendJsonKey(out, key); }

void oBool(std::string& out, std::string_view key, bool value) {
    oKey(out, key);
    out += value ? "true" : "false";
}

void oInteger(std::string& out, std::string_view key, std::int32_t value) {
    oKey(out, key);
    out += std::to_string(value);
}

// Any mode other than balanced or deep is written as "fast", so a new mode needs its own line here
// or it is saved as fast.
std::string_view gSearchModeText(TqSearchMode mode) {
    if (mode == TqSearchMode::balanced) return "balanced";
    if (mode == TqSearchMode::deep) return "deep";
    return "fast";
}

void oAppendRuleProfile(std::string& out, const TqLayoutRuleProfile& rules) {
    out += '{';
    oKey(out, "id");
    out += gServeJsonString(rules.id);
    oBool(out, "qRequireEnvelope", rules.qRequireEnvelope);
    oBool(out, "qUseCenterDeadHeight", rules.qUseCenterDeadHeight);
    oBool(out, "qAllowOverhangWithinEnvelope", rules.qAllowOverhangWithinEnvelope);
    oBool(out, "qRespectPlacementConstraints", rules.qRespectPlacementConstraints);
    oBool(out, "qUseOffsetArmRiser", rules.qUseOffsetArmRiser);
    oBool(out, "qAllowInstalledMove", rules.qAllowInstalledMove);
    oKey(out, "geometryOracleVersion");
    out += gServeJsonString(rules.geometryOracleVersion);
    oInteger(out, "placedCountWeight", rules.placedCountWeight);
    oInteger(out, "spiderUtilizationWeight", rules.spiderUtilizationWeight);
    oInteger(out, "axisBalanceObjectiveWeight", rules.axisBalanceObjectiveWeight);
    oInteger(out, "balanceWeightPenaltyWeight", rules.balanceWeightPenaltyWeight);
    oInteger(out, "spacingWeight", rules.spacingWeight);
    // Written as the reader stores it, so that a round trip cannot move the clearances.
    const std::int64_t minimum = std::max<std::int64_t>(rules.moldToMoldClearanceMinUm, 0);
    // The target is raised to the minimum after that was raised to 0: a minimum of -5 and a target
    // of -10 are both written from 0, and a minimum of 5000 with a target of 3000 gives 5000 for
    // both.
    const std::int64_t target = std::max(rules.moldToMoldClearanceTargetUm, minimum);
    oKey(out, "moldToMoldClearance");
    out += "{\"minMm\":";
    out += gServeJsonMillimetres(minimum);
    out += ",\"targetMm\":";
    out += gServeJsonMillimetres(target);
    // Closes the clearance object and then the profile itself.
    out += "}}";
}

void oAppendSearchProfile(std::string& out, const TqLayoutSearchProfile& search) {
    out += '{';
    oKey(out, "mode");
    // The mode goes between bare quotes without escaping, which holds as long as gSearchModeText
    // returns plain literals.
    out += '"';
    out += gSearchModeText(search.mode);
    out += '"';
    oInteger(out, "timeBudgetMs", search.timeBudgetMs);
    oInteger(out, "maxSequenceVariants", search.maxSequenceVariants);
    oInteger(out, "randomSeed", search.randomSeed);
    oBool(out, "qDeterministic", search.qDeterministic);
    oBool(out, "qProfile", search.qProfile);
    oBool(out, "qLoadOnly", search.qLoadOnly);
    oBool(out, "qUseGreedy", search.qUseGreedy);
    oBool(out, "qUseSequenceVns", search.qUseSequenceVns);
    oBool(out, "qUseEvolutionaryDecoder", search.qUseEvolutionaryDecoder);
    oBool(out, "qUsePolarRings", search.qUsePolarRings);
    oBool(out, "qUseExactRadialAngles", search.qUseExactRadialAngles);
    oBool(out, "qUseImportedRadialAngles", search.qUseImportedRadialAngles);
    out += '}';
}

// The offsets of `value` count from the start of the text it was parsed from, so `text` must be
// that same text. An object from 10 to 14 gives the 4 characters at 10. The result is a view and
// copies nothing.
std::string_view gRawText(std::string_view text, const TqServeJsonValue& value) {
    return text.substr(value.begin, value.end - value.begin);
}

}  // namespace

const TqServeJsonValue& gServeLayoutFileDocMember(const TqServeJsonObject& object, std::string_view key) {
    const TqServeJsonValue* value = object.gFind(key);
    if (value == nullptr) throw std::runtime_error(std::string(key) + " is required");
    return *value;
}

std::string gServeLayoutFileOptionsJson(const TqLayoutOptions& options) {
    std::string out = "{";
    oBool(out, "qCn", options.qCn);
    oKey(out, "layoutRuleProfile");
    oAppendRuleProfile(out, options.ruleProfile);
    oKey(out, "layoutSearchProfile");
    oAppendSearchProfile(out, options.searchProfile);
    out += '}';
    return out;
}

void oServeLayoutFileOptions(std::string_view text, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                             const std::string& path, TqLayoutOptions& options) {
    const TqServeJsonObject object(text, reader, value);
    options.qCn = gSentFlag(gServeLayoutFileDocMember(object, "qCn"), [&] { return path + ".qCn"; });
    const std::string_view rules = gRawText(text, gServeLayoutFileDocMember(object, "layoutRuleProfile"));
    // The applier and the scalar readers get the same view, because positions found in the cut-out
    // text mean nothing in the whole document.
    oApplyLayoutRuleProfileJson(options.ruleProfile, rules, gSentScalars(rules, path + ".layoutRuleProfile"));
    const std::string_view search = gRawText(text, gServeLayoutFileDocMember(object, "layoutSearchProfile"));
    oApplyLayoutSearchProfileJson(options.searchProfile, search, gSentScalars(search, path + ".layoutSearchProfile"));
}

}  // namespace zarncli

/*
 * Turns the settings into the JSON document the client sees, and turns a sent document back into
 * an update for the caller to apply. Reading goes section by section, each with its own JSON path
 * so that errors and warnings can name the member. Some values are replaced with a warning, such
 * as an unknown unit or mode, while a missing required member or a value that setting.json could
 * not give back is refused. The update is filled along the way, so it is complete only when the
 * reading returns normally.
 */
#include "service/files/setting_document_json.h"

#include <algorithm>
#include <optional>

#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "layout_state/search_mode.h"
#include "service/files/checked_member_values.h"
#include "service/layout_answer_json.h"
#include "service/serve_envelope.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

const char* gTruth(bool value) { return value ? "true" : "false"; }

// The exception carries the full path as well as the bare key, as in
// "$.params.setting.displayUnit" and "displayUnit".
const TqServeJsonValue& gRequiredMember(const TqServeJsonObject& object, std::string_view key,
                                        std::string_view path) {
    const TqServeJsonValue* value = object.gFind(key);
    if (value == nullptr) {
        throw TqServeSettingMissingMember(std::string(path) + "." + std::string(key), std::string(key));
    }
    return *value;
}

// Any mode other than the two tested gives "fast", the same fallback that reading uses for an
// unknown word.
std::string gModeWord(TqSearchMode mode) {
    if (mode == TqSearchMode::balanced) return "balanced";
    if (mode == TqSearchMode::deep) return "deep";
    return "fast";
}

// A member of the document as the answer's warnings name it, below the document:
// "layoutSearchProfile.mode" for "$.params.setting.layoutSearchProfile" and "mode".
std::string gDocumentMemberName(std::string_view path, std::string_view key) {
    constexpr std::string_view kDocument = "$.params.setting";
    std::string name(path.starts_with(kDocument) ? path.substr(kDocument.size()) : path);
    // Cutting the prefix leaves a leading dot for a section and nothing for the document itself,
    // so a member directly in the document is named by its key alone, as "displayUnit". A path
    // outside the document is kept whole.
    if (name.starts_with('.')) name.erase(0, 1);
    return name.empty() ? std::string(key) : name + "." + std::string(key);
}

// The document's member as refusals name it, below the params: "setting.supportBundle.maxBundleMiB".
std::string gParamsMemberName(std::string_view path, std::string_view key) {
    constexpr std::string_view kParams = "$.params.";
    // The cut takes the dot along, so "$.params.setting.supportBundle" becomes
    // "setting.supportBundle". A path without the prefix is used unchanged.
    std::string name(path.starts_with(kParams) ? path.substr(kParams.size()) : path);
    return name + "." + std::string(key);
}

// An integer member; a fraction or an exponent is cut, and the warning says to what.
std::int32_t gSettingInteger(const TqServeJsonReader& reader, const TqServeJsonValue& value, std::string_view path,
                             std::string_view key, std::vector<std::wstring>& warnings) {
    const TqServeCheckedInteger integer = gServeCheckedInteger32(reader, value);
    if (!integer.qAsSent) {
        oAddMemberWarning(warnings, gDocumentMemberName(path, key), "was read as " + std::to_string(integer.value));
    }
    return integer.value;
}

}  // namespace

// The message names only the member, as in "displayUnit is required"; where it belongs is told by
// the path.
TqServeSettingMissingMember::TqServeSettingMissingMember(std::string memberPath, const std::string& member)
    : std::runtime_error(member + " is required"), path(std::move(memberPath)) {}

TqServeSettingMissingMember::~TqServeSettingMissingMember() = default;

std::string gServeSettingDocumentJson(const TqSetting& setting) {
    const TqLayoutRuleProfile& rules = setting.layoutRuleProfile;
    const TqSupportBundleSetting& bundle = setting.supportBundle;
    // The answer shows no negative minimum and no target below the minimum. A stored pair of -500
    // and -200 micrometres is given as 0 and 0, and 3000 with 2000 as 3000 and 3000. The settings
    // themselves are not changed.
    const std::int64_t minimum = std::max<std::int64_t>(rules.moldToMoldClearanceMinUm, 0);
    const std::int64_t target = std::max(rules.moldToMoldClearanceTargetUm, minimum);
    // The first literal is made a std::string so that the plus signs join text; two bare literals
    // cannot be added. Only the rule profile's id is free text and goes through the JSON string
    // writer, the rest being fixed words, numbers and truth values.
    return std::string("{\"schema\":\"zarn.desktop.setting.doc.v1\",\"displayUnit\":\"") +
           (setting.qUseInches ? "in" : "mm") + "\",\"layoutRuleProfile\":{\"id\":" + gServeJsonString(rules.id) +
           ",\"qAllowOverhangWithinEnvelope\":" + gTruth(rules.qAllowOverhangWithinEnvelope) +
           ",\"moldToMoldClearance\":{\"minMm\":" + gServeJsonMillimetres(minimum) +
           ",\"targetMm\":" + gServeJsonMillimetres(target) + "}},\"layoutSearchProfile\":{\"mode\":\"" +
           gModeWord(setting.layoutSearchProfile.mode) +
           "\",\"timeBudgetMs\":" + std::to_string(setting.layoutSearchProfile.timeBudgetMs) +
           "},\"supportBundle\":{\"recordLocalBundles\":" + gTruth(bundle.recordLocalBundles) +
           ",\"maxBundleMiB\":" + std::to_string(bundle.maxBundleMiB) +
           ",\"maxRetainedMiB\":" + std::to_string(bundle.maxRetainedMiB) +
           ",\"endedBundleCount\":" + std::to_string(bundle.endedBundleCount) +
           ",\"abnormalBundleCount\":" + std::to_string(bundle.abnormalBundleCount) +
           ",\"maxCheckpoints\":" + std::to_string(bundle.maxCheckpoints) + "}}";
}

// The unit and all three sections are required. They are read in a fixed order, which also fixes
// the order of the warnings and which of several errors is met first.
void oServeSettingDocument(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                           TqServeSettingUpdate& update, std::string_view path) {
    const TqServeJsonObject document(frame, reader, value);
    const std::string pathText(path);
    const std::string unit = gServeJsonObjectText(frame, gRequiredMember(document, "displayUnit", path));
    // The comparison is exact, so "IN" is not taken for inches: it falls back to millimetres with
    // a warning.
    update.qUseInches = unit == "in";
    if (!update.qUseInches && unit != "mm") {
        oAddMemberWarning(update.warnings, gDocumentMemberName(path, "displayUnit"), "was written as mm");
    }
    oServeSettingRuleProfile(frame, reader, gRequiredMember(document, "layoutRuleProfile", path), update,
                             pathText + ".layoutRuleProfile");
    oServeSettingSearchProfile(frame, reader, gRequiredMember(document, "layoutSearchProfile", path), update,
                               pathText + ".layoutSearchProfile");
    oServeSupportBundleSetting(frame, reader, gRequiredMember(document, "supportBundle", path), update.supportBundle,
                               pathText + ".supportBundle", update.warnings);
}

void oServeSettingRuleProfile(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                              TqServeSettingUpdate& update, std::string_view path) {
    const TqServeJsonObject profile(frame, reader, value);
    // The one required member of this section. The id and the clearances may be left out, and the
    // update's flags tell the caller which of them were sent.
    update.qAllowOverhangWithinEnvelope =
        gServeCheckedBool(reader, gRequiredMember(profile, "qAllowOverhangWithinEnvelope", path));
    if (const TqServeJsonValue* id = profile.gFind("id")) {
        update.qHasId = true;
        update.id = gWideFromUtf8(gServeJsonObjectText(frame, *id));
        const std::string member = gParamsMemberName(path, "id");
        // The check looks at the JSON text where the string begins rather than at the converted
        // id, because the conversion may no longer show what was wrong with the sent bytes. It
        // comes first, so the two checks after it judge an id whose text is sound.
        if (!qJsonStringSpellsText(frame, id->begin)) {
            oRefuseUnsavableValue(*id, "unicode",
                                  member +
                                      " holds a lone surrogate escape or bytes that are not UTF-8, which setting.json "
                                      "cannot keep");
        }
        if (!qSettingIdFitsTheFile(update.id)) {
            oRefuseUnsavableValue(*id, "maxLength",
                                  member + " is too long for setting.json, which a load refuses above 1 MiB");
        }
        // An empty result means that the id hides no section; otherwise the result is the section
        // name, which goes into the message.
        if (const std::string section = gSettingIdHiddenSection(update.id); !section.empty()) {
            oRefuseUnsavableValue(*id, "readBack",
                                  member + " holds " + section +
                                      ", the name of a section of setting.json, which a load would then not find");
        }
    }
    // Minimum and target have separate flags, so a document may send one without the other.
    if (const TqServeJsonValue* clearanceValue = profile.gFind("moldToMoldClearance")) {
        const TqServeJsonObject clearance(frame, reader, *clearanceValue);
        if (const TqServeJsonValue* minimum = clearance.gFind("minMm")) {
            update.qHasMinClearance = true;
            update.minClearanceUm = gServeCheckedMillimetres(reader, *minimum);
        }
        if (const TqServeJsonValue* target = clearance.gFind("targetMm")) {
            update.qHasTargetClearance = true;
            update.targetClearanceUm = gServeCheckedMillimetres(reader, *target);
        }
    }
}

void oServeSettingSearchProfile(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                                TqServeSettingUpdate& update, std::string_view path) {
    const TqServeJsonObject profile(frame, reader, value);
    if (const TqServeJsonValue* mode = profile.gFind("mode")) {
        update.qHasMode = true;
        const std::string word = gServeJsonObjectText(frame, *mode);
        const std::optional<TqSearchMode> known = gKnownSearchMode(gWideFromUtf8(word));
        // An unknown word such as "turbo" is stored as fast, and the warning then names
        // "layoutSearchProfile.mode". The flag is set in that case too, so the fallback counts as
        // a sent mode.
        update.mode = known.value_or(TqSearchMode::fast);
        if (!known) {
            oAddMemberWarning(update.warnings, gDocumentMemberName(path, "mode"), "was written as fast");
        }
    }
    if (const TqServeJsonValue* budget = profile.gFind("timeBudgetMs")) {
        update.qHasTimeBudget = true;
        update.timeBudgetMs = gSettingInteger(reader, *budget, path, "timeBudgetMs", update.warnings);
    }
}

// Writes straight into the bundle it is given, before the limits are checked, so the caller must
// not use that bundle when a refusal is thrown.
void oServeSupportBundleSetting(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                                TqSupportBundleSetting& supportBundle, std::string_view path,
                                std::vector<std::wstring>& warnings) {
    const TqServeJsonObject section(frame, reader, value);
    supportBundle.recordLocalBundles = gServeCheckedBool(reader, gRequiredMember(section, "recordLocalBundles", path));
    // Pairs each JSON key with its field, so that the reading loop and the checking loop below
    // cover the same limits. A new limit needs a row here to be both read and checked.
    const std::pair<std::string_view, std::int32_t TqSupportBundleSetting::*> limits[] = {
        {"maxBundleMiB", &TqSupportBundleSetting::maxBundleMiB},
        {"maxRetainedMiB", &TqSupportBundleSetting::maxRetainedMiB},
        {"endedBundleCount", &TqSupportBundleSetting::endedBundleCount},
        {"abnormalBundleCount", &TqSupportBundleSetting::abnormalBundleCount},
        {"maxCheckpoints", &TqSupportBundleSetting::maxCheckpoints},
    };
    for (const auto& [key, field] : limits) {
        supportBundle.*field = gSettingInteger(reader, gRequiredMember(section, key, path), path, key, warnings);
    }
    // A limit that the next load would normalise is refused: the file would not read back as sent.
    const TqSupportBundleSetting kept = gNormalisedSupportBundle(supportBundle);
    for (const auto& [key, field] : limits) {
        const std::int32_t sent = supportBundle.*field;
        if (kept.*field == sent) continue;
        // The direction follows from what normalising did: a sent 0 that would be kept as 1 was
        // below the minimum, and a sent value that would be lowered was above the maximum.
        const bool qBelow = kept.*field > sent;
        // The lookup cannot come back empty, because the first loop has already required every one
        // of these keys.
        oRefuseUnsavableValue(*section.gFind(key), qBelow ? "minimum" : "maximum",
                              gParamsMemberName(path, key) + " is " + std::to_string(sent) +
                                  (qBelow ? ", below" : ", above") +
                                  " what setting.json keeps: a load would read it as " + std::to_string(kept.*field));
    }
}

}  // namespace zarncli

#include "service/files/setting_document_json.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "foundation/utf8.h"
#include "layout_state/search_mode.h"
#include "service/layout_answer_json.h"
#include "service/serve_envelope.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

const char* gTruth(bool value) { return value ? "true" : "false"; }

const TqServeJsonValue& gRequiredMember(const TqServeJsonObject& object, std::string_view key,
                                        std::string_view path) {
    const TqServeJsonValue* value = object.gFind(key);
    if (value == nullptr) {
        throw TqServeSettingMissingMember(std::string(path) + "." + std::string(key), std::string(key));
    }
    return *value;
}

std::string gModeWord(TqSearchMode mode) {
    if (mode == TqSearchMode::balanced) return "balanced";
    if (mode == TqSearchMode::deep) return "deep";
    return "fast";
}

}  // namespace

TqServeSettingMissingMember::TqServeSettingMissingMember(std::string memberPath, const std::string& member)
    : std::runtime_error(member + " is required"), path(std::move(memberPath)) {}

TqServeSettingMissingMember::~TqServeSettingMissingMember() = default;

std::int32_t gServeSettingInteger(const TqServeJsonReader& reader, const TqServeJsonValue& value) {
    const std::string_view bytes = reader.text.substr(value.begin, value.end - value.begin);
    std::int64_t result = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), result, 10);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        return bytes.front() == '-' ? std::numeric_limits<std::int32_t>::min()
                                    : std::numeric_limits<std::int32_t>::max();
    }
    if (error != std::errc()) return 0;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(result, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::string gServeSettingDocumentJson(const TqSetting& setting) {
    const TqLayoutRuleProfile& rules = setting.layoutRuleProfile;
    const TqSupportBundleSetting& bundle = setting.supportBundle;
    const std::int64_t minimum = std::max<std::int64_t>(rules.moldToMoldClearanceMinUm, 0);
    const std::int64_t target = std::max(rules.moldToMoldClearanceTargetUm, minimum);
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

void oServeSettingDocument(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                           TqServeSettingUpdate& update, std::string_view path) {
    const TqServeJsonObject document(frame, reader, value);
    const std::string pathText(path);
    update.qUseInches = gServeJsonObjectText(frame, gRequiredMember(document, "displayUnit", path)) == "in";
    oServeSettingRuleProfile(frame, reader, gRequiredMember(document, "layoutRuleProfile", path), update,
                             pathText + ".layoutRuleProfile");
    oServeSettingSearchProfile(frame, reader, gRequiredMember(document, "layoutSearchProfile", path), update);
    oServeSupportBundleSetting(frame, reader, gRequiredMember(document, "supportBundle", path), update.supportBundle,
                               pathText + ".supportBundle");
}

void oServeSettingRuleProfile(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                              TqServeSettingUpdate& update, std::string_view path) {
    const TqServeJsonObject profile(frame, reader, value);
    update.qAllowOverhangWithinEnvelope =
        gServeBool(reader, gRequiredMember(profile, "qAllowOverhangWithinEnvelope", path));
    if (const TqServeJsonValue* id = profile.gFind("id")) {
        update.qHasId = true;
        update.id = gWideFromUtf8(gServeJsonObjectText(frame, *id));
    }
    if (const TqServeJsonValue* clearanceValue = profile.gFind("moldToMoldClearance")) {
        const TqServeJsonObject clearance(frame, reader, *clearanceValue);
        if (const TqServeJsonValue* minimum = clearance.gFind("minMm")) {
            update.qHasMinClearance = true;
            update.minClearanceUm = gServeMillimetres(reader, *minimum);
        }
        if (const TqServeJsonValue* target = clearance.gFind("targetMm")) {
            update.qHasTargetClearance = true;
            update.targetClearanceUm = gServeMillimetres(reader, *target);
        }
    }
}

void oServeSettingSearchProfile(std::string_view frame, const TqServeJsonReader& reader,
                                const TqServeJsonValue& value, TqServeSettingUpdate& update) {
    const TqServeJsonObject profile(frame, reader, value);
    if (const TqServeJsonValue* mode = profile.gFind("mode")) {
        update.qHasMode = true;
        update.mode = gSearchModeFromText(gWideFromUtf8(gServeJsonObjectText(frame, *mode)));
    }
    if (const TqServeJsonValue* budget = profile.gFind("timeBudgetMs")) {
        update.qHasTimeBudget = true;
        update.timeBudgetMs = gServeSettingInteger(reader, *budget);
    }
}

void oServeSupportBundleSetting(std::string_view frame, const TqServeJsonReader& reader,
                                const TqServeJsonValue& value, TqSupportBundleSetting& supportBundle,
                                std::string_view path) {
    const TqServeJsonObject section(frame, reader, value);
    supportBundle.recordLocalBundles = gServeBool(reader, gRequiredMember(section, "recordLocalBundles", path));
    const auto oInteger = [&](std::string_view key, std::int32_t& field) {
        field = gServeSettingInteger(reader, gRequiredMember(section, key, path));
    };
    oInteger("maxBundleMiB", supportBundle.maxBundleMiB);
    oInteger("maxRetainedMiB", supportBundle.maxRetainedMiB);
    oInteger("endedBundleCount", supportBundle.endedBundleCount);
    oInteger("abnormalBundleCount", supportBundle.abnormalBundleCount);
    oInteger("maxCheckpoints", supportBundle.maxCheckpoints);
}

}  // namespace zarncli

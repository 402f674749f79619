#include "service/files/setting_handlers.h"

#include <algorithm>

#include "foundation/utf8.h"
#include "service/files/file_error_params.h"
#include "service/files/file_handlers.h"
#include "service/layout_answer_json.h"
#include "service/serve_envelope.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"
#include "settings/setting_kept_copy.h"

namespace zarncli {

namespace {

std::string gResultLine(const std::string& idText, const std::string& answer) {
    return "{\"id\":" + idText + ",\"result\":" + answer + "}";
}

// The budget floor of a mode's search, or none for fast.
void oApplyModeMinimums(TqLayoutSearchProfile& search, std::int32_t budget, std::vector<std::wstring>& warnings) {
    search.timeBudgetMs = budget;
    search.qTimeBudgetStated = false;
    std::int32_t floor = 0;
    if (search.mode == TqSearchMode::balanced) {
        floor = 60;
        search.maxSequenceVariants = std::max(search.maxSequenceVariants, 11);
        search.qUseSequenceVns = true;
    } else if (search.mode == TqSearchMode::deep) {
        floor = 250;
        search.maxSequenceVariants = std::max(search.maxSequenceVariants, 16);
        search.qUseSequenceVns = true;
        search.qUseEvolutionaryDecoder = true;
    } else {
        search.maxSequenceVariants = std::max(search.maxSequenceVariants, 6);
        return;
    }
    if (budget < floor) {
        search.timeBudgetMs = floor;
        warnings.emplace_back(kSettingTimeBudgetRaisedWarning);
    }
}

}  // namespace

void oMergeSettingUpdate(TqSetting& setting, const TqServeSettingUpdate& update, std::vector<std::wstring>& warnings) {
    TqLayoutRuleProfile& rules = setting.layoutRuleProfile;
    setting.qUseInches = update.qUseInches;
    setting.supportBundle = update.supportBundle;
    rules.qAllowOverhangWithinEnvelope = update.qAllowOverhangWithinEnvelope;
    if (update.qHasId) rules.id = update.id;

    const std::int64_t storedMin = rules.moldToMoldClearanceMinUm;
    const std::int64_t storedTarget = rules.moldToMoldClearanceTargetUm;
    const std::int64_t newMin = update.qHasMinClearance ? update.minClearanceUm : std::max<std::int64_t>(storedMin, 0);
    const std::int64_t baseTarget = update.qHasTargetClearance ? update.targetClearanceUm
                                                               : std::max({storedMin, storedTarget, std::int64_t{0}});
    rules.moldToMoldClearanceMinUm = std::max<std::int64_t>(newMin, 0);
    rules.moldToMoldClearanceTargetUm = std::max(rules.moldToMoldClearanceMinUm, baseTarget);
    if (update.qHasMinClearance && update.minClearanceUm < 0) warnings.emplace_back(kSettingMinClearanceRaisedWarning);
    if (baseTarget < newMin) {
        warnings.emplace_back(kSettingClearanceClampedWarning);
    } else if (update.qHasTargetClearance && rules.moldToMoldClearanceTargetUm != update.targetClearanceUm) {
        warnings.emplace_back(kSettingTargetClearanceRaisedWarning);  // a target below 0 above a minimum below 0
    }

    TqLayoutSearchProfile& search = setting.layoutSearchProfile;
    if (update.qHasMode) search.mode = update.mode;
    oApplyModeMinimums(search, update.qHasTimeBudget ? update.timeBudgetMs : search.timeBudgetMs, warnings);
}

std::string gServeSettingLoadJson(const TqSetting& setting, const std::vector<std::wstring>& warnings) {
    return "{\"schema\":\"zarn.desktop.setting.load.v1\",\"setting\":" + gServeSettingDocumentJson(setting) +
           ",\"warnings\":" + gServeWarningsJson(warnings) + "}";
}

std::string gServeSettingSaveJson(const TqSetting& setting, const std::vector<std::wstring>& warnings) {
    return "{\"schema\":\"zarn.desktop.setting.save.v1\",\"saved\":true,\"setting\":" +
           gServeSettingDocumentJson(setting) + ",\"warnings\":" + gServeWarningsJson(warnings) + "}";
}

std::string gHandleServeSettingLoad(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                    const TqServeJsonValue&) {
    theSetting.init();
    return gResultLine(idText, gServeSettingLoadJson(theSetting, theSetting.warnings));
}

std::string gHandleServeSettingSave(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                    const TqServeJsonValue& params) {
    TqServeSettingUpdate update;
    // A member lacking, or of the wrong JSON kind, is answered before the file is touched.
    const std::string refused = gServeParamsRefusal(idText, frame, params, nullptr, [&] {
        try {
            const TqServeJsonObject object(frame, reader, params);
            const TqServeJsonValue* document = object.gFind("setting");
            if (document == nullptr) return gServeRequiredMemberError(idText, "setting", nullptr);
            oServeSettingDocument(frame, reader, *document, update);
        } catch (const TqServeSettingMissingMember& missing) {
            return gServeError(idText, "invalid_params", missing.what(),
                               gServeValidationParams(missing.path, "required"));
        }
        return std::string();
    });
    if (!refused.empty()) return refused;

    // A separate record: theSetting changes only once the file holds the result.
    TqSetting saved;
    saved.init();
    std::vector<std::wstring> warnings = saved.warnings;
    warnings.insert(warnings.end(), update.warnings.begin(), update.warnings.end());
    oMergeSettingUpdate(saved, update, warnings);

    std::wstring message;
    std::wstring keptWarning;
    if (!qSaveSettingKeepingUnsound(saved, message, keptWarning)) {
        return gServeError(idText, "file_write_failed", gUtf8FromWide(message), gServeOperationParams("setting.save"));
    }
    // Next to the reading's own warnings, which say what could not be read.
    if (!keptWarning.empty()) warnings.insert(warnings.begin() + saved.warnings.size(), keptWarning);
    theSetting = saved;
    return gResultLine(idText, gServeSettingSaveJson(theSetting, warnings));
}

}  // namespace zarncli

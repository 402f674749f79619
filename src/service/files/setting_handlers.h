#pragma once
// The settings methods. setting.load rereads the settings file into theSetting and answers its
// document with the warnings of that reading; setting.save merges a client's document into a
// fresh reading of the file, raises what breaks the settings' own rules, writes the file (after
// keeping a file that did not read soundly beside it) and only then makes the result
// theSetting. The handlers themselves are declared with the other file methods in
// file_handlers.h.
#include <string>
#include <vector>

#include "service/files/setting_document_json.h"
#include "settings/setting.h"

namespace zarncli {

// The warnings a save's rules can add to the answer (never to the settings' own list).
inline constexpr const wchar_t* kSettingClearanceClampedWarning =
    L"layoutRuleProfile.moldToMoldClearance.targetMm was clamped to minMm.";
inline constexpr const wchar_t* kSettingMinClearanceRaisedWarning =
    L"layoutRuleProfile.moldToMoldClearance.minMm was raised to 0.";
inline constexpr const wchar_t* kSettingTargetClearanceRaisedWarning =
    L"layoutRuleProfile.moldToMoldClearance.targetMm was raised to 0.";
inline constexpr const wchar_t* kSettingTimeBudgetRaisedWarning =
    L"layoutSearchProfile.timeBudgetMs was raised to the selected mode minimum.";

// Merges a document's update into settings read from the file: display unit, support-bundle
// limits as sent, overhang switch, id when given, then the clearance and time-budget rules,
// appending their warnings to `warnings` in that order: a clearance sent below 0 raised to 0,
// a target below the minimum clamped to it, a time budget raised to the mode's minimum.
void oMergeSettingUpdate(TqSetting& setting, const TqServeSettingUpdate& update, std::vector<std::wstring>& warnings);

// {"schema":"zarn.desktop.setting.load.v1","setting":<document>,"warnings":[...]}
std::string gServeSettingLoadJson(const TqSetting& setting, const std::vector<std::wstring>& warnings);
// {"schema":"zarn.desktop.setting.save.v1","saved":true,"setting":<document>,"warnings":[...]}
std::string gServeSettingSaveJson(const TqSetting& setting, const std::vector<std::wstring>& warnings);

}  // namespace zarncli

#pragma once
// The reader of a problem's "scheduleRuleProfile": the compatibility strategy, two switches and
// the ordered mold-sharing rules. A faulty rule does not stop the reading: each fault becomes a
// SHARING_RULE_INVALID declaration issue and the rule is kept as far as it was read. The
// profile's own members of the wrong JSON type stop the reading.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/scheduler_json.h"
#include "scheduler/problem/diagnostics.h"

namespace zarncli {

void oApplySchedulerRuleProfileJson(TzScheduleRuleProfile& profile, const TqSchedulerJsonObject& problemObject,
                                    std::vector<TzDiagnostic>& issues);
// One item of "sharingRules", `index` counted from 0. `profileObject` holds the item's text.
TzSharingRule gSchedulerSharingRuleFromJson(const TqSchedulerJsonObject& profileObject,
                                            const TqServeJsonValue& ruleValue, std::int32_t index,
                                            std::vector<TzDiagnostic>& issues);
bool qSchedulerSharingRuleKindFromKey(std::string_view text, TzSharingRuleKind& kind);
void oAddSharingRuleIssue(std::vector<TzDiagnostic>& issues, std::wstring_view reference, std::wstring_view message);

}  // namespace zarncli

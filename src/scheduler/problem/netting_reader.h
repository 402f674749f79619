#pragma once
// Reader of the demand a scheduler problem declares: the top-level "products" and the
// "netting" object with its "orders". It is strict and stops at the first fault, which
// becomes one declaration issue whose message starts with the JSON path of the faulty member;
// products read before the fault stay, orders are dropped and no job is derived. With no
// fault, the netting derivation's jobs and record are stored in the problem.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/scheduler_json.h"
#include "scheduler/problem/problem.h"

namespace zarncli {

void oApplySchedulerNetting(TzProblem& problem, const TqSchedulerJsonObject& problemObject);

// Products from the problem object and orders from the netting object's text, appended; false
// at the first fault, after its issue is added.
bool qSchedulerNettingFromJson(std::string_view nettingText, const TqSchedulerJsonObject& problemObject,
                               TzProblem& problem);

// Member readers: true when acceptable (the out value is then set, or left alone for an absent
// optional member); otherwise one issue at "<path>.<key>" and false.
bool qSchedulerNettingMembers(std::vector<TzDiagnostic>& issues, const TqSchedulerJsonObject& object,
                              const std::vector<std::string_view>& allowedKeys, const std::string& path);
bool qSchedulerNettingList(std::vector<TzDiagnostic>& issues, const TqSchedulerJsonObject& object, std::string_view key,
                           const std::string& path, std::vector<TqServeJsonValue>& items);
bool qSchedulerNettingId(std::vector<TzDiagnostic>& issues, const TqSchedulerJsonObject& object, std::string_view key,
                         const std::string& path, std::wstring& out);
bool qSchedulerNettingText(std::vector<TzDiagnostic>& issues, const TqSchedulerJsonObject& object, std::string_view key,
                           const std::string& path, bool qRequired, std::wstring& out);
bool qSchedulerNettingWhole(std::vector<TzDiagnostic>& issues, const TqSchedulerJsonObject& object,
                            std::string_view key, const std::string& path, bool qRequired, std::int32_t minimum,
                            std::int32_t& out);

// NETTING_MEMBER_INVALID with the message "<path> <sentence>" and no reference.
void oAddSchedulerNettingIssue(std::vector<TzDiagnostic>& issues, const std::string& path, std::wstring_view sentence);

}  // namespace zarncli

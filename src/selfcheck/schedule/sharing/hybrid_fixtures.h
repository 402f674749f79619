#pragma once
// The fixtures of the hybrid sharing suite: two molds M1 and M2 whose attribute "shared" is
// equal while "alpha", "beta", "gamma" and "delta" all differ, a catalogue of six sameValue
// rules over them (so that each rule's outcome on the pair is known in advance), the recorded
// pair M1/M2 on TQ-1, the one-day problem whose schedule rule profile the caller supplies, and
// the readers of the validation that the suite compares. Texts are compact JSON composed by
// concatenation; a text the problem reader refuses throws its message.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/problem/problem.h"

namespace zarncli {

// The molds array (700 characters).
std::string gHybridMoldsText();
// "[" + the catalogue objects of `ruleIds` in the given order, comma-separated + "]"; an id that
// is not in the catalogue is skipped, one given twice appears twice.
std::string gHybridRuleText(const std::vector<std::wstring>& ruleIds);
// The recorded pair M1/M2 on TQ-1 (173 characters) when `qPresent`; otherwise an empty text,
// which leaves the problem without pairs.
std::string gHybridPairsText(bool qPresent);

// The one-day problem of the two molds, product M1 and order J1, whose "scheduleRuleProfile" is
// `profile` as it stands.
TzProblem gHybridProfileProblem(std::string_view profile);
// That problem with the profile {"id":"k2-hybrid", `members`}.
TzProblem gK2HybridProfileProblem(std::string_view members);

// "valid" or "invalid", then "|" and each of COMPATIBILITY_STRATEGY_UNKNOWN,
// SHARING_RULE_INVALID and SHARING_RULES_EMPTY, in this order, that a diagnostic carries.
std::wstring gHybridValidationCodes(const TzProblem& problem);
// The message of the validation's first diagnostic of `code`, or "<absent>".
std::wstring gHybridValidationMessage(const TzProblem& problem, std::wstring_view code);

// One text per HISTORICAL_COMPATIBILITY_RULE_CONFLICT note, in order: its reference, then "@"
// and each load key of its explanation.
std::vector<std::wstring> gHistoricalConflictNoteKeys(std::span<const TzDiagnostic> diagnostics);

}  // namespace zarncli

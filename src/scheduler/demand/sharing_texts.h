#pragma once
// The words of the sharing decisions: the one-line English sentence of a failing rule's
// explanation, the short body that states the compared values, the note reference that
// identifies the same finding wherever it recurs (both orders of a pair give one), the
// diagnostic that carries all three, and the two messages of historical practice.
#include <string>
#include <vector>

#include "scheduler/problem/diagnostics.h"

// "unknown" for an absent value, else the value's text.
std::wstring gSharingOperandValueText(const TzSharingOperand& operand);
// The entries joined by ", ".
std::wstring gSharingMoldListText(const std::vector<std::wstring>& molds);
std::wstring gSharingExplanationBody(const TzSharingExplanation& explanation);
// Empty for an explanation that does not explain.
std::wstring gSharingExplanationSentence(const TzSharingExplanation& explanation);
std::wstring gSharingNoteRef(const TzSharingExplanation& explanation);
void oAddSharingDiagnostic(std::vector<TzDiagnostic>& diagnostics, std::wstring_view code,
                           const TzSharingExplanation& explanation);
// The molds in wide-text order, whatever order they are given in.
std::wstring gHistoricalEvidenceMissingMessage(const std::wstring& firstMoldId, const std::wstring& secondMoldId);
std::wstring gSharingConflictMessage(const TzSharingExplanation& explanation);

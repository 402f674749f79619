#pragma once
// Scheduler diagnostics as compact JSON, with the mold-sharing explanation that a diagnostic of
// the sharing rules carries, and the array of texts that the other schedule writers share.
// Each writer returns one complete JSON value as UTF-8; the caller writes its key. The
// appending forms let a writer of a larger answer add the same text to its own.
#include <string>
#include <vector>

#include "scheduler/problem/diagnostics.h"
#include "scheduler/problem/sharing_records.h"

namespace zarncli {

// An array with one object per diagnostic, in list order.
std::string gServeScheduleDiagnosticsJson(const std::vector<TzDiagnostic>& diagnostics);
// {"code","message","ref"}, then "sharing" when the diagnostic carries an explanation.
std::string gServeScheduleDiagnosticJson(const TzDiagnostic& diagnostic);
// The explanation whether or not it is marked explained; its members depend on the rule's kind.
std::string gServeSharingExplanationJson(const TzSharingExplanation& explanation);
// A machine's operand names its machine, a mold's its mold; "value" and "raw" only when present.
std::string gServeSharingOperandJson(const TzSharingOperand& operand);
// A string, a number, true, false, or null for a kind outside the three.
std::string gServeSharingAttributeValueJson(const TzAttributeValue& value);
// The texts of an explanation as an array of strings.
std::string gServeSharingTextArrayJson(const std::vector<std::wstring>& texts);
// A list of texts as an array of strings; the same text as gServeSharingTextArrayJson.
std::string gServeScheduleStringArrayJson(const std::vector<std::wstring>& texts);

void oAppendScheduleDiagnosticsJson(std::string& out, const std::vector<TzDiagnostic>& diagnostics);
void oAppendScheduleDiagnosticJson(std::string& out, const TzDiagnostic& diagnostic);
void oAppendSharingExplanationJson(std::string& out, const TzSharingExplanation& explanation);
void oAppendScheduleStringArrayJson(std::string& out, const std::vector<std::wstring>& texts);

}  // namespace zarncli

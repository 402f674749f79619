#pragma once
// The comparisons with which the timing expectations and the timing and timeline suites hold
// what the scheduler computed (allocated shots, mold copies, timing findings, phase windows,
// statuses) against what a test expects. Most read the expected values from one expectation
// object of a schedule case, its raw JSON text: a member is found at the first occurrence of its
// quoted name, at any depth, so an object lists its own members before nested items that reuse
// a name. Every difference appends one line to the caller's error list; nothing else changes.
//
// Required arrays that are missing or of another kind throw the scanners' errors ("missing json
// key: ", "json key has wrong value type: "); a whole number written with a fraction throws
// "<key> must be a whole number", a flag that is neither true nor false "expected json bool".
// Lines appended before the throw stay.
#include <string>
#include <string_view>
#include <vector>

#include "devtools/expect_checks.h"
#include "scheduler/plans/copy_allocation_records.h"
#include "scheduler/problem/process_records.h"
#include "scheduler/timing/timing_vocabulary.h"
#include "selfcheck/schedule/timing/timing_expect_primitives.h"

namespace zarncli {

// "complete", "incomplete", "conflict", "notSupported"; the empty text for any other value.
std::wstring gTimingTestStatusKey(TzTimelineStatus status);

// The whole-number member `key` against `actual`; "timing expectation missing integer <key>"
// when it is absent.
void oExpectTimingInt(std::string_view key, std::int64_t actual, std::string_view expectText, TqCliErrorList& errors);

// The boolean member `key`; "timing expectation missing boolean <key>" when it is absent.
void oExpectTimingBool(std::string_view key, bool actual, std::string_view expectText, TqCliErrorList& errors);

// The required array "diagnostics" against the findings, item by item in order: "code", "ref",
// "severity" ("note" or "error"), and a line when a finding has no message. A count difference
// is one line, and only the items both lists hold are compared.
void oExpectTimingDiagnostics(const std::vector<TzTimingDiagnostic>& actual, std::string_view expectText,
                              TqCliErrorList& errors);

// "minimumMinutes", "targetMinutes", "maximumMinutes" (required) and "basis" by its name.
void oExpectTimingWindow(const TzDurationWindow& window, std::string_view expectText, TqCliErrorList& errors);

// The required array `key` of copies, "instanceId" and "moldId" item by item, after the line
// "<key> count" when the counts differ.
void oExpectTimingCopies(std::string_view key, const std::vector<TzMoldCopy>& actual, std::string_view expectText,
                         TqCliErrorList& errors);

// One shot against one shot object: its id, status, provisional and source-cycle flags, the
// source date and cycle (only when the shot has a source cycle), the copy lists "retained",
// "removed", "added" and "mountedAfter", its findings and the required "blockedCopies".
void oExpectTimingShot(const TzAllocatedShot& shot, std::string_view expectText, TqCliErrorList& errors);

// Passes when a finding has exactly this code, reference and severity and a message; otherwise
// "missing timing finding <code> at <ref>".
void oExpectTimingFinding(const std::vector<TzTimingDiagnostic>& findings, std::wstring_view code,
                          std::wstring_view ref, TzTimingDiagnosticSeverity severity, TqCliErrorList& errors);

}  // namespace zarncli

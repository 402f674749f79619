#pragma once
// The shadow parity of a schedule case: the case problem is answered again without process
// metadata and with deterministic carrier-count metadata, the way the case itself was answered,
// and the answers are held to the case's own. A stored case reopens its plan on both forms and
// compares their authority evidence with the case answer's, edit by edit, where differences that
// the copy ledger or the process clock explain become notes instead of failures. An automatic or
// empty case solves both forms and holds the absent form's machine days to the fallback bounds
// of a schedule without topology (the day's grid or its declared turns). The verdict goes into
// the result's shadowParity, broken invariants into its errors.
#include <string>

#include "devtools/schedule_cases.h"
#include "scheduler/solve/schedule_result.h"
#include "selfcheck/schedule/expect/shadow_evidence.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// `answer` is the case run's answer; `baseLoad` is the reopening that gave it for a stored case
// (its refusal is compared with each side's) and a default result for a solved one. Exceptions
// of the transforms, solves, reopenings and edits leave the checker.
void oExpectScheduleShadowParity(const TqCliScheduleCase& scheduleCase, const TzResult& answer,
                                 const TzResult& baseLoad, TqCliScheduleTestResult& result);

// One side's evidence ("absent" or "present" is the label) against the case's: the texts, then
// every edit key of either in ascending order. Edits that the copy ledger or the clock decided
// add their notes to `notes` ("; <label> <key>: <reason>"); when the room job's unscheduling was
// so decided, the side's job assignments are passed over.
void oExpectShadowSideEvidence(const std::wstring& label, const std::wstring& jobId,
                               const TqCliShadowEvidence& original, const TqCliShadowEvidence& side,
                               std::wstring& notes, TqCliScheduleTestResult& result);

// A refused edit whose reason is a copy held, arriving late or in transfer, or an accepted one
// whose evidence names a copy removed by the edit.
bool qShadowEditDecidedByCopyLedger(const TqCliShadowEditEvidence& edit);

}  // namespace zarncli

#pragma once
// Evidence of one scheduling answer, for comparing answers that the process metadata of their
// problem may legitimately change: the answer's result document with the metadata-bound values
// normalised away (oven idle minutes, the changeover and kept-setup counts with their share of
// the score value, timelines, the metadata diagnostics and the topology count), the room of its
// first candidate's room selection, and the outcome of a fixed programme of manual edits on that
// candidate, one entry per edit. Recording an edit also holds its check, preview and apply
// answers to each other and the preview's effect to the apply's; those failures go into the
// case's result.
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "scheduler/demand/schedule_score.h"
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/solve/schedule_candidates.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// One edit of the programme, as its apply answered it.
struct TqCliShadowEditEvidence {
    bool accepted = false;
    std::wstring reasonCode;  // the apply answer's
    std::wstring text;        // the edit evidence, then the applied candidate when accepted
    // An accepted move's physical copies, over the applied candidate's machine days, cycle slots,
    // arm loads and mold quantities in that order; empty for every other entry.
    std::vector<std::wstring> moldInstanceIds;

    bool operator==(const TqCliShadowEditEvidence&) const = default;
};

struct TqCliShadowEvidence {
    std::wstring text;  // the normalised result document, then the room selection's stretches
    // Keyed "move|<date>|<machine>|<arm>|<begin>", "jobUnschedule|<job>" and
    // "jobAssignment|<date>|<machine>|<arm>|<begin>"; ordered by code unit.
    std::map<std::wstring, TqCliShadowEditEvidence> edits;

    bool operator==(const TqCliShadowEvidence&) const = default;
};

// Idle oven minutes to 0 and unknown, each changeover's 250 and each kept setup's -120 given
// back to the score value (32-bit wrap), both counts to 0. Over-heating stays.
void oNormalizeShadowScore(TzScore& score);

// The candidate as a one-element candidate list of the schedule result document; normalised
// means its score normalised and its timelines dropped first.
std::wstring gShadowCandidateText(const TzFactoryScheduleCand& candidate, bool qNormalize);

// "<1|0>|", then a refusal's "<fit signal>|<code>|<sentence>" or an acceptance's
// "accepted|<first kept code>|<first kept message>", then the kept reasons as a diagnostics
// array. Reasons of the clock, the window and exposure replay are not kept.
void oWriteShadowEditEvidence(std::wostream& stream, const TzScheduleEditResult& edit);

// Holds the three answers of one edit together ("shadow <key>: ..."), the previewed candidate to
// the applied one when apply accepted ("shadow preview/apply effects <key>") or the applied one
// to the base when it refused ("shadow refused apply preserves plan <key>"), and records the
// entry under `key` unless one is there already.
void oRecordShadowEdit(TqCliScheduleTestResult& result, TqCliShadowEvidence& evidence, const std::wstring& key,
                       const TzScheduleEditResult& check, const TzScheduleEditResult& preview,
                       const TzScheduleEditResult& apply, const TzFactoryScheduleCand& previewed,
                       const TzFactoryScheduleCand& applied, const TzFactoryScheduleCand& base);

}  // namespace zarncli

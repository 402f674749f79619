/*
 * Turns schedule candidates and manual edit outcomes into comparable text, and records one entry
 * per edit key. oRecordShadowEdit first holds the check, preview and apply answers of an edit to
 * each other, using unnormalised candidate texts, and then stores a text whose candidate part is
 * normalised. Normalising removes score parts and timelines, and reasons about clocks are filtered
 * out of the edit evidence, so that entries from differing problems can be compared. Failures go
 * to the case's result, while the entries gather in the evidence passed in.
 */
#include "selfcheck/schedule/expect/shadow_evidence.h"

#include <cstdint>
#include <sstream>

#include "devtools/expect_checks.h"
#include "devtools/schedule_candidate_json.h"
#include "devtools/schedule_result_json.h"
#include "foundation/json_write.h"
#include "selfcheck/schedule/expect/edit_answers_agree.h"

namespace zarncli {
namespace {

// Reasons that speak of the clock, the window or replayed exposures: they follow the process
// metadata, so an edit's evidence leaves them out.
bool qShadowClockReason(const TzDiagnostic& reason) {
    const std::wstring& code = reason.code;
    return code == L"EDIT_WINDOW_EXCEEDED" || code == L"EDIT_TIMING_NOT_PROJECTED" ||
           code == L"EDIT_EXPOSURE_UNCERTIFIED" || code == L"EDIT_EXPOSURE_REPLAYED" ||
           code == L"TIMELINE_CROSS_MACHINE_CLOCK_UNVERIFIED" || code.starts_with(L"PROCESS_CLOCK_");
}

// Order and repeats are kept, because two sides are compared as whole lists: the same copies met
// in a different order count as a difference.
std::vector<std::wstring> gShadowMoldInstanceIds(const TzFactoryScheduleCand& candidate) {
    std::vector<std::wstring> ids;
    for (const TzMachineDay& day : candidate.machineDays) {
        for (const TzCycleSlot& slot : day.cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                for (const TzMoldQty& moldQty : load.moldQtys) {
                    ids.insert(ids.end(), moldQty.moldInstanceIds.begin(), moldQty.moldInstanceIds.end());
                }
            }
        }
    }
    return ids;
}

}  // namespace

void oNormalizeShadowScore(TzScore& score) {
    score.idleOvenMinutes = 0;
    score.qIdleOvenKnown = false;
    // Worked out in 64 bits and narrowed: the score value is a 32-bit field and wraps as one.
    const std::int64_t value = static_cast<std::int64_t>(score.scoreValue) +
                               250 * static_cast<std::int64_t>(score.moldChangeoverCount) -
                               120 * static_cast<std::int64_t>(score.setupPersistenceCount);
    score.scoreValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    score.moldChangeoverCount = 0;
    score.setupPersistenceCount = 0;
}

std::wstring gShadowCandidateText(const TzFactoryScheduleCand& candidate, bool qNormalize) {
    // Works on a copy, so normalising never touches the caller's candidate.
    std::vector<TzFactoryScheduleCand> list{candidate};
    if (qNormalize) {
        oNormalizeShadowScore(list.front().score);
        list.front().timelines.clear();
    }
    std::wostringstream stream;
    oUseJsonLocale(stream);
    oPrintJsonSchedulerFactoryScheduleCands(stream, list);
    return stream.str();
}

void oWriteShadowEditEvidence(std::wostream& stream, const TzScheduleEditResult& edit) {
    std::vector<TzDiagnostic> kept;
    for (const TzDiagnostic& reason : edit.reasons) {
        if (!qShadowClockReason(reason)) kept.push_back(reason);
    }
    stream << (edit.accepted ? L"1|" : L"0|");
    if (!edit.accepted) {
        stream << static_cast<std::int32_t>(edit.fitSignal) << L'|' << edit.reasonCode << L'|' << edit.message;
    } else if (kept.empty()) {
        stream << L"accepted||";
    } else {
        // The first reason is taken after filtering, so a clock reason standing in front does not
        // alter the text. A refusal instead writes its own code and message, even when these
        // concern the clock.
        stream << L"accepted|" << kept.front().code << L'|' << kept.front().message;
    }
    oPrintJsonSchedulerDiagnostics(stream, kept);
}

void oRecordShadowEdit(TqCliScheduleTestResult& result, TqCliShadowEvidence& evidence, const std::wstring& key,
                       const TzScheduleEditResult& check, const TzScheduleEditResult& preview,
                       const TzScheduleEditResult& apply, const TzFactoryScheduleCand& previewed,
                       const TzFactoryScheduleCand& applied, const TzFactoryScheduleCand& base) {
    oExpectEditAnswersAgree(L"shadow " + key + L": ", check, preview, apply, result.errors);
    // Left unnormalised, so that the comparisons below also cover timelines and the full score.
    const std::wstring appliedText = gShadowCandidateText(applied, false);
    if (apply.accepted) {
        oExpectText(L"shadow preview/apply effects " + key, gShadowCandidateText(previewed, false), appliedText,
                    result.errors);
    } else {
        oExpectText(L"shadow refused apply preserves plan " + key, appliedText, gShadowCandidateText(base, false),
                    result.errors);
    }
    // The comparisons above have already run, so a repeated key is still checked; only its entry
    // is dropped and the first one stays.
    if (evidence.edits.contains(key)) return;
    TqCliShadowEditEvidence entry;
    entry.accepted = apply.accepted;
    entry.reasonCode = apply.reasonCode;
    std::wostringstream text;
    oUseJsonLocale(text);
    oWriteShadowEditEvidence(text, apply);
    // A refused edit adds no candidate text, since its plan was already compared with the base
    // above.
    if (apply.accepted) text << gShadowCandidateText(applied, true);
    entry.text = text.str();
    if (apply.accepted && key.starts_with(L"move|")) entry.moldInstanceIds = gShadowMoldInstanceIds(applied);
    evidence.edits.emplace(key, std::move(entry));
}

}  // namespace zarncli

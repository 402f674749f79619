/*
 * Reads the operation of a schedule edit out of the request's JSON and prints it back in one fixed
 * form. The "type" text picks a reader, which fills the part of the operation record that belongs
 * to that type; the canonical text is then printed from the filled fields, so requests that differ
 * only in spacing or member order give the same text. Reading stops at the first mistake, and a
 * refused request may leave its output record partly filled. The edit parameters wrap this with
 * the request head before it, and the apply token and replay flag after it.
 */
#include "service/schedule/schedule_operation.h"

#include <optional>
#include <vector>

#include "scheduler/problem/diagnostics.h"
#include "service/schedule/schedule_json_text.h"
#include "service/serve_envelope.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

// The start of the paths in violations; a member's name is added after a dot, as in
// $.params.operation.firstDate.
constexpr std::string_view kOperationPath = "$.params.operation";

// The && chain stops at the first member that fails, so the order of the reads decides which
// mistake the client hears of when there are several. The copy count has a reader of its own,
// which takes no member name.
bool qReadRunMove(TqServeScheduleMemberReader& r, TzAssignmentMove& m) {
    return r.qText("sourceDate", m.sourceDate) && r.qText("sourceMachineId", m.sourceMachineId) &&
           r.qText("sourceArmId", m.sourceArmId) && r.qCount("sourceBeginCycleIndex", m.sourceBeginCycleIndex) &&
           r.qText("targetDate", m.targetDate) && r.qText("targetMachineId", m.targetMachineId) &&
           r.qText("targetArmId", m.targetArmId) && r.qCount("targetBeginCycleIndex", m.targetBeginCycleIndex) &&
           r.qText("moldId", m.moldId) && r.qCount("cycleCount", m.cycleCount) && r.qCopyCount(m.copyCount);
}

// An assignment names a product as well as a mold, which the run operations do not, so it cannot
// share their reader.
bool qReadProductAssignment(TqServeScheduleMemberReader& r, TzJobAssignment& j) {
    return r.qText("date", j.date) && r.qText("machineId", j.machineId) && r.qText("armId", j.armId) &&
           r.qText("productId", j.productId) && r.qText("moldId", j.moldId) &&
           r.qCount("beginCycleIndex", j.beginCycleIndex) && r.qCount("cycleCount", j.cycleCount) &&
           r.qCopyCount(j.copyCount);
}

// The resize reader calls this too, so a member added or made stricter here changes both
// operations.
bool qReadRunUnschedule(TqServeScheduleMemberReader& r, TzAssignmentUnschedule& u) {
    return r.qText("date", u.date) && r.qText("machineId", u.machineId) && r.qText("armId", u.armId) &&
           r.qText("moldId", u.moldId) && r.qCount("beginCycleIndex", u.beginCycleIndex) &&
           r.qCount("cycleCount", u.cycleCount) && r.qCopyCount(u.copyCount);
}

bool qReadRunResize(TqServeScheduleMemberReader& r, TqServeScheduleOperation& operation) {
    // This is a reference bound before the read, so it shows the values that the next line fills
    // in. The shared members land in `unschedule` first and stay there after a resize; `type`
    // tells which part of the operation counts.
    const TzAssignmentUnschedule& run = operation.unschedule;
    if (!qReadRunUnschedule(r, operation.unschedule)) return false;
    // The values go in by position, so they must follow the field order of the resize record;
    // swapping two of the id texts would still compile. The closing 0 holds the place of the new
    // cycle count until the next line reads it. For a run of 4 cycles resized to 6, cycleCount
    // stays 4 and newCycleCount becomes 6.
    operation.resize = {run.date, run.machineId, run.armId, run.moldId, run.beginCycleIndex, run.cycleCount,
                        run.copyCount, 0};
    return r.qCount("newCycleCount", operation.resize.newCycleCount);
}

// The window a planDates edit asks for must be one that opening the document would accept.
bool qReadPlanDates(TqServeScheduleMemberReader& r, TqServeScheduleOperation& operation) {
    if (!r.qText("firstDate", operation.firstDate) || !r.qText("lastDate", operation.lastDate)) return false;
    // Dates are compared as text, which matches calendar order only for the fixed-width YYYY-MM-DD
    // form, so both are checked for that form before the comparison. Equal dates pass and give a
    // plan of one day.
    if (qDateWritten(operation.firstDate) && qDateWritten(operation.lastDate) &&
        operation.firstDate <= operation.lastDate) {
        return true;
    }
    // The path names firstDate for a malformed first date, a malformed last date and a reversed
    // pair alike; the message covers all three.
    r.violation = {std::string(kOperationPath) + ".firstDate", "planDates",
                   "Plan dates must be YYYY-MM-DD, with firstDate no later than lastDate."};
    return false;
}

// The texts are matched exactly, upper and lower case included. A new operation needs an entry
// here, a case in the reading switch and a case in gServeScheduleOperationJson that spells the
// type the same way.
const std::pair<std::string_view, TqServeScheduleOperationType> kOperationTypeTexts[] = {
    {"runMove", TqServeScheduleOperationType::RunMove},
    {"productAssignment", TqServeScheduleOperationType::ProductAssignment},
    {"runUnschedule", TqServeScheduleOperationType::RunUnschedule},
    {"runResize", TqServeScheduleOperationType::RunResize},
    {"planDates", TqServeScheduleOperationType::PlanDates},
    {"generateSchedule", TqServeScheduleOperationType::GenerateSchedule},
};

bool qReadOperationMembers(TqServeScheduleMemberReader& r, TqServeScheduleOperation& operation) {
    std::string typeText;
    // An absent "type", or one that is not a string, is refused here, unlike a string that matches
    // no entry of the table.
    if (!qServeScheduleRequiredText(r.frame, r.members, "type", kOperationPath, typeText, r.violation)) return false;
    for (const auto& [text, type] : kOperationTypeTexts) {
        if (typeText != text) continue;
        operation.type = type;
        switch (type) {
            case TqServeScheduleOperationType::RunMove: return qReadRunMove(r, operation.move);
            case TqServeScheduleOperationType::ProductAssignment:
                return qReadProductAssignment(r, operation.jobAssignment);
            case TqServeScheduleOperationType::RunUnschedule: return qReadRunUnschedule(r, operation.unschedule);
            case TqServeScheduleOperationType::RunResize: return qReadRunResize(r, operation);
            case TqServeScheduleOperationType::PlanDates: return qReadPlanDates(r, operation);
            // Generating a schedule has no members beyond its type, so there is nothing left to
            // read or refuse.
            case TqServeScheduleOperationType::GenerateSchedule: return true;
        }
    }
    // A type text that names no operation reads nothing and keeps the default runMove.
    return true;
}

// Appends ,"key": and the value; the first member of a canonical text is "type", so every
// other member follows a comma.
void oAppendCanonicalText(std::string& out, const char* key, const std::wstring& text) {
    out += ",\"";
    // The key is written as it stands, without escaping, so it must be a plain literal; only the
    // value goes through the JSON string writer.
    out += key;
    out += "\":";
    oAppendJsonString(out, text);
}

// The integer twin of the text writer: key "cycleCount" with value 4 appends ,"cycleCount":4
// without quotes around the number.
void oAppendCanonicalInteger(std::string& out, const char* key, std::int32_t value) {
    out += ",\"";
    out += key;
    out += "\":";
    oAppendJsonInteger(out, value);
}

// The members that a runUnschedule and a runResize share, copy count included.
template <typename TzRun>
void oAppendCanonicalRun(std::string& out, const TzRun& run) {
    // The two run types are joined only by having the same field names, hence the template. The
    // order of these lines is part of the canonical form: moving one changes the text of both
    // operations.
    oAppendCanonicalText(out, "date", run.date);
    oAppendCanonicalText(out, "machineId", run.machineId);
    oAppendCanonicalText(out, "armId", run.armId);
    oAppendCanonicalText(out, "moldId", run.moldId);
    oAppendCanonicalInteger(out, "beginCycleIndex", run.beginCycleIndex);
    oAppendCanonicalInteger(out, "cycleCount", run.cycleCount);
    // Nothing is put before this text, so it has to bring its own comma and key.
    out += gServeCopyCountJson(run.copyCount);
}

}  // namespace

bool qServeScheduleOperation(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                             TqServeScheduleOperation& operation, TqServeScheduleViolation& violation) {
    if (value.kind != TqServeJsonKind::Object) {
        violation = {std::string(kOperationPath), "type", "operation has the wrong JSON type"};
        return false;
    }
    TqServeScheduleMemberReader r{frame, reader, kOperationPath, {}, violation};
    // The value is parsed again from its first byte, this time to collect its members, which must
    // be there before a reader asks for one. The position is a copy because the parser takes a
    // variable to move along, and `value` is const.
    std::uint64_t at = value.begin;
    reader.gParseValue(at, 0, &r.members);
    if (!qReadOperationMembers(r, operation)) return false;
    // Set only once every member has been read, so a refused operation leaves the earlier
    // canonicalJson in place.
    operation.canonicalJson = gServeScheduleOperationJson(operation);
    return true;
}

std::string gServeScheduleOperationJson(const TqServeScheduleOperation& operation) {
    std::string out;
    switch (operation.type) {
        case TqServeScheduleOperationType::RunMove: {
            const TzAssignmentMove& m = operation.move;
            out = "{\"type\":\"runMove\"";
            oAppendCanonicalText(out, "sourceDate", m.sourceDate);
            oAppendCanonicalText(out, "sourceMachineId", m.sourceMachineId);
            oAppendCanonicalText(out, "sourceArmId", m.sourceArmId);
            oAppendCanonicalInteger(out, "sourceBeginCycleIndex", m.sourceBeginCycleIndex);
            oAppendCanonicalText(out, "targetDate", m.targetDate);
            oAppendCanonicalText(out, "targetMachineId", m.targetMachineId);
            oAppendCanonicalText(out, "targetArmId", m.targetArmId);
            oAppendCanonicalInteger(out, "targetBeginCycleIndex", m.targetBeginCycleIndex);
            oAppendCanonicalText(out, "moldId", m.moldId);
            oAppendCanonicalInteger(out, "cycleCount", m.cycleCount);
            out += gServeCopyCountJson(m.copyCount);
            break;
        }
        case TqServeScheduleOperationType::ProductAssignment: {
            const TzJobAssignment& j = operation.jobAssignment;
            out = "{\"type\":\"productAssignment\"";
            oAppendCanonicalText(out, "date", j.date);
            oAppendCanonicalText(out, "machineId", j.machineId);
            oAppendCanonicalText(out, "armId", j.armId);
            oAppendCanonicalText(out, "productId", j.productId);
            oAppendCanonicalText(out, "moldId", j.moldId);
            oAppendCanonicalInteger(out, "beginCycleIndex", j.beginCycleIndex);
            oAppendCanonicalInteger(out, "cycleCount", j.cycleCount);
            out += gServeCopyCountJson(j.copyCount);
            break;
        }
        case TqServeScheduleOperationType::RunUnschedule:
            out = "{\"type\":\"runUnschedule\"";
            oAppendCanonicalRun(out, operation.unschedule);
            break;
        case TqServeScheduleOperationType::RunResize:
            out = "{\"type\":\"runResize\"";
            // newCycleCount comes after the shared members and the copy count, so a resize from 4
            // to 6 cycles has "cycleCount":4 earlier in the text and ends in "newCycleCount":6}.
            oAppendCanonicalRun(out, operation.resize);
            oAppendCanonicalInteger(out, "newCycleCount", operation.resize.newCycleCount);
            break;
        case TqServeScheduleOperationType::PlanDates:
            out = "{\"type\":\"planDates\"";
            oAppendCanonicalText(out, "firstDate", operation.firstDate);
            oAppendCanonicalText(out, "lastDate", operation.lastDate);
            break;
        case TqServeScheduleOperationType::GenerateSchedule: out = "{\"type\":\"generateSchedule\""; break;
        // A type value outside the enumeration still gives a closed object, {}, through the brace
        // added below.
        default: out = "{"; break;
    }
    out += '}';
    return out;
}

bool qServeScheduleEditParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                              bool readApplyToken, TqServeScheduleEditParams& out,
                              TqServeScheduleViolation& violation) {
    std::vector<TqServeJsonMember> members;
    // The head comes first, so a mistake in the document id, revision or sequence is reported
    // ahead of one in the operation.
    if (!qServeScheduleRequestHead(frame, reader, params, members, out.documentId, out.revision, out.sequence,
                                   violation)) {
        return false;
    }
    const std::optional<TqServeJsonMember> operation = gServeMember(frame, members, "operation");
    if (!operation) {
        violation = gServeScheduleMissingMember("$.params", "operation");
        return false;
    }
    if (!qServeScheduleOperation(frame, reader, operation->value, out.operation, violation)) return false;
    // When the caller does not ask for the token, one that the request carries is not looked at
    // and `out.applyToken` keeps its value.
    if (readApplyToken &&
        !qServeScheduleRequiredText(frame, members, "applyToken", "$.params", out.applyToken, violation)) {
        return false;
    }
    const std::optional<TqServeJsonMember> replay = gServeMember(frame, members, "replay");
    // Replay is optional: an absent member gives false, and the check on the left keeps the value
    // from being read when there is none.
    out.replay = replay && gServeBool(reader, replay->value);
    return true;
}

}  // namespace zarncli

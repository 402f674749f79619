/*
 * Checks the room search against a case by running it again for each stated selection. A row's
 * selection is read, tested against the candidate schedule and handed to the move search or the
 * job search, and the stretches found are re-checked and then compared with the row's list. A
 * refused selection ends its own row with a failure text, and the next row is still handled. A
 * malformed row throws, which ends the whole check.
 */
#include "selfcheck/schedule/expect/machine_rooms_expect.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/schedule_rechecks.h"
#include "foundation/scheduler_json.h"
#include "scheduler/edits/job_assignment.h"
#include "scheduler/edits/room_search.h"
#include "selfcheck/schedule/expect/machine_expectation_rows.h"
#include "service/schedule/schedule_targets.h"

namespace zarncli {
namespace {

// An absent copyCount means one copy, but a copyCount that is present and not a whole number still
// throws.
std::int32_t gRoomsCopyCount(const TqSchedulerJsonObject& selection) {
    return gFindJsonMember(selection, "copyCount") != nullptr ? gMachineExpectationInt(selection, "copyCount") : 1;
}

// The last cycle the source arm may run on the move's machine day: its cycle bound, or the
// day's cycle slot count when the day bounds the arm by nothing else. False without the day.
bool qRoomsSourceArmLimit(const TzFactoryScheduleCand& candidate, const TzAssignmentMove& move, std::int32_t& limit) {
    // Machine days are matched on date and machine together, as the same machine can occur under
    // several dates.
    const auto day = std::find_if(
        candidate.machineDays.begin(), candidate.machineDays.end(),
        [&](const TzMachineDay& d) { return d.date == move.sourceDate && d.machineId == move.sourceMachineId; });
    if (day == candidate.machineDays.end()) return false;
    limit = day->cycleSlotCount;
    for (const TzArmCycleBound& bound : day->armCycleBounds) {
        if (bound.armId == move.sourceArmId) {
            // The first bound listed for the arm replaces the slot count altogether, even where it
            // is the larger of the two. With 20 slots and a bound of 12, the limit is 12.
            limit = bound.cycleLimit;
            break;
        }
    }
    return true;
}

// The run's begins and length, widened so that no sum leaves 32 bits.
bool qRoomsRunWithinLimit(const TzAssignmentMove& move, std::int32_t limit) {
    const std::int64_t begin = move.sourceBeginCycleIndex;
    // The limit is itself a usable cycle, hence the + 1: with limit 10 and begin 8, a run of 3
    // cycles fits (8, 9, 10) and a run of 4 does not. The first test is needed too, since with
    // begin 11 the right side is 0 and a run of 0 cycles would pass.
    return begin <= limit && std::int64_t{move.cycleCount} <= std::int64_t{limit} - begin + 1;
}

// Step M: the stretches of a valid move selection, or false after its failure text.
bool qRoomsMoveStretches(const std::string& selectionText, const TzFactoryScheduleCand& candidate,
                         const TzProblem& problem, std::vector<TzRoomStretch>& stretches, TqCliErrorList& failures) {
    // An unsupported member is only noted here; the selection is still read and searched, so one
    // row can give several failures.
    oExpectMachineMembers(selectionText,
                          {"date", "machineId", "armId", "moldId", "beginCycleIndex", "cycleCount", "copyCount"},
                          L"expect.rooms.move", failures);
    const TqSchedulerJsonObject selection(selectionText, false);
    TzAssignmentMove move;
    move.sourceDate = gMachineExpectationText(selection, "date");
    move.sourceMachineId = gMachineExpectationText(selection, "machineId");
    move.sourceArmId = gMachineExpectationText(selection, "armId");
    move.moldId = gMachineExpectationText(selection, "moldId");
    move.sourceBeginCycleIndex = gMachineExpectationInt(selection, "beginCycleIndex");
    move.cycleCount = gMachineExpectationInt(selection, "cycleCount");
    move.copyCount = gRoomsCopyCount(selection);
    // A moldCount member refuses the selection by itself, whatever its value, on top of being
    // reported above as unsupported.
    if (gFindJsonMember(selection, "moldCount") != nullptr || !qServeScheduleRunSelection(candidate, move)) {
        failures.push_back(L"rooms move selection invalid");
        return false;
    }
    std::int32_t limit = 0;
    // A missing machine day and a run that goes past the limit share one failure text. The order
    // matters, because limit is filled only when the day was found.
    if (!qRoomsSourceArmLimit(candidate, move, limit) || !qRoomsRunWithinLimit(move, limit)) {
        failures.push_back(L"rooms move exceeds source arm limit");
        return false;
    }
    stretches = gAssignmentMoveRoom(candidate, problem, move, nullptr);
    // Failures from this re-check do not stop the row: true is returned all the same, and the
    // stated stretches are compared as well.
    oCheckRoomGreenBegins(candidate, problem, move, stretches, failures);
    return true;
}

// Step J: the stretches of a valid job selection, or false after its failure text.
bool qRoomsJobStretches(const std::string& selectionText, const TzFactoryScheduleCand& candidate,
                        const TzProblem& problem, std::vector<TzRoomStretch>& stretches, TqCliErrorList& failures) {
    oExpectMachineMembers(selectionText, {"jobId", "cycleCount", "copyCount"}, L"expect.rooms.job", failures);
    const TqSchedulerJsonObject selection(selectionText, false);
    const std::wstring jobId = gMachineExpectationText(selection, "jobId");
    TzJobAssignment assignment;
    assignment.cycleCount = gMachineExpectationInt(selection, "cycleCount");
    assignment.copyCount = gRoomsCopyCount(selection);
    // The case names the job only by id; product and mold are taken from the problem's job, so a
    // row cannot state a pair that contradicts it. If an id occurs twice, the first job is used.
    const auto job =
        std::find_if(problem.jobs.begin(), problem.jobs.end(), [&](const TzJob& j) { return j.jobId == jobId; });
    if (job == problem.jobs.end()) {
        failures.push_back(L"rooms job not found");
        return false;
    }
    assignment.productId = job->productId;
    assignment.moldId = job->moldId;
    // The selection is checked before the search, so that a refused assignment gives its own
    // failure and not a difference in stretches.
    if (!gCheckJobAssignmentSelection(candidate, problem, assignment).accepted) {
        failures.push_back(L"rooms job selection invalid");
        return false;
    }
    stretches = gJobAssignmentRoom(candidate, problem, assignment, nullptr);
    oCheckJobRoomGreenBegins(candidate, problem, assignment, stretches, failures);
    return true;
}

// The stated intervals of a green row: arrays of exactly two whole numbers each.
std::vector<TzBeginInterval> gRoomsValidBegins(const TqSchedulerJsonObject& row) {
    // An empty validBegins array gives an empty list, while an absent member throws in
    // gMachineExpectationRaw.
    std::vector<TzBeginInterval> intervals;
    for (const std::string& pairText : gMachineExpectationRows(gMachineExpectationRaw(row, "validBegins"))) {
        const TqSchedulerJsonObject pair("{\"value\":" + pairText + "}", false);
        const TqServeJsonMember* value = gFindJsonMember(pair, "value");
        if (value == nullptr || value->value.kind != TqServeJsonKind::Array) {
            throw std::runtime_error("rooms validBegins requires two interval ends");
        }
        const std::vector<TqServeJsonValue> ends = pair.reader.gArrayItems(value->value);
        if (ends.size() != 2) throw std::runtime_error("rooms validBegins requires two interval ends");
        // The integer reader works on a member of an object, so each end is wrapped under a key of
        // its own: [3, 7] becomes {"first":3} and {"last":7}, giving the interval 3 to 7. The key
        // also shows up in the error, so an end of 3.5 in first place throws "machine expectation
        // requires integer first".
        const TqSchedulerJsonObject first("{\"first\":" + gJsonValueText(pair, ends[0]) + "}", false);
        const TqSchedulerJsonObject last("{\"last\":" + gJsonValueText(pair, ends[1]) + "}", false);
        intervals.emplace_back(gMachineExpectationInt(first, "first"), gMachineExpectationInt(last, "last"));
    }
    return intervals;
}

// Differences in the fields are collected one after another, so a wrong date does not hide a wrong
// arm. Only a malformed row cuts the comparison short, by throwing.
void oExpectRoomStretch(const TqSchedulerJsonObject& row, const TzRoomStretch& stretch, TqCliErrorList& failures) {
    oExpectText(L"rooms date", stretch.date, gMachineExpectationText(row, "date"), failures);
    oExpectText(L"rooms machine", stretch.machineId, gMachineExpectationText(row, "machineId"), failures);
    oExpectText(L"rooms arm", stretch.armId, gMachineExpectationText(row, "armId"), failures);
    oExpectInt(L"rooms begin", stretch.beginCycleIndex, gMachineExpectationInt(row, "beginCycleIndex"), failures);
    oExpectInt(L"rooms end", stretch.endCycleIndex, gMachineExpectationInt(row, "endCycleIndex"), failures);
    const bool qRoom = gMachineExpectationBool(row, "qRoom");
    oExpectBool(L"rooms qRoom", stretch.qRoom, qRoom, failures);
    // The branch follows what the row states, whatever the stretch says.
    if (!qRoom) {
        // A refused row must give a reason and no begins, and a green row the reverse. Mixing them
        // contradicts the row itself, so it throws instead of being listed as a difference.
        if (gFindJsonMember(row, "validBegins") != nullptr || gFindJsonMember(row, "continuation") != nullptr) {
            throw std::runtime_error("refused room expectation cannot have begins or continuation");
        }
        oExpectText(L"rooms reason", stretch.reason.code, gMachineExpectationText(row, "reasonCode"), failures);
        oExpectBool(L"rooms refused stretch has no begins", stretch.validBegins.empty() && stretch.continuation.empty(),
                    true, failures);
        return;
    }
    if (gFindJsonMember(row, "reasonCode") != nullptr) {
        throw std::runtime_error("green room expectation cannot have reasonCode");
    }
    // The lists are compared as a whole, so the number, the order and both ends of the intervals
    // must agree. Begins 1 to 3 and 4 to 6 do not match a stated 1 to 6, although they cover the
    // same cycles.
    oExpectBool(L"rooms exact validBegins", stretch.validBegins == gRoomsValidBegins(row), true, failures);
}

void oExpectRoomStretches(const TqSchedulerJsonObject& row, const std::vector<TzRoomStretch>& stretches,
                          TqCliErrorList& failures) {
    const std::vector<std::string> stretchRows = gMachineExpectationRows(gMachineExpectationRaw(row, "stretches"));
    // Stretches beyond the stated rows are reported through this count alone, since the loop below
    // runs over the rows.
    oExpectInt(L"rooms complete stretch count", static_cast<std::int64_t>(stretches.size()),
               static_cast<std::int64_t>(stretchRows.size()), failures);
    for (std::size_t k = 0; k < stretchRows.size(); ++k) {
        oExpectMachineMembers(
            stretchRows[k],
            {"date", "machineId", "armId", "beginCycleIndex", "endCycleIndex", "qRoom", "validBegins", "reasonCode"},
            L"expect.rooms.stretches", failures);
        // Skipping instead of leaving the loop keeps the member check running for surplus rows.
        // With 3 rows and 2 stretches, the third row is checked for unsupported members but
        // compared with nothing.
        if (k >= stretches.size()) continue;
        oExpectRoomStretch(TqSchedulerJsonObject(stretchRows[k], false), stretches[k], failures);
    }
}

}  // namespace

void oExpectMachineRooms(const TqCliScheduleCase& scheduleCase, const TzResult& answer, TqCliErrorList& failures) {
    const auto block = scheduleCase.expectBlocks.find("rooms");
    // A case without the block expects nothing about rooms, so this is no failure.
    if (block == scheduleCase.expectBlocks.end()) return;
    if (answer.factoryScheduleCands.empty()) {
        failures.push_back(L"rooms requires a base plan");
        return;
    }
    const TzFactoryScheduleCand& candidate = answer.factoryScheduleCands.front();
    for (const std::string& rowText : gMachineExpectationRows(block->second)) {
        oExpectMachineMembers(rowText, {"job", "move", "stretches"}, L"expect.rooms", failures);
        const TqSchedulerJsonObject row(rowText, false);
        const bool qJob = gFindJsonMember(row, "job") != nullptr;
        const bool qMove = gFindJsonMember(row, "move") != nullptr;
        // Equal flags mean that both selections are stated or that neither is; the row is
        // ambiguous or empty in these cases.
        if (qJob == qMove) throw std::runtime_error("rooms requires exactly one job or move selection");
        const std::string selection = gMachineExpectationRaw(row, qMove ? "move" : "job");
        std::vector<TzRoomStretch> stretches;
        const bool qValid = qMove ? qRoomsMoveStretches(selection, candidate, scheduleCase.problem, stretches, failures)
                                  : qRoomsJobStretches(selection, candidate, scheduleCase.problem, stretches, failures);
        // After a refused selection the stretches would be empty, and comparing them would only
        // add follow-up failures to the one already listed.
        if (qValid) oExpectRoomStretches(row, stretches, failures);
    }
}

}  // namespace zarncli

#include "service/schedule/schedule_open.h"

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/utf8.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/plans/stored_plan.h"
#include "scheduler/plans/stored_plan_reader.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/problem/validate_problem.h"
#include "scheduler/solve/result_summaries.h"
#include "scheduler/solve/schedule_solve.h"
#include "scheduler/solve/solve_seed.h"
#include "service/schedule/schedule_board_floor.h"
#include "service/schedule/schedule_session_bytes.h"
#include "service/schedule/schedule_snapshot_json.h"
#include "service/schedule/schedule_stored_plan_json.h"
#include "service/serve_envelope.h"
#include "service/serve_params.h"

namespace zarncli {
namespace {

constexpr std::string_view kProblemPath = "$.params.problem";
constexpr std::string_view kProblemRule = "zarn.scheduler.problem.v2";
constexpr std::string_view kPlanPath = "$.params.plan";

bool qReopensStoredPlan(const TqServeScheduleOpenParams& open, const TzProblem& problem) {
    if (open.basePlan == "stored") return true;
    for (const TzProductionLogLine& line : problem.productionLog) {
        if (line.kind == L"dispatch" || line.kind == L"cycles") return true;
    }
    return false;
}

std::string gProblemRefused(std::string_view idText, std::string_view message) {
    return gServeScheduleInvalidParams(idText, {std::string(kProblemPath), std::string(kProblemRule), std::string(message)});
}

// The solve of an "automatic" open. A candidate, once selected, puts every configured day into
// the snapshot: when the board alone is past the snapshot's limit, the solve stops as soon as it
// is sure to answer one, and `refusal` is set to the answer, with the board's floor as the
// snapshot's length. A solve that may answer none runs whole, since its snapshot then holds no
// machine day.
TzResult gSolvedUnlessPastLimit(std::string_view idText, const TqServeScheduleSession& session,
                                const TzFactoryScheduleCand* storedCand, std::string& refusal) {
    const std::uint64_t limit = gServeScheduleSnapshotByteLimit(session);
    const std::uint64_t floor = gServeScheduleBoardFloorBytes(session.problem);
    // The answer prints nothing of the candidates the searches examined.
    constexpr TzExaminedCandidates kExamined = TzExaminedCandidates::Dropped;
    if (floor <= limit) return gSolveSchedule(session.problem, storedCand, nullptr, 0, kExamined);
    std::optional<TzResult> solved =
        gSolveScheduleUnlessCandidateSure(session.problem, storedCand, nullptr, 0, kExamined);
    if (solved) return std::move(*solved);
    refusal = gServeScheduleSnapshotTooLarge(idText, session, floor, limit);
    return {};
}

// The reopening road: the stored plan against the problem and its production log, solved once
// more from the reopened candidate when the base plan is "automatic". Fills `result`, or returns
// the error line that refuses the open. The stored plan moves out of `open` into the reopening:
// nothing reads it after, and a copy of it would be held through the whole reopening.
std::string gReopenedResult(std::string_view idText, TqServeScheduleOpenParams& open, TqServeScheduleOpening& opening,
                            TzResult& result) {
    TqServeScheduleSession& session = opening.session;
    result = gLoadScheduleFromStoredPlan(session.problem, std::move(open.plan), open.qTakeOff,
                                         session.problem.productionLog);
    if (result.qStoredPlanRejected) return gServeStoredPlanRejected(idText, result.storedPlanRejection);
    opening.takenOff = gServeTakenOffListJson(result.takenOff);
    const bool qInvalid = result.resultCode == TzResultCode::InvalidProblem;
    if (qInvalid && !open.qTakeOff) {
        std::string message = "The stored plan problem is invalid";
        if (!result.diagnostics.empty()) message += ": " + gUtf8FromWide(result.diagnostics.front().message);
        return gProblemRefused(idText, message);
    }
    if (open.basePlan == "automatic" && !qInvalid) {
        // A reopening that is not invalid always has its candidate; should it have none, the
        // schedule is solved from nothing rather than from an empty stand-in.
        const TzFactoryScheduleCand* reopened =
            result.factoryScheduleCands.empty() ? nullptr : &result.factoryScheduleCands.front();
        if (reopened != nullptr) {
            session.selected.storedLoads = reopened->storedLoads;
            session.selected.pastProtectedPositions = reopened->pastProtectedPositions;
        }
        // The limit already holds the past protected positions the solve keeps.
        std::string refusal;
        result = gSolvedUnlessPastLimit(idText, session, reopened, refusal);
        // A log line that the solve cannot plan around is the client's to mend.
        if (refusal.empty() && result.resultCode == TzResultCode::InvalidProblem) {
            for (const TzDiagnostic& diagnostic : result.diagnostics)
                if (diagnostic.code == kUnsupportedDispatchRemovalCode)
                    return gProblemRefused(idText, gUtf8FromWide(diagnostic.message));
        }
        return refusal;
    }
    return {};
}

// The day views that the road of the open builds, besides the clocks of every configuration
// that each road builds alike: the machine days of the stored loads and of
// the loads the log reports when it reopens, every configured day of the window for an empty
// schedule, every available one for a solve.
std::uint64_t gOpenedViewBytes(const TzProblem& problem, const TqServeScheduleOpenParams& open, bool qReopens) {
    if (!qReopens) return gServeScheduleWindowViewBytes(problem, open.basePlan != "empty");
    std::set<std::pair<std::wstring_view, std::wstring_view>> days;
    const auto oAddDays = [&](const std::vector<TzStoredPlanLoadEntry>& loads) {
        for (const TzStoredPlanLoadEntry& load : loads)
            if (load.date >= problem.firstDate && load.date <= problem.lastDate)
                days.emplace(load.date, load.machineId);
    };
    oAddDays(open.plan.loads);
    for (const TzProductionLogLine& line : problem.productionLog) oAddDays(line.loads);
    std::uint64_t bytes = 0;
    const TzMachineDayConfigIndex configs = gMachineDayConfigIndex(problem);
    for (const auto& [date, machineId] : days) {
        const TzMachineDayConfig* config = gIndexedMachineDayConfig(configs, date, machineId);
        if (config != nullptr) bytes += gServeScheduleDayViewBytes(*config);
    }
    if (open.basePlan == "automatic") bytes = std::max(bytes, gServeScheduleWindowViewBytes(problem, true));
    return bytes;
}

// The problem of the params, read so that its stopped positions hold no more than the session
// may; the error line of a refused problem is set on the opening.
bool qReadOpenedProblem(std::string_view idText, std::string_view paramsText, const TqServeScheduleSessionMap& sessions,
                        TqServeScheduleOpening& opening) {
    TqServeScheduleSession& session = opening.session;
    const std::uint64_t entryBytes = gServeScheduleStoppedEntryBytes();
    const std::uint64_t limit = gServeScheduleLimitBytes(sessions, session.documentId);
    try {
        session.problem =
            gSchedulerProblemFromJsonText(paramsText, std::max(limit, kServeSchedulePrebuildFloorBytes) / entryBytes);
    } catch (const TzStoppedPositionsLimitError& refusal) {
        // More entries than the larger of the limit and the floor allow: past both.
        opening.error =
            gServeSchedulePrebuildRefusal(idText, sessions, session.documentId, 0, refusal.entries * entryBytes);
        return false;
    } catch (const TzPlanDatesError& refusal) {
        // The dates are the stored plan's members, which the client mends there, as in a
        // planDates edit.
        opening.error = gServeScheduleInvalidParams(
            idText, {std::string(kPlanPath) + "." + refusal.member, "planDates", refusal.what()});
        return false;
    } catch (const std::runtime_error& refusal) {
        opening.error = gProblemRefused(idText, refusal.what());
        return false;
    } catch (const std::out_of_range& refusal) {
        // A number beyond what the reader converts is the document's fault as well.
        opening.error = gProblemRefused(idText, refusal.what());
        return false;
    }
    return true;
}

}  // namespace

bool qServeScheduleOpenParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                              TqServeScheduleOpenParams& open, TqServeScheduleViolation& violation) {
    std::vector<TqServeJsonMember> members;
    if (!qServeScheduleParamsObject(reader, params, members, violation)) return false;
    if (!qServeScheduleRequiredText(frame, members, "documentId", "$.params", open.documentId, violation)) return false;
    if (!qServeScheduleRequiredText(frame, members, "basePlan", "$.params", open.basePlan, violation)) return false;
    const std::optional<TqServeJsonMember> takeOff = gServeMember(frame, members, "takeOff");
    open.qTakeOff = takeOff && frame.substr(takeOff->value.begin, takeOff->value.end - takeOff->value.begin) == "true";
    std::optional<TqServeJsonMember> plan;
    if (!qServeSchemaMember(frame, members, "plan", TqServeJsonKind::Object, true, "$.params", plan, violation.path,
                            violation.rule, violation.message)) {
        return false;
    }
    return qServeStoredPlan(frame, reader, plan->value, std::string(kPlanPath), open.plan, violation.path,
                            violation.rule, violation.message);
}

void oAdoptScheduleResult(TqServeScheduleSession& session, TzResult&& result) {
    session.resultCode = static_cast<std::int32_t>(result.resultCode);
    session.summary = result.summary;
    session.diagnostics = std::move(result.diagnostics);
    session.jobExceptions = std::move(result.jobExceptions);
    if (!result.factoryScheduleCands.empty()) {
        session.selected = std::move(result.factoryScheduleCands.front());
        session.qSelected = true;
    } else if (result.resultCode != TzResultCode::InvalidProblem) {
        oRefreshScheduleViews(session.selected, session.problem);
    }
}

TqServeScheduleOpening gServeScheduleOpening(std::string_view idText, std::string_view paramsText,
                                             TqServeScheduleOpenParams& open, std::uint64_t revision,
                                             const TqServeScheduleSessionMap& sessions) {
    TqServeScheduleOpening opening;
    TqServeScheduleSession& session = opening.session;
    session.documentId = open.documentId;
    session.revision = revision;
    if (!qReadOpenedProblem(idText, paramsText, sessions, opening)) return opening;
    oSetPlanWindow(session.problem, open.plan.firstDate, open.plan.lastDate);

    // Days that would take the session past its budget are refused before they are built; an
    // invalid problem is answered as such on its road, which refuses it before building anything.
    const bool qReopens = qReopensStoredPlan(open, session.problem);
    std::string refusal = gServeSchedulePrebuildRefusal(
        idText, sessions, session.documentId, gServeScheduleSessionBytes(session),
        gServeScheduleClockBytes(session.problem) + gOpenedViewBytes(session.problem, open, qReopens));
    std::vector<TzDiagnostic> validation;
    if (!refusal.empty() && qValidateProblem(session.problem, validation)) {
        opening.error = std::move(refusal);
        return opening;
    }

    TzResult result;
    if (qReopens) {
        opening.error = gReopenedResult(idText, open, opening, result);
        if (!opening.error.empty()) return opening;
    } else if (open.basePlan == "empty") {
        result = gEmptyScheduleResult(session.problem);
    } else {
        result = gSolvedUnlessPastLimit(idText, session, nullptr, opening.error);
        if (!opening.error.empty()) return opening;
    }

    oAdoptScheduleResult(session, std::move(result));
    return opening;
}

std::string gHandleServeScheduleOpen(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                     const TqServeJsonValue& params, TqServeScheduleSessionMap& sessions) {
    TqServeScheduleOpenParams open;
    TqServeScheduleViolation violation;
    if (!qServeScheduleOpenParams(frame, reader, params, open, violation)) {
        return gServeScheduleInvalidParams(idText, violation);
    }
    const TqServeScheduleSession* old = gServeScheduleSession(sessions, open.documentId);
    if (old == nullptr && sessions.size() >= kServeScheduleSessionLimit) {
        return gServeError(idText, "session_limit", "The resident solver schedule-session limit was reached",
                           "{\"limit\":" + std::to_string(kServeScheduleSessionLimit) + "}");
    }
    TqServeScheduleOpening opening =
        gServeScheduleOpening(idText, frame.substr(params.begin, params.end - params.begin), open,
                              old == nullptr ? 1 : old->revision + 1, sessions);
    if (!opening.error.empty()) return opening.error;
    TqServeScheduleSession& session = opening.session;

    std::string refusal = gServeScheduleMemoryRefusal(idText, sessions, session);
    if (!refusal.empty()) return refusal;

    // The limit is the snapshot's own; the taken-off list it carries is not counted against it.
    const std::uint64_t limit = gServeScheduleSnapshotByteLimit(session);
    const std::string envelope = gServeScheduleResultOpening(idText);
    const std::string takenOff = opening.takenOff.empty() ? std::string() : ",\"takenOff\":" + opening.takenOff;
    TqServeScheduleSnapshotText written = gServeScheduleSnapshotWithin(session, limit, {envelope, takenOff, "}"});
    if (!written.qWithin) return gServeScheduleSnapshotTooLarge(idText, session, written.bytes, limit);
    sessions.insert_or_assign(open.documentId, std::move(session));
    return std::move(written.text);
}

}  // namespace zarncli

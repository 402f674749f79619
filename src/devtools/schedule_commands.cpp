/*
 * Runs the two schedule commands from their command line words to the printed result. Each one
 * takes its input path, refuses an output path that would overwrite that input, reads the file,
 * calls the scheduler and hands the result to an emit function. The emit functions pair a JSON
 * writer with a text writer and leave the choice to the shared output rule. The text writers put
 * one fact on a line, in a fixed order.
 */
#include "devtools/schedule_commands.h"

#include <string>
#include <string_view>

#include "devtools/cli_args.h"
#include "devtools/cli_files.h"
#include "devtools/schedule_check_json.h"
#include "devtools/schedule_requests.h"
#include "devtools/schedule_result_json.h"
#include "scheduler/solve/schedule_solve.h"

namespace zarncli {
namespace {

// The scheduler names an unset signal "grey"; a person reading the text sees "unknown".
std::wstring_view gScheduleTextFitSignalName(TzFitSignal signal) {
    // Tests for the three named signals rather than for grey, so any other value also reads as
    // "unknown".
    const bool qNamed = signal == TzFitSignal::Green || signal == TzFitSignal::Yellow || signal == TzFitSignal::Red;
    return qNamed ? gFitSignalName(signal) : std::wstring_view(L"unknown");
}

// Numbers are written by std::to_wstring, never by the stream, so no locale groups their digits.
void oPrintScheduleTextLine(std::wostream& stream, std::wstring_view name, long long value) {
    stream << name << L": " << std::to_wstring(value) << L'\n';
}

void oPrintScheduleTextDiagnostics(std::wostream& stream, const std::vector<TzDiagnostic>& diagnostics) {
    for (const TzDiagnostic& diagnostic : diagnostics) {
        stream << L"diagnostic: " << diagnostic.code << L' ' << diagnostic.message << L'\n';
    }
}

// Gives the product of the first job with this id, or the id itself when the problem has no such
// job. With job J7 making P3, J7 is labelled "P3"; without that job it is labelled "J7". The
// answer is a reference into the problem or to the argument, so it must not outlive either one,
// and a temporary id must not be passed if the label is kept.
const std::wstring& gScheduleJobLabel(const TzProblem& problem, const std::wstring& jobId) {
    for (const TzJob& job : problem.jobs) {
        if (job.jobId == jobId) return job.productId;
    }
    return jobId;
}

}  // namespace

int oRunScheduleSolve(int count, const wchar_t* const* words) {
    const std::wstring problemPath = gRequiredPathArg(count, words, 3, L"<problem.json>");
    // Done before the problem is read and solved, so a bad output path ends the command before any
    // solving time is spent and while the input file is still intact.
    oRefuseOutputOverInputs(gOutPathArg(count, words), {problemPath});
    const TzProblem problem = gSchedulerProblemFromJsonFile(problemPath);
    const TzResult result = gSolveSchedule(problem, nullptr);
    oEmitScheduleResult(result, problem, count, words);
    return 0;
}

int oRunScheduleCheck(int count, const wchar_t* const* words) {
    const std::wstring requestPath = gRequiredPathArg(count, words, 3, L"<check.json>");
    // Same order as in the solve command: the request file is protected before anything is read or
    // written.
    oRefuseOutputOverInputs(gOutPathArg(count, words), {requestPath});
    const TzCheckRequest request = gSchedulerCheckRequestFromJsonFile(requestPath);
    const TzCheckResult result = gCheckSchedule(request);
    oEmitScheduleCheckResult(result, count, words);
    return 0;
}

// Both writers capture by reference, which holds because the result and the problem outlive this
// call; they must not be stored for later use. The problem goes along since a result alone does
// not carry what the writers look up in it.
void oEmitScheduleResult(const TzResult& result, const TzProblem& problem, int count, const wchar_t* const* words) {
    oEmitCliOutput(
        count, words, [&](std::wostream& stream) { oPrintJsonScheduleResult(stream, result, problem); },
        [&](std::wostream& stream) { oPrintTextScheduleResult(stream, result, problem); });
}

void oEmitScheduleCheckResult(const TzCheckResult& result, int count, const wchar_t* const* words) {
    oEmitCliOutput(
        count, words, [&](std::wostream& stream) { oPrintJsonScheduleCheckResult(stream, result); },
        [&](std::wostream& stream) { oPrintTextScheduleCheckResult(stream, result); });
}

// Draws on three places: the summary for most counts, the score for its value and the late
// quantities, and the result's own lists for the last two counts.
void oPrintTextScheduleResult(std::wostream& stream, const TzResult& result, const TzProblem& problem) {
    const TzResultSummary& summary = result.summary;
    stream << L"resultCode: " << gResultCodeName(result.resultCode) << L'\n';
    stream << L"ok: " << (result.ok ? L"true" : L"false") << L'\n';
    oPrintScheduleTextLine(stream, L"machineTopologyCount", summary.machineTopologyCount);
    oPrintScheduleTextLine(stream, L"machineDayConfigCount", summary.machineDayConfigCount);
    oPrintScheduleTextLine(stream, L"jobCount", summary.jobCount);
    oPrintScheduleTextLine(stream, L"factoryScheduleCandCount", summary.factoryScheduleCandCount);
    oPrintScheduleTextLine(stream, L"beamTraceCount", summary.beamTraceCount);
    oPrintScheduleTextLine(stream, L"beamTraceOmittedCount", summary.beamTraceOmittedCount);
    oPrintScheduleTextLine(stream, L"debugMachineDayCandCount", summary.debugMachineDayCandCount);
    oPrintScheduleTextLine(stream, L"debugMachineDayCandOmittedCount", summary.debugMachineDayCandOmittedCount);
    oPrintScheduleTextLine(stream, L"scoreValue", result.score.scoreValue);
    oPrintScheduleTextLine(stream, L"plannedGoodQty", summary.plannedGoodQty);
    oPrintScheduleTextLine(stream, L"lateRequiredDemandGoodQty", result.score.lateRequiredDemandGoodQty);
    oPrintScheduleTextLine(stream, L"lateDeferrableDemandGoodQty", result.score.lateDeferrableDemandGoodQty);
    // Counted from the list that is printed below, so this number matches the jobException lines
    // that follow.
    oPrintScheduleTextLine(stream, L"jobExceptionCount", static_cast<long long>(result.jobExceptions.size()));
    oPrintScheduleTextLine(stream, L"candidateCount", static_cast<long long>(result.candidates.size()));
    for (const TzJobException& exception : result.jobExceptions) {
        // The label comes first and the exception's own product after it. An exception for J7,
        // with 40 pieces left over, may read "jobException: P3 product=P3 mold=M1
        // notPlacedGoodQty=40 reason=" and then the reason code. The quantity goes through
        // std::to_wstring here too, for the same locale reason as the count lines.
        stream << L"jobException: " << gScheduleJobLabel(problem, exception.jobId) << L" product="
               << exception.productId << L" mold=" << exception.moldId << L" notPlacedGoodQty="
               << std::to_wstring(exception.notPlacedGoodQty) << L" reason=" << exception.reasonCode << L'\n';
    }
    oPrintScheduleTextDiagnostics(stream, result.diagnostics);
}

void oPrintTextScheduleCheckResult(std::wostream& stream, const TzCheckResult& result) {
    stream << L"resultCode: " << gResultCodeName(result.resultCode) << L'\n';
    stream << L"ok: " << (result.ok ? L"true" : L"false") << L'\n';
    stream << L"fitSignal: " << gScheduleTextFitSignalName(result.fitSignal) << L'\n';
    oPrintScheduleTextDiagnostics(stream, result.diagnostics);
}

}  // namespace zarncli

#pragma once
// The schedule result document "zarn.scheduler.schedule-result.v1": a scheduler result written
// for developers, with one writer per record kind. Every writer takes the wide stream first and
// writes one compact JSON value (or, for the thermal and fit blocks, members appended to an
// object the caller has opened, each led by its comma); only the document writer puts its
// top-level members one per line. Texts of the schedule view writers are inserted unchanged.
// Lists separate their items by ", " except the lists of product starts, mold instance ids,
// thermal diagnostics and fit representations, which use a comma alone.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "scheduler/demand/job_exceptions.h"
#include "scheduler/demand/schedule_score.h"
#include "scheduler/problem/diagnostics.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/fit_judgement.h"
#include "scheduler/solve/load_key.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"
#include "scheduler/timing/load_thermal.h"

namespace zarncli {

// The whole document, from "{" to the final line feed; the stream is given the classic locale
// first. Owners and products come from the first whole-schedule candidate, or, when the result
// has none and is not an invalid problem, from an empty candidate refreshed against the problem.
void oPrintJsonScheduleResult(std::wostream& stream, const TzResult& result, const TzProblem& problem);

// The serve summary object with the counts of the problem and of the inspection lists added.
void oPrintJsonSchedulerSummary(std::wostream& stream, const TzResultSummary& summary);
// All thirty fields of the score.
void oPrintJsonSchedulerScore(std::wostream& stream, const TzScore& score);
// "ref" only when not empty, "sharing" only when the diagnostic carries an explanation.
void oPrintJsonSchedulerDiagnostics(std::wostream& stream, const std::vector<TzDiagnostic>& diagnostics);
void oPrintJsonSchedulerJobExceptions(std::wostream& stream, const std::vector<TzJobException>& exceptions);
void oPrintJsonSchedulerCandidates(std::wostream& stream, const std::vector<TzArmLoadCandidate>& candidates);
void oPrintJsonSchedulerBeamTraces(std::wostream& stream, const std::vector<TzBeamTrace>& traces);

// Appended members "thermalState" to "thermalDiagnostics".
void oPrintJsonThermalAssessment(std::wostream& stream, const TzLoadThermalAssessment& assessment);
// Appended members "fitRepresentations" to "fitClaim".
void oPrintJsonFitWitness(std::wostream& stream, const std::vector<TzMoldFitRepresentation>& representations,
                          TzFitFidelity fidelity, TzFitFailureClass failureClass, TzFitClaim claim);

// null for a negative length, else the millimetres as a bare number (at most three decimals).
void oPrintJsonNullableLengthMm(std::wostream& stream, std::int64_t micrometres);

void oPrintJsonSchedulerMoldQty(std::wostream& stream, const TzMoldQty& moldQty);
void oPrintJsonSchedulerMoldQtys(std::wostream& stream, const std::vector<TzMoldQty>& moldQtys);
void oPrintJsonSchedulerProducts(std::wostream& stream, const std::vector<TzProductStarts>& products);
void oPrintJsonSchedulerStringArray(std::wostream& stream, const std::vector<std::wstring>& texts);

}  // namespace zarncli

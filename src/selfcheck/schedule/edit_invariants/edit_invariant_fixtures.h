#pragma once
// The problems and small helpers that the sections of the edit-invariant suite share. The
// edit-invariant problem is one mold type MOLD-X in a chosen number of physical copies, a chosen
// mold transfer lag, one order JOB-X of PRODUCT-X, and machines M1 and M2 with the straight arms
// A and B and three cycle slots on the one plan date 2026-07-30. The discrete-angle problem is
// one small mold D5-MOLD, optionally bound to a geometry asset, on the one tight arm D5-ARM of
// D5-MACHINE on 2026-08-11; its saved form is a problem document that differs from it on purpose
// (round footprint, search mode "fast", held since 2026-08-10, two cycles). The builders take
// their arguments as they come: a zero or negative count is stored unchanged.
#include <cstdint>
#include <memory>
#include <string>

#include "geometry/geometry_asset.h"
#include "scheduler/edits/schedule_edit_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

// The one plan date of the edit-invariant problem.
inline constexpr const wchar_t* kEditInvariantDate = L"2026-07-30";

// The mold record of MOLD-X under another id, with `copies` copies: a 400 mm square footprint,
// 300 mm high, 40 kg, one part per cycle at a full yield, no colour, heat minutes or asset.
TqMold gEditInvariantMoldSpec(const std::wstring& moldId, std::int32_t copies);

// MOLD-X with `copies` copies, the lag in cycle slots and JOB-X for `quantity` pieces, jobs
// derived from the netting last.
TzProblem gScheduleEditInvariantProblem(std::int32_t copies, std::int32_t lag, std::int32_t quantity);

// D5-MOLD bound to `asset` (taking its id and revision when the pointer is not empty) and a day
// of `cycles` cycle slots; the order D5-JOB asks for `cycles` pieces.
TzProblem gD5DiscreteAngleScheduleProblem(const std::shared_ptr<const TqGeometryAsset>& asset, std::int32_t cycles);

// The saved discrete-angle problem as compact UTF-8 JSON; the asset's id and revision are
// inserted as they are, without escaping.
std::string gD5SavedScheduleProblemJson(const TqGeometryAsset& asset);

// A job assignment on 2026-07-30 with one copy.
TzJobAssignment gCliJobAssignment(const std::wstring& machineId, const std::wstring& armId,
                                  std::int32_t beginCycleIndex, std::int32_t cycleCount,
                                  const std::wstring& productId, const std::wstring& moldId);

// The good pieces that every load service of the candidate books for exactly this owner, summed
// in 32 bits.
std::int32_t gCliScheduledJobQty(const TzFactoryScheduleCand& candidate, const std::wstring& ownerId);

// Whether any diagnostic of the result carries exactly this code.
bool qScheduleHasDiagnostic(const TzResult& result, const std::wstring& code);

// The starting plan of an edit section: an empty candidate whose views are refreshed against
// the problem.
TzFactoryScheduleCand gEditInvariantStartingPlan(const TzProblem& problem);

// Extends the problem by the date after its one plan date: `lastDate` and the first job's due
// date become `nextDate`, and a copy of every machine-day configuration, dated `nextDate`, is
// appended in the same order.
void oExtendEditInvariantProblem(TzProblem& problem, const std::wstring& nextDate);

// Appends a product and an order of one piece for it (a copy of the first order, renamed) and
// derives the jobs again: the second demand some sections put beside JOB-X.
void oAddEditInvariantSecondJob(TzProblem& problem, const std::wstring& orderId, const std::wstring& productId,
                                const std::wstring& moldId);

}  // namespace zarncli

#pragma once
// The tiny factory that the timing, timeline and oracle suites share, so that every expected
// copy id, machine id and phase minute of their scenarios rests on the same values: one plan
// date, 2026-09-09, with a transfer lag of 0; mold M1 in as many copies as the scenario asks
// ("M1-01", "M1-02", ...) and mold M2 in one ("M2-01"), both with the same explicit default
// recipe; machines X and Y, each with the one arm (carrier) A, four cycle slots, carrier A
// opening at station SERVICE with no active shot and seen holding nothing, and a process route
// that sends every phase but pre-cooling to a named station. Beside it, the operation that puts
// a load into a candidate and the candidate's JSON text for failure lines.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

namespace zarncli {

// The one plan date of the fixture problem.
inline constexpr const wchar_t* kTimingTestDate = L"2026-09-09";

// Carrier A; six ordered-split rules of one full-share step each, in this order: unmounting,
// mounting and demolding to SERVICE, cooling to COOLER, heating to OVEN, chargeAndClose to
// SERVICE. No stations, moves or transitions, and no dispatch mode.
TzMachineTopology gTimingTestTopology(const std::wstring& machineId);

// The fixture problem with `copiesOfM1` copies of M1 (none for 0 or less; its recipe stays).
TzProblem gTimingTestProblem(std::int32_t copiesOfM1);

// Appends one arm load to the candidate, named "timing-test": to the first machine day of that
// date and machine (a new open day of four slots when there is none), to the slot of that cycle
// (appended unsorted when missing). An existing load of the arm is neither sought nor replaced.
void oTimingTestLoad(TzFactoryScheduleCand& candidate, const std::wstring& machineId, std::int32_t cycleIndex,
                     const std::vector<TzMoldQty>& molds, const std::wstring& date, const std::wstring& armId);

// The candidate as the schedule result document lists candidates, alone in its list.
std::wstring gTimingTestCandidateEvidence(const TzFactoryScheduleCand& candidate);

}  // namespace zarncli

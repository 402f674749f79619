#pragma once
// The fixture builders of the plan-follows-facts suite: a small problem made of mold and order
// objects (one machine TQ-1 with the two straight arms A1 and A2 on 2026-06-25, one product
// "P-<mold>" per mold, every order due that day), a stored plan opened on it with take-off on,
// and the two texts in which the suite compares what an open gave back, so that one text check
// shows the whole difference. They read no file and keep no state.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_records.h"
#include "scheduler/solve/schedule_result.h"

namespace zarncli {

// {"moldId":<id>,"moldInstanceIds":["<id>-1"],"partsPerCycle":2,"footprintXMm":<mm>,
// "footprintZMm":<mm>,"heightMm":320,"weightKg":45,"material":"PE","paramMatch":"PE"}; ids are
// inserted as given, without escaping.
std::string gPlanFactsMoldJson(std::string_view moldId, std::int32_t footprintMm);

// {"orderId":<id>,"number":<id>,"productId":"P-<suffix>","orderedQty":<qty>,
// "dueDate":"2026-06-25","priority":80}.
std::string gPlanFactsOrderJson(std::string_view orderId, std::string_view productSuffix, std::int32_t orderedQty);

// The problem text of the comma-joined mold and order objects (no brackets), compact, with one
// product object per mold object; a mold object without "moldId" gives the product "P-".
std::string gPlanFactsProblemText(std::string_view moldObjects, std::string_view orderObjects);

// The problem of the comma-joined mold and order objects (no brackets). Whatever splitting the
// molds or reading the problem throws passes through.
TzProblem gPlanFactsProblem(std::string_view moldObjects, std::string_view orderObjects);

// The plan opened with take-off on and no production log; a refused plan, or a result without
// a candidate, throws std::runtime_error "the take-off open left no plan".
TzResult gPlanFactsTakeOffOpen(const TzProblem& problem, const TzStoredPlan& plan);

// "<arm>|<cycle> <reason> (<message>): <mold>x<qty> ..." per note, joined by "; "; a note
// without molds ends with "):".
std::wstring gPlanFactsTakenOffText(const std::vector<TzTakenOffEntry>& notes);

// "<date>|<machine>|<arm>|<cycle>: <mold>x<qty> ... <owner>:<good> ..." per arm load, walking
// days, slots and loads in order, joined by "; ".
std::wstring gPlanFactsLoadsText(const std::vector<TzMachineDay>& machineDays);

}  // namespace zarncli

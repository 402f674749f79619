#pragma once
// The last section of the quantity account suite: a dispatch recorded in the production log of
// a resident schedule document, driven only through request frames to one in-process serve host,
// freezes what it issued. Three cases run one after the other on that host:
//   - e2a ("e2a_frozen_edits.json"): the dispatch names itself in the protected positions and
//     leaves the owners' computed reasons alone; Generate keeps the dispatched day and plans every
//     order in full; a withdrawal frees the day, after which Generate plans as if there had never
//     been a dispatch; reopening and a replayed Generate give the same snapshots again;
//   - idle day ("k3_sc_b_pin_release_on_idle_day.json"): a stored release of a copy on a day
//     without loads, issued with the days before the last, survives Generate at the root and on
//     the dispatched timeline, and the last day's shot still fits its narrowed window;
//   - pinned day (an inline problem): with the first day of 2600A issued, Generate leaves 2600A's
//     second day empty and still makes both orders in full.
// Each failed check appends one line; any exception ends the scenario for the suite's guard.
#include <string>
#include <string_view>

#include "devtools/expect_checks.h"
#include "service/host/serve_host.h"

namespace zarncli {

void oCheckFrozenEditDispatch(TqCliErrorList& errors);

// The two cases after e2a, on the scenario's host: documents "idle" and "pin".
void oCheckFrozenEditIdleDay(TqZarnServeHost& host, TqCliErrorList& errors);
void oCheckFrozenEditPinnedDay(TqZarnServeHost& host, TqCliErrorList& errors);

// The Generate operation every case sends.
inline constexpr std::string_view kFrozenEditGenerate = "{\"type\":\"generateSchedule\"}";

// Pinned-day problem parts: a machine day {"date","machineId","qAvailable":true,"cycleSlotCount",
// "arms"} (date and machine put between quotes as they stand), and a 500 x 500 x 300 mm mold of
// 20 kg with the one copy "<mold>-1".
std::string gPinMachineDayConfig(std::string_view arms, std::string_view date, std::string_view machineId,
                                 int cycleSlotCount);
std::string gPinMoldText(std::string_view moldId);

}  // namespace zarncli

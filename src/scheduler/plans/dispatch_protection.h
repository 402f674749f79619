#pragma once
// What the floor still holds of what it was handed: the arm cycles and mold removals that
// dispatches and cycle reports protect from replanning, each held once, by the first line in
// log order that holds it. A dispatch holds its positions until a withdrawal is entered; a
// cycle report, in the form of its latest correction, holds every cycle it reports.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/problem/production_log_records.h"

// Owned copies of dispatch lines and of the latest corrections of first cycle reports, in log
// order, with only the positions, loads and removals that stay protected. A report's cycles are
// held as runs (one position with a cycle count per run that no earlier line holds), so a
// report of two billion cycles costs no more than one of a few. Takes the whole log,
// lines out of force included, since withdrawals and corrections are read through them.
std::vector<TzProductionLogLine> gResolveDispatchProtection(const std::vector<TzProductionLogLine>& lines);

// The lines of a list by the machine day (date, machine id) they concern, each machine day's in
// list order: a line on its own date and machine, and on that of each of its mold removals. What
// a machine day's questions read of the list (the lines at its positions, its crew releases) they
// find the same in its own lines, so a search that asks about many machine days reads each
// day's lines alone.
using TzMachineDayLogLines = std::map<std::pair<std::wstring, std::wstring>, std::vector<TzProductionLogLine>>;
TzMachineDayLogLines gLogLinesByMachineDay(const std::vector<TzProductionLogLine>& lines);

// The first line of the list on the date and machine whose positions hold the arm cycle; null
// when none. Only the positions are consulted, whatever the line's kind.
const TzProductionLogLine* gLogLineAtPosition(const std::vector<TzProductionLogLine>& lines, const std::wstring& date,
                                              const std::wstring& machineId, const std::wstring& armId,
                                              std::int32_t cycleIndex);

#pragma once
// The built-in verification suite of the machine-day oracle: the projection of one machine day
// of a schedule candidate read back as clock cycles, held against the candidate's own views, the
// cycle bounds of the machine-day beam, the walk from a carried date and the beam's costs. Eight
// sections in a fixed order, each one record; the measurements a section takes go into its
// record's name as "; key=value" segments, never into its failures.
//
// The suite catches nothing: a case file that is missing or holds no case, or a list read past
// its end where a section takes an entry the case must hold ("vector", "map::at:  key not
// found"), leaves the suite, and the runner names the suite. Where the cases leave a lookup open
// (an arm, a bound, a configuration a section looks for), the section appends one failure
// naming what is missing and ends there.
#include <string>
#include <vector>

#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleOracleTests();

// A record's name for a section title: the title itself when it begins with "K1b-2b " (the
// blank included), else "K1b-2a " and the title.
std::wstring gOracleTestRecordName(const std::wstring& title);

}  // namespace zarncli

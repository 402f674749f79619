/*
 * Turns a bare case name into a file name and delegates the reading.
 */
#include "selfcheck/schedule/sharing/named_schedule_case.h"

#include "selfcheck/schedule/fixtures/named_case_fixture.h"

namespace zarncli {

TqCliScheduleCase gNamedScheduleCase(const std::wstring& caseName) {
    return gScheduleTestNamedCase(caseName + L".json");
}

}  // namespace zarncli

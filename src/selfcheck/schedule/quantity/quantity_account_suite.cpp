#include "selfcheck/schedule/quantity/quantity_account_suite.h"

#include "selfcheck/schedule/runner/schedule_test_sections.h"

namespace zarncli {

void oAppendEditClearsExceptionsTest(std::vector<TqCliScheduleTestResult>& results, const std::wstring& title) {
    std::vector<TqCliScheduleTestResult> record =
        gRunScheduleTestSections(L"K3-1 ", {{title.c_str(), oQuantityAccountEditClearsExceptions}});
    results.push_back(std::move(record.front()));
}

std::vector<TqCliScheduleTestResult> gScheduleQuantityAccountTests() {
    std::vector<TqCliScheduleTestResult> results = gRunScheduleTestSections(
        L"K3-1 ",
        {
            {L"(e) quantity validation and load/demand notices", oQuantityAccountNoticesSection},
            {L"legacy endpoint twins retain whole plans and scores", oQuantityAccountLegacyTwinsSection},
            {L"manual assignment maximum and closed-job serve targets", oQuantityAccountAllowanceSection},
            {L"serve lifecycle reproduces all recorded frames", oQuantityAccountRecordedFramesSection},
        });
    oAppendEditClearsExceptionsTest(results, L"an edit clears populated solve exceptions without changing the account");
    return results;
}

}  // namespace zarncli

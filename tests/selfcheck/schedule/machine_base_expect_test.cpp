// The load-products and job-exception expectations on a hand-made candidate of three loads
// stated out of order: rows matched after sorting, molds compared only when stated (an empty
// array too), starts read by their integer part, the job rows, and the thrown texts of
// malformed rows.
#include "selfcheck/schedule/expect/machine_base_expect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_text.h"

namespace zarncli {
namespace machine_base_expect_test {
namespace {

using zarntest::gErrorText;

TzMoldQty gMolds(const wchar_t* moldId, std::int32_t qty) {
    TzMoldQty molds;
    molds.moldId = moldId;
    molds.qty = qty;
    return molds;
}

TzArmLoad gLoad(const wchar_t* armId, std::vector<TzMoldQty> molds, std::vector<TzProductStarts> products) {
    TzArmLoad load;
    load.armId = armId;
    load.moldQtys = std::move(molds);
    load.products = std::move(products);
    return load;
}

// In candidate order: B2 cycle 1 on 06-26, then A1 cycle 2 and A1 cycle 1 (one slot each) on
// 06-25; sorted, A1/1 comes first and B2 last.
TzResult gAnswer() {
    TzMachineDay late;
    late.date = L"2026-06-26";
    late.machineId = L"TQ-1";
    late.cycleSlots.push_back(
        {1, {gLoad(L"B2", {gMolds(L"M1", 1), gMolds(L"M2", 1)}, {{L"P1", L"M1", 1}, {L"P2", L"M2", 3}})}});
    TzMachineDay early;
    early.date = L"2026-06-25";
    early.machineId = L"TQ-1";
    early.cycleSlots.push_back({2, {gLoad(L"A1", {gMolds(L"M1", 2)}, {{L"P1", L"M1", 2}})}});
    early.cycleSlots.push_back({1, {gLoad(L"A1", {gMolds(L"M1", 1)}, {{L"P1", L"M1", 1}})}});
    TzResult answer;
    answer.factoryScheduleCands.emplace_back();
    answer.factoryScheduleCands[0].machineDays = {late, early};
    TzJobException exception;
    exception.jobId = L"J1";
    exception.reasonCode = L"capacity_short";
    exception.evidenceReasonCodes = {L"layout", L"sharing"};
    exception.evidenceCandidateCount = 4;
    answer.jobExceptions.push_back(exception);
    return answer;
}

const std::string kA1First = R"({"date": "2026-06-25", "machineId": "TQ-1", "armId": "A1", "cycleIndex": 1,
    "products": [{"productId": "P1", "moldId": "M1", "startsQty": 1}], "molds": [{"moldId": "M1", "moldCount": 1}]})";
const std::string kA1Second = R"({"date": "2026-06-25", "machineId": "TQ-1", "armId": "A1", "cycleIndex": 2,
    "products": [{"productId": "P1", "moldId": "M1", "startsQty": 2.5}]})";
const std::string kB2 = R"({"date": "2026-06-26", "machineId": "TQ-1", "armId": "B2", "cycleIndex": 1,
    "products": [{"productId": "P1", "moldId": "M1", "startsQty": 1}, {"productId": "P2", "moldId": "M2",
        "startsQty": 3}],
    "molds": []})";

struct TqBaseRow {
    const char* name;
    const char* block;  // "loadProducts" or "jobExceptions"
    std::string rows;
    std::vector<std::wstring> failures;
};

std::vector<TqBaseRow> gBaseRows() {
    return {
        {"sorted rows, 2.5 starts read as 2, an empty molds array against two molds",
         "loadProducts",
         "[" + kA1First + "," + kA1Second + "," + kB2 + "]",
         {L"loadProducts mold count: expected 0, got 2"}},
        {"rows in the candidate's order",
         "loadProducts",
         "[" + kB2 + "," + kA1Second + "," + kA1First + "]",
         {L"loadProducts date: expected 2026-06-26, got 2026-06-25", L"loadProducts arm: expected B2, got A1",
          L"loadProducts product count: expected 2, got 1", L"loadProducts mold count: expected 0, got 1",
          L"loadProducts date: expected 2026-06-25, got 2026-06-26", L"loadProducts arm: expected A1, got B2",
          L"loadProducts product count: expected 1, got 2", L"loadProducts mold count: expected 1, got 2"}},
        {"an empty list", "loadProducts", "[]", {L"loadProducts complete load count: expected 0, got 3"}},
        {"a row more than the loads, its members still reported",
         "loadProducts",
         "[" + kA1First + "," + kA1Second + "," + kB2 + R"(, {"products": [{"x": 1}], "y": 2}])",
         {L"loadProducts complete load count: expected 4, got 3", L"loadProducts mold count: expected 0, got 2",
          LR"(expect.loadProducts contains unsupported members: {"y":2})",
          LR"(expect.loadProducts.products contains unsupported members: {"x":1})"}},
        {"job rows: only the id, codes out of order, a job without an exception",
         "jobExceptions",
         R"([{"jobId": "J1"}, {"jobId": "J1", "reasonCode": "late", "evidenceCandidateCount": 4,
             "evidenceReasonCodes": ["sharing", "layout"]}, {"jobId": "J2", "reasonCode": 5}])",
         {L"jobExceptions J1 reason: expected late, got capacity_short",
          L"jobExceptions J1 evidence categories[0]: expected sharing, got layout",
          L"jobExceptions J1 evidence categories[1]: expected layout, got sharing", L"jobExceptions missing job J2"}},
    };
}

TEST(MachineBaseExpect, RowsAgainstTheSortedLoadsAndTheJobExceptions) {
    for (const TqBaseRow& row : gBaseRows()) {
        TqCliScheduleCase scheduleCase;
        scheduleCase.expectBlocks[row.block] = row.rows;
        TqCliErrorList failures;
        oExpectMachineBase(scheduleCase, gAnswer(), failures);
        EXPECT_EQ(failures, row.failures) << row.name;
    }
}

TEST(MachineBaseExpect, BlocksWithoutABasePlanAndMalformedRows) {
    TqCliScheduleCase scheduleCase;
    scheduleCase.expectBlocks["loadProducts"] = "[" + kA1First + "]";
    TqCliErrorList failures;
    oExpectMachineBase(scheduleCase, TzResult{}, failures);
    EXPECT_EQ(failures, (TqCliErrorList{L"loadProducts requires a base plan"}));

    const TzFactoryScheduleCand candidate = gAnswer().factoryScheduleCands[0];
    const std::pair<std::string, std::string> thrown[] = {
        {R"([{"date": "2026-06-25", "machineId": "TQ-1", "armId": "A1", "cycleIndex": 1,
             "products": [{"productId": "P1", "moldId": "M1"}]}])",
         "product expectation requires integer startsQty"},
        {R"([{"date": "2026-06-25", "machineId": "TQ-1", "armId": "A1", "cycleIndex": 1, "products": [],
            "molds": null}])",
         "machine expectation must be an array"},
        {R"([{"date": "2026-06-25", "machineId": "TQ-1", "armId": "A1", "cycleIndex": 1, "products": null}])",
         "machine expectation must be an array"},
        {R"([{"date": "2026-06-25", "machineId": "TQ-1", "armId": "A1", "products": []}])",
         "machine expectation requires integer cycleIndex"},
        {R"([{"date": "2026-06-25", "machineId": "TQ-1", "armId": "A1", "cycleIndex": 1}])",
         "machine expectation requires products"},
    };
    for (const auto& [rows, text] : thrown) {
        TqCliErrorList ignored;
        EXPECT_EQ(gErrorText([&] { oExpectLoadProducts(candidate, rows, ignored, L"expect.loadProducts"); }), text)
            << rows;
    }
    scheduleCase.expectBlocks = {{"jobExceptions", R"([{"jobId": "J1", "reasonCode": null}])"}};
    EXPECT_EQ(gErrorText([&] { oExpectMachineBase(scheduleCase, gAnswer(), failures); }),
              "machine expectation requires string reasonCode");
}

}  // namespace
}  // namespace machine_base_expect_test
}  // namespace zarncli

/*
 * Builds small problem documents as JSON text and reads them through the shared test problem
 * builder. The text functions produce the mold and order lists, and the problem functions combine
 * them and adjust what the text does not carry. A quantity left out and a quantity of 0 are
 * different inputs throughout.
 */
#include "selfcheck/schedule/quantity/quantity_fixtures.h"

#include <locale>
#include <sstream>

#include "devtools/schedule_result_json.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/fixtures/sharing_test_problem.h"

namespace zarncli {
namespace {

// ",\"<member>\":<value>" for a stated quantity, nothing for a negative one.
std::string gStatedQuantityMember(std::string_view member, int value) {
    // Zero has to be written out, since an order of 5 gets a minimum of 5 when none is stated but
    // 0 when 0 is. The leading comma means that the text can only follow another member.
    if (value < 0) return {};
    return ",\"" + std::string(member) + "\":" + std::to_string(value);
}

}  // namespace

std::string gQuantityTestMoldsText(int partsPerCycle, int moldCopies) {
    return "[{\"moldId\":\"M1\",\"moldInstanceIds\":" + gTestMoldInstanceIds("M1", moldCopies) +
           ",\"partsPerCycle\":" + std::to_string(partsPerCycle) +
           ",\"footprintXMm\":300,\"footprintZMm\":300,\"heightMm\":300,\"weightKg\":40,\"material\":\"PE\","
           "\"paramMatch\":\"PE\"}]";
}

std::string gQuantityTestOrdersText(int orderedQty, int minQty, int maxQty) {
    return "[{\"orderId\":\"J1\",\"number\":\"J1\",\"productId\":\"P1\",\"orderedQty\":" + std::to_string(orderedQty) +
           gStatedQuantityMember("minQty", minQty) + gStatedQuantityMember("maxQty", maxQty) +
           ",\"dueDate\":\"2026-06-25\",\"priority\":80}]";
}

TzProblem gQuantityTestProblem(int orderedQty, int minQty, int maxQty, int partsPerCycle, int moldCopies,
                               int cycleSlotCount) {
    TzProblem problem = gSharingTestProblem(gQuantityTestMoldsText(partsPerCycle, moldCopies), "",
                                            gQuantityTestOrdersText(orderedQty, minQty, maxQty), "", "", "P1");
    // Set on the problem after reading, because the text functions have no place for it. at(0)
    // throws if the problem has no machine day.
    problem.machineDayConfigs.at(0).cycleSlotCount = cycleSlotCount;
    return problem;
}

// Copies the first day as it is at the time of the call, its cycle slot count included, so changes
// to that day belong before it. A second call would append the same date again.
void oAddQuantityTestSecondDay(TzProblem& problem) {
    problem.lastDate = L"2026-06-26";
    // A copy by value, because push_back may move the vector's elements and leave a reference to
    // the first day dangling.
    TzMachineDayConfig nextDay = problem.machineDayConfigs.at(0);
    nextDay.date = L"2026-06-26";
    problem.machineDayConfigs.push_back(nextDay);
}

std::wstring gQuantityScoreText(const TzScore& score) {
    std::wostringstream text;
    // A new stream takes the global locale, which could group digits or change the decimal mark
    // and so alter the text.
    text.imbue(std::locale::classic());
    oPrintJsonSchedulerScore(text, score);
    return text.str();
}

std::string gYieldTestMoldsText(std::string_view yieldText) {
    // The yield goes in without quotes or checks, so a caller can state a number, a string or
    // null, and must supply the quotes of a string itself.
    return "[{\"yield\":" + std::string(yieldText) +
           ",\"moldId\":\"M1\",\"moldInstanceIds\":[\"M1-1\"],\"partsPerCycle\":4,\"footprintXMm\":300,"
           "\"footprintZMm\":300,\"heightMm\":300,\"weightKg\":40,\"material\":\"PE\",\"paramMatch\":\"PE\"}]";
}

// Each branch closes the object and the array itself. The optional minimum equals the ordered 100.
std::string gYieldTestOrdersText(bool withMinimum) {
    return std::string(
               "[{\"orderId\":\"J1\",\"number\":\"J1\",\"productId\":\"P1\",\"orderedQty\":100,"
               "\"dueDate\":\"2026-06-25\",\"priority\":80") +
           (withMinimum ? ",\"minQty\":100}]" : "}]");
}

TzProblem gYieldTestProblem(std::string_view yieldText, bool withMinimum) {
    // Unlike gQuantityTestProblem, this leaves the machine day's cycle slot count as the builder
    // set it.
    return gSharingTestProblem(gYieldTestMoldsText(yieldText), "", gYieldTestOrdersText(withMinimum), "", "", "P1");
}

}  // namespace zarncli

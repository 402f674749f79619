#pragma once
// The problem texts of the machine checkpoint suite, composed from the case file
// "k3_machines_one_allowed.json" of the default schedule case library. Each builder joins and
// inserts UTF-8 text exactly as given (no escaping, trimming or checking), so that callers can
// put escaped member names, ids that spell JSON keys, or whole member lists in place; none reads
// or validates a problem. Failures are standard exceptions, caught by the section that called.
#include <string>
#include <string_view>

namespace zarncli {

// The fixed pieces the builders join, kept here so that their lengths can be checked.
inline constexpr std::string_view kCheckpointNettingLead = R"("netting":{"orders":[)";
inline constexpr std::string_view kCheckpointNettingClose = "]},";
inline constexpr std::string_view kCheckpointDaysLead = R"("machineDayConfigs":)";
inline constexpr std::string_view kCheckpointFourProducts =
    R"("products":[{"productId":"P1","name":"P1","heldSince":"2026-06-21","moldId":"M1"},)"
    R"({"productId":"P-1","name":"P-1","heldSince":"2026-06-21","moldId":"M1"},)"
    R"({"productId":"jobs","name":"jobs","heldSince":"2026-06-21","moldId":"M1"},)"
    R"({"productId":"horizonEnd","name":"horizonEnd","heldSince":"2026-06-21","moldId":"M1",)"
    R"("stockRule":{"safetyQty":0,"targetQty":0,"allowanceQty":0}}],)";
inline constexpr std::string_view kCheckpointOrderIdLead = R"("orderId":")";
inline constexpr std::string_view kCheckpointOrderNumberLead = R"(","number":")";
inline constexpr std::string_view kCheckpointOrderRest =
    R"(","productId":"P1","orderedQty":8,"dueDate":"2026-06-25","priority":80})";
inline constexpr std::string_view kCheckpointJobsProduct = R"("productId":"jobs")";
inline constexpr std::string_view kCheckpointOneProductLead = R"("products":[{"productId":")";
inline constexpr std::string_view kCheckpointOneProductName = R"(","name":")";
inline constexpr std::string_view kCheckpointOneProductRest = R"(","heldSince":"2026-06-21","moldId":"M1"}],)";
inline constexpr std::string_view kCheckpointNettingFirstLead = R"({"netting":)";
inline constexpr std::string_view kCheckpointNettingLastLead = R"(,"netting":)";

// The case file's problem rebuilt as: the member "netting" holding {"orders":[<orderTexts>]}
// (left out when `orderTexts` is empty) and the member "machineDayConfigs" (the file's array
// with its first "TQ-2" replaced by `machineText`), in that order when `qNettingFirst`, else
// swapped; then the four products P1, P-1, jobs and horizonEnd of mold M1; then the file's other
// root members in their order (its own "netting", "expect" and "products" never come through).
// A missing file throws "k3_machines_one_allowed.json is missing"; machine days that name no
// "TQ-2" throw a runtime error saying so.
std::string gMachinesOneAllowedProblem(std::string_view orderTexts, std::string_view machineText, bool qNettingFirst);

// One order object: the extra members (when given), then orderId and number (the id), product
// P1, 8 pieces, due 2026-06-25, priority 80.
std::string gNettingOrderText(std::string_view orderId, std::string_view extraMembers);

// "{", the tail without its first character (a separator), "}". An empty tail throws a runtime
// error naming it.
std::string gObjectFromMemberTail(std::string_view memberTail);

// The problem without its "products", given the one product "jobs" (when the netting object
// names product jobs) or "P-1" of mold M1 first, and the member "netting" holding
// `nettingObject` first or last. Any "netting" the problem already states stays.
std::string gProblemWithNettingSection(std::string_view problemText, std::string_view nettingObject,
                                       bool qNettingFirst);

}  // namespace zarncli

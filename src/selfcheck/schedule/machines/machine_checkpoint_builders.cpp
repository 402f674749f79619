/*
 * Composes problem texts by cutting members out of a case file and joining fixed pieces around
 * what is left. A caller typically builds the base problem first, wraps a member list into an
 * object and then sets that object into the base. The joins rely on which piece brings its own
 * comma or brace, so the constants and the code have to change together.
 */
#include "selfcheck/schedule/machines/machine_checkpoint_builders.h"

#include <filesystem>
#include <stdexcept>

#include "devtools/cli_files.h"
#include "devtools/layout_cases.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"

namespace zarncli {
namespace {

// The object text with `insert` put right after its opening brace.
std::string gAfterOpeningBrace(std::string text, std::string_view insert, std::string_view what) {
    if (text.empty() || text.front() != '{') throw std::runtime_error(std::string(what) + " is no JSON object");
    text.insert(1, insert);
    return text;
}

}  // namespace

std::string gMachinesOneAllowedProblem(std::string_view orderTexts, std::string_view machineText, bool qNettingFirst) {
    const std::filesystem::path path =
        std::filesystem::path(gUtf8FromWide(gDefaultScheduleCasesPath())) / "k3_machines_one_allowed.json";
    if (!std::filesystem::exists(path)) throw std::runtime_error("k3_machines_one_allowed.json is missing");
    const std::string file = gReadFileUtf8(gWideFromUtf8(path.string()));
    // The machine days are cut out here because they are put back below with the machine text
    // replaced.
    const std::string rest = gJsonWithoutRootMembers(file, {"netting", "machineDayConfigs", "expect"});
    std::string days = gJsonScopeText(file, "machineDayConfigs", '[', ']', true);
    const std::size_t machine = days.find("TQ-2");
    if (machine == std::string::npos)
        throw std::runtime_error("k3_machines_one_allowed.json names no machine TQ-2 in its machine days");
    // The 4 is the length of "TQ-2"; passing "TQ-2" itself leaves the days as they are.
    days.replace(machine, 4, machineText);

    std::string netting;
    if (!orderTexts.empty())
        netting = std::string(kCheckpointNettingLead) + std::string(orderTexts) + std::string(kCheckpointNettingClose);
    const std::string daysPart = std::string(kCheckpointDaysLead) + days;
    // The netting piece ends in its own comma and the days piece does not, so either order leaves
    // exactly one comma at the end, also when the netting is empty.
    const std::string lead = qNettingFirst ? netting + daysPart + "," : daysPart + "," + netting;
    const std::string body = gAfterOpeningBrace(gJsonWithoutRootMembers(rest, {"products"}), kCheckpointFourProducts,
                                                "k3_machines_one_allowed.json");
    // The lead takes the place in front of the products, so the body gives up its opening brace to
    // the one written here.
    return "{" + lead + body.substr(1);
}

std::string gNettingOrderText(std::string_view orderId, std::string_view extraMembers) {
    std::string order = "{";
    if (!extraMembers.empty()) order += std::string(extraMembers) + ",";
    // The closing brace comes with the last piece. Extra members stand first, so a name repeated
    // there is met before the regular one.
    order += std::string(kCheckpointOrderIdLead) + std::string(orderId) + std::string(kCheckpointOrderNumberLead) +
             std::string(orderId) + std::string(kCheckpointOrderRest);
    return order;
}

std::string gObjectFromMemberTail(std::string_view memberTail) {
    if (memberTail.empty()) throw std::runtime_error("the netting member text is empty");
    // For example, the tail ,"orders":[] becomes {"orders":[]}.
    return "{" + std::string(memberTail.substr(1)) + "}";
}

std::string gProblemWithNettingSection(std::string_view problemText, std::string_view nettingObject,
                                       bool qNettingFirst) {
    // A plain text search: a space after the colon would miss it and yield P-1.
    const std::string productId = nettingObject.find(kCheckpointJobsProduct) != std::string_view::npos ? "jobs" : "P-1";
    const std::string base =
        gAfterOpeningBrace(gJsonWithoutRootMembers(problemText, {"products"}),
                           std::string(kCheckpointOneProductLead) + productId + std::string(kCheckpointOneProductName) +
                               productId + std::string(kCheckpointOneProductRest),
                           "the netting problem");
    if (qNettingFirst)
        return std::string(kCheckpointNettingFirstLead) + std::string(nettingObject) + "," + base.substr(1);
    // Drops the last character as the closing brace, so the problem text must not end in white
    // space.
    return base.substr(0, base.size() - 1) + std::string(kCheckpointNettingLastLead) + std::string(nettingObject) + "}";
}

}  // namespace zarncli

// The machine checkpoint problem builders: their fixed texts, and the problem they compose from a
// small stand-in for the case file, member by member.
#include "selfcheck/schedule/machines/machine_checkpoint_builders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_scanners.h"
#include "support/empty_case_library.h"
#include "support/temp_folder.h"

namespace zarncli {
namespace machine_checkpoint_builders_test {
namespace {

// The stand-in case file: its own netting, expect and products must never come through, its
// machine days name TQ-2 twice, and one member ("molds") follows what is dropped.
constexpr std::string_view kStandIn =
    R"({"schema": "zarn.scheduler.problem.v2", "netting": {"orders": []},)"
    R"( "machineDayConfigs": [{"machineId": "TQ-2"}, {"machineId": "TQ-2"}],)"
    R"( "products": [{"productId": "OWN"}], "expect": {"ok": true}, "molds": [{"moldId": "M1"}]})";

void oWriteStandIn(std::string_view text) {
    zarntest::oWriteTestFile(
        std::filesystem::current_path() / "cli" / "cases" / "scheduler" / "regression" / "k3_machines_one_allowed.json",
        std::string(text));
}

// The keys of the root members of an object text, in order.
std::vector<std::string> gRootKeys(std::string text) {
    std::vector<std::string> keys;
    std::string rest = text;
    for (;;) {
        const std::size_t open = rest.find('{');
        if (open == std::string::npos || rest.size() < 3 || rest.substr(open, 2) == "{}") break;
        const std::size_t quote = rest.find('"', open);
        const std::size_t close = rest.find('"', quote + 1);
        const std::string key = rest.substr(quote + 1, close - quote - 1);
        keys.push_back(key);
        rest = gJsonWithoutRootMembers(rest, {key});
    }
    return keys;
}

TEST(MachineCheckpointBuilders, FixedTextsHaveTheirStatedLengths) {
    const std::vector<std::pair<std::string_view, std::size_t>> texts = {
        {kCheckpointNettingLead, 21},     {kCheckpointNettingClose, 3},    {kCheckpointDaysLead, 20},
        {kCheckpointFourProducts, 374},   {kCheckpointOrderIdLead, 11},    {kCheckpointOrderNumberLead, 12},
        {kCheckpointOrderRest, 71},       {kCheckpointJobsProduct, 18},    {kCheckpointOneProductLead, 26},
        {kCheckpointOneProductName, 10},  {kCheckpointOneProductRest, 43}, {kCheckpointNettingFirstLead, 11},
        {kCheckpointNettingLastLead, 11},
    };
    for (const auto& [text, length] : texts) EXPECT_EQ(text.size(), length) << text;
}

TEST(MachineCheckpointBuilders, OrderAndTailTexts) {
    EXPECT_EQ(gNettingOrderText("J1", ""),
              R"({"orderId":"J1","number":"J1","productId":"P1","orderedQty":8,"dueDate":"2026-06-25","priority":80})");
    EXPECT_EQ(gNettingOrderText("J1", R"("a":1)").substr(0, 18), R"({"a":1,"orderId":")");
    EXPECT_EQ(gObjectFromMemberTail(R"(,"orders":[])"), R"({"orders":[]})");
    EXPECT_EQ(gObjectFromMemberTail(","), "{}");
    EXPECT_THROW((void)gObjectFromMemberTail(""), std::runtime_error);
}

TEST(MachineCheckpointBuilders, ComposesTheMembersInOrderForBothNettingPlaces) {
    const zarntest::TqEmptyCaseLibrary library;
    oWriteStandIn(kStandIn);
    const std::string first = gMachinesOneAllowedProblem(gNettingOrderText("J1", ""), "TQ-9", true);
    const std::string last = gMachinesOneAllowedProblem(gNettingOrderText("J1", ""), "TQ-9", false);
    EXPECT_EQ(gRootKeys(first),
              (std::vector<std::string>{"netting", "machineDayConfigs", "products", "schema", "molds"}));
    EXPECT_EQ(gRootKeys(last),
              (std::vector<std::string>{"machineDayConfigs", "netting", "products", "schema", "molds"}));
    EXPECT_EQ(gJsonScopeText(first, "machineDayConfigs", '[', ']', true),
              R"([{"machineId": "TQ-9"}, {"machineId": "TQ-2"}])");
    EXPECT_EQ(gJsonScopeText(first, "netting", '{', '}', true), "{\"orders\":[" + gNettingOrderText("J1", "") + "]}");
    EXPECT_EQ(first.find("OWN"), std::string::npos);
    EXPECT_EQ(first.find(R"("ok")"), std::string::npos);

    const std::string bare = gMachinesOneAllowedProblem("", "TQ-2", true);
    EXPECT_EQ(bare, gMachinesOneAllowedProblem("", "TQ-2", false));
    EXPECT_EQ(gRootKeys(bare), (std::vector<std::string>{"machineDayConfigs", "products", "schema", "molds"}));

    const std::string nettingLast = gProblemWithNettingSection(bare, R"({"orders":[]})", false);
    EXPECT_EQ(gRootKeys(nettingLast),
              (std::vector<std::string>{"products", "machineDayConfigs", "schema", "molds", "netting"}));
    EXPECT_NE(nettingLast.find(R"("products":[{"productId":"P-1","name":"P-1",)"), std::string::npos);
    const std::string nettingFirst = gProblemWithNettingSection(bare, R"({"orders":[{"productId":"jobs"}]})", true);
    EXPECT_EQ(gRootKeys(nettingFirst),
              (std::vector<std::string>{"netting", "products", "machineDayConfigs", "schema", "molds"}));
    EXPECT_NE(nettingFirst.find(R"("products":[{"productId":"jobs","name":"jobs",)"), std::string::npos);
}

TEST(MachineCheckpointBuilders, NamesWhatTheCaseFileLacks) {
    const zarntest::TqEmptyCaseLibrary library;
    try {
        (void)gMachinesOneAllowedProblem("", "TQ-2", true);
        ADD_FAILURE() << "a missing case file was read";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "k3_machines_one_allowed.json is missing");
    }
    oWriteStandIn(R"({"schema": "s", "machineDayConfigs": [{"machineId": "TQ-1"}]})");
    EXPECT_THROW((void)gMachinesOneAllowedProblem("", "TQ-2", true), std::runtime_error);
}

}  // namespace
}  // namespace machine_checkpoint_builders_test
}  // namespace zarncli

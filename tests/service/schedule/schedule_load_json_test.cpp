// The four lists of an arm load and the crew releases: every element in list order, zero and
// empty values written, texts escaped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/schedule/schedule_load_json.h"
#include "support/schedule_view_checks.h"

namespace schedule_load_json_test {
namespace {

using namespace zarncli;

TEST(ScheduleLoadJson, PlateAndMoldsWriteEveryEntryInOrder) {
    // M1 stands twice, so merging entries by mold would fail the test. The last entry pairs a
    // count of -1 with one instance id, which shows that the plate takes its number from the count
    // and not from the length of the id list.
    const std::vector<TzMoldQty> moldQtys = {
        {L"M1", 2, {L"M1-1", L"M1-2"}, false},
        {L"M\"2\\", 0, {}, true},
        {L"M1", -1, {L"M1-3"}, false},
    };
    oExpectViewJson(
        gServeSchedulePlateJson(moldQtys),
        R"([{"moldId":"M1","moldCount":2},{"moldId":"M\"2\\","moldCount":0},{"moldId":"M1","moldCount":-1}])");
    // The same input written by instance ids: the mold without any keeps its entry with an empty
    // array, and the two M1 entries keep their own ids.
    oExpectViewJson(gServeScheduleMoldsJson(moldQtys),
                    R"([{"moldId":"M1","moldInstanceIds":["M1-1","M1-2"]},{"moldId":"M\"2\\","moldInstanceIds":[]},)"
                    R"({"moldId":"M1","moldInstanceIds":["M1-3"]}])");
    EXPECT_EQ(gServeSchedulePlateJson({}), "[]");
    EXPECT_EQ(gServeScheduleMoldsJson({}), "[]");
}

TEST(ScheduleLoadJson, ServicesAndProductsWriteWholeQuantities) {
    // 4294967296 is 2 to the 32nd power; a writer that narrowed the quantity to 32 bits would
    // print 0.
    const std::vector<TzLoadService> services = {{L"J1", L"PJ1", L"M1", 8},
                                                 {L"stock:PJ1", L"PJ1", L"M1", 4294967296LL}};
    // Zero starts, negative starts and an empty mold id are all written as they are, with no
    // member left out.
    const std::vector<TzProductStarts> products = {{L"PJ1", L"M1", 0}, {L"PJ2", L"", -3}};
    oExpectViewJson(gServeScheduleServicesJson(services),
                    R"([{"ownerId":"J1","productId":"PJ1","moldId":"M1","goodQty":8},)"
                    R"({"ownerId":"stock:PJ1","productId":"PJ1","moldId":"M1","goodQty":4294967296}])");
    oExpectViewJson(
        gServeScheduleProductsJson(products),
        R"([{"productId":"PJ1","moldId":"M1","startsQty":0},{"productId":"PJ2","moldId":"","startsQty":-3}])");
    EXPECT_EQ(gServeScheduleServicesJson({}), "[]");
    EXPECT_EQ(gServeScheduleProductsJson({}), "[]");
}

// Whether afterCycle appears depends on the sign of the cycle: 3 and 1 are written, while 0 and -2
// leave the member out and the other four members stay.
TEST(ScheduleLoadJson, CrewReleasesWriteTheCycleOnlyAfterOne) {
    const struct {
        const char* name;
        std::vector<TzCrewRelease> releases;
        std::string expected;
    } cases[] = {
        {"none", {}, "[]"},
        {"before the shift",
         {{L"2026-09-01", L"TQ-1", L"A1", L"M1-1", 0}},
         R"([{"date":"2026-09-01","machineId":"TQ-1","carrierId":"A1","moldInstanceId":"M1-1"}])"},
        {"after cycle 3, then a negative cycle, then empty texts",
         {{L"2026-09-01", L"TQ-1", L"A1", L"M1-1", 3},
          {L"2026-09-02", L"TQ-1", L"A1", L"M1-2", -2},
          {L"", L"", L"", L"", 1}},
         R"([{"date":"2026-09-01","machineId":"TQ-1","carrierId":"A1","moldInstanceId":"M1-1","afterCycle":3},)"
         R"({"date":"2026-09-02","machineId":"TQ-1","carrierId":"A1","moldInstanceId":"M1-2"},)"
         R"({"date":"","machineId":"","carrierId":"","moldInstanceId":"","afterCycle":1}])"},
    };
    for (const auto& c : cases) {
        // Names the failing case in the output, since the checks of all cases run from the same
        // line.
        SCOPED_TRACE(c.name);
        oExpectViewJson(gServeScheduleCrewReleasesJson(c.releases), c.expected);
    }
}

}  // namespace
}  // namespace schedule_load_json_test

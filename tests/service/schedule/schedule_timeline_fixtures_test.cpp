// The machine timeline writer over timelines that the projection made on the ring of the timeline
// tests: every status, a drained and a stopped end, a four-station ring (load at A, unload at D),
// a three-station ring that loads and unloads at A, and a ring whose machine the problem gives
// no topology. Each text is read back by an independent JSON reader and held against the
// timeline it was written from.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "foundation/utf8.h"
#include "scheduler/timing/service_work.h"
#include "service/schedule/schedule_timeline_json.h"
#include "support/ring_timeline_fixture.h"

namespace schedule_timeline_fixtures_test {
namespace {

using namespace zarncli;
using ring_fixture::AnyOf;
using ring_fixture::TzRingFixture;
using Json = nlohmann::ordered_json;

std::string gUtf8(const std::wstring& text) { return gUtf8FromWide(text); }

struct TzFixtureCase {
    const char* name;
    int stationCount;  // and as many carriers
    std::function<void(TzRingFixture&)> oSetUp;
    bool qWithoutTopology;
    TzTimelineStatus status;
    bool qStopped;
};

// The shots ended and started at the service stations of the written text.
struct TzShotMembers {
    int ending = 0;
    int starting = 0;
};

void oLoadTwoCarriers(TzRingFixture& f) {
    f.Load(L"K1", 1, {AnyOf(L"MA", 1)});
    f.Load(L"K1", 2, {AnyOf(L"MA", 1)});
    f.Load(L"K2", 2, {AnyOf(L"MB", 1)});
    f.Load(L"K1", 3, {AnyOf(L"MB", 1)});
}

// Holds one written position against the dwell position it came from.
void oCheckPosition(const Json& written, const TzDwellPosition& position, const TzServiceStations& stations,
                    TzShotMembers& members) {
    EXPECT_EQ(written.at("armId"), gUtf8(position.carrierId));
    const bool qUnload = !stations.unloadStationId.empty() && position.stationId == stations.unloadStationId;
    const bool qLoad = !stations.loadStationId.empty() && position.stationId == stations.loadStationId;
    if (!qUnload && !qLoad) {
        EXPECT_EQ(written.size(), position.activeShotIdAtBegin.empty() ? 2u : 3u) << written.dump();
        if (!position.activeShotIdAtBegin.empty()) {
            EXPECT_EQ(written.at("shotId"), gUtf8(position.activeShotIdAtBegin));
        }
        return;
    }
    if (qUnload && !position.activeShotIdAtBegin.empty()) {
        EXPECT_EQ(written.at("endingShotId"), gUtf8(position.activeShotIdAtBegin));
        ++members.ending;
    } else {
        EXPECT_FALSE(written.contains("endingShotId")) << written.dump();
    }
    members.starting += written.contains("startingShotId") ? 1 : 0;
}

TEST(ScheduleTimelineFixtures, EveryWrittenTimelineReadsBackAsItsTimeline) {
    const TzFixtureCase cases[] = {
        {"four stations, drained", 4, oLoadTwoCarriers, false, TzTimelineStatus::Complete, false},
        {"three stations load and unload at A", 3, oLoadTwoCarriers, false, TzTimelineStatus::Complete, false},
        {"no topology for the ring", 4, oLoadTwoCarriers, true, TzTimelineStatus::Complete, false},
        {"a service of unknown length stops the projection", 4,
         [](TzRingFixture& f) {
             f.See(L"K2", {L"a1"});
             f.Config().carrierOpeningStates[1].openingShotState = TzOpeningShotState::ReadyForStationWork;
             f.Recipe(L"MB").cycleTimes.mounting = {};
             f.Load(L"K1", 1, {AnyOf(L"MA", 1), AnyOf(L"MB", 1)});
         },
         false, TzTimelineStatus::Incomplete, true},
        // The exposure check of the date raises a projected day so; the writer sees only the status.
        {"a drained day judged a conflict", 4, oLoadTwoCarriers, false, TzTimelineStatus::Conflict, false},
        {"independent dispatch", 4,
         [](TzRingFixture& f) { f.Topology().dispatchMode = TzDispatchMode::IndependentDispatch; }, false,
         TzTimelineStatus::NotSupported, false},
    };
    for (const TzFixtureCase& c : cases) {
        SCOPED_TRACE(c.name);
        TzRingFixture f(c.stationCount, c.stationCount);
        c.oSetUp(f);
        TzMachineTimeline timeline = f.Project();
        if (c.status == TzTimelineStatus::Conflict) timeline.status = gReduceTimelineStatus(timeline.status, c.status);
        ASSERT_EQ(timeline.status, c.status);
        ASSERT_EQ(qServeScheduleTimelineStopped(timeline), c.qStopped);
        TzProblem writtenFor = f.problem;
        if (c.qWithoutTopology) writtenFor.machineTopologies.clear();
        const TzServiceStations stations =
            c.qWithoutTopology ? TzServiceStations{} : gServiceStations(f.Topology());

        const std::string text = gServeScheduleTimelineJson(timeline, writtenFor);
        ASSERT_TRUE(Json::accept(text)) << text;
        const Json json = Json::parse(text);
        EXPECT_EQ(json.at("status"), std::string(gServeScheduleTimelineStatus(c.status)));
        EXPECT_EQ(json.at("diagnostics").size(), timeline.diagnostics.size());
        if (c.status == TzTimelineStatus::NotSupported) {
            EXPECT_FALSE(json.contains("dwells") || json.contains("moves") || json.contains("stoppedAt")) << text;
            continue;
        }
        ASSERT_FALSE(timeline.dwells.empty());
        EXPECT_EQ(json.contains("stoppedAt"), c.qStopped) << text;
        EXPECT_EQ(json.at("moves").size(), timeline.moves.size());
        ASSERT_EQ(json.at("dwells").size(), timeline.dwells.size());

        TzShotMembers members;
        for (std::size_t d = 0; d < timeline.dwells.size(); ++d) {
            const TzTimelineDwell& dwell = timeline.dwells[d];
            const Json& written = json.at("dwells")[d];
            EXPECT_EQ(written.at("dwellIndex"), dwell.dwellIndex);
            const Json& positions = written.at("positions");
            ASSERT_EQ(positions.size(), dwell.positions.size()) << "one carrier at each ring station";
            for (std::size_t p = 0; p < positions.size(); ++p) {
                EXPECT_EQ(positions[p].at("stationId"), gUtf8(timeline.ringStationIds[p]));
                for (const TzDwellPosition& position : dwell.positions)
                    if (position.stationId == timeline.ringStationIds[p])
                        oCheckPosition(positions[p], position, stations, members);
            }
        }
        if (c.qWithoutTopology) {
            EXPECT_EQ(members.ending + members.starting, 0) << "every position takes the plain rule";
        } else if (!c.qStopped) {
            EXPECT_GT(members.ending, 0) << text;
            EXPECT_GT(members.starting, 0) << text;
        }
    }
}

}  // namespace
}  // namespace schedule_timeline_fixtures_test

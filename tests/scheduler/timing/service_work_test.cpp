// The service stations of a machine, the items of a carrier's service visit and the ordered
// split of minutes.
#include "scheduler/timing/service_work.h"

#include <gtest/gtest.h>

#include <climits>

namespace service_work_test {
namespace {

using P = TzCyclePhase;
using Cap = TzStationCapability;

// Each step gets the full 1000 even when two stations are named, because the expectations here
// concern station ids and not shares.
TzProcessRouteRule gRule(P phase, std::vector<const wchar_t*> stations) {
    TzProcessRouteRule rule{phase, TzRouteMode::OrderedSplit, {}};
    for (const wchar_t* station : stations) rule.steps.push_back({station, 1000});
    return rule;
}

TzStationInstance gStation(const wchar_t* stationId, std::vector<Cap> capabilities) {
    TzStationInstance station;
    station.stationId = stationId;
    station.capabilities = std::move(capabilities);
    return station;
}

TEST(ServiceWork, ServiceStations) {
    struct Case {
        const char* name;
        std::vector<TzProcessRouteRule> rules;
        std::vector<TzStationInstance> stations;
        TzServiceStations expected;
    };
    // Demolding gives the unload station, mounting or charge and close the load station; if only
    // one side is routed, it serves for both. Demolding over two stations leaves both ids empty,
    // although the load route is clear. Without a service rule a single station able to load or
    // unload is taken, and two such stations give no answer.
    const std::vector<Case> cases = {
        {"one station each",
         {gRule(P::Demolding, {L"UNLOAD"}), gRule(P::Mounting, {L"LOAD"})},
         {},
         {L"UNLOAD", L"LOAD"}},
        {"only demolding", {gRule(P::Demolding, {L"UNLOAD"})}, {}, {L"UNLOAD", L"UNLOAD"}},
        {"a later rule of the same phase is ignored",
         {gRule(P::Demolding, {L"UNLOAD"}), gRule(P::Demolding, {L"OTHER"}), gRule(P::ChargeAndClose, {L"LOAD"})},
         {},
         {L"UNLOAD", L"LOAD"}},
        {"demolding over two stations", {gRule(P::Demolding, {L"U1", L"U2"}), gRule(P::Mounting, {L"LOAD"})}, {}, {}},
        {"capabilities when no service rule",
         {gRule(P::Heating, {L"HEAT"})},
         {gStation(L"HEAT", {Cap::Heat}), gStation(L"SERVICE", {Cap::Load, Cap::Unload})},
         {L"SERVICE", L"SERVICE"}},
        {"two capable stations", {}, {gStation(L"S1", {Cap::Load}), gStation(L"S2", {Cap::Unload})}, {}},
    };
    for (const Case& c : cases) {
        TzMachineTopology topology;
        topology.processRouteRules = c.rules;
        topology.stationInstances = c.stations;
        EXPECT_EQ(gServiceStations(topology), c.expected) << c.name;
    }
    const TzServiceStations stations{L"U", L"L"};
    EXPECT_EQ(stations.gStation(P::Demolding), L"U");
    EXPECT_EQ(stations.gStation(P::Unmounting), L"U");
    EXPECT_EQ(stations.gStation(P::Mounting), L"L");
    EXPECT_EQ(stations.gStation(P::ChargeAndClose), L"L");
    // Heating is no service phase; the expected answer for it is the load station, so a result
    // from gStation does not prove that the phase is served there.
    EXPECT_EQ(stations.gStation(P::Heating), L"L");
}

// Every service phase routed, every window {1, target, 9} measured.
TzServiceCopy gCopy(const wchar_t* instanceId, const wchar_t* moldId, std::int32_t target) {
    TzServiceCopy copy{instanceId, moldId, {}, {P::ChargeAndClose, P::Demolding, P::Mounting, P::Unmounting}};
    const TzDurationWindow window{1, target, 9, TzTimingBasis::Measured};
    // All four service windows share one target, so the minutes of an item tell which copy it came
    // from, whatever the phase.
    copy.cycleTimes.demolding = copy.cycleTimes.unmounting = copy.cycleTimes.mounting = copy.cycleTimes.chargeAndClose =
        window;
    return copy;
}

// Starts with nothing added or removed and in status Complete, so a test sets only what it is
// about.
TzAllocatedShot gShot(const wchar_t* shotId) {
    TzAllocatedShot shot;
    shot.shotId = shotId;
    return shot;
}

// Items stay in the order of the work, so comparisons also check the sequence of the visit.
std::vector<std::tuple<std::wstring, P, std::int32_t>> gItems(const TzServiceWork& work) {
    std::vector<std::tuple<std::wstring, P, std::int32_t>> items;
    for (const TzServiceItem& item : work.items) items.emplace_back(item.instanceId, item.phase, item.minutes);
    return items;
}

TEST(ServiceWork, ItemsOfAVisit) {
    // C2 is listed before C1, while the items are expected with C1 first.
    const TzServiceShot previous{{gCopy(L"C2", L"MB", 3), gCopy(L"C1", L"MA", 2)}};
    const TzAllocatedShot shot = gShot(L"S|X|A|2");

    // The opening is known to be empty and there is no next shot, so the previous shot's two
    // copies need demolding only: 2 + 3 = 5 minutes.
    const TzServiceWork known = gServiceWork({true, {}}, &previous, shot, nullptr);
    EXPECT_EQ(gItems(known), (std::vector<std::tuple<std::wstring, P, std::int32_t>>{{L"C1", P::Demolding, 2},
                                                                                     {L"C2", P::Demolding, 3}}));
    EXPECT_TRUE(known.totalKnown);
    EXPECT_EQ(known.totalMinutes, 5);
    EXPECT_EQ(known.status, TzTimelineStatus::Complete);
    EXPECT_TRUE(known.diagnostics.empty());

    // An unknown opening still yields the same items, but no total: other copies might be mounted,
    // so a sum of 5 could be too low.
    const TzServiceWork unknown = gServiceWork({false, {}}, &previous, shot, nullptr);
    EXPECT_EQ(gItems(unknown), gItems(known));
    EXPECT_FALSE(unknown.totalKnown);
    EXPECT_EQ(unknown.totalMinutes, -1);
    ASSERT_EQ(unknown.diagnostics.size(), 1u);
    EXPECT_EQ(unknown.diagnostics[0].code, L"TIMING_OPENING_UNKNOWN");
    EXPECT_EQ(unknown.diagnostics[0].reference, L"S|X|A|2");
    EXPECT_EQ(unknown.status, TzTimelineStatus::Incomplete);
}

TEST(ServiceWork, RemovedAddedAndChargedCopies) {
    // C3 is mounted and also in the next shot, so it is neither unmounted nor mounted, only
    // charged and closed.
    const TzServiceMountedState mounted{true, {gCopy(L"C1", L"MA", 2), gCopy(L"C3", L"MC", 4)}};
    const TzServiceShot next{{gCopy(L"C5", L"ME", 1), gCopy(L"C4", L"MD", 6), gCopy(L"C3", L"MC", 4)}};
    TzAllocatedShot shot = gShot(L"S");
    // C9 is not mounted and C8 not in the next shot: neither gets an item.
    shot.removed = {{L"C1", L"MA"}, {L"C9", L"MZ"}};
    shot.added = {{L"C5", L"ME"}, {L"C8", L"MY"}, {L"C4", L"MD"}};
    // Grouped by phase, unmounting, mounting, then charge and close, and ordered by copy within a
    // phase. The minutes are 2, then 6 + 1, then 4 + 6 + 1, which makes 20.
    const std::vector<std::tuple<std::wstring, P, std::int32_t>> complete = {
        {L"C1", P::Unmounting, 2},     {L"C4", P::Mounting, 6},       {L"C5", P::Mounting, 1},
        {L"C3", P::ChargeAndClose, 4}, {L"C4", P::ChargeAndClose, 6}, {L"C5", P::ChargeAndClose, 1}};
    // Without a previous shot there is nothing to demold, even though two copies are mounted.
    const TzServiceWork work = gServiceWork(mounted, nullptr, shot, &next);
    EXPECT_EQ(gItems(work), complete);
    EXPECT_EQ(work.totalMinutes, 20);

    // Added copies but no next shot: no mounting items either.
    EXPECT_EQ(gItems(gServiceWork(mounted, nullptr, shot, nullptr)),
              (std::vector<std::tuple<std::wstring, P, std::int32_t>>{{L"C1", P::Unmounting, 2}}));

    // An allocation in conflict: its findings first, no charge and close, no total.
    shot.status = TzTimelineStatus::Conflict;
    // The finding is only a note; the Conflict comes from the status of the shot, which the work
    // takes over.
    shot.diagnostics = {{L"ALLOCATION_COPY_UNAVAILABLE", L"m", L"r", TzTimingDiagnosticSeverity::Note}};
    const TzServiceWork conflict = gServiceWork(mounted, nullptr, shot, &next);
    // The first three entries are one unmounting and two mountings. They add up to 9, but the
    // total is still reported as unknown.
    EXPECT_EQ(gItems(conflict),
              (std::vector<std::tuple<std::wstring, P, std::int32_t>>(complete.begin(), complete.begin() + 3)));
    EXPECT_FALSE(conflict.totalKnown);
    EXPECT_EQ(conflict.totalMinutes, -1);
    EXPECT_EQ(conflict.status, TzTimelineStatus::Conflict);
    EXPECT_EQ(conflict.diagnostics, shot.diagnostics);
}

TEST(ServiceWork, WindowFindingsOfItems) {
    // The copy lacks two things for the same phase: demolding is not among its service phases, and
    // its demolding target is unknown.
    TzServiceCopy unrouted = gCopy(L"M1-02", L"MA", 2);
    unrouted.servicePhases = {P::Mounting};
    unrouted.cycleTimes.demolding.targetMinutes = -1;
    const TzServiceShot previous{{unrouted}};
    const TzServiceWork work = gServiceWork({true, {}}, &previous, gShot(L"S|X|A|2"), nullptr);
    // The item is kept without a route or a target, so the list still shows the work that the
    // total cannot cover.
    ASSERT_EQ(work.items.size(), 1u);
    EXPECT_FALSE(work.items[0].targetKnown);
    EXPECT_EQ(work.items[0].minutes, -1);
    EXPECT_FALSE(work.totalKnown);
    EXPECT_EQ(work.status, TzTimelineStatus::NotSupported);
    std::vector<std::pair<std::wstring, std::wstring>> findings;
    for (const TzTimingDiagnostic& diagnostic : work.diagnostics)
        findings.emplace_back(diagnostic.code, diagnostic.reference);
    // The route is reported before the target. The reference is the shot id followed by copy and
    // phase; since the shot id itself contains bars, a split by position has to allow for them.
    EXPECT_EQ(findings, (std::vector<std::pair<std::wstring, std::wstring>>{
                            {L"TIMING_ROUTE_MISSING", L"S|X|A|2|M1-02|demolding"},
                            {L"TIMING_TARGET_MISSING", L"S|X|A|2|M1-02|demolding"}}));
}

TEST(ServiceWork, OrderedSplitMinutes) {
    struct Case {
        std::int32_t total;
        std::vector<std::int32_t> shares, parts;
    };
    // Parts are differences of truncated running sums, which lets them add up to the total. For 60
    // with 333, 333 and 334 the sums are 19, 39 and 60, giving 19, 20 and 21. INT_MAX times 500
    // does not fit in 32 bits, so that case needs a wider product. With no shares there are no
    // parts, and the 10 minutes go nowhere.
    const Case cases[] = {
        {21, {500, 500}, {10, 11}},  {60, {333, 333, 334}, {19, 20, 21}},
        {0, {500, 500}, {0, 0}},     {INT_MAX, {500, 500}, {1073741823, 1073741824}},
        {1, {1, 999}, {0, 1}},       {10, {}, {}},
        {-10, {500, 500}, {-5, -5}},
    };
    for (const Case& c : cases) EXPECT_EQ(gOrderedSplitMinutes(c.total, c.shares), c.parts) << c.total;
}

}  // namespace
}  // namespace service_work_test

// Exposure after an edit: the rule that tells created excesses, checked over every flag and
// value class against a reference written from its plain statement; the order of the worst
// created excess; the sentences; and the excesses of hand-built timelines laid out by position
// and phase.
#include "scheduler/edits/edit_exposure.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "support/ring_timeline_fixture.h"

namespace edit_exposure_test {
namespace {

using ring_fixture::kDate;
using ring_fixture::TzRingFixture;

constexpr std::int64_t kLongest = std::numeric_limits<std::int64_t>::max();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TzExposureExcess gExcess(std::int64_t actual, std::int32_t maximum, bool certified) {
    TzExposureExcess excess;
    excess.armId = L"K1";
    excess.cycleIndex = 1;
    excess.phase = TzCyclePhase::Heating;
    excess.actualMinutes = actual;
    excess.maximumMinutes = maximum;
    excess.moldId = L"MA";
    excess.qApproved = certified;
    return excess;
}

// Written from the statement of the rule: the copies' own position judges an excess by what
// was there before (a longer or larger excess is new; an equal certified one is new only over
// an uncertified one), everything else is judged by the excess the copies had at their source
// (new unless that one was certified and at least as large), and only where the edit names a
// source for the position at all.
// `qBroken` drops the certified-over-uncertified clause, to show that the table reaches it.
bool qReferenceCreated(const TzExposureExcess& a, const std::optional<TzExposureExcess>& b, bool before, bool reference,
                       const std::optional<TzExposureExcess>& c, bool qBroken = false) {
    const auto size = [](const TzExposureExcess& e) { return __int128{e.actualMinutes} - __int128{e.maximumMinutes}; };
    const bool againstSource = reference && (!c || !c->qApproved || size(a) > size(*c));
    if (!before) return againstSource;
    const bool grew = !b || a.actualMinutes > b->actualMinutes || size(a) > size(*b);
    const bool certifiedOverUncertified = !qBroken && b && a.qApproved && !b->qApproved;
    return grew || certifiedOverUncertified || againstSource;
}

TEST(EditExposure, CreatedExposureMatchesTheReferenceOverEveryFlagAndValueClass) {
    const std::vector<std::int64_t> actuals = {0, 9, 10, 11, kLongest};
    const std::vector<std::int32_t> maximums = {0, 4, 5, 6, kMax};
    std::vector<std::optional<TzExposureExcess>> others = {std::nullopt};
    for (std::int64_t actual : actuals)
        for (std::int32_t maximum : maximums)
            for (bool certified : {false, true}) others.push_back(gExcess(actual, maximum, certified));
    const std::vector<TzExposureExcess> afters = {gExcess(10, 5, true), gExcess(10, 5, false),
                                                  gExcess(kLongest, 0, true), gExcess(kLongest, kMax, false),
                                                  gExcess(0, 0, true)};
    std::int64_t created = 0;
    std::int64_t checked = 0;
    std::int64_t brokenMisses = 0;
    for (const TzExposureExcess& a : afters)
        for (const auto& b : others)
            for (const auto& c : others)
                for (bool before : {false, true})
                    for (bool reference : {false, true}) {
                        const bool got = qCreatedExposure(a, b ? &*b : nullptr, before, reference, c ? &*c : nullptr);
                        ASSERT_EQ(got, qReferenceCreated(a, b, before, reference, c))
                            << a.actualMinutes << "/" << a.maximumMinutes << " before " << before << " ref " << reference
                            << " b " << (b ? b->actualMinutes : -1) << "/" << (b ? b->maximumMinutes : -1)
                            << " c " << (c ? c->actualMinutes : -1) << "/" << (c ? c->maximumMinutes : -1);
                        created += got;
                        brokenMisses += got != qReferenceCreated(a, b, before, reference, c, true);
                        ++checked;
                    }
    EXPECT_EQ(checked, 5 * 51 * 51 * 4);
    EXPECT_GT(created, 0);
    EXPECT_LT(created, checked);
    EXPECT_GT(brokenMisses, 0);
}

TEST(EditExposure, TheWorstCreatedExcessIsLargerThenLaterThenEarlierPhaseThenSmallerMold) {
    const auto placed = [](std::int64_t actual, std::int32_t maximum, std::int64_t end, TzCyclePhase phase,
                           const std::wstring& mold) {
        TzPositionExposure p;
        p.excess = gExcess(actual, maximum, true);
        p.excess.phase = phase;
        p.excess.moldId = mold;
        p.absoluteMinute = end;
        return p;
    };
    const TzPositionExposure current = placed(30, 20, 500, TzCyclePhase::PreCooling, L"MB");
    struct Case {
        const char* name;
        TzPositionExposure candidate;
        bool replaces;
    };
    const std::vector<Case> cases = {
        {"larger", placed(21, 10, 1, TzCyclePhase::Cooling, L"MZ"), true},
        {"smaller", placed(29, 20, 900, TzCyclePhase::Heating, L"MA"), false},
        {"same size, later", placed(40, 30, 501, TzCyclePhase::Cooling, L"MZ"), true},
        {"same size, earlier", placed(40, 30, 499, TzCyclePhase::Heating, L"MA"), false},
        {"same end, smaller phase", placed(30, 20, 500, TzCyclePhase::Heating, L"MZ"), true},
        {"same end, larger phase", placed(30, 20, 500, TzCyclePhase::Cooling, L"MA"), false},
        {"same phase, smaller mold", placed(30, 20, 500, TzCyclePhase::PreCooling, L"MA"), true},
        {"same phase, a mold it begins", placed(30, 20, 500, TzCyclePhase::PreCooling, L"M"), true},
        {"same phase, larger mold", placed(30, 20, 500, TzCyclePhase::PreCooling, L"MBB"), false},
        {"a full tie keeps the earlier", current, false},
        {"sizes beyond 32 bits", placed(kLongest, kMax, 0, TzCyclePhase::Cooling, L"MZ"), true},
    };
    for (const Case& c : cases) EXPECT_EQ(qWorseCreatedExposure(c.candidate, current), c.replaces) << c.name;
    EXPECT_EQ(gExposureExcessSize(gExcess(kLongest, kMax, true)), kLongest - kMax);
    EXPECT_EQ(gExposureExcessSize(gExcess(0, kMax, true)), -std::int64_t{kMax});
}

TEST(EditExposure, SentencesNameThePlaceThePhaseAndTheMaximum) {
    TzPositionExposure placed;
    placed.excess = gExcess(52, 40, true);
    placed.excess.cycleIndex = 3;
    placed.excess.standing = TzProcessStanding::Approved;
    placed.date = L"2026-06-25";
    placed.machineId = L"M1";
    EXPECT_EQ(gExposureExcessSentence(placed, false),
              L"after this edit, M1 arm K1 on 2026-06-25: cycle 3 heats 52 min, above MA's approved 40-minute maximum");
    EXPECT_EQ(gExposureExcessSentence(placed, true),
              L"this saved edit makes M1 arm K1 on 2026-06-25: cycle 3 heat 52 min, above MA's approved 40-minute "
              L"maximum; it was accepted before the maximum was enforced");
    placed.excess.phase = TzCyclePhase::PreCooling;
    placed.excess.actualMinutes = kLongest;
    EXPECT_EQ(gExposureExcessSentence(placed, false),
              L"after this edit, M1 arm K1 on 2026-06-25: cycle 3 pre-cools 9223372036854775807 min, above MA's "
              L"approved 40-minute maximum");
}

TzProjectedArmShot gShot(const std::wstring& shotId, const std::wstring& carrier, std::int32_t cycle,
                         const std::wstring& mold, std::int64_t actual, std::optional<std::int64_t> end) {
    TzProjectedArmShot shot;
    shot.shotId = shotId;
    shot.carrierId = carrier;
    shot.cycleIndex = cycle;
    shot.hasSourceCycle = true;
    TzThermalPhaseRequirement heating;
    heating.phase = TzCyclePhase::Heating;
    heating.sources = {{mold, {10, 20, 40, TzTimingBasis::Measured}}};
    TzThermalPhaseRequirement cooling = heating;
    cooling.phase = TzCyclePhase::Cooling;
    shot.thermalRequirements = {heating, cooling};
    shot.exposures = {{TzCyclePhase::Heating, actual, false, false, TzTimelineStatus::Complete},
                      {TzCyclePhase::Cooling, actual + 1, false, false, TzTimelineStatus::Complete}};
    shot.endOffset = end;
    return shot;
}

TEST(EditExposure, ExcessesOfTimelinesAreFiledByPositionAndPhaseFirstComeFirstKept) {
    TzRingFixture f;
    TzMachineTimeline timeline;
    timeline.date = kDate;
    timeline.machineId = L"M1";
    timeline.originDate = kDate;
    timeline.originMinuteOfDay = 420;
    timeline.projectedShots = {gShot(L"s1", L"K1", 1, L"MA", 45, 90), gShot(L"s2", L"K2", 2, L"MB", 50, std::nullopt),
                               gShot(L"s1", L"K1", 1, L"MA", 45, 120),  // the last end of the witness counts
                               gShot(L"s3", L"K1", 1, L"MA", 60, 200)};  // the same keys again: dropped
    TzMachineTimeline later = timeline;
    later.originMinuteOfDay += 1000;
    later.projectedShots = {gShot(L"s9", L"K3", 4, L"MA", 41, 10)};

    const TzExposureMap map = gExposureExcessesByPosition(f.problem, {timeline, later});
    const std::int64_t origin = gTimelineAbsoluteMinute({kDate, 420});
    struct Expected {
        TzEditPosition position;
        TzCyclePhase phase;
        std::wstring shot;
        std::int64_t actual;
        std::int64_t minute;
    };
    const std::vector<Expected> expected = {
        {{kDate, L"M1", L"K1", 1, L"MA"}, TzCyclePhase::Heating, L"s1", 45, origin + 120},
        {{kDate, L"M1", L"K1", 1, L"MA"}, TzCyclePhase::Cooling, L"s1", 46, origin + 120},
        {{kDate, L"M1", L"K2", 2, L"MB"}, TzCyclePhase::Heating, L"s2", 50, 0},
        {{kDate, L"M1", L"K2", 2, L"MB"}, TzCyclePhase::Cooling, L"s2", 51, 0},
        {{kDate, L"M1", L"K3", 4, L"MA"}, TzCyclePhase::Heating, L"s9", 41, origin + 1000 + 10},
        {{kDate, L"M1", L"K3", 4, L"MA"}, TzCyclePhase::Cooling, L"s9", 42, origin + 1000 + 10},
    };
    ASSERT_EQ(map.size(), expected.size());
    auto it = map.begin();
    for (const Expected& e : expected) {
        EXPECT_EQ(it->first.position, e.position);
        EXPECT_EQ(it->first.phase, e.phase);
        const TzPositionExposure* placed = gFindPositionExposure(map, e.position, e.phase);
        ASSERT_EQ(placed, &it->second);
        EXPECT_EQ(placed->excess.shotId, e.shot);
        EXPECT_EQ(placed->excess.actualMinutes, e.actual);
        EXPECT_EQ(placed->excess.maximumMinutes, 40);
        EXPECT_TRUE(placed->excess.qApproved);
        EXPECT_EQ(placed->absoluteMinute, e.minute);
        EXPECT_EQ(placed->date, kDate);
        EXPECT_EQ(placed->machineId, L"M1");
        ++it;
    }
    EXPECT_EQ(gFindPositionExposure(map, {kDate, L"M1", L"K1", 1, L"MA"}, TzCyclePhase::Demolding), nullptr);
    EXPECT_EQ(gFindPositionExposure(map, {kDate, L"M1", L"K1", 2, L"MA"}, TzCyclePhase::Heating), nullptr);

    TzMachineTimeline unconfigured = timeline;
    unconfigured.date = L"2026-09-02";
    EXPECT_THROW(gExposureExcessesByPosition(f.problem, {unconfigured}), std::logic_error);
}

}  // namespace
}  // namespace edit_exposure_test

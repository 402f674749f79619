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

// Largest values of the two field types, minutes in 64 bits and maximums in 32. They show up
// narrowing or overflow that everyday numbers would hide.
constexpr std::int64_t kLongest = std::numeric_limits<std::int64_t>::max();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Arm, cycle, phase and mold are fixed to K1, 1, Heating and MA; tests that need others overwrite
// them afterwards. The shot id stays unset, so a test that tells excesses apart by shot must fill
// it in.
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
    // Widened to 128 bits before subtracting, so no pair of inputs can overflow. The result may be
    // negative: 0 minutes under the largest maximum gives -2147483647.
    const auto size = [](const TzExposureExcess& e) { return __int128{e.actualMinutes} - __int128{e.maximumMinutes}; };
    // A source excuses an excess only when it is certified and no smaller. For 10 over 5 (size 5),
    // a certified 11 over 6 (also 5) excuses it, while a certified 9 over 5 (4), any uncertified
    // source or no source leaves it created.
    const bool againstSource = reference && (!c || !c->qApproved || size(a) > size(*c));
    if (!before) return againstSource;
    // Minutes and size are compared separately because the maximum can change too. Against 9 over
    // 4, an excess of 10 over 5 has the same size 5 but runs longer, so it grew; against 10 over 6
    // it runs as long but is larger, so it grew as well; against 11 over 6 it did neither. The
    // test for a missing `b` must stay first, as the rest dereferences it.
    const bool grew = !b || a.actualMinutes > b->actualMinutes || size(a) > size(*b);
    const bool certifiedOverUncertified = !qBroken && b && a.qApproved && !b->qApproved;
    return grew || certifiedOverUncertified || againstSource;
}

TEST(EditExposure, CreatedExposureMatchesTheReferenceOverEveryFlagAndValueClass) {
    const std::vector<std::int64_t> actuals = {0, 9, 10, 11, kLongest};
    const std::vector<std::int32_t> maximums = {0, 4, 5, 6, kMax};
    // The empty entry stands for no excess at all. With 5 actuals, 5 maximums and both flags, the
    // list holds 1 + 5 * 5 * 2 = 51 entries, a number the final count relies on.
    std::vector<std::optional<TzExposureExcess>> others = {std::nullopt};
    for (std::int64_t actual : actuals)
        for (std::int32_t maximum : maximums)
            for (bool certified : {false, true}) others.push_back(gExcess(actual, maximum, certified));
    // 10 over 5 sits in the middle of both value lists, so it meets smaller, equal and larger
    // neighbours with either flag. The other three bring in the largest sizes and a size of zero.
    const std::vector<TzExposureExcess> afters = {gExcess(10, 5, true), gExcess(10, 5, false),
                                                  gExcess(kLongest, 0, true), gExcess(kLongest, kMax, false),
                                                  gExcess(0, 0, true)};
    std::int64_t created = 0;
    std::int64_t checked = 0;
    std::int64_t brokenMisses = 0;
    // The full product also passes a previous excess when `before` is false and a source excess
    // when `reference` is false, so it checks that the flags override the pointers.
    for (const TzExposureExcess& a : afters)
        for (const auto& b : others)
            for (const auto& c : others)
                for (bool before : {false, true})
                    for (bool reference : {false, true}) {
                        // An absent excess is passed as a null pointer; the others point into
                        // `others`, which outlives the call.
                        const bool got = qCreatedExposure(a, b ? &*b : nullptr, before, reference, c ? &*c : nullptr);
                        // The assertion ends the test at the first mismatch, before the counters
                        // below it move. In the printed text -1 marks an absent excess, since no
                        // listed value is negative.
                        ASSERT_EQ(got, qReferenceCreated(a, b, before, reference, c))
                            << a.actualMinutes << "/" << a.maximumMinutes << " before " << before << " ref "
                            << reference << " b " << (b ? b->actualMinutes : -1) << "/" << (b ? b->maximumMinutes : -1)
                            << " c " << (c ? c->actualMinutes : -1) << "/" << (c ? c->maximumMinutes : -1);
                        created += got;
                        // Counts combinations where the reference without its certified clause
                        // disagrees with the tested function. One is a certified 10 over 5 against
                        // an uncertified 10 over 5 with `before` set and `reference` clear:
                        // nothing grew, so only that clause makes it created.
                        brokenMisses += got != qReferenceCreated(a, b, before, reference, c, true);
                        ++checked;
                    }
    // 5 excesses after the edit, 51 before it, 51 at the source and 4 flag pairs: 52020
    // combinations. Changing any of the lists above changes this product.
    EXPECT_EQ(checked, 5 * 51 * 51 * 4);
    // Together with the next check this rules out a table on which a constant answer would pass.
    EXPECT_GT(created, 0);
    EXPECT_LT(created, checked);
    EXPECT_GT(brokenMisses, 0);
}

TEST(EditExposure, TheWorstCreatedExcessIsLargerThenLaterThenEarlierPhaseThenSmallerMold) {
    // The excess is always certified here, so the flag plays no part in the ranking under test.
    // The phase and mold that gExcess fills in are overwritten.
    const auto placed = [](std::int64_t actual, std::int32_t maximum, std::int64_t end, TzCyclePhase phase,
                           const std::wstring& mold) {
        TzPositionExposure p;
        p.excess = gExcess(actual, maximum, true);
        p.excess.phase = phase;
        p.excess.moldId = mold;
        p.absoluteMinute = end;
        return p;
    };
    // The yardstick has size 10, ends at minute 500, is in PreCooling and names MB. The cases
    // below move one criterion at a time away from it.
    const TzPositionExposure current = placed(30, 20, 500, TzCyclePhase::PreCooling, L"MB");
    struct Case {
        const char* name;
        TzPositionExposure candidate;
        bool replaces;
    };
    // In the cases that differ from the yardstick, the lower criteria mostly point the other way,
    // so a comparison in the wrong order fails. "larger" is 21 over 10, size 11 against 10: it
    // wins despite fewer actual minutes, an earlier end, a later phase and a larger mold. The
    // phase cases expect Heating before PreCooling before Cooling.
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
    // A full tie must answer false: replacing only on a strict win keeps whichever excess was met
    // first.
    for (const Case& c : cases) EXPECT_EQ(qWorseCreatedExposure(c.candidate, current), c.replaces) << c.name;
    EXPECT_EQ(gExposureExcessSize(gExcess(kLongest, kMax, true)), kLongest - kMax);
    // The size is signed and not clamped at zero, so an excess below its maximum gives a negative
    // number.
    EXPECT_EQ(gExposureExcessSize(gExcess(0, kMax, true)), -std::int64_t{kMax});
}

TEST(EditExposure, SentencesNameThePlaceThePhaseAndTheMaximum) {
    // Machine and date sit on the placed record, while arm, cycle, phase, mold and minutes sit on
    // the excess inside it. The sentence draws on both, and gives the 52 actual minutes and the
    // 40-minute maximum, not the 12 between them.
    TzPositionExposure placed;
    placed.excess = gExcess(52, 40, true);
    placed.excess.cycleIndex = 3;
    placed.excess.standing = TzProcessStanding::Approved;
    placed.date = L"2026-06-25";
    placed.machineId = L"M1";
    EXPECT_EQ(gExposureExcessSentence(placed, false),
              L"after this edit, M1 arm K1 on 2026-06-25: cycle 3 heats 52 min, above MA's approved 40-minute maximum");
    // The flag changes more than the opening: after "makes" the verb loses its ending ("heat" for
    // "heats"), and a closing clause is added.
    EXPECT_EQ(gExposureExcessSentence(placed, true),
              L"this saved edit makes M1 arm K1 on 2026-06-25: cycle 3 heat 52 min, above MA's approved 40-minute "
              L"maximum; it was accepted before the maximum was enforced");
    placed.excess.phase = TzCyclePhase::PreCooling;
    // The largest 64-bit value has to be printed in full, which a narrower conversion on the way
    // to the text would break.
    placed.excess.actualMinutes = kLongest;
    EXPECT_EQ(gExposureExcessSentence(placed, false),
              L"after this edit, M1 arm K1 on 2026-06-25: cycle 3 pre-cools 9223372036854775807 min, above MA's "
              L"approved 40-minute maximum");
}

// Builds a shot with a Heating exposure of `actual` minutes and a Cooling one a minute longer, so
// one shot yields two excesses that can be told apart. With 45 they are 45 and 46, both above the
// maximum of 40.
TzProjectedArmShot gShot(const std::wstring& shotId, const std::wstring& carrier, std::int32_t cycle,
                         const std::wstring& mold, std::int64_t actual, std::optional<std::int64_t> end) {
    TzProjectedArmShot shot;
    shot.shotId = shotId;
    shot.carrierId = carrier;
    shot.cycleIndex = cycle;
    shot.hasSourceCycle = true;
    TzThermalPhaseRequirement heating;
    heating.phase = TzCyclePhase::Heating;
    // The 40 is the maximum the test later expects on each filed excess. Cooling is copied from
    // this requirement, so both phases share the mold and its limits.
    heating.sources = {{mold, {10, 20, 40, TzTimingBasis::Measured}}};
    TzThermalPhaseRequirement cooling = heating;
    cooling.phase = TzCyclePhase::Cooling;
    shot.thermalRequirements = {heating, cooling};
    shot.exposures = {{TzCyclePhase::Heating, actual, false, false, TzTimelineStatus::Complete},
                      {TzCyclePhase::Cooling, actual + 1, false, false, TzTimelineStatus::Complete}};
    // May be empty; the test expects such a shot to be filed with absolute minute 0, without the
    // timeline's origin added.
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
    // The first and third entries are the same shot s1, ending at 90 and then 120, and its
    // excesses are expected at origin + 120. Shot s3 shares arm, cycle and mold with s1, so
    // neither its 60 minutes nor its end at 200 may reach the map, although both are larger.
    timeline.projectedShots = {gShot(L"s1", L"K1", 1, L"MA", 45, 90), gShot(L"s2", L"K2", 2, L"MB", 50, std::nullopt),
                               gShot(L"s1", L"K1", 1, L"MA", 45, 120),   // the last end of the witness counts
                               gShot(L"s3", L"K1", 1, L"MA", 60, 200)};  // the same keys again: dropped
    TzMachineTimeline later = timeline;
    // Only the origin and the shots differ from the first timeline. The end of s9 at offset 10
    // must therefore come out at origin + 1000 + 10, which shows that each shot is measured from
    // its own timeline's origin.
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
    // Listed in the map's key order, position first and then phase, because the loop below walks
    // both in step.
    const std::vector<Expected> expected = {
        {{kDate, L"M1", L"K1", 1, L"MA"}, TzCyclePhase::Heating, L"s1", 45, origin + 120},
        {{kDate, L"M1", L"K1", 1, L"MA"}, TzCyclePhase::Cooling, L"s1", 46, origin + 120},
        {{kDate, L"M1", L"K2", 2, L"MB"}, TzCyclePhase::Heating, L"s2", 50, 0},
        {{kDate, L"M1", L"K2", 2, L"MB"}, TzCyclePhase::Cooling, L"s2", 51, 0},
        {{kDate, L"M1", L"K3", 4, L"MA"}, TzCyclePhase::Heating, L"s9", 41, origin + 1000 + 10},
        {{kDate, L"M1", L"K3", 4, L"MA"}, TzCyclePhase::Cooling, L"s9", 42, origin + 1000 + 10},
    };
    // Has to be an assertion that stops the test: with fewer entries the iterator would run past
    // the end of the map.
    ASSERT_EQ(map.size(), expected.size());
    auto it = map.begin();
    for (const Expected& e : expected) {
        EXPECT_EQ(it->first.position, e.position);
        EXPECT_EQ(it->first.phase, e.phase);
        const TzPositionExposure* placed = gFindPositionExposure(map, e.position, e.phase);
        // Compares addresses, so the lookup must return the map's own entry rather than a copy. It
        // also stops the test before a null result is dereferenced.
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
    // A position that is filed under other phases, and below it an arm and mold that are filed
    // under another cycle, both give null instead of a near match.
    EXPECT_EQ(gFindPositionExposure(map, {kDate, L"M1", L"K1", 1, L"MA"}, TzCyclePhase::Demolding), nullptr);
    EXPECT_EQ(gFindPositionExposure(map, {kDate, L"M1", L"K1", 2, L"MA"}, TzCyclePhase::Heating), nullptr);

    // Only the date changes, so the exception comes from the timeline's day and not from its
    // shots.
    TzMachineTimeline unconfigured = timeline;
    unconfigured.date = L"2026-09-02";
    EXPECT_THROW(gExposureExcessesByPosition(f.problem, {unconfigured}), std::logic_error);
}

TEST(EditExposure, TheComparisonFindsWhatTheEditCreatedAndTheDaysItTouched) {
    const std::wstring d = L"2026-06-25";
    // Date, machine and mold are the same for all positions, so an edit in these cases can touch
    // just one machine-day.
    const auto at = [&](const std::wstring& arm, std::int32_t cycle) {
        return TzEditPosition{d, L"M1", arm, cycle, L"MA"};
    };
    struct Entry {
        TzEditPosition position;
        std::int64_t actual;
        bool certified;
        std::wstring shot;
        std::int64_t end = 0;
    };
    // Files the entries under Heating with a maximum of 40, so 45 minutes means a size of 5. A
    // position listed twice in one case would keep its first entry, as emplace does not overwrite.
    const auto map = [&](const std::vector<Entry>& entries) {
        TzExposureMap m;
        for (const Entry& e : entries) {
            TzPositionExposure p;
            p.excess = gExcess(e.actual, 40, e.certified);
            p.excess.armId = e.position.armId;
            p.excess.cycleIndex = e.position.cycleIndex;
            p.excess.shotId = e.shot;
            p.absoluteMinute = e.end;
            p.date = d;
            p.machineId = L"M1";
            m.emplace(TzExposureKey{e.position, TzCyclePhase::Heating}, p);
        }
        return m;
    };
    // The mapping pairs a target position with its source, or with nothing when the copies come
    // from no position. The two quantity tables feed the lookups passed to the call.
    struct Case {
        const char* name;
        std::vector<Entry> before;
        std::vector<Entry> after;
        TzExposureMapping mapping;
        std::map<TzEditPosition, std::int32_t> unchangedQty;
        std::map<TzEditPosition, std::int32_t> workingQty;
        std::wstring certified;    // shot of the worst created certified excess, empty when none
        std::wstring uncertified;  // the same for uncertified ones
        bool touched;
    };
    // Some traces: the moved 47 is created because its size 7 exceeds the 5 at its source. The
    // target that keeps copies goes from 44 to 45 and is created by its own past, though the
    // certified 50 at the source would excuse it. In the shifted run t3 equals its source at 50
    // but is still created, because that source is uncertified.
    const std::vector<Case> cases = {
        {"the same excess where nothing was edited",
         {{at(L"K1", 1), 45, true, L"s1"}},
         {{at(L"K1", 1), 45, true, L"s1"}},
         {},
         {},
         {{at(L"K1", 1), 1}},
         L"",
         L"",
         false},
        {"an excess that disappears", {{at(L"K1", 1), 45, true, L"s1"}}, {}, {}, {}, {}, L"", L"", true},
        {"an excess that grew where nothing was edited",
         {{at(L"K1", 1), 45, true, L"s1"}},
         {{at(L"K1", 1), 46, true, L"s1"}},
         {},
         {},
         {{at(L"K1", 1), 1}},
         L"s1",
         L"",
         true},
        {"no copy of the mold left there",
         {{at(L"K1", 1), 45, true, L"s1"}},
         {{at(L"K1", 1), 46, true, L"s1"}},
         {},
         {},
         {},
         L"",
         L"",
         true},
        {"a moved excess that did not grow",
         {{at(L"K1", 1), 45, true, L"s1"}},
         {{at(L"K2", 3), 45, true, L"s2"}},
         {{at(L"K2", 3), at(L"K1", 1)}},
         {},
         {},
         L"",
         L"",
         true},
        {"a moved excess that grew",
         {{at(L"K1", 1), 45, true, L"s1"}},
         {{at(L"K2", 3), 47, true, L"s2"}},
         {{at(L"K2", 3), at(L"K1", 1)}},
         {},
         {},
         L"s2",
         L"",
         true},
        {"a job's target has no source",
         {},
         {{at(L"K2", 3), 41, true, L"s2"}, {at(L"K2", 4), 41, false, L"s3"}},
         {{at(L"K2", 3), std::nullopt}, {at(L"K2", 4), std::nullopt}},
         {},
         {},
         L"s2",
         L"s3",
         true},
        {"a target that keeps copies of its own and grew",
         {{at(L"K1", 1), 50, true, L"s1"}, {at(L"K2", 3), 44, true, L"s0"}},
         {{at(L"K2", 3), 45, true, L"s2"}},
         {{at(L"K2", 3), at(L"K1", 1)}},
         {{at(L"K2", 3), 2}},
         {},
         L"s2",
         L"",
         true},
        // Shifted by one cycle: cycle 2 gives its copies away as it takes those of cycle 1, so it
        // keeps none of its own and is judged only against cycle 1's certified excess.
        {"a run shifted onto itself",
         {{at(L"K1", 1), 45, true, L"s1"}, {at(L"K1", 2), 50, false, L"s2"}},
         {{at(L"K1", 2), 45, true, L"t2"}, {at(L"K1", 3), 50, false, L"t3"}},
         {{at(L"K1", 2), at(L"K1", 1)}, {at(L"K1", 3), at(L"K1", 2)}},
         {{at(L"K1", 1), 1}, {at(L"K1", 2), 1}},
         {},
         L"",
         L"t3",
         true},
        {"equal sizes: the later end",
         {},
         {{at(L"K2", 3), 45, true, L"s2", 100}, {at(L"K2", 4), 45, true, L"s3", 200}},
         {{at(L"K2", 3), std::nullopt}, {at(L"K2", 4), std::nullopt}},
         {},
         {},
         L"s3",
         L"",
         true},
    };
    for (const Case& c : cases) {
        // Starts with an unrelated day to show that the call adds to the set it is given and does
        // not clear it.
        TzEditDays touched = {{L"2026-01-01", L"M0"}};
        // A position missing from the table counts as zero copies, so an empty table means none
        // anywhere. The returned function keeps a reference to the table, which must outlive it;
        // here the tables belong to `cases`.
        const auto lookup = [](const std::map<TzEditPosition, std::int32_t>& quantities) {
            return [&quantities](const TzEditPosition& p) {
                const auto found = quantities.find(p);
                return found == quantities.end() ? 0 : found->second;
            };
        };
        const TzCreatedExposures created = gCreatedEditExposures(map(c.before), map(c.after), c.mapping, 1,
                                                                 lookup(c.unchangedQty), lookup(c.workingQty), touched);
        // An empty string stands for no created excess, so entries need a non-empty shot id for
        // the two outcomes to differ.
        EXPECT_EQ(created.certified ? created.certified->excess.shotId : L"", c.certified) << c.name;
        EXPECT_EQ(created.uncertified ? created.uncertified->excess.shotId : L"", c.uncertified) << c.name;
        TzEditDays expected = {{L"2026-01-01", L"M0"}};
        // Touched is wider than created: an excess that vanishes, or one that moves without
        // growing, still marks the day. Only the case with identical maps and no mapping leaves
        // the set as it was.
        if (c.touched) expected.insert({d, L"M1"});
        EXPECT_EQ(touched, expected) << c.name;
    }
}

}  // namespace
}  // namespace edit_exposure_test

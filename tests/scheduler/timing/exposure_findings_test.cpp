// Exposure excesses of shots against their molds' maxima, their words, and the exposure
// findings of a timeline.
#include "scheduler/timing/exposure_findings.h"

#include <gtest/gtest.h>

namespace exposure_findings_test {
namespace {

using B = TzTimingBasis;
using S = TzTimelineStatus;
using Standing = TzProcessStanding;

// The first number of the window is its minimum and the third its maximum; -1 in either place
// means that there is none.
TzPhaseSource gSource(const wchar_t* moldId, std::int32_t maximum, B basis = B::Measured) {
    return {moldId, {10, 20, maximum, basis}};
}

// Makes a shot with a single Heating requirement and one matching exposure. A cycleIndex of 0
// stands for a shot with no planned cycle. The requirement's own minimum, maximum and basis are
// left unset, and both exposure flags are false, so a test that assesses exposures has to fill
// them in.
TzProjectedArmShot gShot(const wchar_t* shotId, const wchar_t* carrierId, std::int32_t cycleIndex, std::int64_t actual,
                         std::vector<TzPhaseSource> sources) {
    TzProjectedArmShot shot;
    shot.shotId = shotId;
    shot.carrierId = carrierId;
    shot.cycleIndex = cycleIndex;
    shot.hasSourceCycle = cycleIndex > 0;
    TzThermalPhaseRequirement requirement;
    requirement.phase = TzCyclePhase::Heating;
    requirement.sources = std::move(sources);
    shot.thermalRequirements = {requirement};
    shot.exposures = {{TzCyclePhase::Heating, actual, false, false, S::Complete}};
    return shot;
}

// All three molds get the same standing, so a difference between their results can come only from
// their sources.
TzProblem gProblem(Standing standing, bool qPracticedApproved = false) {
    TzProblem problem;
    problem.scheduleRuleProfile.practicedCountsAsApproved = qPracticedApproved;
    for (const wchar_t* moldId : {L"MLD-7", L"MLD-8", L"MLD-9"}) {
        TzMoldCycleRecipe recipe;
        recipe.moldId = moldId;
        recipe.standing = standing;
        problem.moldCycleRecipes.push_back(recipe);
    }
    return problem;
}

TzMachineDayConfig gConfig() {
    TzMachineDayConfig config;
    config.date = L"2025-03-04";
    config.machineId = L"M1";
    // A2 comes before A1 on purpose: the timeline test below tells from this whether the arms'
    // order is followed.
    for (const wchar_t* armId : {L"A2", L"A1"}) {
        TzMachineArm arm;
        arm.armId = armId;
        config.arms.push_back(arm);
    }
    return config;
}

TEST(ExposureFindings, ExcessesAndTheirWords) {
    const TzMachineDayConfig config = gConfig();
    // The 45 minutes are held against each mold by itself: 5 over MLD-7's 40, no maximum to break
    // for MLD-8, and within MLD-9's 50. One excess is left.
    const std::vector<TzExposureExcess> one = gShotExposureExcesses(
        gProblem(Standing::Approved),
        gShot(L"s", L"A1", 3, 45, {gSource(L"MLD-7", 40), gSource(L"MLD-8", -1), gSource(L"MLD-9", 50)}), config);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (TzExposureExcess{L"A1", 3, L"s", TzCyclePhase::Heating, 45, 40, L"MLD-7", B::Measured,
                                        Standing::Approved, true}));

    struct Case {
        const char* name;
        B basis;
        Standing standing;
        bool qPracticedApproved;
        bool qApproved;
        const wchar_t* text;
    };
    // Approval needs both a basis that is not an estimate and a standing that counts. ObservedOnly
    // counts only when the profile says practiced does; an estimate fails even with an approved
    // standing. The words do not follow qApproved alone: where practiced counts the flag is true,
    // yet the text still spells out basis and standing.
    const std::vector<Case> cases = {
        {"standard and approved", B::Standard, Standing::Approved, false, true, L"MLD-7's approved 40-minute maximum"},
        {"estimated", B::Estimated, Standing::Approved, false, false,
         L"MLD-7's 40-minute maximum (estimated, standing approved)"},
        {"practiced counts", B::Measured, Standing::ObservedOnly, true, true,
         L"MLD-7's 40-minute maximum (measured, standing observedOnly)"},
        {"practiced does not count", B::Measured, Standing::ObservedOnly, false, false,
         L"MLD-7's 40-minute maximum (measured, standing observedOnly)"},
        {"conditional", B::Estimated, Standing::Conditional, false, false,
         L"MLD-7's 40-minute maximum (estimated, standing conditional)"},
    };
    for (const Case& c : cases) {
        const std::vector<TzExposureExcess> excesses =
            gShotExposureExcesses(gProblem(c.standing, c.qPracticedApproved),
                                  gShot(L"s", L"A1", 3, 45, {gSource(L"MLD-7", 40, c.basis)}), config);
        ASSERT_EQ(excesses.size(), 1u) << c.name;
        EXPECT_EQ(excesses[0].qApproved, c.qApproved) << c.name;
        EXPECT_EQ(gExposureMaximumText(excesses[0]), c.text) << c.name;
    }
    EXPECT_EQ(gExposurePhaseVerb(TzCyclePhase::PreCooling), L"pre-cool");
    EXPECT_EQ(gExposurePhaseVerb(TzCyclePhase::Demolding), L"");
}

// Excesses come grouped by the day's arms, not in the order of the timeline: a1-c1 is listed
// before a2-c1, but A2 is the first arm of the config. The opening shot is left out although its
// 90 minutes are far over 40, because it has no planned cycle.
TEST(ExposureFindings, ExcessesOfATimeline) {
    TzMachineTimeline timeline;
    timeline.projectedShots = {
        gShot(L"opening", L"A1", 0, 90, {gSource(L"MLD-7", 40)}),  // no planned cycle: nothing
        gShot(L"a1-c1", L"A1", 1, 45, {gSource(L"MLD-7", 40)}),
        gShot(L"x-c1", L"X", 1, 45, {gSource(L"MLD-7", 40)}),  // not an arm of the day
        gShot(L"a2-c1", L"A2", 1, 45, {gSource(L"MLD-8", 40)}),
        gShot(L"a1-c2", L"A1", 2, 30, {gSource(L"MLD-7", 40)}),  // within its maximum
    };
    std::vector<std::wstring> shots;
    for (const TzExposureExcess& excess : gExposureExcesses(gProblem(Standing::Approved), timeline, gConfig()))
        shots.push_back(excess.shotId);
    EXPECT_EQ(shots, (std::vector<std::wstring>{L"a2-c1", L"a1-c1"}));
}

TEST(ExposureFindings, TimelineExposures) {
    // minimum and maximum go into the requirement itself. exposure is the status expected of both
    // the exposure and the timeline, which holds just this one shot.
    struct Case {
        const char* name;
        std::int64_t actual;
        std::int32_t minimum, maximum;
        bool qBegun, qPhaseComplete;
        std::size_t routeSteps;
        B basis;
        S exposure;
        std::vector<std::pair<std::wstring, std::wstring>> findings;  // code, message
    };
    const std::wstring kUnprovableLower =
        L"Missing history, unfinished work or unrecorded intra-phase movement prevents a lower-bound proof.";
    const std::wstring kUnknownHistory = L"The phase's earlier history or visible completion is unknown.";
    // Too long can be shown early: 50 minutes seen already exceed 40, whatever is still to come,
    // so that row is a conflict even with completion unknown. Too short needs the whole phase: 30
    // is under 35 for certain only when the start and end are known and the route has one station.
    // With two, movement between them may be unrecorded, and the row is merely incomplete. A row
    // can give two findings, as the last one does with one code and two messages.
    const std::vector<Case> cases = {
        {"proven and within", 38, 35, 40, true, true, 1, B::Measured, S::Complete, {}},
        {"proven but no basis", 38, 35, 40, true, true, 1, B::None, S::Incomplete, {}},
        {"below at one station",
         30,
         35,
         40,
         true,
         true,
         1,
         B::Measured,
         S::Conflict,
         {{L"TIMELINE_EXPOSURE_BELOW_MINIMUM", L"Complete residence is below the known phase minimum."}}},
        {"below over two stations",
         30,
         35,
         40,
         true,
         true,
         2,
         B::Measured,
         S::Incomplete,
         {{L"TIMELINE_EXPOSURE_UNPROVABLE", kUnprovableLower}}},
        {"above, completion unknown",
         50,
         35,
         40,
         true,
         false,
         1,
         B::Measured,
         S::Conflict,
         {{L"TIMELINE_EXPOSURE_ABOVE_MAXIMUM", L"Visible residence exceeds the known phase maximum."},
          {L"TIMELINE_EXPOSURE_UNPROVABLE", kUnknownHistory}}},
        {"not begun here, below",
         30,
         35,
         40,
         false,
         true,
         1,
         B::Measured,
         S::Incomplete,
         {{L"TIMELINE_EXPOSURE_UNPROVABLE", kUnprovableLower}, {L"TIMELINE_EXPOSURE_UNPROVABLE", kUnknownHistory}}},
    };
    for (const Case& c : cases) {
        TzMachineTimeline timeline;
        timeline.date = L"2025-03-04";
        timeline.machineId = L"M1";
        // The source maximum of 60 is above every actual value here, so a finding for 50 minutes
        // can come only from the requirement's maximum of 40.
        TzProjectedArmShot shot = gShot(L"s1", L"A1", 1, c.actual, {gSource(L"MLD-7", 60)});
        TzThermalPhaseRequirement& requirement = shot.thermalRequirements[0];
        requirement.minimumMinutes = c.minimum;
        requirement.maximumMinutes = c.maximum;
        requirement.basis = c.basis;
        // The flag starts as the opposite of what is expected, so the check below fails if the
        // assessment leaves it untouched.
        shot.exposures[0].qCompletePhaseHistory = !c.qBegun;  // replaced from beginOffset for a planned shot
        shot.exposures[0].qPhaseComplete = c.qPhaseComplete;
        // An offset of 0 counts as begun; a shot that has not begun here has no offset at all.
        if (c.qBegun) shot.beginOffset = 0;
        timeline.projectedShots = {shot};
        TzMachineTopology topology;
        TzProcessRouteRule rule{TzCyclePhase::Heating, TzRouteMode::OrderedSplit, {}};
        // Each step gets its own station name, H0 and H1 for two, since the number of stations
        // decides whether a shortfall can be proven.
        for (std::size_t i = 0; i < c.routeSteps; ++i) rule.steps.push_back({L"H" + std::to_wstring(i), 500});
        topology.processRouteRules = {rule};

        // The assessment writes into the timeline it is given: the exposures' flags and statuses,
        // the diagnostics and the overall status.
        oAssessTimelineExposures(timeline, topology);
        const TzPhaseExposure& exposure = timeline.projectedShots[0].exposures[0];
        EXPECT_EQ(exposure.qCompletePhaseHistory, c.qBegun) << c.name;
        EXPECT_EQ(exposure.status, c.exposure) << c.name;
        EXPECT_EQ(timeline.status, c.exposure) << c.name;
        std::vector<std::pair<std::wstring, std::wstring>> findings;
        for (const TzTimingDiagnostic& diagnostic : timeline.diagnostics) {
            findings.emplace_back(diagnostic.code, diagnostic.message);
            EXPECT_EQ(diagnostic.reference, L"2025-03-04|M1|s1|heating") << c.name;
        }
        EXPECT_EQ(findings, c.findings) << c.name;
    }

    // A source window without a minimum leaves a proven exposure incomplete without a finding.
    TzMachineTimeline timeline;
    // With cycleIndex 0 the history flag is not worked out from beginOffset, so the value set by
    // hand below stands.
    TzProjectedArmShot shot = gShot(L"s1", L"A1", 0, 38, {{L"MLD-7", {-1, 20, 60, B::Measured}}});
    // The basis is set because a requirement without one is incomplete too, as in the second case
    // above, and would hide the reason tested here.
    shot.thermalRequirements[0].basis = B::Measured;
    shot.exposures[0].qCompletePhaseHistory = true;
    shot.exposures[0].qPhaseComplete = true;
    timeline.projectedShots = {shot};
    oAssessTimelineExposures(timeline, TzMachineTopology{});
    EXPECT_EQ(timeline.projectedShots[0].exposures[0].status, S::Incomplete);
    EXPECT_TRUE(timeline.diagnostics.empty());
    // The timeline takes over the incomplete status even though there is no diagnostic to explain
    // it, so an empty list of findings does not mean that all exposures are proven.
    EXPECT_EQ(timeline.status, S::Incomplete);
}

}  // namespace
}  // namespace exposure_findings_test

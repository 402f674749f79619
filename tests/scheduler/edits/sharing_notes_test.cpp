// The sharing notes of a candidate: which decisions are asked for which loads, one note per
// finding with the loads where it applies, historical conflicts, and the count of loads noted.
#include "scheduler/edits/sharing_notes.h"

#include <gtest/gtest.h>

#include "scheduler/demand/sharing_attributes.h"
#include "support/mold_loads.h"

namespace sharing_notes_test {
namespace {

using Kind = TzSharingRuleKind;
using Texts = std::vector<std::wstring>;

// The id of the rule ends up in the ref of a note, as in X|M1|M2|same, so tests with different
// rules can tell their notes apart. The effect is Warn unless a test asks for more, which keeps
// the loads allowed and merely noted.
TzSharingRule gRule(const wchar_t* ruleId, Kind kind, const wchar_t* attribute,
                    TzSharingEffect effect = TzSharingEffect::Warn) {
    TzSharingRule rule;
    rule.ruleId = ruleId;
    rule.kind = kind;
    rule.attribute = attribute;
    rule.effect = effect;
    rule.missing = TzSharingMissing::Pass;
    rule.reasonCode = std::wstring(ruleId) + L"_code";
    return rule;
}

// Molds M1 to M3 with the enum attribute "a" = 1, 2, 3 and a candidate on machine X.
struct Fixture {
    TzProblem problem;
    TzFactoryScheduleCand cand;

    Fixture() {
        // Each mold gets its own value, so under a SameValue rule any two different molds break
        // it, while several copies of one mold do not.
        for (const wchar_t* value : {L"1", L"2", L"3"}) {
            const std::wstring moldId = std::wstring(L"M") + value;
            TqMold mold;
            mold.name = moldId;
            problem.factory.moldManager.oAdd(mold);
            problem.moldAttributeOwners.push_back({moldId, {{L"a", gSharingEnumAttribute(value)}}});
        }
        TqMachine machine;
        machine.machineId = L"X";
        problem.factory.machineManager.oAdd(machine);
    }
    void oRules(std::vector<TzSharingRule> rules,
                TzCompatibilityStrategy strategy = TzCompatibilityStrategy::DeclaredRules) {
        problem.scheduleRuleProfile.sharingRules = std::move(rules);
        problem.scheduleRuleProfile.compatibilityStrategy = strategy;
        // Runs after the rules and the strategy are stored, so that it works on the problem as the
        // refresh will see it. A test that changes the rules has to go through here again.
        oResolveSharingAttributes(problem);
    }
    // One cycle slot per load, cycles 1, 2, ... of one machine day on arm A.
    void oLoads(const std::vector<std::vector<TzMoldQty>>& loads) {
        TzMachineDay day;
        day.date = L"2024-03-05";
        day.machineId = L"X";
        std::int32_t cycle = 0;
        for (const std::vector<TzMoldQty>& molds : loads) {
            TzArmLoad load;
            load.armId = L"A";
            load.moldQtys = molds;
            // The number is raised before use, so the first load lies in cycle 1 and its note
            // refers to 2024-03-05|X|1|A. An empty list still takes up a cycle, with a load that
            // has no molds.
            day.cycleSlots.push_back({++cycle, {load}});
        }
        cand.machineDays.push_back(day);
    }
    // Returns the candidate's own list, not a copy. Clearing or refreshing it changes what the
    // caller holds, so a test that compares two refreshes must copy the first result.
    const std::vector<TzDiagnostic>& gRefreshed() {
        oRefreshSharingNotes(cand, problem);
        return cand.diagnostics;
    }
};

// "code ref [loads]" per note.
Texts gNotes(const std::vector<TzDiagnostic>& notes) {
    Texts texts;
    for (const TzDiagnostic& note : notes) {
        std::wstring loads;
        for (const std::wstring& load : note.sharing->loads) loads += (loads.empty() ? L"" : L",") + load;
        texts.push_back(note.code + L" " + note.ref + L" [" + loads + L"]");
    }
    return texts;
}

// The date and machine part shared by the refs of all loads here; a test adds cycle and arm, as in
// 1|A.
const std::wstring kRef = L"2024-03-05|X|";

TEST(SharingNotes, NoRuleBrokenGivesNoNotes) {
    Fixture fixture;
    fixture.oRules({gRule(L"same", Kind::SameValue, L"a")});
    fixture.oLoads({gMoldLoad({{L"M1", 2}}), {}});
    // A count left from an earlier refresh. It has to be set anew, to 0 here, and not added to.
    fixture.cand.sharingRuleWarningCount = 9;
    // A note that the refresh did not make. It must stay in the list, so the refresh may not clear
    // the diagnostics itself. Its ref is empty, which explains the two spaces in the expected
    // text.
    fixture.cand.diagnostics.push_back({L"EARLIER", L"kept", L"", {}});
    EXPECT_EQ(gNotes(fixture.gRefreshed()), (Texts{L"EARLIER  []"}));
    EXPECT_EQ(fixture.cand.sharingRuleWarningCount, 0);
}

TEST(SharingNotes, PairsAreAskedInListOrderAndNotesGatherTheirLoads) {
    Fixture fixture;
    fixture.oRules({gRule(L"same", Kind::SameValue, L"a")});
    // Cycle 1: three molds, pairs 1-2, 1-3, 2-3. Cycle 2: M2 and M1 again, with M1 twice, so
    // the same finding comes up twice in one load. Cycle 3 breaks nothing.
    fixture.oLoads({gMoldLoad({{L"M1", 1}, {L"M2", 1}, {L"M3", 1}}), gMoldLoad({{L"M2", 1}, {L"M1", 1}, {L"M1", 1}}),
                    gMoldLoad({{L"M3", 2}})});
    const std::vector<TzDiagnostic>& notes = fixture.gRefreshed();
    // In cycle 2 the molds come as M2, M1, M1, yet the finding is the same M1|M2 as in cycle 1:
    // the pair is put in one order, and a load that meets it twice is listed once.
    EXPECT_EQ(gNotes(notes), (Texts{L"SHARING_RULE_WARNING X|M1|M2|same [" + kRef + L"1|A," + kRef + L"2|A]",
                                    L"SHARING_RULE_WARNING X|M1|M3|same [" + kRef + L"1|A]",
                                    L"SHARING_RULE_WARNING X|M2|M3|same [" + kRef + L"1|A]"}));
    // Loads are counted, not notes: three notes, but only cycles 1 and 2 have any.
    EXPECT_EQ(fixture.cand.sharingRuleWarningCount, 2);
    ASSERT_EQ(notes.size(), 3U);
    EXPECT_EQ(notes[0].sharing->molds, (Texts{L"M1", L"M2"}));
    EXPECT_TRUE(notes[0].sharing->qExplained);
    EXPECT_FALSE(notes[0].message.empty());
    EXPECT_EQ(notes[2].sharing->molds, (Texts{L"M2", L"M3"}));

    // A second refresh after the caller cleared the notes gives the same notes.
    const std::vector<TzDiagnostic> first = notes;
    // The copy above is needed because this empties the list that notes refers to. The count must
    // come out as 2 again and not as 4.
    fixture.cand.diagnostics.clear();
    EXPECT_EQ(fixture.gRefreshed(), first);
    EXPECT_EQ(fixture.cand.sharingRuleWarningCount, 2);
}

TEST(SharingNotes, HistoricalConflictIsNotedWithItsOwnSentence) {
    Fixture fixture;
    TzSharingRule rule = gRule(L"ra", Kind::SameValue, L"a", TzSharingEffect::Reject);
    // With this flag and the historical strategy below, a pair found in past practice is admitted
    // although the rule says Reject. The conflict is then reported as a note with its own code.
    rule.practicedOverride = true;
    fixture.problem.historicalCompatibilityPairs.push_back({L"M1", L"M2", L"X", 1, L"", L"", L""});
    fixture.oRules({rule}, TzCompatibilityStrategy::HistoricalPractice);
    // The load lists M2 before M1, while the historical pair is stored as M1, M2, so the match
    // must not depend on the order in the load.
    fixture.oLoads({gMoldLoad({{L"M2", 1}, {L"M1", 1}})});
    const std::vector<TzDiagnostic>& notes = fixture.gRefreshed();
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_EQ(notes[0].code, L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT");
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // sentence begins, up to the rule id, and leaves the rest open.
    EXPECT_EQ(notes[0].message.gText().rfind(L"Historical practice admits this same-arm mold pair, but sharing rule ra", 0), 0U);
    EXPECT_EQ(notes[0].sharing->loads, (Texts{kRef + L"1|A"}));
    // The conflict counts as a noted load just like a broken Warn rule.
    EXPECT_EQ(fixture.cand.sharingRuleWarningCount, 1);
}

TEST(SharingNotes, GroupWarningsCountTheirLoads) {
    Fixture fixture;
    TzSharingRule perArm = gRule(L"two", Kind::MaximumCountPerArm, L"");
    // At most two mold copies on an arm. Three copies of M1 break it and two do not. M2 with 1 and
    // M3 with 2 also break it, since the copies of all molds in the load are added up.
    perArm.count = 2;
    fixture.oRules({perArm});
    fixture.oLoads({gMoldLoad({{L"M1", 3}}), gMoldLoad({{L"M1", 2}}), gMoldLoad({{L"M2", 1}, {L"M3", 2}})});
    // A group note names each mold with its copies instead of a pair, so the two broken loads have
    // different refs and give separate notes. Cycle 2 is exactly at the limit and appears in
    // neither.
    EXPECT_EQ(gNotes(fixture.gRefreshed()),
              (Texts{L"SHARING_RULE_WARNING X|M1:3|two [" + kRef + L"1|A]",
                     L"SHARING_RULE_WARNING X|M2:1+M3:2|two [" + kRef + L"3|A]"}));
    EXPECT_EQ(fixture.cand.sharingRuleWarningCount, 2);
}

}  // namespace
}  // namespace sharing_notes_test

// The sentences, bodies and note references of sharing explanations, from decisions over
// small problems and from explanations written out by hand.
#include <gtest/gtest.h>

#include "scheduler/demand/sharing_attributes.h"
#include "scheduler/demand/sharing_decisions.h"
#include "scheduler/demand/sharing_texts.h"

namespace sharing_texts_test {
namespace {

// Checks the exact wording that the text functions produce, first for decisions made under the
// neutral rules and then for explanations filled in field by field. The problem built here
// declares no attributes: process class, wall thickness and minimum machine are set on the molds
// themselves, and oResolveSharingAttributes turns them into the attributes that the sentences
// name. It therefore has to run after the molds and the machine are added and before a decision is
// asked.
TzProblem gNeutralProblem() {
    TzProblem problem;
    const auto addMold = [&](const wchar_t* moldId, const wchar_t* processClass, double wall,
                             const wchar_t* minMachine) {
        TqMold mold;
        mold.name = moldId;
        mold.paramMatch = processClass;
        mold.baseWallThicknessMm = wall;
        mold.minMachineId = minMachine;
        problem.factory.moldManager.oAdd(mold);
    };
    addMold(L"M1", L"P1", 0, L"");
    addMold(L"M2", L"P2", 0, L"");
    addMold(L"W40", L"", 40, L"");
    addMold(L"W65", L"", 65, L"");
    addMold(L"W66", L"", 66, L"");
    addMold(L"CLASS2300", L"", 0, L"2300");
    TqMachine machine;
    machine.machineId = L"PRESS-X";
    problem.factory.machineManager.oAdd(machine);
    oResolveSharingAttributes(problem);
    return problem;
}

TEST(SharingTexts, NeutralRuleSentences) {
    const TzProblem problem = gNeutralProblem();
    struct Case {
        TzSharingDecision decision;
        const wchar_t* sentence;
        const wchar_t* ref;
    };
    // The sentence keeps the order of the question, W66 with W40, while the reference sorts the
    // molds and puts W40 first. An eligibility reference holds a single mold.
    const Case cases[] = {
        {gSharingPairDecision(problem, L"M1", L"M2", L"PRESS-X"),
         L"Sharing rule neutral-process-class refuses M1 with M2: processClass P1 against P2.",
         L"PRESS-X|M1|M2|neutral-process-class"},
        {gSharingPairDecision(problem, L"W66", L"W40", L"PRESS-X"),
         L"Sharing rule neutral-wall-thickness refuses W66 with W40: baseWallThicknessMm 66 against 40.",
         L"PRESS-X|W40|W66|neutral-wall-thickness"},
        {gSharingEligibilityDecision(problem, L"CLASS2300", L"PRESS-X"),
         L"Sharing rule neutral-machine-class keeps CLASS2300 off PRESS-X: minimumMachineClassMm 2300 needs "
         L"diameterClass atLeast unknown.",
         L"PRESS-X|CLASS2300|neutral-machine-class"},
    };
    for (const Case& entry : cases) {
        EXPECT_FALSE(entry.decision.qAllowed);
        EXPECT_EQ(gSharingExplanationSentence(entry.decision.explanation), entry.sentence);
        EXPECT_EQ(gSharingNoteRef(entry.decision.explanation), entry.ref);
    }
    // For eligibility the body names the mold and the machine itself, since it has to make sense
    // without the sentence around it. It carries no closing full stop.
    EXPECT_EQ(gSharingExplanationBody(cases[2].decision.explanation),
              L"CLASS2300 on PRESS-X, minimumMachineClassMm 2300 needs diameterClass atLeast unknown");
    // Both orders of a pair give one note reference.
    EXPECT_EQ(gSharingNoteRef(gSharingPairDecision(problem, L"M2", L"M1", L"PRESS-X").explanation), cases[0].ref);

    std::vector<TzDiagnostic> diagnostics;
    // The caller chooses the code; the message and the reference are derived from the explanation,
    // which is also stored whole.
    oAddSharingDiagnostic(diagnostics, L"process_class_mismatch", cases[0].decision.explanation);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].code, L"process_class_mismatch");
    EXPECT_EQ(diagnostics[0].message, cases[0].sentence);
    EXPECT_EQ(diagnostics[0].ref, cases[0].ref);
    EXPECT_EQ(diagnostics[0].sharing, cases[0].decision.explanation);
}

// Each explanation is changed step by step and its texts are read again, so a check depends on the
// fields set before it.
TEST(SharingTexts, HandWrittenExplanations) {
    TzSharingExplanation group;
    group.qExplained = true;
    group.ruleId = L"air";
    group.kind = TzSharingRuleKind::MaximumCountPerArm;
    group.attribute = L"airVent";
    group.machineId = L"PRESS-X";
    group.molds = {L"AIR"};
    group.counted = 3;
    group.count = 2;
    group.loadKey = L"AIR:3";
    EXPECT_EQ(gSharingExplanationBody(group), L"3 counted copies, at most 2");
    EXPECT_EQ(gSharingExplanationSentence(group), L"Sharing rule air refuses the group: 3 counted copies, at most 2.");
    // A group is identified by its load key, where a pair reference lists its molds.
    EXPECT_EQ(gSharingNoteRef(group), L"PRESS-X|AIR:3|air");
    // Unknown molds take precedence over the count: 3 and 2 are still set, but the body no longer
    // mentions them.
    group.missingMolds = {L"M1", L"M2"};
    EXPECT_EQ(gSharingExplanationBody(group), L"airVent is unknown on M1, M2");
    // The effect changes only the frame of the sentence; the body inside it stays the same.
    group.effect = TzSharingEffect::Warn;
    EXPECT_EQ(gSharingExplanationSentence(group),
              L"The group is allowed with a warning by sharing rule air: airVent is unknown on M1, M2.");
    // Without an explanation there is no sentence, but the reference does not depend on this flag
    // and stays as it was.
    group.qExplained = false;
    EXPECT_EQ(gSharingExplanationSentence(group), L"");
    EXPECT_EQ(gSharingNoteRef(group), L"PRESS-X|AIR:3|air");

    TzSharingExplanation pair;
    pair.qExplained = true;
    pair.ruleId = L"mat";
    pair.attribute = L"material";
    pair.machineId = L"M";
    pair.molds = {L"A", L"B"};
    // Both operands start without a value. Only the first is filled in, so the second reads as
    // unknown.
    pair.operands = {gSharingMoldOperand(L"A", nullptr), gSharingMoldOperand(L"B", nullptr)};
    pair.operands[0].qPresent = true;
    pair.operands[0].value = gSharingEnumAttribute(L"PE");
    EXPECT_EQ(gSharingExplanationBody(pair), L"material PE against unknown");
    EXPECT_EQ(gSharingConflictMessage(pair),
              L"Historical practice admits this same-arm mold pair, but sharing rule mat rejects it: material PE "
              L"against unknown.");
    // Each operand is written by its own kind, even when the two differ: a number without trailing
    // zeros, and a true flag as yes.
    pair.operands[0].value = gSharingNumberAttribute(2.5, L"", L"");
    pair.operands[1].qPresent = true;
    pair.operands[1].value.kind = TzAttributeKind::Flag;
    pair.operands[1].value.qFlag = true;
    EXPECT_EQ(gSharingExplanationBody(pair), L"material 2.5 against yes");

    EXPECT_EQ(gSharingMoldListText({L"only"}), L"only");
    EXPECT_EQ(gSharingMoldListText({}), L"");
    const wchar_t* missing =
        L"Practiced history has no record of A1 with B2 on this machine, so the pair is not admitted.";
    // The message sorts the two molds, so B2 with A1 and A1 with B2 give one identical text.
    EXPECT_EQ(gHistoricalEvidenceMissingMessage(L"B2", L"A1"), missing);
    EXPECT_EQ(gHistoricalEvidenceMissingMessage(L"A1", L"B2"), missing);
}

}  // namespace
}  // namespace sharing_texts_test

// The agreement of one edit's exact check, preview and apply answers on hand-made answers: the
// answer head, the reason keys as a sorted set, a refused preview that may hold more reasons but
// not fewer, an accepted one that must hold the same, and the caller's label in front.
#include "selfcheck/schedule/expect/edit_answers_agree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarncli {
namespace edit_answers_agree_test {
namespace {

// Feeds hand-made answer triples to oExpectEditAnswersAgree and compares the complete list of
// error texts, so both the wording and the order of the messages are fixed here. gReason and
// gAnswer build the answers, the shared constants hold the common ones, and the table test runs
// each row under one label. The second test uses a label without a separator and an accepted check
// against two refusals, which makes all three comparisons fail at once.
TzDiagnostic gReason(const std::wstring& code, const std::wstring& message) { return {code, message, L"", {}}; }

// The head (outcome, fit, code, message) is passed apart from the reasons and nothing here keeps
// the two in step, so a row can vary one and hold the other still.
TzScheduleEditResult gAnswer(bool accepted, TzFitSignal fit, const std::wstring& code, const std::wstring& message,
                             std::vector<TzDiagnostic> reasons) {
    TzScheduleEditResult answer;
    answer.accepted = accepted;
    answer.fitSignal = fit;
    answer.reasonCode = code;
    answer.message = message;
    answer.reasons = std::move(reasons);
    return answer;
}

// These constants are built at run time in the order they stand in the file. kRefused, kAccepted
// and kCases copy them, so they must stay above those.
const TzDiagnostic kHeld = gReason(L"mold_copy_held", L"held");
const TzDiagnostic kLayout = gReason(L"layout_infeasible", L"no fit in cycle 2");
const TzDiagnostic kWarn = gReason(L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT", L"pair");

struct TqAgreeCase {
    const char* name;
    TzScheduleEditResult check;
    TzScheduleEditResult preview;
    TzScheduleEditResult apply;
    // The whole expected list in order; an empty one means the three answers agree.
    std::vector<std::wstring> errors;
};

const TzScheduleEditResult kRefused = gAnswer(false, TzFitSignal::Red, L"mold_copy_held", L"held", {kHeld});
const TzScheduleEditResult kAccepted = gAnswer(true, TzFitSignal::Yellow, L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT",
                                               L"pair", {kWarn});

// In the messages the exact check is the "got" side and the preview or apply the "expected" side.
// A head prints as accepted|fit|code|message: a green check against a yellow preview reads
// expected 1|2||, got 1|1||. Reasons print as [code|message] in sorted order, and the apply
// comparison appends them to the head.
const std::vector<TqAgreeCase> kCases = {
    {"three equal refusals", kRefused, kRefused, kRefused, {}},
    {"a refused preview may hold more reasons",
     kRefused,
     gAnswer(false, TzFitSignal::Red, L"mold_copy_held", L"held", {kLayout, kHeld}),
     kRefused,
     {}},
    {"order and repeats of reasons play no part",
     gAnswer(false, TzFitSignal::Red, L"mold_copy_held", L"held", {kLayout, kHeld, kHeld}),
     gAnswer(false, TzFitSignal::Red, L"mold_copy_held", L"held", {kHeld, kLayout}),
     gAnswer(false, TzFitSignal::Red, L"mold_copy_held", L"held", {kHeld, kLayout}),
     {}},
    {"a refused preview holding fewer reasons",
     gAnswer(false, TzFitSignal::Red, L"mold_copy_held", L"held", {kHeld, kLayout}),
     kRefused,
     gAnswer(false, TzFitSignal::Red, L"mold_copy_held", L"held", {kHeld, kLayout}),
     {L"L: preview holds the exact check's reasons: expected true, got false"}},
    {"an accepted preview must hold the same reasons",
     kAccepted,
     gAnswer(true, TzFitSignal::Yellow, L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT", L"pair", {kWarn, kLayout}),
     kAccepted,
     {L"L: preview reasons equal the exact check's: expected "
      L"[HISTORICAL_COMPATIBILITY_RULE_CONFLICT|pair][layout_infeasible|no fit in cycle 2], got "
      L"[HISTORICAL_COMPATIBILITY_RULE_CONFLICT|pair]"}},
    {"a fit signal that differs from the preview's",
     gAnswer(true, TzFitSignal::Green, L"", L"", {}),
     gAnswer(true, TzFitSignal::Yellow, L"", L"", {}),
     gAnswer(true, TzFitSignal::Green, L"", L"", {}),
     {L"L: exact check/preview head: expected 1|2||, got 1|1||"}},
    {"an apply that disagrees in its reasons and outcome",
     kRefused,
     kRefused,
     gAnswer(true, TzFitSignal::Green, L"", L"", {}),
     {L"L: exact check/apply: expected 1|1||, got 0|3|mold_copy_held|held[mold_copy_held|held]"}},
};

TEST(EditAnswersAgree, HoldsTheThreeAnswersOfOneEditTogether) {
    for (const TqAgreeCase& c : kCases) {
        std::vector<std::wstring> errors;
        oExpectEditAnswersAgree(L"L: ", c.check, c.preview, c.apply, errors);
        EXPECT_EQ(errors, c.errors) << c.name;
    }
}

TEST(EditAnswersAgree, PutsTheLabelDirectlyInFront) {
    std::vector<std::wstring> errors;
    // The preview is refused and holds more than the check's empty reasons, yet it fails the
    // equality rule. The looser rule for refused previews therefore does not apply when the exact
    // check accepted.
    oExpectEditAnswersAgree(L"shadow", gAnswer(true, TzFitSignal::Green, L"", L"", {}), kRefused, kRefused, errors);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_TRUE(errors[0].starts_with(L"shadowexact check/apply: expected 0|3|")) << errors[0];
    EXPECT_TRUE(errors[1].starts_with(L"shadowexact check/preview head: ")) << errors[1];
    // The check has no reasons, so the text ends right after "got " with its trailing space.
    EXPECT_EQ(errors[2], L"shadowpreview reasons equal the exact check's: expected [mold_copy_held|held], got ");
}

}  // namespace
}  // namespace edit_answers_agree_test
}  // namespace zarncli

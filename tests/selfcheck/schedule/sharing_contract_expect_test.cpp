// The sharing contract on hand-made answers: the warning count, note entries with their
// defaults, a stated reference, count 0 with and without matches, and the message and sharing
// explanation read from the first note only.
#include "selfcheck/schedule/expect/sharing_contract_expect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_text.h"

namespace zarncli {
namespace sharing_contract_expect_test {
namespace {

using zarntest::gErrorText;

// Builds one diagnostic together with its sharing explanation. The explanation is written through
// the reference from gEditable, so the values land in the returned diagnostic. The effect is warn
// for any code, which the row for OTHER relies on.
TzDiagnostic gNote(const wchar_t* code, const wchar_t* ref, const wchar_t* message, const wchar_t* ruleId) {
    TzDiagnostic diagnostic;
    diagnostic.code = code;
    diagnostic.ref = ref;
    diagnostic.message = message;
    TzSharingExplanation& sharing = diagnostic.sharing.gEditable();
    sharing.qExplained = true;
    sharing.ruleId = ruleId;
    sharing.effect = TzSharingEffect::Warn;
    return diagnostic;
}

// Two warnings of rule r1 on two loads, and one refusal note.
TzResult gAnswer() {
    TzResult answer;
    answer.summary.sharingRuleWarningCount = 2;
    // The order matters, since message and explanation are read from the first match: L1 with rule
    // r1 comes before L2 with rule r2. The OTHER note shares reference L1, so a lookup that
    // ignored the code would show.
    answer.diagnostics = {gNote(L"SHARING_RULE_WARNING", L"L1", L"first warning", L"r1"),
                          gNote(L"OTHER", L"L1", L"other", L"r9"),
                          gNote(L"SHARING_RULE_WARNING", L"L2", L"second warning", L"r2")};
    return answer;
}

// Checks one expectation text against a fresh gAnswer and returns what was appended. Exceptions
// pass through, which the test of wrong kinds depends on.
TqCliErrorList gFailures(const std::string& expect) {
    TqCliScheduleCase scheduleCase;
    scheduleCase.expectJson = expect;
    TqCliErrorList failures;
    oExpectSharingContract(scheduleCase, gAnswer(), failures);
    return failures;
}

struct TqSharingRow {
    const char* name;
    std::string expect;
    std::vector<std::wstring> failures;
};

// An entry without members stands for code SHARING_RULE_WARNING, any reference and count 1, so it
// meets both warnings and reports 2. Reference L2 leaves one match, whose message contains
// "second". With count 0 the two matches are still an error, and the first one, "first warning" of
// r1, is then held against the stated "second" and r2, which gives three failures in all.
std::vector<TqSharingRow> gSharingRows() {
    return {
        {"nothing stated", R"({})", {}},
        {"the warning count", R"({"sharingRuleWarningCount": 3})", {L"sharingRuleWarningCount: expected 3, got 2"}},
        {"an empty entry expects one warning of any reference",
         R"({"sharingNotes": [{}]})",
         {L"sharingNote SHARING_RULE_WARNING|: expected 1, got 2"}},
        {"a reference narrows the count", R"({"sharingNotes": [{"ref": "L2", "messageContains": "second"}]})", {}},
        {"count 0 without a match checks nothing more",
         R"({"sharingNotes": [{"code": "NONE", "count": 0, "messageContains": "x", "sharing": {"ruleId": "x"}}]})",
         {}},
        {"count 0 with two matches still checks the first",
         R"({"sharingNotes": [{"count": 0, "messageContains": "second", "sharing": {"ruleId": "r2"}}]})",
         {L"sharingNote SHARING_RULE_WARNING|: expected 0, got 2",
          L"sharingNote message: second: expected true, got false",
          L"sharingNote SHARING_RULE_WARNING.ruleId: expected r2, got r1"}},
        {"the first matching note of another code",
         R"({"sharingNotes": [{"code": "OTHER", "ref": "L1", "messageContains": "", "sharing": {"ruleId": "r9",
             "effect": "warn"}}]})",
         {}},
    };
}

TEST(SharingContractExpect, CountAndNotes) {
    for (const TqSharingRow& row : gSharingRows()) EXPECT_EQ(gFailures(row.expect), row.failures) << row.name;
}

TEST(SharingContractExpect, MembersOfTheWrongKindThrow) {
    // The kind is strict even where the value would fit: 2.0 is refused as a warning count and the
    // string "1" as a note count.
    const std::pair<std::string, std::string> thrown[] = {
        {R"({"sharingRuleWarningCount": 2.0})", "sharingRuleWarningCount must be a whole number"},
        {R"({"sharingNotes": [{"code": null}]})", "expected json string"},
        {R"({"sharingNotes": [{"count": "1"}]})", "expected json number"},
    };
    for (const auto& [expect, text] : thrown) EXPECT_EQ(gErrorText([&] { gFailures(expect); }), text) << expect;
    // A null list of notes counts as nothing stated, and a sharing member under an unrelated name
    // is left alone.
    EXPECT_EQ(gFailures(R"({"sharingNotes": null, "x": {"sharing": null}})"), TqCliErrorList{});
}

}  // namespace
}  // namespace sharing_contract_expect_test
}  // namespace zarncli

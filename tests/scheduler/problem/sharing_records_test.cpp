// The explanation kept out of line: it reads, compares and copies as the explanation it holds,
// and a finding that carries none stays small, its copies sharing their texts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scheduler/problem/diagnostics.h"
#include "scheduler/problem/sharing_records.h"

namespace sharing_records_test {
namespace {

const std::wstring kLoad = L"2026-06-25|TQ-1|1|A1";

TzSharingExplanation gExplained(const std::wstring& ruleId) {
    TzSharingExplanation explanation;
    explanation.qExplained = true;
    explanation.ruleId = ruleId;
    explanation.molds = {L"M1", L"M2"};
    explanation.operands.push_back({L"M1", L"", true, {TzAttributeKind::Number, L"", 2.5, false, L"mm", L"2.5"}});
    return explanation;
}

TEST(SchedulerBoxedSharingExplanation, ReadsAndComparesAsTheExplanationItHolds) {
    const TzBoxedSharingExplanation empty;
    EXPECT_FALSE(empty->qExplained);
    EXPECT_TRUE(empty->molds.empty());
    EXPECT_EQ(*empty, TzSharingExplanation{});

    // Given the unexplained explanation, or an explanation with only its flag clear: the first
    // is no explanation at all, the second keeps what it says.
    TzSharingExplanation flagClear = gExplained(L"R1");
    flagClear.qExplained = false;
    const struct {
        const char* name;
        TzBoxedSharingExplanation a;
        TzBoxedSharingExplanation b;
        bool qEqual;
    } cases[] = {
        {"empty and unexplained", {}, TzSharingExplanation{}, true},
        {"same explanation", gExplained(L"R1"), gExplained(L"R1"), true},
        {"other rule", gExplained(L"R1"), gExplained(L"R2"), false},
        {"empty and explained", {}, gExplained(L"R1"), false},
        {"empty and flag clear", {}, flagClear, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.qEqual) << c.name;
        EXPECT_EQ(c.b == c.a, c.qEqual) << c.name;
        EXPECT_EQ(c.a == *c.b, c.qEqual) << c.name;
    }
}

TEST(SchedulerBoxedSharingExplanation, ACopyIsItsOwn) {
    TzBoxedSharingExplanation original = gExplained(L"R1");
    TzBoxedSharingExplanation copy = original;
    copy.gEditable().loads.push_back(kLoad);
    EXPECT_TRUE(original->loads.empty());
    EXPECT_FALSE(copy == original);

    TzBoxedSharingExplanation assigned;
    assigned = copy;
    copy.gEditable().ruleId = L"R9";
    EXPECT_EQ(assigned->ruleId, L"R1");
    EXPECT_EQ(assigned->loads, std::vector<std::wstring>{kLoad});

    // Editing an empty holder starts from the unexplained explanation.
    TzBoxedSharingExplanation edited;
    edited.gEditable().ruleId = L"R3";
    EXPECT_FALSE(edited->qExplained);
    EXPECT_EQ(edited->ruleId, L"R3");
    EXPECT_TRUE(TzBoxedSharingExplanation{}->ruleId.empty());
}

TEST(SchedulerBoxedSharingExplanation, FindingsDifferByTheirExplanationAndStayLean) {
    TzDiagnostic plain{L"SHARING_RULE_WARNING", L"Molds M1 and M2 differ.", L"R1|M1|M2", {}};
    TzDiagnostic explained = plain;
    explained.sharing = gExplained(L"R1");
    EXPECT_FALSE(plain == explained);
    explained.sharing = TzSharingExplanation{};
    EXPECT_EQ(plain, explained);

    // A large plan holds tens of thousands of findings in several lists at once; none of them
    // may carry the explanation's room in place, and the copies share their texts.
    EXPECT_LE(sizeof(TzDiagnostic), 3 * sizeof(std::wstring) + sizeof(void*));
    const TzDiagnostic copy = plain;
    EXPECT_EQ(&copy.code.gText(), &plain.code.gText());
    EXPECT_EQ(&copy.message.gText(), &plain.message.gText());
    EXPECT_EQ(&copy.ref.gText(), &plain.ref.gText());
}

}  // namespace
}  // namespace sharing_records_test

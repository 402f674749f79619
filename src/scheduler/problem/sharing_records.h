#pragma once
// The records of mold sharing: typed attribute values that molds and machines declare, the
// mold-sharing rules with the schedule rule profile that orders them, and the explanation
// that a failing rule gives. The problem reader fills the declarations and the profile; the
// sharing decisions compare the values and explain their refusals with these records.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

enum class TzAttributeKind : std::int32_t { Enum = 0, Number = 1, Flag = 2 };

// One declared value; `kind` says which of text, number and qFlag carries it.
struct TzAttributeValue {
    TzAttributeKind kind = TzAttributeKind::Enum;
    std::wstring text;
    double number = 0;
    bool qFlag = false;
    std::wstring unit;
    std::wstring raw;  // the client's own text of the value, when stated

    bool operator==(const TzAttributeValue&) const = default;
};

using TzAttributeMap = std::map<std::wstring, TzAttributeValue>;

// The attributes of one mold (by mold id) or one machine (by machine id).
struct TzAttributeOwner {
    std::wstring ownerId;
    TzAttributeMap attributes;

    bool operator==(const TzAttributeOwner&) const = default;
};

enum class TzSharingRuleKind : std::int32_t {
    MachineEligibility = 0,
    SameValue = 1,
    MaximumDelta = 2,
    AllowedPairs = 3,
    MaximumCountPerArm = 4,
};
enum class TzSharingEffect : std::int32_t { Reject = 0, Warn = 1 };
enum class TzSharingMissing : std::int32_t { Reject = 0, Pass = 1, AsEmpty = 2 };
enum class TzSharingComparison : std::int32_t { AtLeast = 0, Equals = 1 };
// None stands for a strategy text that names none of the three.
enum class TzCompatibilityStrategy : std::int32_t { None = 0, DeclaredRules = 1, HistoricalPractice = 2, Hybrid = 3 };

// One mold-sharing rule. The kind-specific members (machineAttribute and comparison for
// machineEligibility, tolerance for maximumDelta, pairs for allowedPairs, count for
// maximumCountPerArm) keep their defaults on rules of other kinds.
struct TzSharingRule {
    std::wstring ruleId;
    TzSharingRuleKind kind = TzSharingRuleKind::SameValue;
    std::wstring attribute;
    std::wstring scopeAttribute;  // empty: the rule applies to every mold
    std::vector<std::wstring> scopeValues;
    TzSharingEffect effect = TzSharingEffect::Reject;
    TzSharingMissing missing = TzSharingMissing::Reject;
    bool practicedOverride = false;
    std::wstring reasonCode;
    std::wstring machineAttribute;
    TzSharingComparison comparison = TzSharingComparison::Equals;
    double tolerance = 0;
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    std::int32_t count = 0;

    bool operator==(const TzSharingRule&) const = default;
};

struct TzScheduleRuleProfile {
    std::wstring id;
    TzCompatibilityStrategy compatibilityStrategy = TzCompatibilityStrategy::DeclaredRules;
    bool practicedCountsAsApproved = false;
    bool moldChangesOnlyAtShiftStart = false;
    std::vector<TzSharingRule> sharingRules;

    bool operator==(const TzScheduleRuleProfile&) const = default;
};

// One compared value in an explanation: a mold's (moldId set) or a machine's (machineId set).
struct TzSharingOperand {
    std::wstring moldId;
    std::wstring machineId;
    bool qPresent = false;
    TzAttributeValue value;

    bool operator==(const TzSharingOperand&) const = default;
};

// Why one rule failed; qExplained false means there is no explanation.
struct TzSharingExplanation {
    bool qExplained = false;
    std::wstring ruleId;
    TzSharingRuleKind kind = TzSharingRuleKind::SameValue;
    TzSharingEffect effect = TzSharingEffect::Reject;
    std::wstring attribute;
    std::wstring unit;
    std::wstring machineId;
    std::vector<std::wstring> molds;
    std::vector<std::wstring> loads;
    std::vector<TzSharingOperand> operands;
    bool qToleranceStated = false;
    double tolerance = 0;
    std::wstring missing;
    std::int64_t counted = 0;
    std::int64_t count = 0;
    std::wstring loadKey;
    std::vector<std::wstring> missingMolds;
    std::wstring machineAttribute;
    std::wstring comparison;

    bool operator==(const TzSharingExplanation&) const = default;
};

// An explanation kept out of line, for the records that carry one only when a sharing rule
// failed: a large plan's findings are tens of thousands, none explained, and the explanation
// held in place made each of them several hundred bytes bigger. A copy copies the explanation;
// an empty holder reads and compares as the unexplained explanation, so a record answers `==`
// and every reader as if it held the explanation itself.
class TzBoxedSharingExplanation {
public:
    TzBoxedSharingExplanation() = default;
    // Implicit, so that an explanation is given as it stands; the unexplained one takes no room.
    TzBoxedSharingExplanation(TzSharingExplanation explanation);
    TzBoxedSharingExplanation(const TzBoxedSharingExplanation& other);
    TzBoxedSharingExplanation(TzBoxedSharingExplanation&&) noexcept = default;
    TzBoxedSharingExplanation& operator=(const TzBoxedSharingExplanation& other);
    TzBoxedSharingExplanation& operator=(TzBoxedSharingExplanation&&) noexcept = default;

    const TzSharingExplanation& operator*() const { return held_ ? *held_ : gUnexplained(); }
    const TzSharingExplanation* operator->() const { return &**this; }
    // The explanation to change in place; an empty holder first takes an unexplained one.
    TzSharingExplanation& gEditable();

    friend bool operator==(const TzBoxedSharingExplanation& a, const TzBoxedSharingExplanation& b) {
        return *a == *b;
    }
    friend bool operator==(const TzBoxedSharingExplanation& a, const TzSharingExplanation& b) { return *a == b; }

private:
    static const TzSharingExplanation& gUnexplained();

    std::unique_ptr<TzSharingExplanation> held_;
};

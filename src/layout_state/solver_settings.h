#pragma once
// The settings one layout solve runs under, with the rule and search profiles that steer it,
// the clearance constraint of a layout, the options handed into one packing solve and the
// search deadline that bounds it in time. The layout case reader fills the settings; the
// layout solver turns them into options per solve.

#include <cstdint>
#include <string>

// What a valid layout is and how candidates are scored.
struct TqLayoutRuleProfile {
    std::wstring id = L"default_layout_v1";
    bool qRequireEnvelope = true;
    bool qUseCenterDeadHeight = true;
    bool qAllowOverhangWithinEnvelope = false;
    bool qRespectPlacementConstraints = true;
    bool qUseOffsetArmRiser = true;
    bool qAllowInstalledMove = false;
    std::int32_t placedCountWeight = 1000000;
    std::int32_t spiderUtilizationWeight = 1000;
    std::int32_t axisBalanceObjectiveWeight = 100;
    std::int32_t balanceWeightPenaltyWeight = 20;
    std::int32_t spacingWeight = 0;
    std::wstring geometryOracleVersion = L"zarn.geometry.oracle.v1";
    std::int64_t moldToMoldClearanceMinUm = 0;
    std::int64_t moldToMoldClearanceTargetUm = 0;

    bool operator==(const TqLayoutRuleProfile&) const = default;
};

enum class TqSearchMode : std::int32_t { fast = 0, balanced = 1, deep = 2 };

// How hard and how the solver searches.
struct TqLayoutSearchProfile {
    TqSearchMode mode = TqSearchMode::fast;
    std::int32_t timeBudgetMs = 25;
    bool qTimeBudgetStated = false;
    std::int32_t maxSequenceVariants = 6;
    std::int32_t randomSeed = 1;
    bool qDeterministic = true;
    bool qProfile = false;
    bool qLoadOnly = false;
    bool qUseGreedy = true;
    bool qUseSequenceVns = false;
    bool qUseEvolutionaryDecoder = false;
    bool qUsePolarRings = false;
    bool qUseExactRadialAngles = true;
    bool qUseImportedRadialAngles = false;

    bool operator==(const TqLayoutSearchProfile&) const = default;
};

struct TqSolverSettings {
    TqLayoutRuleProfile ruleProfile;
    TqLayoutSearchProfile searchProfile;
    bool qIsChinese = true;  // solver texts in Chinese rather than English

    bool operator==(const TqSolverSettings&) const = default;
};

// The settings as one packing solve, its stages and the memo key read them.
struct TqLayoutOptions {
    TqLayoutRuleProfile ruleProfile;
    TqLayoutSearchProfile searchProfile;
    bool qCn = true;  // solver texts in Chinese rather than English

    bool operator==(const TqLayoutOptions&) const = default;
};

// Mold-to-mold clearances of a layout, micrometres.
struct TqClearanceConstraint {
    std::int64_t minAllowedUm = 0;
    std::int64_t targetUm = 0;

    bool operator==(const TqClearanceConstraint&) const = default;
};

namespace tqlayout {

// When a search must stop: at a steady-clock time when armed, and after a number of counted
// work steps when it carries a work cap. Stages take it by pointer; a null pointer means no
// deadline.
struct TqSearchDeadline {
    bool qArmed = false;
    std::int64_t expiresAtNs = 0;  // steady clock, nanoseconds; 0 when not armed
    // Steps are counted on the solving thread, never timed, so a capped search stops at the
    // same step on every run and its answer stays a function of the request. 0: no cap.
    std::uint64_t workCapSteps = 0;
    std::uint64_t workStartSteps = 0;  // the thread's step count when the search began

    bool operator==(const TqSearchDeadline&) const = default;
};

}  // namespace tqlayout

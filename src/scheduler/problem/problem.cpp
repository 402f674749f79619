/*
 * Gives a fresh problem its defaults, finds a machine day in it, and holds the member names and
 * timing-basis words that machine-day and transfer readers check against. Nothing here keeps state
 * between calls.
 */
#include "scheduler/problem/problem.h"

#include <algorithm>

#include "scheduler/demand/sharing_attributes.h"

TzProblem::TzProblem() {
    // Scheduling asks the layout solver many small questions, so its layouts search greedily
    // and skip the sequence neighbourhood search that a single layout solve runs.
    layoutSearchProfile.qUseGreedy = true;
    layoutSearchProfile.qUseSequenceVns = false;
    // These three settings apply until a rule profile in the document is laid over them by the
    // reader.
    scheduleRuleProfile.id = L"general_schedule_v1";
    scheduleRuleProfile.compatibilityStrategy = TzCompatibilityStrategy::DeclaredRules;
    scheduleRuleProfile.sharingRules = gNeutralSharingRules();
}

const TzMachineDayConfig* gMachineDayConfig(const TzProblem& problem, const std::wstring& date,
                                            const std::wstring& machineId) {
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        if (config.date == date && config.machineId == machineId) return &config;
    }
    return nullptr;
}

// Filled during static initialization, so initializers in other source files must not rely on it.
const std::vector<std::string_view> kMachineDayMembers = {
    "date",
    "machineId",
    "qAvailable",
    "cycleSlotCount",
    "nominalCycleMinutes",
    "declaredTurnsPerArm",
    "machineDayStartMinute",
    "machineDayEndMinute",
    "shiftBoundaryMinutes",
    "arms",
    "stationAvailability",
    "carrierOpeningStates",
};

bool qMachineDayMember(std::string_view key) {
    return std::find(kMachineDayMembers.begin(), kMachineDayMembers.end(), key) != kMachineDayMembers.end();
}

// The match is exact and case-sensitive: "measured" gives Measured, while "Measured", an empty
// text and an unknown word all give None. A caller that must refuse bad words therefore has to
// test for None itself.
TzTimingBasis gTimingBasisFromText(const std::wstring& text) {
    if (text == L"measured") return TzTimingBasis::Measured;
    if (text == L"standard") return TzTimingBasis::Standard;
    if (text == L"estimated") return TzTimingBasis::Estimated;
    if (text == L"default") return TzTimingBasis::Default;
    if (text == L"derivedFromCount") return TzTimingBasis::DerivedFromCount;
    return TzTimingBasis::None;
}

namespace zarncli {

void oAddSchedulerDeclarationIssue(std::vector<TzDiagnostic>& issues, std::wstring_view code, std::wstring_view message,
                                   std::wstring_view reference) {
    oAddDiagnostic(issues, code, message, reference);
}

}  // namespace zarncli

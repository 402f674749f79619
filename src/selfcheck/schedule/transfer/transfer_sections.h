#pragma once
// The bodies of the transfer suite's sections, in suite order. Each appends one line per failed
// check to the list it is given and may throw a standard exception, which ends it (the suite's
// frame turns the text into the section's last line).
#include "devtools/expect_checks.h"

namespace zarncli {

// The case file that sections 2, 3, 5, 6 and 17 read.
inline constexpr const wchar_t* kTransferClosedMachineCase = L"k1c2_transfer_closed_machine.json";

// Crew eligibility, ownership events, assumptions and stored plans without crew decisions.
void oTransferTestCrewEligibility(TqCliErrorList& errors);
void oTransferTestOwnershipEvent(TqCliErrorList& errors);
void oTransferTestAssumptionIssues(TqCliErrorList& errors);
void oTransferTestNoDerivedCrewDecision(TqCliErrorList& errors);

// Persisted crew releases and carried owners.
void oTransferTestPersistedCrewReleases(TqCliErrorList& errors);
void oTransferTestDeclaredOwner(TqCliErrorList& errors);
void oTransferTestCarriedOwner(TqCliErrorList& errors);

// Stops, frontiers, changed trials and reused copies.
void oTransferTestCrewBeforeStop(TqCliErrorList& errors);
void oTransferTestMultiCopyFrontier(TqCliErrorList& errors);
void oTransferTestFrontierFixpoint(TqCliErrorList& errors);
void oTransferTestChangedTrial(TqCliErrorList& errors);
void oTransferTestReusedCopy(TqCliErrorList& errors);

// Rollback after a window refusal, late cycles and protected days.
void oTransferTestWindowRollback(TqCliErrorList& errors);
void oTransferTestLateCycles(TqCliErrorList& errors);
void oTransferTestProtectedDay(TqCliErrorList& errors);

// Regression attribution, replays and predecessor admissions.
void oTransferTestRegressionAttribution(TqCliErrorList& errors);
void oTransferTestSurvivingReplay(TqCliErrorList& errors);
void oTransferTestPredecessorAdmissions(TqCliErrorList& errors);

// Stopped days, crew and production exchange, transfer defaults.
void oTransferTestStoppedDay(TqCliErrorList& errors);
void oTransferTestExchange(TqCliErrorList& errors);
void oTransferTestTransferDefaults(TqCliErrorList& errors);

}  // namespace zarncli

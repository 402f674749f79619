#pragma once
// The ten sections of the copy-removal suite, each appending one line per failed check; the
// date and the base run that most of them share.
#include <cstdint>

#include "devtools/expect_checks.h"
#include "scheduler/solve/fit_judgement.h"
#include "selfcheck/schedule/copy_removal/copy_removal_fixtures.h"

namespace zarncli {

// The plan date, and mold M on Q arm A in cycles 1 to 3 for product P-J2.
inline constexpr const wchar_t* kCopyRemovalDate = L"2026-05-25";
inline const TqCliStoredRun kCopyRemovalBaseRun{L"Q", 1, 3, L"M", L"J2"};
inline constexpr const wchar_t* kCopyRemovalRinglessCaseFile = L"s84_ringless_stored.json";

// The crew release of copy `copy` from arm A of the machine after the cycle, on the plan date.
TzCrewRelease gCopyRemovalRelease(const wchar_t* machineId, const wchar_t* copy, std::int32_t afterCycle);

// Accepted, with that fit signal.
bool qCopyRemovalAcceptedWith(const TzScheduleEditResult& edit, TzFitSignal signal);

void oCopyRemovalTestIdleCopy(TqCliErrorList& errors);
void oCopyRemovalTestShiftStartWarning(TqCliErrorList& errors);
void oCopyRemovalTestCopyInsideLag(TqCliErrorList& errors);
void oCopyRemovalTestHeldCopy(TqCliErrorList& errors);
void oCopyRemovalTestBusyArmAtOpening(TqCliErrorList& errors);
void oCopyRemovalTestShotWithoutCopy(TqCliErrorList& errors);
void oCopyRemovalTestEveryCopyOfTheShot(TqCliErrorList& errors);
void oCopyRemovalTestIdleOfTwoCopies(TqCliErrorList& errors);
void oCopyRemovalTestTakeOff(TqCliErrorList& errors);
void oCopyRemovalTestOpeningWithPart(TqCliErrorList& errors);

}  // namespace zarncli

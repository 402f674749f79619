// The setup-count unit suite's sections on the machine-day beam: the seed each arm's held plate
// takes from the openings carried into the day, the held plate kept from cycle to cycle (an idle
// cycle included) for the score, and the candidate rank's view of it. The beam is stepped one
// cycle at a time with the bound-test fixtures and each cycle is closed as the search closes it.
#include <cstdint>
#include <map>
#include <string>

#include "scheduler/solve/bounded_cycle_finalisation.h"
#include "scheduler/solve/opening_load_keys.h"
#include "scheduler/timing/timeline_dates.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/fixtures/oracle_bound_fixtures.h"
#include "selfcheck/schedule/setup_counts/setup_count_sections.h"

namespace zarncli {
namespace {

constexpr const wchar_t* kDeclaredEmptyPinFile = L"k3_sc_b_pin_declared_empty_mount.json";
constexpr const wchar_t* kDelimiterPinFile = L"k3_sc_b_pin_delimiter_mold_id.json";
const std::wstring kPinArm = L"A1";

// A pin case made to open on a plate of its own: the first day declares nothing and no copy is
// seen anywhere, and the carry into the day holds the one copy A-1 of A on A1.
struct TqHeldPlateFixture {
    TzProblem problem;
    TzMachineDayConfig config;
    TzTimelineCarry carry;
};

// Works on a copy, so the case passed in keeps its declarations and can still be checked on its
// own. The carry is taken from a walker over an empty candidate before any step, and the opening
// is then written over it by hand.
TqHeldPlateFixture gHeldPlateFixture(const TzProblem& pinned) {
    TqHeldPlateFixture fixture;
    fixture.problem = pinned;
    fixture.problem.machineDayConfigs.at(0).carrierOpeningStates.clear();
    oTestForgetCopies(fixture.problem, L"", L"", L"");
    // Copied after the declared openings are cleared; taken earlier, the configuration would still
    // carry them.
    fixture.config = fixture.problem.machineDayConfigs.at(0);
    const TzFactoryScheduleCand none;
    fixture.carry = TzTimelineDateWalker(fixture.problem, none).gCarry();
    // The index operator creates the entry if the walker's carry has none for this machine and
    // arm.
    TzCarriedOpening& opening = fixture.carry.openings.carriers[{fixture.config.machineId, kPinArm}];
    opening.mountedKnown = true;
    opening.mountedCopies = {{L"A-1", L"A"}};
    return fixture;
}

// The state the day starts from, its held plates seeded from the carry.
TzBeamState gSeededStart(const TqHeldPlateFixture& fixture) {
    TzBeamState state = gBoundTestInitial(fixture.problem, fixture.config);
    // Replaces the whole map of held plates, so nothing the initial state may have put there
    // remains.
    state.previousLoadKeys = gOpeningLoadKeys(fixture.problem, fixture.config, fixture.carry.openings);
    return state;
}

TzCycleBuildState gPinCycle(const TzProblem& problem, const TzMachineDayConfig& config, const TzBeamState& state,
                            std::int32_t cycle, const wchar_t* moldId) {
    // A null mold leaves the request empty, which is how the sections ask for an idle cycle;
    // otherwise A1 alone is asked to mount the mold.
    std::map<std::wstring, std::wstring> request;
    if (moldId != nullptr) request.emplace(kPinArm, moldId);
    return gBoundTestCycle(problem, config, state, cycle, request);
}

// Closes the cycle as the search does, the day being the first and only one planned.
void oClosePinCycle(TzCycleBuildState& build, const TzBeamState& parent, const TzProblem& problem,
                    const TzMachineDayConfig& config, const TzTimelineCarry& carry) {
    // The finalising call needs a list for refused candidates, but no section reads it, so it is
    // dropped on return.
    std::vector<TzArmLoadCandidate> refused;
    const TzFactoryScheduleCand none;
    oFinalizeBoundedCycle(build, parent, problem, config, problem.moldTransferLagSlots, {}, carry, refused, none);
}

// Reads the plate held for the score, which outlasts an idle cycle. It throws when the arm has no
// entry, so it suits states whose plate is known.
const std::wstring& gHeld(const TzCycleBuildState& build) { return build.beamState.previousLoadKeys.at(kPinArm); }
std::int64_t gTransfer(const TzCycleBuildState& build) {
    // The transfer map is keyed by arm, so the count is 1 when the cycle just closed loaded A1 and
    // 0 when it did not.
    return static_cast<std::int64_t>(build.beamState.previousLoads.count(kPinArm));
}
// The counters in the state are running totals over the cycles built so far, not the share of the
// latest cycle.
std::int64_t gKept(const TzCycleBuildState& build) { return build.beamState.score.setupPersistenceCount; }
std::int64_t gChanges(const TzCycleBuildState& build) { return build.beamState.score.moldChangeoverCount; }
// Throws when the build holds no choice for A1, so it is meant for cycles that asked for a mold.
std::int32_t gRank(const TzCycleBuildState& build) { return build.choicesByArm.at(kPinArm).rankValue; }

// Takes the state by value, so the caller's state keeps its plate. The transfer map is left alone,
// which ties a difference in rank to the missing key.
TzBeamState gBlind(TzBeamState state) {
    state.previousLoadKeys.erase(kPinArm);
    return state;
}

// Rank values are compared as the 32-bit numbers they are.
std::int64_t gRankDifference(const TzCycleBuildState& seeing, const TzCycleBuildState& blind) {
    // The subtraction runs in 64 bits and cannot overflow; narrowing then undoes a wrap of the
    // rank itself. If the blind rank is 2147483647 and 500 more wrapped to -2147483149, the wide
    // difference is -4294966796 and narrows to 500.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(gRank(seeing)) - gRank(blind));
}

// The rank of the same cycle built on the state and on the state blind to A1's plate.
std::int64_t gRankGain(const TzProblem& problem, const TzMachineDayConfig& config, const TzBeamState& state,
                       std::int32_t cycle, const wchar_t* moldId) {
    const TzCycleBuildState seeing = gPinCycle(problem, config, state, cycle, moldId);
    return gRankDifference(seeing, gPinCycle(problem, config, gBlind(state), cycle, moldId));
}

// Tells a known empty plate, an entry with an empty key, from an unknown one, which has no entry.
// Looking the key up with the index operator would blur the two by creating the entry.
bool qEmptySeed(const std::map<std::wstring, std::wstring>& keys) {
    const auto found = keys.find(kPinArm);
    return found != keys.end() && found->second.empty();
}

}  // namespace

void oSetupCountSeedSpellingSection(TqCliErrorList& errors) {
    TzProblem problem;
    // Must be set before the test day is added, because that day takes its date from here.
    problem.firstDate = L"2026-09-16";
    const TzMachineDayConfig config = oAddSeedTestDay(problem);
    TzCarriedOpenings openings;
    // The same opening is changed in place through this reference, so each later call for the keys
    // sees its next condition: mounted, known but empty, unknown.
    TzCarriedOpening& opening = openings.carriers[{L"M", kPinArm}];
    opening.mountedKnown = true;
    opening.mountedCopies = {{L"B-1", L"B"}, {L"A-1", L"A"}, {L"A-2", L"A"}};

    std::map<std::wstring, std::wstring> keys = gOpeningLoadKeys(problem, config, openings);
    oExpectText(L"the seed's key is the aggregated, sorted plate", keys.at(kPinArm), L"A:2+B:1", errors);
    oExpectText(L"and it is what the accessor spells", keys.at(kPinArm), gMountedPlateKey(opening.mountedCopies),
                errors);
    opening.mountedCopies.clear();
    keys = gOpeningLoadKeys(problem, config, openings);
    oExpectBool(L"a known carrier with nothing mounted is a seeded empty key", qEmptySeed(keys), true, errors);
    // The copies are already cleared, so the flag is all that differs from the case before, and it
    // alone decides between an empty key and no entry.
    opening.mountedKnown = false;
    keys = gOpeningLoadKeys(problem, config, openings);
    oExpectBool(L"an unknown opening seeds no entry at all", keys.find(kPinArm) == keys.end(), true, errors);
}

void oSetupCountHeldPlateSection(TqCliErrorList& errors) {
    const std::wstring path = gSetupCountCasePath(kDeclaredEmptyPinFile);
    if (!qSetupCountCaseExists(path, errors)) return;
    TqCliScheduleCase pin;
    if (!qReadSetupCountCase(path, pin)) {
        errors.push_back(L"the declared-empty pin file is missing");
        return;
    }
    const TzProblem& pinned = pin.problem;
    // The openings passed here are empty, so the expected empty key has to come from the case's
    // own problem and day configuration. It is checked before the fixture strips them from its
    // copy.
    oExpectBool(L"a declared empty carrier seeds an empty key",
                qEmptySeed(gOpeningLoadKeys(pinned, pinned.machineDayConfigs.at(0), TzCarriedOpenings{})), true,
                errors);

    const TqHeldPlateFixture fixture = gHeldPlateFixture(pinned);
    const TzProblem& problem = fixture.problem;
    const TzMachineDayConfig& config = fixture.config;
    const TzBeamState start = gSeededStart(fixture);
    oExpectText(L"the day opens holding the reconciled plate", start.previousLoadKeys.at(kPinArm), L"A:1", errors);

    TzCycleBuildState first = gPinCycle(problem, config, start, 1, L"A");
    // A is mounted on a plate seeded as A:1, so cycle 1 already counts one kept plate. Without the
    // seed there would be no plate to compare it with.
    oExpectInt(L"the day's first load is counted against the opening", gKept(first), 1, errors);
    oExpectInt(L"and it is no change", gChanges(first), 0, errors);
    // Closing updates the state that the next cycle starts from, so it must come before cycle 2 is
    // built on first.beamState.
    oClosePinCycle(first, start, problem, config, fixture.carry);
    oExpectText(L"the cycle close holds the plate just loaded", gHeld(first), L"A:1", errors);
    oExpectInt(L"and this cycle's loads are the transfer map's own", gTransfer(first), 1, errors);

    // Cycle 2 mounts nothing. Closing it separates the two memories: the transfer map holds the
    // latest cycle's loads and becomes empty, while the held plate stays A:1.
    TzCycleBuildState idle = gPinCycle(problem, config, first.beamState, 2, nullptr);
    oClosePinCycle(idle, first.beamState, problem, config, fixture.carry);
    oExpectInt(L"an idle cycle empties the transfer map", gTransfer(idle), 0, errors);
    oExpectText(L"an idle cycle forgets no plate", gHeld(idle), L"A:1", errors);

    const TzCycleBuildState third = gPinCycle(problem, config, idle.beamState, 3, L"A");
    // The total is 1 from cycle 1, 0 from the idle cycle and 1 from cycle 3. Had the idle cycle
    // dropped the plate, it would still be 1.
    oExpectInt(L"a plate held across an idle cycle is a kept plate", gKept(third), 2, errors);
    oExpectInt(L"and still no change", gChanges(third), 0, errors);
}

void oSetupCountRankSection(TqCliErrorList& errors) {
    const std::wstring heldPath = gSetupCountCasePath(kDeclaredEmptyPinFile);
    const std::wstring otherPath = gSetupCountCasePath(kDelimiterPinFile);
    // The second path is tested only if the first exists, so with both files absent a single line
    // is reported.
    if (!qSetupCountCaseExists(heldPath, errors) || !qSetupCountCaseExists(otherPath, errors)) return;
    TqCliScheduleCase heldPin;
    TqCliScheduleCase otherPin;
    if (!qReadSetupCountCase(heldPath, heldPin) || !qReadSetupCountCase(otherPath, otherPin)) {
        errors.push_back(L"a rank pin file could not be read");
        return;
    }

    const TqHeldPlateFixture fixture = gHeldPlateFixture(heldPin.problem);
    const TzProblem& problem = fixture.problem;
    const TzMachineDayConfig& config = fixture.config;
    const TzBeamState start = gSeededStart(fixture);
    oExpectText(L"the day opens holding the carried plate", start.previousLoadKeys.at(kPinArm), L"A:1", errors);
    // Both builds ask for A in cycle 1 from the same state, except that one lacks the key A:1; the
    // 500 is therefore the rank's reward for keeping the plate.
    oExpectInt(L"at cycle 1 the rank sees the seeded opening: 500 more for the same plate",
               gRankGain(problem, config, start, 1, L"A"), 500, errors);
    TzCycleBuildState first = gPinCycle(problem, config, start, 1, L"A");
    oClosePinCycle(first, start, problem, config, fixture.carry);
    oExpectInt(L"the close keeps cycle 1's load in the transfer map", gTransfer(first), 1, errors);
    // The state now comes from a closed cycle instead of the carried opening, and the gain for the
    // same plate must be the same.
    oExpectInt(L"after a loaded cycle the rank sees the held plate: 500 more for the same plate",
               gRankGain(problem, config, first.beamState, 2, L"A"), 500, errors);
    TzCycleBuildState idle = gPinCycle(problem, config, first.beamState, 2, nullptr);
    oClosePinCycle(idle, first.beamState, problem, config, fixture.carry);
    oExpectText(L"the idle cycle leaves the plate held for the score", gHeld(idle), L"A:1", errors);
    const TzCycleBuildState third = gPinCycle(problem, config, idle.beamState, 3, L"A");
    // The key A:1 is still in the state, yet removing it changes nothing in the rank, so the
    // difference is 0. The next check shows the score using that same key, which is why the two
    // are measured separately.
    oExpectInt(L"after an idle cycle the rank is blind to the held plate",
               gRankDifference(third, gPinCycle(problem, config, gBlind(idle.beamState), 3, L"A")), 0, errors);
    oExpectInt(L"while the score still counts the plate held across the idle cycle", gKept(third), 2, errors);

    // The second case is needed for a request of another mold, B. Its start is not seeded from a
    // carry; the held plate comes from cycle 1 itself.
    const TzProblem& other = otherPin.problem;
    const TzMachineDayConfig& otherConfig = other.machineDayConfigs.at(0);
    const TzFactoryScheduleCand none;
    const TzTimelineCarry otherCarry = TzTimelineDateWalker(other, none).gCarry();
    const TzBeamState otherStart = gBoundTestInitial(other, otherConfig);
    TzCycleBuildState alone = gPinCycle(other, otherConfig, otherStart, 1, L"A");
    // The close stores A as the held plate; the rank check for cycle 2 depends on it.
    oClosePinCycle(alone, otherStart, other, otherConfig, otherCarry);
    oExpectText(L"A alone in cycle 1 leaves A held", gHeld(alone), L"A:1", errors);
    // Asking for B while A:1 is held ranks 250 lower than the same request with no known plate, so
    // the gain is negative.
    oExpectInt(L"after a loaded cycle the rank charges another plate: 250 less",
               gRankGain(other, otherConfig, alone.beamState, 2, L"B"), -250, errors);
}

}  // namespace zarncli

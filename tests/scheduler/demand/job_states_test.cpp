// Job states: which jobs get one and with how many pieces, the beam order of the states, the
// machine scarcity and mold volume ranks, the rank bonus and machine eligibility.
#include "scheduler/demand/job_states.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scheduler/demand/sharing_attributes.h"

namespace job_states_test {
namespace {

// Checks how jobs are turned into states and ranked for the beam. The rank functions are tested
// alone first, then the comparison that orders states by them, then the building of states from a
// problem with its quantities, and last the machine eligibility of a state. A state holds pointers
// to its job and mold, so the tests keep both in locals or in a fixture that lives as long as the
// state. Sizes are given in millimetres here and stored in micrometres.
TqMold gMold(const wchar_t* moldId, std::int64_t xMm, std::int64_t zMm, std::int64_t heightMm,
             const wchar_t* minMachineId = L"", std::int32_t minimumMachine = 0) {
    TqMold mold;
    mold.name = moldId;
    mold.instanceId = std::wstring(moldId) + L"-a";
    mold.footprintXUm = xMm * 1000;
    mold.footprintZUm = zMm * 1000;
    mold.heightUm = heightMm * 1000;
    mold.minMachineId = minMachineId;
    mold.minimumMachine = minimumMachine;
    return mold;
}

// The product id is made from the job id, so each job has its own entry in a quantity map. With
// the default of 0 required pieces, a job ranks behind those that must be made.
TzJob gJob(const wchar_t* jobId, const wchar_t* moldId, const wchar_t* dueDate, std::int32_t minToMake = 0) {
    TzJob job;
    job.jobId = jobId;
    job.productId = L"P-" + std::wstring(jobId);
    job.moldId = moldId;
    job.targetToMakeGoodQty = 10;
    job.minToMakeGoodQty = minToMake;
    job.dueDate = dueDate;
    return job;
}

// Takes the addresses of its arguments, so pass named objects: a temporary would be gone by the
// time the state is read.
TzJobState gState(const TzJob& job, const TqMold& mold) { return {&job, &mold, 1, 10}; }

TEST(JobStates, MachineScarcityRank) {
    struct Case {
        const wchar_t* minMachineId;
        std::int32_t minimumMachine;
        std::int32_t rank;
    };
    // An empty machine id falls back to minimumMachine, raised to 0 if negative; any other id wins
    // over it, as "7" does over 9. The rank is the leading run of digits, plus 100000 when other
    // characters follow or no digit leads: "12A" gives 100012 and "A12" gives 100000. The lowest
    // value is written as a subtraction because 2147483648 does not fit a 32-bit int.
    const Case cases[] = {
        {L"", 5, 5},
        {L"", -3, 0},
        {L"12", 0, 12},
        {L"A12", 7, 100000},
        {L"12A", 0, 100012},
        {L"7", 9, 7},
        // A run of digits wraps modulo 2^32: 99999999999 leaves 1215752191, and a run that
        // reaches the sign bit turns negative.
        {L"99999999999", 0, 1215752191},
        {L"4294967297X", 0, 100001},
        {L"2147483648", 0, -2147483647 - 1},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.minMachineId);
        const TqMold mold = gMold(L"M", 100, 100, 100, entry.minMachineId, entry.minimumMachine);
        const TzJob job = gJob(L"J", L"M", L"");
        EXPECT_EQ(gMachineScarcityRank(gState(job, mold)), entry.rank);
    }
}

TEST(JobStates, VolumeRankAndBonus) {
    struct Case {
        TqMold mold;
        std::int32_t minToMake;
        std::int64_t volume;
        std::int32_t bonus;
    };
    // The volume is x times z times height in millimetres, so 500 * 500 * 1000 gives 250000000. It
    // is 64 bits wide because a mold of 2000 mm each way would already give 8000000000. The first
    // row has no required pieces and no machine limit, which leaves its bonus of 1000 to the
    // volume.
    const Case cases[] = {
        {gMold(L"M", 500, 500, 1000), 0, 250000000, 1000},
        {gMold(L"M", 1000, 500, 1000, L"", 5000), 3, 500000000, 2200},
        {gMold(L"M", 10, 10, 10, L"", 40), 1, 1000, 204},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.volume);
        const TzJob job = gJob(L"J", L"M", L"", entry.minToMake);
        EXPECT_EQ(gMoldVolumeRank(gState(job, entry.mold)), entry.volume);
        EXPECT_EQ(gJobSortRankBonus(gState(job, entry.mold)), entry.bonus);
    }
    // Sizes truncate to whole millimetres before they multiply.
    TqMold fractional = gMold(L"M", 0, 0, 0);
    // Set directly in micrometres, since the helper takes whole millimetres. The sizes become 1, 2
    // and 1 mm, hence 2; multiplying first and dividing afterwards would give 5.
    fractional.footprintXUm = 1999;
    fractional.footprintZUm = 2999;
    fractional.heightUm = 1000;
    const TzJob job = gJob(L"J", L"M", L"");
    EXPECT_EQ(gMoldVolumeRank(gState(job, fractional)), 2);
}

TEST(JobStates, BeamOrderComparesKeyFieldsInTurn) {
    // The molds differ from this one in a single field each, so that a comparison can be pinned to
    // that field.
    const TqMold plain = gMold(L"M", 100, 100, 100);
    const TqMold scarce = gMold(L"M", 100, 100, 100, L"7");
    const TqMold large = gMold(L"M", 200, 100, 100);
    const TqMold otherId = gMold(L"N", 100, 100, 100);
    const TzJob base = gJob(L"J2", L"M", L"2024-03-05");
    // Due almost a month after the base job, so it can come first only because it has a required
    // piece.
    TzJob required = gJob(L"J2", L"M", L"2024-04-01", 1);
    TzJob earlier = gJob(L"J2", L"M", L"2024-03-04");
    TzJob undated = gJob(L"J2", L"M", L"");
    TzJob urgent = base;
    urgent.priority = 3;
    const TzJob lowerId = gJob(L"J1", L"M", L"2024-03-05");
    const TzJob otherMold = gJob(L"J2", L"N", L"2024-03-05");
    struct Case {
        const char* name;
        TzJobState first;
        TzJobState second;
    };
    // Each pair differs from the next field on in the first one that decides.
    const Case cases[] = {
        {"required before a later due date", gState(required, plain), gState(base, plain)},
        {"earlier due date", gState(earlier, plain), gState(base, plain)},
        {"empty due date before any date", gState(undated, plain), gState(earlier, plain)},
        {"scarcer machine", gState(base, scarce), gState(urgent, plain)},
        {"higher priority before larger mold", gState(urgent, plain), gState(base, large)},
        {"larger mold", gState(base, large), gState(lowerId, plain)},
        {"smaller mold id", gState(base, plain), gState(otherMold, otherId)},
        {"smaller job id", gState(lowerId, plain), gState(base, plain)},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(qJobStateBetterForBeam(entry.first, entry.second));
        // Checking the swapped pair as well shows that the comparison really separates the two,
        // rather than answering true both ways.
        EXPECT_FALSE(qJobStateBetterForBeam(entry.second, entry.first));
    }
    // A state must not come before itself: sorting with the standard library requires a strict
    // order.
    EXPECT_FALSE(qJobStateBetterForBeam(gState(base, plain), gState(base, plain)));
}

// Jobs J1 (target 0), J2 and J3 of molds M1 and M2, with their accounts in a quantity state.
struct StatesFixture {
    TzProblem problem;
    TzProductQuantityMap quantities;

    StatesFixture() {
        problem.factory.moldManager.oAdd(gMold(L"M1", 100, 100, 100));
        TqMold second = gMold(L"M1", 100, 100, 100);
        // A second instance of M1 under its own instance id, so that jobs of M1 have two molds
        // available.
        second.instanceId = L"M1-b";
        problem.factory.moldManager.oAdd(second);
        problem.factory.moldManager.oAdd(gMold(L"M2", 100, 100, 100));
        problem.jobs = {gJob(L"J1", L"M1", L"2024-03-01"), gJob(L"J2", L"M1", L"2024-03-09"),
                        gJob(L"J3", L"M2", L"2024-03-20", 4)};
        // J1 keeps its account and the earliest due date, so only the zero target can be what
        // leaves it out.
        problem.jobs[0].targetToMakeGoodQty = 0;
        for (const TzJob& job : problem.jobs) {
            auto quantity = std::make_shared<TzProductQuantity>();
            TzJobAccount& account = quantity->accounts.emplace_back();
            account.ownerId = job.jobId;
            account.unmetRequiredGoodQty = 4;
            // The unmet and wanted amounts add up to the remaining pieces: 4 + 2 = 6 for J3 and 4
            // + 6 = 10 for the others.
            account.wantedShortGoodQty = job.jobId == L"J3" ? 2 : 6;
            quantities[job.productId] = quantity;
        }
    }
};

TEST(JobStates, OneStatePerJobWithATargetInBeamOrder) {
    const StatesFixture fixture;
    const std::vector<TzJobState> states = gJobStates(fixture.problem, fixture.quantities);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].job->jobId, L"J3");  // required, though due after J2
    // J3's target is 10, so the 6 shows that the remaining pieces come from the account and not
    // from the job.
    EXPECT_EQ(states[0].remainingGoodQty, 6);
    EXPECT_EQ(states[0].availableMoldCount, 1);
    EXPECT_EQ(states[1].job->jobId, L"J2");
    EXPECT_EQ(states[1].remainingGoodQty, 10);
    EXPECT_EQ(states[1].availableMoldCount, 2);
    // The state refers to the manager's own mold and not to a copy, so the problem has to outlive
    // its states.
    EXPECT_EQ(states[1].mold, fixture.problem.factory.moldManager.gMoldByMoldId(L"M1"));
}

TEST(JobStates, AJobWithoutAnAccountIsABrokenInvariant) {
    StatesFixture fixture;
    // J2 still has a target of 10, so its missing account is reported by an exception instead of
    // the job silently losing its state.
    fixture.quantities.erase(L"P-J2");
    EXPECT_THROW(gJobStates(fixture.problem, fixture.quantities), std::logic_error);
}

TEST(JobStates, EligibilityNeedsTheMoldAndTheJobToAllowTheMachine) {
    TzProblem problem;
    problem.factory.moldManager.oAdd(gMold(L"M1", 100, 100, 100, L"2300"));
    for (const wchar_t* machineId : {L"2600B", L"2400", L"PRESS-X"}) {
        TqMachine machine;
        machine.machineId = machineId;
        problem.factory.machineManager.oAdd(machine);
    }
    // Called once the mold and all three machines are in place and before the first eligibility
    // question, so it works on the complete problem.
    oResolveSharingAttributes(problem);
    TzJob job = gJob(L"J", L"M1", L"");
    const TzJobState state{&job, problem.factory.moldManager.gMoldByMoldId(L"M1"), 1, 10};
    // The mold asks for machine 2300 or above: 2600B passes with its letter suffix, while PRESS-X
    // has no number to compare. The job does not limit its machines yet.
    EXPECT_TRUE(qJobStateEligibleForMachine(problem, state, L"2600B"));
    EXPECT_TRUE(qJobStateEligibleForMachine(problem, state, L"2400"));
    EXPECT_FALSE(qJobStateEligibleForMachine(problem, state, L"PRESS-X"));  // the mold refuses it

    // The state points at this job, so the new list takes effect without building another state.
    // PRESS-X is listed although the mold refuses it, which shows that the job's permission cannot
    // override the mold.
    job.qAllowedMachineIds = true;
    job.allowedMachineIds = {L"2600B", L"PRESS-X"};
    EXPECT_TRUE(qJobStateEligibleForMachine(problem, state, L"2600B"));
    EXPECT_FALSE(qJobStateEligibleForMachine(problem, state, L"2400"));
    EXPECT_FALSE(qJobStateEligibleForMachine(problem, state, L"PRESS-X"));
    EXPECT_FALSE(qJobAllowedOnMachine(job, L"2600b"));  // ids compare exactly
    // The flag stays set, and that is what separates an empty list from no list at all.
    job.allowedMachineIds.clear();
    EXPECT_FALSE(qJobAllowedOnMachine(job, L"2600B"));  // a stated empty list allows nothing
}

}  // namespace
}  // namespace job_states_test

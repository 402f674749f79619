// Sections 8 to 12 of the transfer suite: the crew still releases a copy before a day that stops
// at once, and a day of crew work only is complete at offset zero and carries its empty ending;
// the frontier of a multi-copy load refuses every incoming operation; reverse and tied frontier
// chains reach their fixpoint; a changed trial cannot reuse releases the previous one completed;
// and two uses of one copy name their own predecessor events.
#include <stdexcept>
#include <string>
#include <vector>

#include "scheduler/demand/netting_derivation.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/transfer/transfer_sections.h"
#include "selfcheck/schedule/transfer/transfer_utilities.h"

namespace zarncli {
namespace {

// Reopens stored plans and checks how far each machine's timeline gets when copies must first be
// released elsewhere. A timeline's end offset, its drained flag and its stop transfer together
// tell a finished day from one that waits. Two sections edit the plan before reopening it, one to
// remove a donor and one to make two machines take turns with a copy. Wrong values go into the
// error list, while missing data throws.
constexpr std::int32_t kTransferReusedCopyOrderQty = 30;

// The length test has to come first: with a shorter text the unsigned subtraction would wrap round
// and compare would throw.
bool qTransferEndsWith(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A timeline without an end offset gives false, so an unknown end is not taken for zero.
bool qTransferEndsAtZero(const TzMachineTimeline& timeline) { return timeline.endOffset && *timeline.endOffset == 0; }

// Returns the earliest listed transfer of the copy, or null when the timeline took none. The
// pointer lives as long as the timeline.
const TzCopyTransfer* gTransferFirstTransferOf(const TzMachineTimeline& timeline, const std::wstring& copy) {
    for (const TzCopyTransfer& transfer : timeline.transfers) {
        if (transfer.copy == copy) return &transfer;
    }
    return nullptr;
}

// A predecessor release id names the giving shot's machine, arm and cycle at its end, and is at
// least as long as that ending.
bool qTransferPredecessor(const TzCopyTransfer* transfer, const std::wstring& tail) {
    // A null transfer counts as a failed check. The tail "|X|A|2", for example, stands for the
    // shot of machine X, arm A, cycle 2.
    return transfer != nullptr && qTransferEndsWith(transfer->releaseId, tail);
}

}  // namespace

// Sets two days side by side that both end at offset 0. The first is not drained, because its ring
// stopped, yet its crew release still reaches Y; the second is drained, because crew work was all
// it had.
void oTransferTestCrewBeforeStop(TqCliErrorList& errors) {
    const TzFactoryScheduleCand candidateA =
        gTransferTestReopened(gTransferTestCase(L"k1c2_transfer_crew_before_stop.json"));
    const TzMachineTimeline& stopping = gTransferTestTimeline(candidateA, L"X");
    oExpectBool(L"the ring stops at its first dwell at offset 0", qTransferEndsAtZero(stopping) && !stopping.qDrained, true,
                errors);
    const TzMachineTimeline& taker = gTransferTestTimeline(candidateA, L"Y");
    // front() below needs at least one transfer on Y.
    if (taker.transfers.empty()) throw std::runtime_error("no transfers on Y");
    oExpectBool(L"stopped owner still supplies crew release", taker.transfers.front().releaseMinute.has_value(), true,
                errors);

    const TqCliScheduleCase caseB = gTransferTestCase(L"k1c2_transfer_crew_only_owner.json");
    const TzFactoryScheduleCand candidateB = gTransferTestReopened(caseB);
    // The date is prepared, then projected, and only then is the carry read, since the check is
    // about what the projected day leaves behind: carrier B of Z with nothing mounted.
    TzTimelineDateWalker walker(caseB.problem, candidateB);
    const TzTimelineDateContext context = walker.gPrepareNext();
    walker.gProjectPrepared(context);
    const TzMachineTimeline& owner = gTransferTestTimeline(candidateB, L"Z");
    oExpectBool(L"crew-only day complete at zero",
                owner.qDrained && owner.projectedShots.empty() && qTransferEndsAtZero(owner), true, errors);
    const TzTimelineCarry carry = walker.gCarry();
    oExpectBool(L"crew-only ending committed to carry",
                gTimelineTestAt(carry.openings.carriers, TzCarrierKey{L"Z", L"B"}).mountedCopies.empty(), true, errors);
}

// When the load cannot start, none of its parts may take effect. Neither an ownership change nor a
// transfer may remain on the timeline, even for a copy that could have been had at once.
void oTransferTestMultiCopyFrontier(TqCliErrorList& errors) {
    const TzFactoryScheduleCand candidate =
        gTransferTestReopened(gTransferTestCase(L"k1c2_transfer_multi_copy.json"));
    const TzMachineTimeline& timeline = gTransferTestTimeline(candidate, L"X");
    oExpectBool(L"zero frontier", qTransferEndsAtZero(timeline), true, errors);
    oExpectBool(L"no tentative stock mount or own unmount",
                timeline.ownershipTransitions.empty() && timeline.transfers.empty(), true, errors);
}

// Writes nothing to the error list: the section passes when both plans reopen without an
// exception.
void oTransferTestFrontierFixpoint(TqCliErrorList&) {
    for (const wchar_t* fileName : {L"k1c2_transfer_reverse_chain.json", L"k1c2_transfer_tied_frontier.json"})
        gTransferTestReopened(gTransferTestCase(fileName));
}

void oTransferTestChangedTrial(TqCliErrorList& errors) {
    TqCliScheduleCase scheduleCase = gTransferTestCase(L"k1c2_transfer_cross_machine.json");
    const TzFactoryScheduleCand candidate = gTransferTestReopened(scheduleCase);
    // Confirms that Y gets its copy while the donor's loads are present. Without this the missing
    // transfer after the edit would show nothing.
    oExpectBool(L"original claim admitted", gTransferTestTimeline(candidate, L"Y").transfers.size() == 1, true, errors);
    // Removes the loads on arm B of X, the donor, and reopens the same case. Y must now stop on a
    // transfer with no release minute instead of using the one found in the first run.
    std::erase_if(scheduleCase.plan.loads,
                  [](const TzStoredPlanLoadEntry& load) { return load.machineId == L"X" && load.armId == L"B"; });
    const TzFactoryScheduleCand candidate2 = gTransferTestReopened(scheduleCase);
    const TzMachineTimeline& taker = gTransferTestTimeline(candidate2, L"Y");
    oExpectBool(L"removed donor cannot supply stale release",
                taker.stopTransfer && !taker.stopTransfer->releaseMinute && taker.transfers.empty(), true, errors);
}

// Rearranges the loads so that M2-1 goes from X to Y and back to X, then checks that each transfer
// names the shot that really gave the copy up.
void oTransferTestReusedCopy(TqCliErrorList& errors) {
    TqCliScheduleCase scheduleCase = gTransferTestCase(L"k1c2_transfer_stock_reuse_gap.json");
    // A copy taken before the edits: the model loads are looked up here, so loads already
    // rewritten in the loop cannot serve as models, and the pointers stay valid.
    const std::vector<TzStoredPlanLoadEntry> unchanged = scheduleCase.plan.loads;
    for (TzStoredPlanLoadEntry& load : scheduleCase.plan.loads) {
        if (load.armId != L"A") continue;
        const TzStoredPlanLoadEntry* model = nullptr;
        // On arm A, X changes from cycle 5 on and Y from cycle 4 on. Earlier cycles and other arms
        // keep their stored loads.
        if (load.machineId == L"X" && load.cycleIndex >= 5)
            model = &gTransferTestModelLoad(unchanged, L"X");
        else if (load.machineId == L"Y" && load.cycleIndex >= 4)
            model = &gTransferTestModelLoad(unchanged, L"Y");
        if (model == nullptr) continue;
        load.molds = model->molds;
        load.products = model->products;
    }
    TzProblem& problem = scheduleCase.problem;
    // Setting the minimum and maximum equal to the ordered quantity leaves no room for another
    // amount.
    for (TzNettingOrder& order : problem.orders) {
        order.orderedQty = kTransferReusedCopyOrderQty;
        order.minQty = kTransferReusedCopyOrderQty;
        order.maxQty = kTransferReusedCopyOrderQty;
    }
    // Jobs and netting depend on the orders, so they are derived again after the quantities change
    // and before the plan is reopened. Otherwise they would still describe the old orders.
    TzNettingDerivation derivation = gNettingDerivation(problem);
    problem.jobs = std::move(derivation.jobs);
    problem.netting = std::move(derivation.netting);

    const TzFactoryScheduleCand candidate = gTransferTestReopened(scheduleCase);
    const TzMachineTimeline& first = gTransferTestTimeline(candidate, L"X");
    const TzMachineTimeline& second = gTransferTestTimeline(candidate, L"Y");
    // X uses M2-1 twice but lists one transfer of it. Its first use comes from stock and has no
    // giving shot; the second must wait for Y.
    std::size_t stockUses = 0;
    for (const TzCopyTransfer& transfer : first.transfers) {
        if (transfer.copy == L"M2-1") ++stockUses;
    }
    oExpectBool(L"stock first claim is exempt only once", !first.transfers.empty() && stockUses == 1, true, errors);
    // Y takes the copy after cycle 2 of X, and X takes it back after cycle 4 of Y. Each id must
    // name the other machine's shot, not an earlier use on its own.
    oExpectBool(L"first predecessor", qTransferPredecessor(gTransferFirstTransferOf(second, L"M2-1"), L"|X|A|2"), true, errors);
    oExpectBool(L"second predecessor", qTransferPredecessor(gTransferFirstTransferOf(first, L"M2-1"), L"|Y|A|4"), true, errors);
}

}  // namespace zarncli

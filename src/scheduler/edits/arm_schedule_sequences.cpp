#include "scheduler/edits/arm_schedule_sequences.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <string>
#include <tuple>

#include "foundation/decimal_text.h"

namespace {

void oMergeServices(std::vector<TzLoadService>& into, const TzLoadService& service) {
    for (TzLoadService& entry : into) {
        if (entry.ownerId == service.ownerId && entry.productId == service.productId &&
            entry.moldId == service.moldId) {
            entry.goodQty += service.goodQty;
            return;
        }
    }
    into.push_back(service);
}

void oMergeProducts(std::vector<TzProductStarts>& into, const TzProductStarts& starts) {
    for (TzProductStarts& entry : into) {
        if (entry.productId == starts.productId && entry.moldId == starts.moldId) {
            entry.startsQty += starts.startsQty;
            return;
        }
    }
    into.push_back(starts);
}

// The walk's current day plan and run. Loads are copied into runs and plans only when the
// caller asks for them: the machine schedules need the counts alone.
struct TzArmWalk {
    const TzArmSchedule& schedule;
    std::vector<TzArmRunSegment>* segments;  // null when no run is wanted
    bool qPlans;
    TzArmDayPlan plan;
    TzArmRunSegment run;
    std::wstring runKey;
    std::int32_t runCount = 0;

    bool qCopies() const { return segments != nullptr || qPlans; }

    void oCloseRun() {
        if (run.cycleCount >= 1) {
            ++runCount;
            if (segments != nullptr) segments->push_back(run);
            if (qPlans) plan.runSegments.push_back(std::move(run));
        }
        run = {};
    }

    void oStartRun(const TzArmCycleLoad& cycle) {
        run.date = cycle.date;
        run.cycleCount = 1;
        if (!qCopies()) return;
        run.armRange = {schedule.arm, {{cycle.date, cycle.cycleIndex}, 1}};
        run.armLoad = cycle.armLoad;
        run.arm = schedule.arm;
        run.machineId = schedule.machineId;
        run.armId = schedule.armId;
        run.firstCycleIndex = cycle.cycleIndex;
        run.moldQtys = cycle.armLoad.moldQtys;
    }

    void oExtendRun(const TzArmCycleLoad& cycle) {
        ++run.cycleCount;
        if (!qCopies()) return;
        ++run.armRange.cycleRange.cycleCount;
        for (const TzLoadService& service : cycle.armLoad.services) oMergeServices(run.armLoad.services, service);
        for (const TzProductStarts& starts : cycle.armLoad.products) oMergeProducts(run.armLoad.products, starts);
    }
};

std::wstring gMoldKey(const TzMoldQty& mold) { return mold.moldId + L"|" + gDecimalText(mold.qty); }

// The runs of one mold key: a run goes on through the next cycle load when that carries the key
// too (its first entry of the key), in the next cycle of the same date.
struct TzKeyRuns {
    std::vector<TzAssignment> runs;
    bool qOpen = false;
    std::size_t lastLoad = 0;  // the last cycle load of the open run
    TzCycleBegin last;
};

bool qCycleBefore(const TzArmCycleLoad& a, const TzArmCycleLoad& b) {
    return std::tie(a.date, a.cycleIndex) < std::tie(b.date, b.cycleIndex);
}

// The walk over cycle loads already in order; the dates and counts go to `counted`, which may
// be the walked schedule itself.
void oWalkOrdered(const TzArmSchedule& ordered, TzArmSchedule& counted, std::vector<TzArmDayPlan>* dayPlans,
                  std::vector<TzArmRunSegment>* runSegments) {
    TzArmSchedule& schedule = counted;
    schedule.firstDate.clear();
    schedule.lastDate.clear();
    schedule.cycleSlotCount = schedule.usedCycleSlotCount = schedule.emptyCycleSlotCount = 0;
    if (dayPlans != nullptr) dayPlans->clear();
    if (runSegments != nullptr) runSegments->clear();

    TzArmWalk walk{ordered, runSegments, dayPlans != nullptr, {}, {}, {}};
    bool qFirst = true;
    for (const TzArmCycleLoad& cycle : ordered.cycleLoadSeq) {
        if (qFirst || cycle.date != walk.plan.date) {
            walk.oCloseRun();
            if (dayPlans != nullptr && !qFirst) dayPlans->push_back(std::move(walk.plan));
            walk.plan = {};
            walk.plan.arm = ordered.arm;
            walk.plan.date = cycle.date;
            walk.plan.machineId = ordered.machineId;
            walk.plan.armId = ordered.armId;
            walk.runKey.clear();
            qFirst = false;
        }
        if (schedule.firstDate.empty()) schedule.firstDate = cycle.date;
        schedule.lastDate = cycle.date;
        ++schedule.cycleSlotCount;
        ++walk.plan.cycleSlotCount;
        if (dayPlans != nullptr) {
            walk.plan.cycleLoadSeq.push_back(cycle);
            if (cycle.cycleIndex == 1) walk.plan.startingMoldQtys = cycle.armLoad.moldQtys;
            walk.plan.endingMoldQtys = cycle.armLoad.moldQtys;
        }

        std::wstring key = gLoadKey(cycle.armLoad.moldQtys);
        if (key.empty()) {
            ++schedule.emptyCycleSlotCount;
            ++walk.plan.emptyCycleSlotCount;
            walk.oCloseRun();
            walk.runKey.clear();
            continue;
        }
        ++schedule.usedCycleSlotCount;
        ++walk.plan.usedCycleSlotCount;
        if (key == walk.runKey && cycle.date == walk.run.date) {
            walk.oExtendRun(cycle);
        } else {
            walk.oCloseRun();
            walk.runKey = std::move(key);
            walk.oStartRun(cycle);
        }
    }
    if (!qFirst) {
        walk.oCloseRun();
        if (dayPlans != nullptr) dayPlans->push_back(std::move(walk.plan));
    }
    schedule.runSegmentCount = walk.runCount;
}

// Walks the schedule as it is when its cycle loads are in order already (as the view refresh
// leaves them), else a copy put in order, so that the schedule itself is left unchanged.
void oWalkUnchanged(const TzArmSchedule& schedule, std::vector<TzArmDayPlan>* dayPlans,
                    std::vector<TzArmRunSegment>* runSegments) {
    if (std::is_sorted(schedule.cycleLoadSeq.begin(), schedule.cycleLoadSeq.end(), qCycleBefore)) {
        TzArmSchedule counted;
        oWalkOrdered(schedule, counted, dayPlans, runSegments);
        return;
    }
    TzArmSchedule copy = schedule;
    oWalkArmSchedule(copy, dayPlans, runSegments);
}

}  // namespace

void oWalkArmSchedule(TzArmSchedule& schedule, std::vector<TzArmDayPlan>* dayPlans,
                      std::vector<TzArmRunSegment>* runSegments) {
    std::stable_sort(schedule.cycleLoadSeq.begin(), schedule.cycleLoadSeq.end(), qCycleBefore);
    oWalkOrdered(schedule, schedule, dayPlans, runSegments);
}

std::vector<TzArmDayPlan> gArmDayPlanSeq(const TzArmSchedule& schedule) {
    std::vector<TzArmDayPlan> plans;
    oWalkUnchanged(schedule, &plans, nullptr);
    return plans;
}

std::vector<TzArmRunSegment> gArmRunSegmentSeq(const TzArmSchedule& schedule) {
    std::vector<TzArmRunSegment> segments;
    oWalkUnchanged(schedule, nullptr, &segments);
    std::stable_sort(segments.begin(), segments.end(), [](const TzArmRunSegment& a, const TzArmRunSegment& b) {
        return std::tie(a.date, a.machineId, a.armId, a.firstCycleIndex) <
               std::tie(b.date, b.machineId, b.armId, b.firstCycleIndex);
    });
    return segments;
}

std::vector<TzAssignment> gAssignmentSeq(const TzArmSchedule& schedule) {
    // Every key's runs in one walk over the cycle loads, the keys in the order they first appear:
    // a walk over the loads for every key grew with the square of an arm's molds.
    std::map<std::wstring, std::size_t> placeOfKey;
    std::vector<TzKeyRuns> keys;
    std::vector<std::size_t> carried;  // the keys of one cycle load
    const std::vector<TzArmCycleLoad>& loads = schedule.cycleLoadSeq;
    for (std::size_t j = 0; j < loads.size(); ++j) {
        const TzArmCycleLoad& cycle = loads[j];
        carried.clear();
        for (const TzMoldQty& mold : cycle.armLoad.moldQtys) {
            if (mold.qty < 1) continue;
            const auto [place, qNew] = placeOfKey.try_emplace(gMoldKey(mold), keys.size());
            if (qNew) keys.emplace_back();
            const std::size_t k = place->second;
            if (std::find(carried.begin(), carried.end(), k) != carried.end()) continue;
            carried.push_back(k);
            TzKeyRuns& key = keys[k];
            if (key.qOpen && key.lastLoad + 1 == j && cycle.date == key.last.date &&
                cycle.cycleIndex == key.last.cycleIndex + 1) {
                TzAssignment& run = key.runs.back();
                ++run.armRange.cycleRange.cycleCount;
                run.moldQty.qty += mold.qty;
            } else {
                TzAssignment& run = key.runs.emplace_back();
                run.armRange = {schedule.arm, {{cycle.date, cycle.cycleIndex}, 1}};
                run.moldQty = mold;
            }
            TzAssignment& run = key.runs.back();
            for (const TzLoadService& service : cycle.armLoad.services)
                if (service.moldId == mold.moldId) oMergeServices(run.services, service);
            for (const TzProductStarts& starts : cycle.armLoad.products)
                if (starts.moldId == mold.moldId) oMergeProducts(run.products, starts);
            key.qOpen = true;
            key.lastLoad = j;
            key.last = {cycle.date, cycle.cycleIndex};
        }
    }
    std::vector<TzAssignment> assignments;
    for (TzKeyRuns& key : keys)
        assignments.insert(assignments.end(), std::make_move_iterator(key.runs.begin()),
                           std::make_move_iterator(key.runs.end()));
    std::stable_sort(assignments.begin(), assignments.end(), [](const TzAssignment& a, const TzAssignment& b) {
        const TzCycleBegin& x = a.armRange.cycleRange.begin;
        const TzCycleBegin& y = b.armRange.cycleRange.begin;
        return std::forward_as_tuple(x.date, x.cycleIndex, gMoldKey(a.moldQty)) <
               std::forward_as_tuple(y.date, y.cycleIndex, gMoldKey(b.moldQty));
    });
    return assignments;
}

// Random manual edits of every kind, applied one after another to the solved candidate of the
// small generated problem. Dates, machines, arms, cycles, counts and copies are drawn within
// the plan and just outside it, half of the edits anchored on a load the candidate holds so
// that many are accepted. After each: no mold quantity below 1, no load naming more copies
// than its count, no load without molds, one slot per cycle index in ascending order, a refused
// edit leaving the candidate as it was, and nothing thrown by the edit or its view refresh.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/solve/schedule_solve.h"
#include "support/scheduler_problem_documents.h"

namespace edit_invariants_test {
namespace {

// Sized to a few seconds under the sanitizers.
constexpr std::uint32_t kSeeds = 2;
constexpr int kOperationsPerSeed = 1000;

struct TzSolved {
    TzProblem problem;
    TzFactoryScheduleCand candidate;
};

const TzSolved& gSolved() {
    static const TzSolved solved = [] {
        TzSolved made;
        made.problem = zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(gSmallProblemDocumentSize()));
        const TzResult result = gSolveSchedule(made.problem, nullptr);
        if (!result.factoryScheduleCands.empty()) made.candidate = result.factoryScheduleCands.front();
        return made;
    }();
    return solved;
}

// A load the candidate holds: its day, arm, cycle and one of its molds.
struct TzHeld {
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::int32_t cycle = 0;
    std::wstring moldId;
};

class TzDraw {
public:
    TzDraw(const TzProblem& problem, std::uint32_t seed) : problem_(problem), random_(seed) {
        for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
            dates_.insert(config.date);
            machines_.insert(config.machineId);
            for (const TzMachineArm& arm : config.arms) arms_.insert(arm.armId);
            slots_ = std::max(slots_, config.cycleSlotCount);
        }
        dates_.insert(L"2025-12-31");
        dates_.insert(L"2026-12-31");
        machines_.insert(L"M-X");
        arms_.insert(L"A-X");
        for (const TzNettingProduct& product : problem.products) {
            products_.push_back(product.productId);
            molds_.push_back(product.moldId);
        }
        products_.push_back(L"P-X");
        molds_.push_back(L"MOLD-X");
    }

    std::int32_t Int(std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random_);
    }
    bool Coin() { return Int(0, 1) == 1; }
    std::wstring From(const std::set<std::wstring>& values) {
        auto it = values.begin();
        std::advance(it, Int(0, static_cast<std::int32_t>(values.size()) - 1));
        return *it;
    }
    std::wstring From(const std::vector<std::wstring>& values) {
        return values[static_cast<std::size_t>(Int(0, static_cast<std::int32_t>(values.size()) - 1))];
    }
    std::wstring Date() { return From(dates_); }
    std::wstring Machine() { return From(machines_); }
    std::wstring Arm() { return From(arms_); }
    std::wstring Mold() { return From(molds_); }
    std::wstring Product() { return From(products_); }
    // Mostly the mold that makes the product.
    std::wstring MoldOf(const std::wstring& product) {
        for (std::size_t i = 0; i < products_.size(); ++i)
            if (products_[i] == product && Int(0, 4) > 0) return molds_[i];
        return Mold();
    }
    std::int32_t Cycle() { return Int(-1, slots_ + 2); }
    std::int32_t Count() { return Int(-1, 4); }
    std::int32_t Copies() { return std::vector<std::int32_t>{0, 1, 1, 1, 1, 2, 3}[static_cast<std::size_t>(Int(0, 6))]; }

    // Mostly a held load when the candidate has one, else a random position.
    TzHeld Source(const TzFactoryScheduleCand& candidate) {
        std::vector<TzHeld> held;
        for (const TzMachineDay& day : candidate.machineDays)
            for (const TzCycleSlot& slot : day.cycleSlots)
                for (const TzArmLoad& load : slot.armLoads)
                    for (const TzMoldQty& qty : load.moldQtys)
                        held.push_back({day.date, day.machineId, load.armId, slot.cycleIndex, qty.moldId});
        if (!held.empty() && Int(0, 3) > 0) return held[static_cast<std::size_t>(Int(0, static_cast<std::int32_t>(held.size()) - 1))];
        return {Date(), Machine(), Arm(), Cycle(), Mold()};
    }

    // Mostly an arm of a configured machine day, else anything.
    TzHeld Target() {
        if (problem_.machineDayConfigs.empty() || Int(0, 3) == 0) return {Date(), Machine(), Arm(), Cycle(), Mold()};
        const TzMachineDayConfig& config = problem_.machineDayConfigs[static_cast<std::size_t>(
            Int(0, static_cast<std::int32_t>(problem_.machineDayConfigs.size()) - 1))];
        const std::wstring arm =
            config.arms.empty() ? Arm()
                                : config.arms[static_cast<std::size_t>(Int(0, static_cast<std::int32_t>(config.arms.size()) - 1))]
                                      .armId;
        return {config.date, config.machineId, arm, Int(0, config.cycleSlotCount + 1), Mold()};
    }

private:
    const TzProblem& problem_;
    std::mt19937 random_;
    std::set<std::wstring> dates_;
    std::set<std::wstring> machines_;
    std::set<std::wstring> arms_;
    std::vector<std::wstring> products_;
    std::vector<std::wstring> molds_;
    std::int32_t slots_ = 1;
};

// What an edit must never leave behind; empty when nothing is wrong.
std::string gBrokenInvariant(const TzFactoryScheduleCand& candidate) {
    for (const TzMachineDay& day : candidate.machineDays) {
        for (std::size_t i = 1; i < day.cycleSlots.size(); ++i)
            if (day.cycleSlots[i - 1].cycleIndex >= day.cycleSlots[i].cycleIndex)
                return "slots out of order or repeated on a day";
        for (const TzCycleSlot& slot : day.cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                if (load.moldQtys.empty()) return "a load without molds";
                for (const TzMoldQty& qty : load.moldQtys) {
                    if (qty.qty < 1) return "a mold quantity below 1";
                    if (qty.moldInstanceIds.size() > static_cast<std::size_t>(qty.qty))
                        return "a load naming more copies than its count";
                }
            }
        }
    }
    return {};
}

// One random edit applied; the kind and its fields drawn from the plan and just outside it.
TzScheduleEditResult gApplyRandomEdit(TzDraw& draw, TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                      int& kind) {
    kind = draw.Int(0, 3);
    const TzHeld source = draw.Source(candidate);
    const std::int32_t count = draw.Count();
    const std::int32_t copies = draw.Copies();
    const bool qReplay = draw.Coin();
    switch (kind) {
        case 0: {
            const TzHeld target = draw.Target();
            const TzAssignmentMove move{source.date,  source.machineId, source.armId, target.date,
                                        target.machineId, target.armId, source.moldId, source.cycle,
                                        target.cycle, count,            copies};
            return gApplyAssignmentMove(candidate, problem, move, qReplay);
        }
        case 1: {
            const std::wstring product = draw.Product();
            const TzHeld target = draw.Target();
            const TzJobAssignment job{target.date,          target.machineId, target.armId, product,
                                      draw.MoldOf(product), target.cycle,     count,        copies};
            return gApplyJobAssignment(candidate, problem, job, qReplay);
        }
        case 2: {
            const TzAssignmentUnschedule unschedule{source.date, source.machineId, source.armId, source.moldId,
                                                    source.cycle, count, copies};
            return gApplyAssignmentUnschedule(candidate, problem, unschedule, qReplay);
        }
        default: {
            const TzRunResize resize{source.date,  source.machineId, source.armId, source.moldId,
                                     source.cycle, count,            copies,       draw.Int(-1, 5)};
            return gApplyRunResize(candidate, problem, resize, qReplay);
        }
    }
}

TEST(EditInvariants, RandomEditsKeepTheCandidateSound) {
    const TzSolved& solved = gSolved();
    ASSERT_FALSE(solved.candidate.machineDays.empty());
    ASSERT_EQ(gBrokenInvariant(solved.candidate), "");
    std::vector<int> accepted(4, 0);
    std::vector<int> tried(4, 0);
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        TzDraw draw(solved.problem, seed);
        TzFactoryScheduleCand candidate = solved.candidate;
        for (int i = 0; i < kOperationsPerSeed; ++i) {
            // Unschedules empty the plan over time; it starts afresh now and then.
            if (i % 250 == 0) candidate = solved.candidate;
            const TzFactoryScheduleCand before = candidate;
            int kind = 0;
            TzScheduleEditResult result;
            try {
                result = gApplyRandomEdit(draw, candidate, solved.problem, kind);
            } catch (const std::exception& error) {
                FAIL() << "seed " << seed << " operation " << i << " kind " << kind << " threw: " << error.what();
            }
            ++tried[static_cast<std::size_t>(kind)];
            if (result.accepted) {
                ++accepted[static_cast<std::size_t>(kind)];
            } else {
                ASSERT_EQ(result.fitSignal, TzFitSignal::Red) << "seed " << seed << " operation " << i;
                ASSERT_TRUE(candidate == before) << "seed " << seed << " operation " << i << " kind " << kind;
            }
            const std::string broken = gBrokenInvariant(candidate);
            ASSERT_EQ(broken, "") << "seed " << seed << " operation " << i << " kind " << kind;
        }
    }
    // The draw reaches acceptance for every kind, so the invariants are tested on edited plans.
    for (std::size_t kind = 0; kind < 4; ++kind) {
        EXPECT_GT(accepted[kind], 0) << "kind " << kind << " of " << tried[kind];
    }
}

}  // namespace
}  // namespace edit_invariants_test

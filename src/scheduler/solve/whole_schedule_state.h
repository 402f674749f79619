#pragma once
// One partial whole schedule of the solve's outer beam: the machine days chosen so far with the
// demand they leave, the product quantities, the mold copies they keep busy on each date, the
// timeline carry up to the next machine day, the score, and the chains of arm-load candidates
// that its machine days accepted and examined without accepting. States are values; a
// successor is a copy of its parent with changes, and the machine days, the product
// quantities and the chains are shared, read-only.
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scheduler/demand/job_states.h"
#include "scheduler/demand/quantity_records.h"
#include "scheduler/demand/schedule_score.h"
#include "scheduler/solve/beam_records.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_records.h"
#include "scheduler/timing/timeline_dates.h"

// One machine day's arm-load candidates in a chain shared by every state descended from the
// state that made it; parent is the node of an earlier machine day, null for the first. The
// list a chain stands for is its nodes' candidates, oldest node first.
struct TzArmLoadCandidateNode {
    std::shared_ptr<const TzArmLoadCandidateNode> parent;
    std::vector<TzArmLoadCandidate> candidates;
};
using TzArmLoadCandidateChain = std::shared_ptr<const TzArmLoadCandidateNode>;
// The candidates one machine-day search examined and did not accept.
using TzRejectedCandidateNode = TzArmLoadCandidateNode;

// The machine days of a state, a list of values whose copies share the days: a successor holds
// its parent's days without copying them. A day is changed only through the non-const
// accessors, which first give this list a day of its own when another list shares it.
class TzMachineDayList {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TzMachineDay;
        using difference_type = std::ptrdiff_t;
        using pointer = const TzMachineDay*;
        using reference = const TzMachineDay&;

        const_iterator() = default;
        explicit const_iterator(std::vector<std::shared_ptr<TzMachineDay>>::const_iterator at) : at_(at) {}
        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        std::vector<std::shared_ptr<TzMachineDay>>::const_iterator at_;
    };
    using iterator = const_iterator;
    using value_type = TzMachineDay;
    using size_type = std::size_t;

    TzMachineDayList() = default;
    TzMachineDayList(std::initializer_list<TzMachineDay> days) {
        for (const TzMachineDay& day : days) push_back(day);
    }
    explicit TzMachineDayList(const std::vector<TzMachineDay>& days) {
        for (const TzMachineDay& day : days) push_back(day);
    }

    std::size_t size() const { return days_.size(); }
    bool empty() const { return days_.empty(); }
    const_iterator begin() const { return const_iterator(days_.begin()); }
    const_iterator end() const { return const_iterator(days_.end()); }
    const TzMachineDay& operator[](std::size_t at) const { return *days_[at]; }
    TzMachineDay& operator[](std::size_t at) { return gOwned(at); }
    // True when the day at `at` is the very day that `other` holds at `otherAt`.
    bool qSameDay(std::size_t at, const TzMachineDayList& other, std::size_t otherAt) const {
        return days_[at] == other.days_[otherAt];
    }

    void push_back(TzMachineDay day) { days_.push_back(std::make_shared<TzMachineDay>(std::move(day))); }
    // Puts `day` in place of the day at `at`.
    void oReplace(std::size_t at, TzMachineDay day) { days_[at] = std::make_shared<TzMachineDay>(std::move(day)); }
    std::vector<TzMachineDay> gVector() const {
        std::vector<TzMachineDay> out;
        out.reserve(days_.size());
        for (const auto& day : days_) out.push_back(*day);
        return out;
    }

    bool operator==(const TzMachineDayList& other) const {
        if (days_.size() != other.days_.size()) return false;
        for (std::size_t i = 0; i < days_.size(); ++i)
            if (days_[i] != other.days_[i] && !(*days_[i] == *other.days_[i])) return false;
        return true;
    }

private:
    TzMachineDay& gOwned(std::size_t at) {
        std::shared_ptr<TzMachineDay>& day = days_[at];
        if (day.use_count() > 1) day = std::make_shared<TzMachineDay>(*day);
        return *day;
    }

    std::vector<std::shared_ptr<TzMachineDay>> days_;
};

struct TzWholeScheduleState {
    std::vector<TzJobState> jobStates;
    TzProductQuantityMap products;
    // Plan date -> blocks of the chosen days; a missing or null entry holds no block. Entries
    // are shared between states: a change puts a new entry in place.
    std::map<std::wstring, std::shared_ptr<const TzMoldBlocks>> moldBlocksByDate;
    TzMachineDayList machineDays;  // in the order they were chosen
    TzTimelineCarry carry;
    TzScore score;
    // Accepted into the state's machine days, in order of acceptance: a chain, since every
    // successor would otherwise copy the candidates (layout answers included) of all its days.
    TzArmLoadCandidateChain acceptedCandidates;
    TzArmLoadCandidateChain rejectedCandidates;
};


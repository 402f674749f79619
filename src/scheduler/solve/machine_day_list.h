#pragma once
// The machine days of a whole-schedule state: a list of values whose copies share their days and
// most of their structure. It is a persistent tree of sixteen-way branches over the days, so a
// successor that adds or replaces a day copies a handful of branches instead of a pointer per
// day: a solve over many short days copied its whole list for every successor of every step.
// Each branch also sums up its days: the hashes of the days' parts of the two signatures by
// which the beam tells states apart (so that two lists are compared in full only where their
// hashes agree, and there mostly by their shared branches), and the earliest and latest date
// (so that the days of one date are found without a walk over every day).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/solve/schedule_records.h"

// One machine day's part of the load signature (whole_schedule_signatures.h): the signature of a
// list is its days' parts in order.
void oAppendDayLoadSignature(std::wstring& text, const TzMachineDay& day);
// One machine day's part of the trade-off signature: "|", the date, ":" and the machine id.
void oAppendDayTradeoffPart(std::wstring& text, const TzMachineDay& day);

// A polynomial hash of a text modulo 2^61 - 1 with the power of the base that its length gives,
// so that the hash of two texts one after the other follows from theirs.
struct TzTextHash {
    std::uint64_t hash = 0;
    std::uint64_t power = 1;
    std::size_t length = 0;

    bool operator==(const TzTextHash&) const = default;
};
TzTextHash gTextHash(std::wstring_view text);
TzTextHash gJoinedTextHash(const TzTextHash& first, const TzTextHash& second);

// What a branch (or one day) sums up of its days. A part that holds its separator inside (a
// line feed in a load part before its end, a bar in a trade-off part after its start: an id
// holding one) may join with its neighbours into the same text as other parts do, so lists
// with such a part are compared as whole texts.
struct TzMachineDaySums {
    TzTextHash load;
    TzTextHash tradeoff;
    bool qLoadSeparatorInside = false;
    bool qTradeoffSeparatorInside = false;
    std::wstring_view firstDate;  // the earliest and latest, in text order; empty without days
    std::wstring_view lastDate;
};

class TzMachineDayList {
public:
    struct TzNode;
    using TzNodePtr = std::shared_ptr<const TzNode>;
    static constexpr std::size_t kFan = 16;
    static constexpr std::size_t kMaxHeight = 16;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TzMachineDay;
        using difference_type = std::ptrdiff_t;
        using pointer = const TzMachineDay*;
        using reference = const TzMachineDay&;

        const_iterator() = default;
        reference operator*() const { return *day_; }
        pointer operator->() const { return day_; }
        const_iterator& operator++();
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return day_ == other.day_; }

    private:
        friend class TzMachineDayList;
        void oDescend(const TzNode* node, std::size_t height);

        // The branches from the root down to the day's leaf, with the place taken in each.
        std::array<const TzNode*, kMaxHeight> nodes_{};
        std::array<std::uint8_t, kMaxHeight> places_{};
        std::size_t height_ = 0;
        const TzMachineDay* day_ = nullptr;
    };
    using iterator = const_iterator;
    using value_type = TzMachineDay;
    using size_type = std::size_t;

    TzMachineDayList() = default;
    TzMachineDayList(std::initializer_list<TzMachineDay> days);
    explicit TzMachineDayList(const std::vector<TzMachineDay>& days);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const_iterator begin() const;
    const_iterator end() const { return {}; }
    const TzMachineDay& operator[](std::size_t at) const;

    void push_back(TzMachineDay day);
    // Puts `day` in place of the day at `at`.
    void oReplace(std::size_t at, TzMachineDay day);
    std::vector<TzMachineDay> gVector() const;
    // Calls `visit` with the place and the day of every day of the date, in list order; it
    // returns false to stop the walk. The walk passes by the branches whose dates lie apart.
    void oVisitDate(std::wstring_view date, const std::function<bool(std::size_t, const TzMachineDay&)>& visit) const;
    // The same for every day dated from `from` through `through`.
    void oVisitDates(std::wstring_view from, std::wstring_view through,
                     const std::function<bool(std::size_t, const TzMachineDay&)>& visit) const;

    // The sums of every day of the list (all empty without days).
    const TzMachineDaySums& gSums() const;
    // Whether the load signatures, and the day parts of the trade-off signatures, of the two
    // lists are the same texts.
    bool qSameLoadSignature(const TzMachineDayList& other) const;
    bool qSameTradeoffDays(const TzMachineDayList& other) const;

    bool operator==(const TzMachineDayList& other) const;

private:
    const TzNode* gLeaf(std::size_t at) const;
    // Whether the texts that `write` makes of the days of the two lists are equal, with the hashes
    // of `part` and the separators inside of `separatorInside`.
    bool qSameParts(const TzMachineDayList& other, TzTextHash TzMachineDaySums::*part,
                    bool TzMachineDaySums::*separatorInside, void (*write)(std::wstring&, const TzMachineDay&)) const;

    TzNodePtr root_;
    std::size_t size_ = 0;
    std::size_t height_ = 0;  // 0 for a leaf at the root, without branches
};

#pragma once
// A planned start, and a product's planned starts in their order, kept in blocks that the
// quantities holding them share. A search books one start after another on copies of a
// product's quantity; a flat list would copy every earlier start for each start booked, so a day
// of many cycles would cost the square of its cycles. Here a copy that keeps the first starts
// shares their full blocks and copies only the rest. A block is never changed once a list holds
// it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// The good pieces of one planned start that went to one account.
struct TzStartAllocation {
    std::size_t accountIndex = 0;
    std::int64_t goodQty = 0;

    bool operator==(const TzStartAllocation&) const = default;
};

// The starts of one product in one planned load; cycleIndex counts from 1.
struct TzPlannedStart {
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::int32_t cycleIndex = 0;
    std::wstring moldId;
    std::int64_t startsQty = 0;
    std::int64_t goodQty = 0;
    std::vector<TzStartAllocation> allocations;

    bool operator==(const TzPlannedStart&) const = default;
};

class TzPlannedStartList {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TzPlannedStart;
        using difference_type = std::ptrdiff_t;
        using pointer = const TzPlannedStart*;
        using reference = const TzPlannedStart&;

        const_iterator() = default;
        const_iterator(const TzPlannedStartList* list, std::size_t index) : list_(list), index_(index) {}

        reference operator*() const { return (*list_)[index_]; }
        pointer operator->() const { return &(*list_)[index_]; }
        reference operator[](difference_type n) const { return (*list_)[index_ + n]; }
        const_iterator& operator++() { return ++index_, *this; }
        const_iterator operator++(int) { return {list_, index_++}; }
        const_iterator& operator--() { return --index_, *this; }
        const_iterator operator--(int) { return {list_, index_--}; }
        const_iterator& operator+=(difference_type n) { return index_ += n, *this; }
        const_iterator& operator-=(difference_type n) { return index_ -= n, *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index_ <=> b.index_; }

    private:
        const TzPlannedStartList* list_ = nullptr;
        std::size_t index_ = 0;
    };
    using value_type = TzPlannedStart;
    using size_type = std::size_t;
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    TzPlannedStartList() = default;
    explicit TzPlannedStartList(std::vector<TzPlannedStart> starts) { oAppend(starts.begin(), starts.end()); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const TzPlannedStart& operator[](std::size_t i) const { return (*blocks_[i / kBlockStarts])[i % kBlockStarts]; }
    // Throws std::out_of_range past the end.
    const TzPlannedStart& at(std::size_t i) const;
    const TzPlannedStart& back() const { return (*this)[size_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    std::vector<TzPlannedStart> gVector() const { return {begin(), end()}; }
    // The list's first `keep` starts followed by `tail`; the full blocks among those starts are
    // shared, not copied.
    TzPlannedStartList gWithTail(std::size_t keep, std::vector<TzPlannedStart> tail) const;
    // The blocks the list holds, for those who count what it takes.
    const std::vector<std::shared_ptr<const std::vector<TzPlannedStart>>>& gBlocks() const { return blocks_; }

    friend bool operator==(const TzPlannedStartList& a, const TzPlannedStartList& b) {
        return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    static constexpr std::size_t kBlockStarts = 32;

    // Every block is full but the last, which holds one start at least.
    template <class It>
    void oAppend(It first, It last);

    std::vector<std::shared_ptr<const std::vector<TzPlannedStart>>> blocks_;
    std::size_t size_ = 0;
};

template <class It>
void TzPlannedStartList::oAppend(It first, It last) {
    while (first != last) {
        auto block = std::make_shared<std::vector<TzPlannedStart>>();
        block->reserve(kBlockStarts);
        for (; first != last && block->size() < kBlockStarts; ++first) block->push_back(std::move(*first));
        size_ += block->size();
        blocks_.push_back(std::move(block));
    }
}

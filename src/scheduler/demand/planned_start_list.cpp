/*
 * Checked indexing, and building a list that reuses another's full blocks.
 */
#include "scheduler/demand/planned_start_list.h"

#include <stdexcept>

const TzPlannedStart& TzPlannedStartList::at(std::size_t i) const {
    if (i >= size_) throw std::out_of_range("planned start index past the end");
    return (*this)[i];
}

TzPlannedStartList TzPlannedStartList::gWithTail(std::size_t keep, std::vector<TzPlannedStart> tail) const {
    TzPlannedStartList list;
    // Only whole blocks are shared: with keep 70 and 3 tail starts, 2 blocks of 32 are shared,
    // starts 64 to 69 are copied, and one new block takes those 6 and the tail. keep must not
    // exceed size().
    const std::size_t shared = keep / kBlockStarts;
    list.blocks_.reserve(shared + (keep % kBlockStarts + tail.size() + kBlockStarts - 1) / kBlockStarts);
    list.blocks_.assign(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(shared));
    list.size_ = shared * kBlockStarts;
    std::vector<TzPlannedStart> rest;
    rest.reserve(keep - list.size_ + tail.size());
    for (std::size_t i = list.size_; i < keep; ++i) rest.push_back((*this)[i]);
    std::move(tail.begin(), tail.end(), std::back_inserter(rest));
    list.oAppend(rest.begin(), rest.end());
    return list;
}

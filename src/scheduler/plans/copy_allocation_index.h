#pragma once
// What a copy allocation reads of the problem's mold manager alone: the copies in instance-id
// order, the mold group of each, and their instance ids and mold ids found by hash. Made once,
// it serves every allocation over the same problem. Only the allocation itself includes it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "factory/mold.h"
#include "scheduler/plans/copy_text_index.h"
#include "scheduler/problem/shared_text.h"

// One mold id of the mold manager: its copies and, made on first use, the text that every
// copy record of the mold shares.
struct TzCopyMoldGroup {
    const std::wstring* moldId;
    const std::vector<int>* listed;  // the manager's copies of the mold
    bool checked = false;            // whether listed is known to be in instance-id order
    bool inOrder = false;
    std::vector<int> sorted;  // listed in instance-id order, when it is not so already
    TzSharedText text;
};

// What the allocation reads of the mold manager alone, the same for every call over one problem.
struct TzAllocCopyIndex {
    std::vector<int> byInstance;          // copy indexes in instance-id order
    std::vector<std::size_t> rankOf;      // place of each copy in that order
    bool uniqueIds = false;               // no two copies share an instance id
    std::vector<TzCopyMoldGroup> molds;   // in mold id order, nothing worked out yet; a run's own index gives them up
    std::vector<std::int32_t> moldOf;     // group of each copy, -1 for none
    TzAllocTextIndex instanceIds;         // the manager's index of instance ids
    TzAllocTextIndex moldIds;             // group of each mold id
};

void oBuildCopyIndex(const TqMoldManager& manager, TzAllocCopyIndex& index);

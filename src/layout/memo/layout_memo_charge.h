#pragma once
// What the layout memo charges for one stored answer: its key, a fixed entry overhead and every
// container and text the stored copy owns. The charge is a fixed rule over capacities rather
// than a reading of the allocator, so that it is the same on every build and still tracks the
// memory an entry really holds.
#include <cstdint>
#include <string>

#include "factory/layout_result.h"
#include "layout/memo/layout_candidate_batch.h"

namespace tqlayout {

// The entry record, its map node and its recency-list element.
inline constexpr std::uint64_t kMemoResultEntryOverheadBytes = 1232;
inline constexpr std::uint64_t kMemoBatchEntryOverheadBytes = 672;
// Charged once while the memo holds any entry at all.
inline constexpr std::uint64_t kMemoStoreOverheadBytes = 240;

// A key up to 22 bytes of capacity counts as kept inside its string object (23); a longer one
// counts its buffer and terminator rounded up to whole 8-byte words.
std::uint64_t gMemoKeyChargeBytes(const std::string& key);

// (capacity + 1) × 4 bytes; a text of capacity up to 4 counts as kept inside its owner (20).
std::uint64_t gMemoWideTextChargeBytes(const std::wstring& text);

// The storage a result owns at any depth: its sequences by capacity, its texts and its profile.
std::uint64_t gMemoOwnedChargeBytes(const TqLayoutResult& result);
std::uint64_t gMemoOwnedChargeBytes(const TqLayoutProfile& profile);
std::uint64_t gMemoOwnedChargeBytes(const TqLayoutCandidateBatch& batch);

// The raw charge of storing `result` under `key`, before the charge factor.
std::uint64_t gMemoRawChargeBytes(const std::string& key, const TqLayoutResult& result);
std::uint64_t gMemoRawChargeBytes(const std::string& key, const TqLayoutCandidateBatch& batch);

}  // namespace tqlayout

/*
 * Adds up the raw charge of a memo entry from the bottom: leaf rules price a text, a sequence or
 * an orientation map, the owned-charge overloads sum these over a profile, a result or a batch,
 * and the raw charge adds the key and the fixed overhead. A batch reuses the result rule, which
 * reuses the profile rule, so a member added to one of them needs its charge in one place only.
 */
#include "layout/memo/layout_memo_charge.h"

#include <vector>

namespace tqlayout {

namespace {

constexpr std::uint64_t kMapNodeChargeBytes = 40;

// Prices the element slots alone, unused capacity included. What an element owns elsewhere has to
// be added by the caller.
template <typename T>
std::uint64_t gSequenceChargeBytes(const std::vector<T>& sequence) {
    return static_cast<std::uint64_t>(sequence.capacity()) * sizeof(T);
}

// One node per entry and one more for the map itself: an empty map costs 40, three entries cost
// 160.
std::uint64_t gOrientationCountsChargeBytes(const TqOrientationCounts& counts) {
    return kMapNodeChargeBytes * (counts.size() + 1);
}

}  // namespace

std::uint64_t gMemoKeyChargeBytes(const std::string& key) {
    const std::uint64_t capacity = key.capacity();
    if (capacity <= 22) return 23;
    // Capacity 23 gives 31 / 8 = 3 words, so 24 bytes; capacity 24 gives 32 / 8 = 4 words, so 32.
    return (capacity + 1 + 7) / 8 * 8;
}

// Uses 4 bytes per character whatever the platform's wchar_t is: capacity 4 costs 20, capacity 5
// costs 24.
std::uint64_t gMemoWideTextChargeBytes(const std::wstring& text) {
    const std::uint64_t capacity = text.capacity();
    if (capacity <= 4) return 20;
    return (capacity + 1) * 4;
}

std::uint64_t gMemoOwnedChargeBytes(const TqLayoutProfile& profile) {
    std::uint64_t bytes = gOrientationCountsChargeBytes(profile.geometryShapeProbesByOrientation) +
                          gOrientationCountsChargeBytes(profile.geometryShapeBudgetStopsByOrientation) +
                          gMemoWideTextChargeBytes(profile.geometryShapePortfolioPolicy) +
                          gMemoWideTextChargeBytes(profile.geometryShapeSelectedLane) +
                          gSequenceChargeBytes(profile.geometryShapeLanes);
    // The lane slots were priced above; this adds the id text and the two maps that each lane
    // owns.
    for (const TqShapeLaneProfile& lane : profile.geometryShapeLanes) {
        bytes += gMemoWideTextChargeBytes(lane.id) + gOrientationCountsChargeBytes(lane.probesByOrientation) +
                 gOrientationCountsChargeBytes(lane.budgetStopsByOrientation);
    }
    return bytes;
}

std::uint64_t gMemoOwnedChargeBytes(const TqLayoutResult& result) {
    std::uint64_t bytes = gMemoWideTextChargeBytes(result.oracleVersion) + gSequenceChargeBytes(result.endPlacements) +
                          gMemoWideTextChargeBytes(result.reason) + gMemoWideTextChargeBytes(result.algorithm) +
                          gMemoWideTextChargeBytes(result.searchMode) + gSequenceChargeBytes(result.placedRects) +
                          gSequenceChargeBytes(result.upperPlacedRects) +
                          gSequenceChargeBytes(result.lowerPlacedRects) +
                          gSequenceChargeBytes(result.unplacedRectIndexes) + gSequenceChargeBytes(result.notes) +
                          gSequenceChargeBytes(result.diagnostics) + gMemoOwnedChargeBytes(result.profile);
    for (const std::wstring& note : result.notes) bytes += gMemoWideTextChargeBytes(note);
    return bytes;
}

std::uint64_t gMemoOwnedChargeBytes(const TqLayoutCandidateBatch& batch) {
    std::uint64_t bytes = gSequenceChargeBytes(batch.results) + gSequenceChargeBytes(batch.laneTags) +
                          gMemoOwnedChargeBytes(batch.profile);
    // Each result brings its own texts, sequences and profile, on top of its slot in `results` and
    // the batch's shared profile.
    for (const TqLayoutResult& result : batch.results) bytes += gMemoOwnedChargeBytes(result);
    for (const std::wstring& tag : batch.laneTags) bytes += gMemoWideTextChargeBytes(tag);
    return bytes;
}

// A key of capacity 100 costs 104, so its entry starts at 104 + 1232 = 1336 before anything the
// result owns.
std::uint64_t gMemoRawChargeBytes(const std::string& key, const TqLayoutResult& result) {
    return gMemoKeyChargeBytes(key) + kMemoResultEntryOverheadBytes + gMemoOwnedChargeBytes(result);
}

std::uint64_t gMemoRawChargeBytes(const std::string& key, const TqLayoutCandidateBatch& batch) {
    return gMemoKeyChargeBytes(key) + kMemoBatchEntryOverheadBytes + gMemoOwnedChargeBytes(batch);
}

}  // namespace tqlayout

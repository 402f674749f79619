/*
 * Finds the first mold or arm read from a given sheet row, by a walk for a few lookups and by a
 * binary search in a sorted index for many. The caller builds the index once for its records and
 * hands both to each lookup. The index holds positions, so it serves only the vector it was built
 * from, as long as no record is moved, removed or given another row.
 */
#include "service/files/masterdata_rows.h"

#include <algorithm>

namespace zarncli {

namespace {

// Up to this many lookups walk the records: 16 walks of a sheet's rows cost about what sorting
// them does.
constexpr std::size_t kWalkedLookups = 16;

std::int64_t gRecordKey(const TqMold& mold) { return mold.rowExcel; }
// Doubling the row leaves the last bit for the arm type: row 7 gives 14, or 15 for an offset arm.
// The row is widened before it is doubled, so no 32-bit row overflows.
std::int64_t gArmKey(std::int32_t rowExcel, bool qOffsetArm) {
    return std::int64_t{rowExcel} * 2 + (qOffsetArm ? 1 : 0);
}
std::int64_t gRecordKey(const TqArmSpec& arm) { return gArmKey(arm.rowExcel, arm.armType == TqArmType::OffsetArm); }

template <class TRecord>
TqRecordRows gRecordRows(const std::vector<TRecord>& records, std::size_t lookups) {
    TqRecordRows rows;
    if (!qIndexedLookups(lookups)) return rows;
    rows.keyed.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) rows.keyed.emplace_back(gRecordKey(records[i]), i);
    std::sort(rows.keyed.begin(), rows.keyed.end());
    return rows;
}

template <class TRecord>
std::ptrdiff_t giFirstOfKey(const std::vector<TRecord>& records, const TqRecordRows& rows, std::int64_t key) {
    if (rows.keyed.empty()) {
        const auto found = std::find_if(records.begin(), records.end(),
                                        [&](const TRecord& record) { return gRecordKey(record) == key; });
        return found == records.end() ? -1 : found - records.begin();
    }
    // Position 0 sorts before any other of the same key, so the bound is the first record: among
    // (14,3), (14,9), (15,4), key 14 gives 3.
    const auto found =
        std::lower_bound(rows.keyed.begin(), rows.keyed.end(), std::pair<std::int64_t, std::size_t>{key, 0});
    if (found == rows.keyed.end() || found->first != key) return -1;
    return static_cast<std::ptrdiff_t>(found->second);
}

}  // namespace

bool qIndexedLookups(std::size_t lookups) { return lookups > kWalkedLookups; }

TqRecordRows gMoldRows(const std::vector<TqMold>& molds, std::size_t lookups) { return gRecordRows(molds, lookups); }

TqRecordRows gArmRows(const std::vector<TqArmSpec>& arms, std::size_t lookups) { return gRecordRows(arms, lookups); }

std::ptrdiff_t giMoldOfRow(const std::vector<TqMold>& molds, const TqRecordRows& rows, std::int32_t rowExcel) {
    return giFirstOfKey(molds, rows, rowExcel);
}

std::ptrdiff_t giArmOfRow(const std::vector<TqArmSpec>& arms, const TqRecordRows& rows, std::int32_t rowExcel,
                          bool qOffsetArm) {
    return giFirstOfKey(arms, rows, gArmKey(rowExcel, qOffsetArm));
}

}  // namespace zarncli

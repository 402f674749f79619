#pragma once
// The records of a masterdata snapshot by the sheet row they were read from. The saves address
// every edit by its row (and an arm edit by its arm type too); looking each one up among all the
// records would cost the edits times the rows, so a request of many edits sorts the rows once and
// finds each edit by a search. A request of a few edits (as a planner's save mostly is: one edit,
// the first save after a load included) walks the records instead, which costs it less than
// sorting them all would.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "workbook/masterdata_workbook.h"

namespace zarncli {

// The position of each record by its key (the row, and for an arm its type), sorted by key and,
// among records of one key, by position: a search finds the first record of a key, as a walk
// through the records in order does. Empty where the request looks up too few records to sort them.
struct TqRecordRows {
    std::vector<std::pair<std::int64_t, std::size_t>> keyed;
};

// Whether a request that looks up `lookups` records sorts them into an index rather than walking
// them for each lookup.
bool qIndexedLookups(std::size_t lookups);

// The index of `molds` or `arms` for a request that looks up `lookups` records in them.
TqRecordRows gMoldRows(const std::vector<TqMold>& molds, std::size_t lookups);
TqRecordRows gArmRows(const std::vector<TqArmSpec>& arms, std::size_t lookups);

// The position of the first mold of `rowExcel`, or of the first arm of `rowExcel` and that type,
// in the records that `rows` indexes; -1 for none.
std::ptrdiff_t giMoldOfRow(const std::vector<TqMold>& molds, const TqRecordRows& rows, std::int32_t rowExcel);
std::ptrdiff_t giArmOfRow(const std::vector<TqArmSpec>& arms, const TqRecordRows& rows, std::int32_t rowExcel,
                          bool qOffsetArm);

}  // namespace zarncli

#pragma once
// What a masterdata save may answer as saved: the records that the next load will read from the
// sheet as written (the write-back's review, before the book is saved) must be the records that
// the save expects, member by member and row by row. The edits are applied as the workbook holds
// each field and every value it writes otherwise is named beforehand, so a difference here is a
// workbook that cannot hold the edit at all (columns that stand for one another, a row that
// would read otherwise): the save is refused at the member and nothing is written.
#include <string>
#include <vector>

#include "service/files/masterdata_edits.h"
#include "workbook/masterdata_workbook.h"

namespace zarncli {

// True when `readBack` holds the molds of `expected` in their rows with every member that a
// mold edit carries as expected. Otherwise false with the path and message of the first
// difference (rule "readBack"): a member an edit sent at that member of the last edit of its row
// that sent it, any other member at the first edit of its row, and a row that no edit names, or
// a mold the load would not read, at "$.params.edits".
bool qServeMoldsReadBack(const TqWorkbookData& expected, const TqWorkbookData& readBack,
                         const std::vector<TqServeMoldEdit>& edits, std::string& pathOut, std::string& messageOut);
// The same for the arm specifications, by row and arm type, over the members of each arm's type.
bool qServeArmsReadBack(const TqWorkbookData& expected, const TqWorkbookData& readBack,
                        const std::vector<TqServeArmEdit>& edits, std::string& pathOut, std::string& messageOut);

// The snapshot a save commits: the read-back records in place of the saved kind's (with the molds'
// library assets and the sheet's columns), so that the resident snapshot is what a load reads.
void oAdoptReadBackMolds(TqWorkbookData& committed, TqWorkbookData&& readBack);
void oAdoptReadBackArms(TqWorkbookData& committed, TqWorkbookData&& readBack);

}  // namespace zarncli

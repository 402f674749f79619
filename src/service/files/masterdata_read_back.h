#pragma once
// What a masterdata save may answer as saved: the records that the next load reads from the
// package the write-back finished (its review, before the package replaces the file) must be the
// records that the save expects, every member of every mold and every arm specification, row by
// row: a member that an edit sent as sent (or as the edit's warning says it is written), every
// other member as the load before read it. A save writes every sheet of the workbook back, so the
// sheet it did not edit is compared too, wherever the write-back read it: one that the package
// stores byte for byte as the file the save loaded reads as the load before read it. The edits
// are applied as the workbook holds each field and every value it writes otherwise is named
// beforehand, so a difference here is a workbook that cannot hold the edit at all (columns that
// stand for one another, a row that would read otherwise) or a fault of the writer: the save is
// refused at the member and nothing is written.
#include <string>
#include <vector>

#include "service/files/masterdata_edits.h"
#include "workbook/masterdata_workbook.h"

namespace zarncli {

// True when `readBack` holds the molds of `expected` in their rows with every member as
// expected, a mold in its `resized` (whose size cells the save wrote) with the size text it
// gives, and, where the equipment sheet was read, the arm specifications of `expected` alike; an
// equipment sheet that was not read is stored as the save loaded it and reads as the load before
// read it, which is what a mold save expects of it. Otherwise false with the path and message
// of the first difference (rule "readBack"): a member an edit sent at that member of the last
// edit of its row that sent it, any other member at the first edit of its row, and a member of a
// record that no edit names, or a record the load would not read, at "$.params.edits".
bool qServeMoldsReadBack(const TqWorkbookData& expected, const TqWriteBackReadBack& readBack,
                         const std::vector<TqServeMoldEdit>& edits, std::string& pathOut, std::string& messageOut);
// The same for an arm save, whose edits name arm specifications by row and arm type: the molds of
// `expected` and the arm specifications `arms` (as gServeArmsAsRead gives them); the product
// sheet is the one that may be left unread.
bool qServeArmsReadBack(const TqWorkbookData& expected, const std::vector<TqArmSpec>& arms,
                        const TqWriteBackReadBack& readBack, const std::vector<TqServeArmEdit>& edits,
                        std::string& pathOut, std::string& messageOut);

// The snapshot a save commits: the read-back records in place of the saved kind's (with the molds'
// library assets and the sheet's columns), so that the resident snapshot is what a load reads.
void oAdoptReadBackMolds(TqWorkbookData& committed, TqWorkbookData&& readBack);
void oAdoptReadBackArms(TqWorkbookData& committed, TqWorkbookData&& readBack);

}  // namespace zarncli

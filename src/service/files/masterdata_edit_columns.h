#pragma once
// The columns that the masterdata saves write for an edit, and the refusal of an edit whose
// column the workbook reads another member from. Headers are found by aliases and by parts of
// them, so one sheet column may stand for two members (a header "SeqMoldCount" is both the Seq
// and the MoldCount column): writing one of them there would change the other, which no edit
// sent. Such an edit is refused before anything is written.
#include <string>
#include <vector>

#include "service/files/masterdata_edits.h"
#include "workbook/masterdata_workbook.h"

namespace zarncli {

// False with the path of the first member (in edit order, then member order) whose edit writes
// a column that the workbook (data.moldColumns, data.armColumns) reads more than one member
// from, and a message naming the member, the column and every member read from it (rule
// "sharedColumn"). Only the columns that a save always writes for the member count: the
// lengths and the Size column of a mold's sizes, the Weight, MoldCount and identity columns, an
// arm's lengths of its own type and its MaxLoadWeight column.
bool qServeMoldEditColumnsOwn(const TqWorkbookData& data, const std::vector<TqServeMoldEdit>& edits,
                              std::string& pathOut, std::string& messageOut);
bool qServeArmEditColumnsOwn(const TqWorkbookData& data, const std::vector<TqServeArmEdit>& edits, std::string& pathOut,
                             std::string& messageOut);

// The member that a save writes the cell at 0-based `row` and `column` of its sheet for, as
// "edits[<i>].<key>" of the first edit (in edit order) that writes it, with the columns the save
// wrote with; empty when no edit does. A header cell (row 0) is written for every edit that
// writes its column. A mold's size cells (the lengths, the Size and the FootprintShape cell) are
// named at the edit's first size member, as the check of shared columns names them.
std::string gServeMoldEditMemberAt(const std::vector<TqServeMoldEdit>& edits, const TqMoldSheetColumns& c,
                                   std::int32_t row, std::int32_t column);
std::string gServeArmEditMemberAt(const std::vector<TqServeArmEdit>& edits, const TqArmSheetColumns& c,
                                  std::int32_t row, std::int32_t column);

}  // namespace zarncli

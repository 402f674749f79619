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

}  // namespace zarncli

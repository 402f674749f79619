#pragma once
// The columns that the masterdata saves write for an edit, and the refusal of an edit whose
// column the workbook reads another member from. Headers are found by aliases and by parts of
// them, so one sheet column may stand for two members (a header "SeqMoldCount" is both the Seq
// and the MoldCount column): writing a new value for one of them there would change the other,
// which no edit sent. Such an edit is refused before anything is written.
//
// Only a new value is refused, and only where a member outside the edit reads it: a size edit
// writes the lengths and the size text together, and a size column whose header names the
// lengths ("Size (Length x Width x Height)") is read as all four, from the size text first, so
// the members it writes may share a column among themselves; a member it writes again unchanged
// changes nobody's reading. A column that several size members share holds the value of the one
// its header names (workbook/masterdata_size_cells.h), so a size edit is also refused where the
// next load would read one of the others from it otherwise than the edit holds it. Whether such a
// package reads back as the save expects is for the review of the written bytes to tell.
#include <string>
#include <vector>

#include "service/files/masterdata_edits.h"
#include "workbook/masterdata_workbook.h"

namespace zarncli {

// False with the path of the first member (in edit order, then member order) that an edit gives a
// new value in a column that the workbook (its moldColumns, armColumns) also reads a member from
// that the edits of the same record do not send, and a message naming the member, the column and
// every member read from it (rule "sharedColumn"). `before` is the resident snapshot, `after` the
// copy with the edits applied, as the save will write it. The columns counted are those a save
// always writes for a member: a mold's lengths and its Size column, the Weight, MoldCount and
// identity columns, an arm's lengths of its own type and its MaxLoadWeight column. A size member
// that the save leaves to the size text, its column shared with other size members, is refused
// (rule "sharedColumn" too) where the next load reads it from that column otherwise than `after`
// holds it ("... cannot be saved: the workbook reads it from column F, which holds sizeText"),
// and so is a new length in a column that lengths share without an owner, where the next load
// reads the lengths from their cells (with the message of any shared column).
bool qServeMoldEditColumnsOwn(const TqWorkbookData& before, const TqWorkbookData& after,
                              const std::vector<TqServeMoldEdit>& edits, std::string& pathOut, std::string& messageOut);
bool qServeArmEditColumnsOwn(const TqWorkbookData& before, const TqWorkbookData& after,
                             const std::vector<TqServeArmEdit>& edits, std::string& pathOut, std::string& messageOut);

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

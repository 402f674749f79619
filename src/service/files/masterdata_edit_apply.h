#pragma once
// Applying the edits of "masterdata.saveMolds" and "masterdata.saveArms" to a copy of the
// resident snapshot, checking the mold edits against the shape rules (binding the library
// assets that shape replacements name), and listing the fields each row's edits touch, which
// is all that the write-back then writes into the workbook.
#include <string>
#include <vector>

#include "service/files/masterdata_edits.h"
#include "workbook/masterdata_workbook.h"

namespace zarncli {

// Edits in list order on the first mold of each edit's row; false with the path of the first
// edit whose row the snapshot lacks (the edits before it stay applied). `warnings`, when given,
// gets each edit's warnings in order, then those of its lengths that the workbook will hold
// otherwise than sent: below 0 as 0, and the footprint Z of a round mold as its footprint X.
bool qApplyServeMoldEdits(TqWorkbookData& data, const std::vector<TqServeMoldEdit>& edits, std::string& pathOut,
                          std::vector<std::wstring>* warnings = nullptr);
// The same for the arm of each edit's row and type; the derived fields of every edited arm
// are recomputed.
bool qApplyServeArmEdits(TqWorkbookData& data, const std::vector<TqServeArmEdit>& edits, std::string& pathOut,
                         std::vector<std::wstring>* warnings = nullptr);

// Checks the applied mold edits one by one: a shape changes only as all four identity fields
// together, an active custom shape changes size only with them, and a replacement names a
// library asset of the stated revision that fits the mold. Binds or drops the assets of the
// replaced shapes. False with the path and message of the first failing edit. An asset file
// that cannot be read throws.
bool qValidateServeMoldGeometryEdits(TqWorkbookData& data, const std::vector<TqServeMoldEdit>& edits,
                                     std::string& pathOut, std::string& messageOut);

// The fields each edit names, for the edit-only write-back.
std::vector<TqMoldRowEdit> gServeMoldRowEdits(const std::vector<TqServeMoldEdit>& edits);
std::vector<TqArmRowEdit> gServeArmRowEdits(const std::vector<TqServeArmEdit>& edits);

}  // namespace zarncli

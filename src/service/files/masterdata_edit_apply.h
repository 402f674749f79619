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

// Edits in list order on the first mold of each edit's row, each field as the workbook will hold
// it (data.moldColumns says which columns it has); false with the path of the first edit whose
// row the snapshot lacks (the edits before it stay applied). `warnings`, when given, gets each
// edit's warnings in order, then those of the members that the workbook will hold otherwise:
// a mold count without a MoldCount column (not written), a round flag where no round mark can
// be written, and the footprints of a mold of one diameter (a round mold that no asset
// describes), whose footprint Z is its footprint X.
bool qApplyServeMoldEdits(TqWorkbookData& data, const std::vector<TqServeMoldEdit>& edits, std::string& pathOut,
                          std::vector<std::wstring>* warnings = nullptr);
// The same for the arm of each edit's row and type, with the lengths of that arm type only (the
// other type's are not written); the derived fields of every edited arm are recomputed. The
// maximum load is kept as sent, for the write-back to tell two loads of one row apart.
bool qApplyServeArmEdits(TqWorkbookData& data, const std::vector<TqServeArmEdit>& edits, std::string& pathOut,
                         std::vector<std::wstring>* warnings = nullptr);

// The sizes of the molds that the edits size: the loader takes a mold's sizes above 0 in order,
// so a size sent for a mold whose other sizes are 0 (a row the load read without sizes) would be
// read as another one. False with the path and message of the first size such an edit lacks.
bool qServeMoldSizesComplete(const TqWorkbookData& data, const std::vector<TqServeMoldEdit>& edits,
                             std::string& pathOut, std::string& messageOut);

// The arm specifications of `data` (the arm edits applied) as the next load reads them: every arm
// of a row whose maximum load is written reads the one value that the row's cell gets. Appends to
// `warnings` each sent load that is read otherwise, and each load of an arm that the edit of the
// row's other arm changes.
std::vector<TqArmSpec> gServeArmsAsRead(const TqWorkbookData& data, const std::vector<TqServeArmEdit>& edits,
                                        std::vector<std::wstring>& warnings);

// Checks the applied mold edits one by one: a shape changes only as all four identity fields
// together, an active custom shape changes size only with them, and a replacement names a
// library asset of the stated revision that fits the mold. Binds or drops the assets of the
// replaced shapes. False with the path and message of the first failing edit. An asset file
// that cannot be read throws.
bool qValidateServeMoldGeometryEdits(TqWorkbookData& data, const std::vector<TqServeMoldEdit>& edits,
                                     std::string& pathOut, std::string& messageOut);

// The fields each edit names, for the edit-only write-back; for a mold edit also the lengths whose
// cells keep their value between `before` (the resident snapshot) and `after` (the copy with the
// edits applied), which the write-back then leaves as they are.
std::vector<TqMoldRowEdit> gServeMoldRowEdits(const TqWorkbookData& before, const TqWorkbookData& after,
                                              const std::vector<TqServeMoldEdit>& edits);
std::vector<TqArmRowEdit> gServeArmRowEdits(const std::vector<TqServeArmEdit>& edits);

}  // namespace zarncli

#pragma once
// Which paths a layout workbook may be saved over. A save renames its new workbook over the
// target, so a target that is some other file (the factory's masterdata workbook above all)
// would be lost: only a path naming an ".xlsx" file is accepted, and a file already there must
// itself be a layout workbook.
#include <string>

namespace zarncli {

// The refusal of the path's name alone, empty when it names an ".xlsx" file (ASCII case
// ignored) and holds no NUL: "Layout workbook path must name an .xlsx file". Looks at no file.
std::wstring gLayoutWorkbookPathRefusal(const std::wstring& path);

// The refusal of a save target, empty when the target may be written: the path's refusal, else
// "Layout workbook target exists and is not a layout workbook file" when something is at the
// path that is not a regular file whose "Data" sheet carries the layout data title in A1
// (a link is not followed). The caller holds the workbook lock of the path.
std::wstring gLayoutWorkbookTargetRefusal(const std::wstring& path);

}  // namespace zarncli

#pragma once
// `layoutfile probe`: solves one copy of a masterdata workbook's first mold on one of its arms,
// saves the answer as a layout workbook with the workbook writer and prints a short report.
// "--draft" saves the layout as an incomplete one, so that the workbook shows its draft form.
#include <string>

namespace zarncli {

// 0 when the workbook was saved (the report on standard output), 1 when the save failed (the
// writer's message on standard error). Argument, target and masterdata errors throw
// std::runtime_error before anything is solved or written.
int oRunLayoutFileProbe(int count, const wchar_t* const* words);

}  // namespace zarncli

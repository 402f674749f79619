#pragma once
// `layout check` (and `layout solve`): solves one layout case file and prints the layout result
// as text lines for a person, as the layout result document with "--json", or into a file with
// "--out". The result printers here serve every layout command.
#include <functional>
#include <ostream>
#include <string>

#include "factory/layout_request.h"
#include "factory/layout_result.h"
#include "foundation/length_text.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// The command; answers 0 whenever it finishes, feasible or not. Errors leave it as thrown.
int oRunLayoutCheck(int count, const wchar_t* const* words);

// Clears the process-wide factory, reads the case file into it and answers the request; the
// case's options and profiles are applied to `settings`.
TqLayoutRequest gLayoutRequestFromJsonFile(const std::wstring& path, TqSolverSettings& settings);

// The output rule of the layout commands: "--unit" is read first, so a bad unit fails before
// anything is written; with "--out" the JSON form goes to that file only; else "--json" chooses
// the JSON form and its absence the text form on standard output.
using TqLayoutOutputForm = std::function<void(std::wostream& stream, TqLengthUnit unit)>;
void oEmitLayoutOutput(int count, const wchar_t* const* words, const TqLayoutOutputForm& json,
                       const TqLayoutOutputForm& text);

// The output rule over the layout result document and the text form below.
void oEmitLayoutResult(const TqLayoutResult& result, int count, const wchar_t* const* words);

// The text form. Numbers follow the stream's locale; the stream is left in fixed notation with
// precision 2.
void oPrintTextResult(std::wostream& stream, const TqLayoutResult& result, TqLengthUnit unit);

}  // namespace zarncli

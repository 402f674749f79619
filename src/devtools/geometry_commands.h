#pragma once
// `geometry validate` and `geometry prepare-angle`: the developer's view of one geometry archive
// through the same reader the geometry library uses. Validate prints what the reader found (an
// archive it refuses never reaches the printing); prepare-angle derives the voxel row of one
// whole-degree heading outside any layout request, reports it, and can write the two derived
// grids into a new folder for inspection. Failures throw std::runtime_error whose text is the
// message, before anything is printed.
#include <cstdint>
#include <string>
#include <string_view>

#include "geometry/imported_angle.h"

namespace zarncli {

// Prints the archive's identity, bounds, orientations and mesh size; answers 0.
int oRunGeometryValidate(int count, const wchar_t* const* words);

// Prepares "--angle-mdeg" (from "--source-angle-mdeg", or the nearest catalogue row), optionally
// dumps the derived grids into "--dump-dir", and prints the outcome. Answers 0 for a ready or
// catalogue preparation and 1 for any other status.
int oRunGeometryPrepareAngle(int count, const wchar_t* const* words);

// True, with the value in `out`, when the whole text is a whole number in [0, 360000) (leading
// white space and a sign allowed, so "-0" is 0); `out` is left alone otherwise.
bool qTryParseGeometryAngle(std::wstring_view text, std::int32_t& out);

// The options of these commands are sought among the words from the fourth to the last but one;
// the first match wins and the following word is its value.
// The value of a required angle option; a missing option throws "missing required <name>" and
// a bad value "<name> requires an integer in [0, 360000)".
std::int32_t gRequiredGeometryAngleArg(int count, const wchar_t* const* words, std::wstring_view name);
// The same, but -1 when the option is absent.
std::int32_t gOptionalGeometryAngleArg(int count, const wchar_t* const* words, std::wstring_view name);
// The value word of the option; empty when it is absent.
std::wstring gOptionalGeometryPathArg(int count, const wchar_t* const* words, std::wstring_view name);

// Writes `"name":{...}` for one derived level to standard output. It sets the stream's precision
// to 17 and leaves the notation alone, so under fixed notation the width has 17 decimals.
void oEmitImportedAngleLevelJson(std::wstring_view name, const TqImportedAnglePreparedLevel& level);

// Creates `folder` (its missing parents first, then the folder itself, which must not exist) and
// writes the search and the refine level's derived grid into it, each under its derived content
// name, with exclusive creation, then writes "wrote <file>" to standard error for each. A
// folder that exists or cannot be made throws "derived-row dump directory must be a new
// writable path"; a failed write removes what was written and the folder, then throws the
// writer's message.
void oDumpImportedAngleLevels(const std::wstring& folder, const TqImportedAnglePreparation& preparation);

}  // namespace zarncli

#pragma once
// The serve "rotate" edit action checked end to end on three molds: a plain box without
// geometry cycles 0 -> 90 -> 0 degrees through layout.editAction; a box whose geometry permits
// quarter turns goes 90 -> 180 degrees in place through the rotate handler, without a
// constrained re-solve; and a mold of a version 3 archive with baked 30-degree headings goes
// 0 -> 30 degrees in place through layout.editAction, with the archive served from a geometry
// library folder of the test's own (under "out/q32-tests" beside the case folder) that the
// library variable names only over that one edit. Answers are judged by plain text search.
#include <cstdint>
#include <string>
#include <string_view>

#include "factory/layout_request.h"
#include "factory/layout_result.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// One straight 2600 mm arm and the box mold "Q32 Mold" begun on the upper spider at the given
// angle text (inserted unchecked). Compact JSON.
std::string gQ32CaseJson(std::string_view angleText);

// A feasible one-footprint layout: mold 0 on the upper spider at (0, 500 mm), width by depth,
// exchanged exactly at 90000 and 270000. Throws std::invalid_argument "axis swapping requires a
// quarter-turn mold angle" for an angle that is no whole multiple of 90000.
TqLayoutResult gQ32SingleRectLayout(TqMoldOrient angle, std::int64_t widthUm, std::int64_t depthUm);

// The layout.editAction frame (id 32) that rotates rect 0 of the upper pane, the case and the
// layout texts inserted unchecked.
std::string gQ32EditActionFrame(std::string_view caseText, std::string_view layoutText);

// The edit-action handler's answer line to that frame for the layout written in millimetres.
// Throws std::runtime_error "Q3.2 edit frame has no params member" when the frame has no
// "params" member.
std::string gQ32RunEditAction(std::string_view caseText, const TqLayoutResult& layout, const std::string& scratch);

TqCliLayoutTestResult gQ32ServeRotateTest();

}  // namespace zarncli

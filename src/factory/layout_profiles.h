#pragma once
// Readers that apply JSON text to the layout options, the rule and search profiles and a
// mold's footprint shape. Each reader changes only what its text states; members are found
// with the lenient key scanners (the first occurrence of a quoted key anywhere in the text).
// Every failure throws std::runtime_error whose text is the message.

#include <string>
#include <string_view>

#include "factory/arm_specs.h"
#include "factory/layout_scalar_readers.h"
#include "factory/mold.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// OffsetArm for exactly "OffsetArm", "offsetArm" or "offsetarm"; Straight for anything else.
TqArmType gArmTypeFromText(std::wstring_view text);

// The "options" object of `text`: "qCn", then "language" (en, cn, zh, zh-CN), which wins.
void oApplyOptionsJson(bool& qIsChinese, std::string_view text);

// A rule profile object's text; an empty text changes nothing.
void oApplyLayoutRuleProfileJson(TqLayoutRuleProfile& profile, std::string_view text);

// A search profile object's text; an empty text changes nothing.
void oApplyLayoutSearchProfileJson(TqLayoutSearchProfile& profile, std::string_view text);

// The same, each value that a key's scan finds in `text` read by the caller's readers where it
// gave them: the weights, budget, variants and seed by `integer`, the switches by `flag`, the
// clearances by `length` and the rule profile id by `keptText`. What the readers leave to the
// applier (a missing key, a mode, the oracle version, a clearance's range) stays its own rule.
void oApplyLayoutRuleProfileJson(TqLayoutRuleProfile& profile, std::string_view text,
                                 const TqLayoutScalarReaders& readers);
void oApplyLayoutSearchProfileJson(TqLayoutSearchProfile& profile, std::string_view text,
                                   const TqLayoutScalarReaders& readers);

// The case's "LayoutRules" object and the "search" object of its "options".
void oApplyRuleProfileJson(TqSolverSettings& settings, std::string_view text);

// Round or rectangular footprint, and the diameter shorthand of native round molds.
void oApplyMoldFootprintShapeJson(TqMold& mold, std::string_view text);

}  // namespace zarncli

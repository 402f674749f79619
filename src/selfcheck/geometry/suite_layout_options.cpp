#include "selfcheck/geometry/suite_layout_options.h"

namespace zarncli {

TqLayoutOptions gGeometryTestLayoutOptions() {
    // A newly made rule profile is "default_layout_v1" with the default switches and weights,
    // the geometry oracle and no mold-to-mold clearance.
    TqLayoutOptions options;
    options.ruleProfile = TqLayoutRuleProfile{};
    TqLayoutSearchProfile& search = options.searchProfile;
    search.mode = TqSearchMode::fast;
    search.timeBudgetMs = 25;
    search.qTimeBudgetStated = false;
    search.maxSequenceVariants = 6;
    search.randomSeed = 1;
    search.qDeterministic = true;
    search.qUseGreedy = true;
    search.qUseExactRadialAngles = true;
    options.qCn = true;
    return options;
}

}  // namespace zarncli

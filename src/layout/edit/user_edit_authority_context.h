#pragma once
// The authority-context form of a user-edit document: the geometry oracle and angle kernel
// versions, the requested molds with their geometry and heading rules, the arm with its
// spiders, the layout rules and the layout figures, as canonical bytes. The form doubles as
// the check of the context: it is empty unless the versions are the current ones, the arm,
// spiders and layout figures agree, every requested mold is well formed and the instances
// pair up with the requested molds. Lists are written in a fixed order, so the form does not
// depend on the order in which they are stored.
#include <cstdint>
#include <string>

#include "layout/edit/user_edit_canonical.h"

namespace zarncli {

// The layout figures that follow from an arm context, in whole micrometres rounded down: the
// spider radius, the radius of the rotation sphere and the centre gap. Documents store them
// and the form compares against them, so both take them from here. They may lie a micrometre
// below the solver's own figures, which round an offset arm's sphere to the nearest.
struct TqUserEditArmFigures {
    std::int64_t spiderRadiusUm = 0;
    std::int64_t sphereRadiusUm = 0;
    std::int64_t centerGapUm = 0;
};

TqUserEditArmFigures gTqUserEditArmFigures(const TqUserEditArmContext& arm);

TqUserEditBytes gTqUserEditAuthorityContextCanonical(const TqUserEditDocument& document);
// Empty when the form is.
std::string gTqUserEditAuthorityContextFingerprint(const TqUserEditDocument& document);

// Instances and requested molds pair up one by one in editInstanceId order (same ids, mold
// type, physical copy, ordinal and authority), and every placed instance has a pose whose
// heading its requested mold permits.
bool qTqUserEditInstancesMatchRequestedMolds(const TqUserEditDocument& document);

}  // namespace zarncli

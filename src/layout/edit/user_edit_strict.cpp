#include "layout/edit/user_edit_strict.h"

#include <array>

namespace zarncli {

namespace {

// Index 0 is no code.
constexpr std::array<std::string_view, 9> kViolationCodeKeys = {
    "unknown",
    "spider_boundary",
    "rotation_envelope",
    "center_dead_height",
    "solid_overlap",
    "minimum_clearance_shortfall",
    "conservative_clearance_not_certified",
    "geometry_inconclusive",
    "arm_maximum_load",
};

}  // namespace

std::string_view gTqUserEditViolationCodeKey(TqUserEditViolationCode code) {
    const auto value = static_cast<std::size_t>(code);
    return value < kViolationCodeKeys.size() ? kViolationCodeKeys[value] : "unknown";
}

}  // namespace zarncli

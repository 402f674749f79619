/*
 * Puts an explanation on the heap only when it differs from the default one, and lends out a
 * single shared default for the rest.
 */
#include "scheduler/problem/sharing_records.h"

#include <utility>

TzBoxedSharingExplanation::TzBoxedSharingExplanation(TzSharingExplanation explanation) {
    // Both tests count: an explanation with qExplained false but a tolerance of 0.5 still differs
    // from the default, so it is kept and no member is lost.
    if (explanation.qExplained || !(explanation == gUnexplained()))
        held_ = std::make_unique<TzSharingExplanation>(std::move(explanation));
}

TzBoxedSharingExplanation::TzBoxedSharingExplanation(const TzBoxedSharingExplanation& other)
    : held_(other.held_ ? std::make_unique<TzSharingExplanation>(*other.held_) : nullptr) {}

TzBoxedSharingExplanation& TzBoxedSharingExplanation::operator=(const TzBoxedSharingExplanation& other) {
    if (this != &other) held_ = other.held_ ? std::make_unique<TzSharingExplanation>(*other.held_) : nullptr;
    return *this;
}

TzSharingExplanation& TzBoxedSharingExplanation::gEditable() {
    if (!held_) held_ = std::make_unique<TzSharingExplanation>();
    return *held_;
}

const TzSharingExplanation& TzBoxedSharingExplanation::gUnexplained() {
    static const TzSharingExplanation unexplained;
    return unexplained;
}

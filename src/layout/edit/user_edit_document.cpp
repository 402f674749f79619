/*
 * Turns the edit enumerations into text keys and back by exact comparison. A value with a key of
 * its own survives the round trip, while a value or text outside the tables takes a default
 * without any error, so a caller that must refuse bad text has to test it before reading.
 */
#include "layout/edit/user_edit_document.h"

namespace zarncli {

std::string_view gServeUserEditStateKey(TqUserEditInstanceState state) {
    return state == TqUserEditInstanceState::Candidate ? "Candidate" : "Staged";
}

std::string_view gServeUserEditSideKey(TqUserEditSide side) {
    switch (side) {
        case TqUserEditSide::Upper: return "Upper";
        case TqUserEditSide::Lower: return "Lower";
        default: return "Single";
    }
}

std::string_view gServeUserEditReasonKey(TqUserEditUnplacedReason reason) {
    switch (reason) {
        case TqUserEditUnplacedReason::None: return "None";
        case TqUserEditUnplacedReason::UserSetAside: return "UserSetAside";
        case TqUserEditUnplacedReason::QuantityAdded: return "QuantityAdded";
        // Covers SolverUnplaced as well as values outside the table. The two directions fall back
        // differently: a reason of 7 is written as "SolverUnplaced", but the text "solverunplaced"
        // reads as QuantityAdded. A new enumerator needs its own case here.
        default: return "SolverUnplaced";
    }
}

std::string_view gServeUserEditArmTypeKey(::TqArmType armType) {
    return armType == ::TqArmType::Straight ? "Straight" : "OffsetArm";
}

TqUserEditInstanceState gServeUserEditState(std::string_view text) {
    return text == "Candidate" ? TqUserEditInstanceState::Candidate : TqUserEditInstanceState::Staged;
}

TqUserEditSide gServeUserEditSide(std::string_view text) {
    if (text == "Upper") return TqUserEditSide::Upper;
    if (text == "Lower") return TqUserEditSide::Lower;
    return TqUserEditSide::Single;
}

TqUserEditUnplacedReason gServeUserEditReason(std::string_view text) {
    if (text == "None") return TqUserEditUnplacedReason::None;
    if (text == "SolverUnplaced") return TqUserEditUnplacedReason::SolverUnplaced;
    if (text == "UserSetAside") return TqUserEditUnplacedReason::UserSetAside;
    return TqUserEditUnplacedReason::QuantityAdded;
}

::TqArmType gServeUserEditArmType(std::string_view text) {
    return text == "OffsetArm" ? ::TqArmType::OffsetArm : ::TqArmType::Straight;
}

}  // namespace zarncli

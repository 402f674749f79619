#pragma once
// One manual edit of a user-edit document, as the client asks for it: what to do, which
// instance it addresses, where to put it, and for an adopted arrangement the pose of every
// placed instance. Whether the members fit the kind is judged by the transaction, not here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "layout/edit/user_edit_document.h"

namespace zarncli {

enum class TqUserEditOperationKind : std::uint8_t {
    SetAsideInstance = 1,        // a placed instance leaves the arm
    PlaceInstance = 2,           // a staged instance goes onto the arm at the pose
    AdoptStrictArrangement = 3,  // every placed instance takes the pose of its entry
    SetPose = 4,                 // a placed instance moves or turns
    RestoreSolverBaseline = 5,   // every instance as in the solver baseline
};

struct TqUserEditArrangementEntry {
    std::string editInstanceId;
    TqUserEditPose pose;

    bool operator==(const TqUserEditArrangementEntry&) const = default;
};

struct TqUserEditOperation {
    TqUserEditOperationKind kind = TqUserEditOperationKind::SetAsideInstance;
    std::string editInstanceId;  // empty for RestoreSolverBaseline
    std::optional<TqUserEditPose> pose;
    std::vector<TqUserEditArrangementEntry> arrangement;

    bool operator==(const TqUserEditOperation&) const = default;
};

}  // namespace zarncli

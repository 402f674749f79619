/*
 * Converts one user-edit operation between its struct and a JSON object. Reading takes the
 * optional members through the shared object lookup and the kind last; writing runs one writer for
 * the operation and a further one per arrangement entry, all appending to the same text. Poses go
 * through the pose functions of the document form in both directions.
 */
#include "service/layout/user_edit_operation_json.h"

#include "service/layout/user_edit_json.h"
#include "service/layout/user_edit_json_members.h"

namespace zarncli {

// The default covers SetAsideInstance itself, so a kind added to the enum without a case here
// would be written under that name and read back as another operation.
std::string_view gServeUserEditOperationKindKey(TqUserEditOperationKind kind) {
    switch (kind) {
        case TqUserEditOperationKind::PlaceInstance: return "PlaceInstance";
        case TqUserEditOperationKind::AdoptStrictArrangement: return "AdoptStrictArrangement";
        case TqUserEditOperationKind::SetPose: return "SetPose";
        case TqUserEditOperationKind::RestoreSolverBaseline: return "RestoreSolverBaseline";
        default: return "SetAsideInstance";
    }
}

// The match is exact and case-sensitive: "setPose" gives PlaceInstance, not SetPose.
TqUserEditOperationKind gServeUserEditOperationKind(std::string_view text) {
    if (text == "SetAsideInstance") return TqUserEditOperationKind::SetAsideInstance;
    if (text == "AdoptStrictArrangement") return TqUserEditOperationKind::AdoptStrictArrangement;
    if (text == "SetPose") return TqUserEditOperationKind::SetPose;
    if (text == "RestoreSolverBaseline") return TqUserEditOperationKind::RestoreSolverBaseline;
    return TqUserEditOperationKind::PlaceInstance;
}

TqUserEditOperation gServeUserEditOperation(std::string_view frame, const TqServeJsonReader& reader,
                                            const TqServeJsonValue& value) {
    const TqServeJsonObject object(frame, reader, value);
    TqUserEditOperation operation;
    // Optional because the writer leaves the id out for RestoreSolverBaseline.
    operation.editInstanceId = object.gOptionalText("editInstanceId");
    if (const TqServeJsonValue* pose = object.gFind("pose")) operation.pose = gServeUserEditPose(frame, reader, *pose);
    if (const TqServeJsonValue* arrangement = object.gFind("arrangement")) {
        // An empty array adds no entry and so reads the same as an absent member.
        oServeReadObjectItems(frame, reader, *arrangement, [&operation](const TqServeJsonObject& entryObject) {
            TqUserEditArrangementEntry entry;
            entry.editInstanceId = entryObject.gText("editInstanceId");
            entry.pose = gServeUserEditPose(entryObject.frame, entryObject.reader, entryObject.gRequired("pose"));
            operation.arrangement.push_back(std::move(entry));
        });
    }
    // Read last, so an error in the pose or the arrangement surfaces before a missing kind.
    operation.kind = gServeUserEditOperationKind(object.gText("kind"));
    return operation;
}

std::string gServeUserEditOperationJson(const TqUserEditOperation& operation) {
    std::string out;
    TqUserEditJsonWriter writer(out);
    writer.oText("kind", gServeUserEditOperationKindKey(operation.kind));
    // For the other kinds the id is written even when it is empty.
    if (operation.kind != TqUserEditOperationKind::RestoreSolverBaseline) {
        writer.oText("editInstanceId", operation.editInstanceId);
    }
    if (operation.pose) writer.oRaw("pose", gServeUserEditPoseJson(*operation.pose));
    if (!operation.arrangement.empty()) {
        // The array is appended straight to the outer writer's text, so that writer must not be
        // used again until the closing bracket stands.
        std::string& text = writer.gMember("arrangement");
        text += '[';
        for (std::size_t i = 0; i < operation.arrangement.size(); ++i) {
            if (i != 0) text += ',';
            // A writer of its own gives each entry a fresh first-member state, so the commas of
            // one entry don't depend on another.
            TqUserEditJsonWriter entry(text);
            entry.oText("editInstanceId", operation.arrangement[i].editInstanceId);
            entry.oRaw("pose", gServeUserEditPoseJson(operation.arrangement[i].pose));
            entry.oClose();
        }
        text += ']';
    }
    writer.oClose();
    return out;
}

}  // namespace zarncli

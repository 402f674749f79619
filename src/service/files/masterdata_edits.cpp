/*
 * Turns the JSON params of the two masterdata saves into edit records. Both entry points hand
 * their item reader to one template, which reads the fingerprint, then the list, then item after
 * item into records sized beforehand. Three outcomes travel separately: a lacking member goes into
 * `missing` and ends the reading, a value that no cell can hold is refused at its JSON value, and
 * a value taken otherwise than sent becomes a warning in its own edit. The records are complete
 * only if `missing` is still empty afterwards, so a caller looks at that first.
 */
#include "service/files/masterdata_edits.h"

#include "service/files/checked_member_values.h"
#include "service/layout_answer_json.h"
#include "service/serve_envelope.h"
#include "service/serve_params.h"
#include "workbook/masterdata_workbook.h"

namespace zarncli {

// The member pointers let one loop in oServeArmEdit read all seven lengths, and the order here is
// also the order of their warnings. The two flags are the arm type and the spider mark: {false,
// true} is the spider diameter of a Straight arm. The size stands in the header too; an entry left
// unfilled would hold null member pointers, which that loop would follow.
const TqServeArmEditLength kServeArmEditLengths[7] = {
    {"rotationEnvelopeDiameterMm", &TqServeArmEdit::qHasRotationEnvelopeDiameter,
     &TqServeArmEdit::rotationEnvelopeDiameterUm, false, false},
    {"straightSpiderDiameterMm", &TqServeArmEdit::qHasStraightSpiderDiameter, &TqServeArmEdit::straightSpiderDiameterUm,
     false, true},
    {"centerDeadHeightMm", &TqServeArmEdit::qHasCenterDeadHeight, &TqServeArmEdit::centerDeadHeightUm, false, false},
    {"offsetArmVertDiameterMm", &TqServeArmEdit::qHasOffsetArmVertDiameter, &TqServeArmEdit::offsetArmVertDiameterUm,
     true, false},
    {"offsetArmSpiderDiameterMm", &TqServeArmEdit::qHasOffsetArmSpiderDiameter,
     &TqServeArmEdit::offsetArmSpiderDiameterUm, true, true},
    {"offsetArmSpiderYOffsetMm", &TqServeArmEdit::qHasOffsetArmSpiderYOffset, &TqServeArmEdit::offsetArmSpiderYOffsetUm,
     true, false},
    {"offsetArmHorzDiameterMm", &TqServeArmEdit::qHasOffsetArmHorzDiameter, &TqServeArmEdit::offsetArmHorzDiameterUm,
     true, false},
};

namespace {

// The value of a member every request carries, or null with `missing` naming it.
const TqServeJsonValue* gRequiredMember(const TqServeJsonObject& object, const std::string& path, std::string_view key,
                                        TqServeMissingMember& missing) {
    const TqServeJsonValue* value = object.gFind(key);
    // Only absence is noted here; the kind of a value that is found is checked by whoever reads
    // it. For the path "$.params.edits[2]" and the key "rowExcel" the missing path is
    // "$.params.edits[2].rowExcel".
    if (value == nullptr) missing = {path + "." + std::string(key), std::string(key)};
    return value;
}

// The edit's members as the answer's warnings name them: "edits[0]" for "$.params.edits[0]".
std::string gEditMemberName(const std::string& path) {
    constexpr std::string_view kParams = "$.params.";
    // A path without the prefix is returned whole, so a caller with another root still gets a
    // usable name.
    return path.starts_with(kParams) ? path.substr(kParams.size()) : path;
}

// The row an edit addresses; a row number that is no whole number is cut, and the edit goes to
// the row it was cut to.
std::int32_t gRowExcel(const TqServeJsonObject& object, const TqServeJsonValue& value, const std::string& name,
                       std::vector<std::wstring>& warnings) {
    const TqServeCheckedInteger row = gServeCheckedInteger32(object.reader, value);
    // A cut row is not refused here: whether such a row exists is decided when the edits are
    // applied to the snapshot.
    if (!row.qAsSent) oAddMemberWarning(warnings, name + ".rowExcel", "was read as " + std::to_string(row.value));
    return row.value;
}

// A weight in kilograms, which a cell holds as a number of at least 0 with 15 significant digits;
// one that those digits carry beyond the largest double reads back as no number at all.
const TqServeJsonValue* gWeightEdit(const TqServeJsonObject& object, std::string_view key, const std::string& member,
                                    bool& present, double& kilograms) {
    const TqServeJsonValue* value = object.gFind(key);
    if (value == nullptr) return nullptr;
    present = true;
    kilograms = gServeCheckedDouble(object.reader, *value);
    // Rounding can overflow: 1.7976931348623157e308 is a valid double, but its 15 digits are
    // 1.79769313486232e308, which is beyond the largest one. A negative weight is no matter for
    // this check; the mold reader warns of what is written instead.
    if (!qWrittenKilogramsHeld(kilograms)) {
        oRefuseUnsavableValue(*value, "maximum",
                              member + " is " + gServeJsonDouble(kilograms) +
                                  ", more than the 15 digits of a workbook cell hold: it would read back as no number");
    }
    // The pointer tells the caller that the weight was sent. The mold reader uses it to compare
    // the written weight with the sent one; the arm reader drops it, as its load is noted when
    // applied.
    return value;
}

// A length that a save writes: the loader skips a size, a spider diameter or a riser height
// below a micrometre (`qAtLeastOne`), and no cell holds more than 15 digits of it.
void oCheckWrittenLength(const TqServeJsonValue& value, std::int64_t micrometres, const std::string& member,
                         bool qAtLeastOne, const std::string& skipped) {
    // One micrometre itself passes, 0 and negative lengths do not. Without `qAtLeastOne` they pass
    // here, and for arms oNoteArmLength then warns where the written length differs. `skipped`
    // ends the sentence "the workbook reads no ...".
    if (qAtLeastOne && micrometres < 1) {
        oRefuseUnsavableValue(value, "minimum", member + " is below 0.001 mm: the workbook reads no " + skipped);
    }
    if (micrometres > kMasterdataMaxLengthUm) {
        oRefuseUnsavableValue(value, "maximum",
                              member + " is above " + gServeJsonMillimetres(kMasterdataMaxLengthUm) +
                                  " mm, the longest length that a workbook cell holds to the micrometre");
    }
}

const char* gArmTypeName(bool qOffsetArm) { return qOffsetArm ? "OffsetArm" : "Straight"; }

// A length of an arm edit: written as at least 0 into the columns of the edit's arm type, and
// not at all when it belongs to the other type.
void oNoteArmLength(const TqServeArmEdit& edit, bool qOffsetArmLength, const std::string& member,
                    std::int64_t micrometres, std::vector<std::wstring>& warnings) {
    // For a length of the other arm type the value is not looked at, so a caller may pass any
    // number for it.
    if (qOffsetArmLength != edit.qOffsetArm) {
        oAddMemberWarning(warnings, member,
                          std::string("was not written: ") + (edit.qOffsetArm ? "an " : "a ") +
                              gArmTypeName(edit.qOffsetArm) + " arm does not use it");
    } else if (gWrittenMicrometres(micrometres) != micrometres) {
        // The text can name 0 outright because the caller has already refused lengths above the
        // maximum, which leaves negative ones to change: -5 is written as 0.
        oAddMemberWarning(warnings, member, "was written as 0");
    }
}

// The fingerprint and the edit items, each item read in order until a member is missing.
template <class TEdit, class TRead>
void oReadSaveParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                     std::string& fingerprint, std::vector<TEdit>& edits, TqServeMissingMember& missing,
                     TRead readEdit) {
    const TqServeJsonObject object(frame, reader, params);
    const TqServeJsonValue* text = gRequiredMember(object, "$.params", "fingerprint", missing);
    if (text == nullptr) return;
    // The text is taken as sent; gWriteBackAndCommit compares it with the fingerprint of the file.
    fingerprint = gServeJsonObjectText(frame, *text);
    const TqServeJsonValue* list = gRequiredMember(object, "$.params", "edits", missing);
    if (list == nullptr) return;
    const std::vector<TqServeJsonValue> items = gServeArrayItems(reader, *list);
    // All records exist before the first is read, and whatever the vector held is dropped. When a
    // member is missing, the records after that item keep their defaults. An empty list gives no
    // edits and counts as present.
    edits.assign(items.size(), TEdit{});
    // The loop also relies on `missing` coming in empty: with a key already in it, no item would
    // be read.
    for (std::size_t i = 0; i < items.size() && missing.key.empty(); ++i) {
        const TqServeJsonObject item(frame, reader, items[i]);
        readEdit(item, "$.params.edits[" + std::to_string(i) + "]", edits[i], missing);
    }
}

}  // namespace

void oServeLengthEdit(const TqServeJsonObject& object, std::string_view key, bool& present, std::int64_t& micrometres) {
    if (const TqServeJsonValue* value = object.gFind(key)) {
        present = true;
        micrometres = gServeCheckedMillimetres(object.reader, *value);
    }
}

void oServeTextEdit(const TqServeJsonObject& object, std::string_view key, bool& present, std::string& text) {
    if (const TqServeJsonValue* value = object.gFind(key)) {
        present = true;
        text = gServeJsonObjectText(object.frame, *value);
    }
}

void oServeMoldEdit(const TqServeJsonObject& object, const std::string& path, TqServeMoldEdit& edit,
                    TqServeMissingMember& missing) {
    const TqServeJsonValue* row = gRequiredMember(object, path, "rowExcel", missing);
    // Without a row the edit addresses nothing, so its other members stay unread and unchecked.
    if (row == nullptr) return;
    const std::string name = gEditMemberName(path);
    edit.rowExcel = gRowExcel(object, *row, name, edit.warnings);
    if (const TqServeJsonValue* circle = object.gFind("qCircleFootprint")) {
        edit.qHasCircleFootprint = true;
        edit.qCircleFootprint = gServeCheckedBool(object.reader, *circle);
    }
    // The pointers lead into `edit`, so the loop below fills the record itself, and the sizes are
    // checked in this order.
    const std::pair<std::string_view, std::pair<bool*, std::int64_t*>> sizes[] = {
        {"footprintXMm", {&edit.qHasFootprintX, &edit.footprintXUm}},
        {"footprintZMm", {&edit.qHasFootprintZ, &edit.footprintZUm}},
        {"heightMm", {&edit.qHasHeight, &edit.heightUm}},
    };
    for (const auto& [key, field] : sizes) {
        oServeLengthEdit(object, key, *field.first, *field.second);
        if (*field.first) {
            // The key is looked up again because a refusal needs the JSON value to locate the
            // error. The lookup finds it only because the flag was set by this very key, so `edit`
            // must come in with its flags false.
            oCheckWrittenLength(*object.gFind(key), *field.second, name + "." + std::string(key), true,
                                "mold size below that, and would take the next size in its place");
        }
    }
    const std::string weight = name + ".weightKg";
    if (gWeightEdit(object, "weightKg", weight, edit.qHasWeight, edit.weightKg) != nullptr) {
        const double written = gWrittenKilograms(edit.weightKg);
        // The JSON texts are compared, not the doubles, so a warning appears only where the client
        // would see another number. A weight of -2 is written as 0 and is warned of.
        if (gServeJsonDouble(written) != gServeJsonDouble(edit.weightKg)) {
            oAddMemberWarning(edit.warnings, weight, "was written as " + gServeJsonDouble(written));
        }
    }
    if (const TqServeJsonValue* count = object.gFind("moldCount")) {
        edit.qHasMoldCount = true;
        const TqServeCheckedInteger sent = gServeCheckedInteger32(object.reader, *count);
        edit.moldCount = sent.value;
        // The cut is kept as a flag, not as a warning, since the count that ends up written is
        // known only when the edit is applied.
        edit.qMoldCountCut = !sent.qAsSent;
    }
    // An empty text still sets its flag, which keeps it apart from a member that was not sent.
    oServeTextEdit(object, "geometrySourceKind", edit.qHasGeometrySourceKind, edit.geometrySourceKind);
    oServeTextEdit(object, "shapeDefinitionId", edit.qHasShapeDefinitionId, edit.shapeDefinitionId);
    oServeTextEdit(object, "geometryAssetId", edit.qHasGeometryAssetId, edit.geometryAssetId);
    oServeTextEdit(object, "geometryAssetRevision", edit.qHasGeometryAssetRevision, edit.geometryAssetRevision);
}

void oServeArmEdit(const TqServeJsonObject& object, const std::string& path, TqServeArmEdit& edit,
                   TqServeMissingMember& missing) {
    const TqServeJsonValue* row = gRequiredMember(object, path, "rowExcel", missing);
    if (row == nullptr) return;
    const std::string name = gEditMemberName(path);
    edit.rowExcel = gRowExcel(object, *row, name, edit.warnings);
    const TqServeJsonValue* type = gRequiredMember(object, path, "armType", missing);
    // The type must be known before any length is read, since it decides which lengths are checked
    // and which are only warned of.
    if (type == nullptr) return;
    // Any text but "OffsetArm" picks the row's Straight arm, also one that names no arm type.
    const std::string typeText = gServeJsonObjectText(object.frame, *type);
    edit.qOffsetArm = typeText == "OffsetArm";
    // Comparing with the name of the type chosen keeps exactly "Straight" and "OffsetArm" silent;
    // "offsetarm" becomes a Straight arm with a warning.
    if (typeText != gArmTypeName(edit.qOffsetArm)) {
        oAddMemberWarning(edit.warnings, name + ".armType", "was read as Straight");
    }
    const std::string armTypeName = gArmTypeName(edit.qOffsetArm);
    for (const TqServeArmEditLength& length : kServeArmEditLengths) {
        oServeLengthEdit(object, length.key, edit.*length.present, edit.*length.micrometres);
        if (!(edit.*length.present)) continue;
        const std::string member = name + "." + std::string(length.key);
        // A Straight arm that sends offsetArmVertDiameterMm skips this check, since the value is
        // never written, but it is stored and warned of below. For the arm's own lengths only the
        // spider diameter must reach a micrometre; the others may be 0.
        if (length.qOffsetArm == edit.qOffsetArm) {
            oCheckWrittenLength(*object.gFind(length.key), edit.*length.micrometres, member, length.qSpider,
                                armTypeName + " arm without a spider diameter");
        }
        oNoteArmLength(edit, length.qOffsetArm, member, edit.*length.micrometres, edit.warnings);
    }
    gWeightEdit(object, "maxLoadWeightKg", name + ".maxLoadWeightKg", edit.qHasMaxLoadWeight, edit.maxLoadWeightKg);
    if (const TqServeJsonValue* risers = object.gFind("offsetArmRiserHeightsMm")) {
        // An empty list sets the flag too, so it differs from a list that was not sent.
        edit.qHasRiserHeights = true;
        const std::string member = name + ".offsetArmRiserHeightsMm";
        const std::vector<TqServeJsonValue> items = gServeArrayItems(object.reader, *risers);
        for (std::size_t k = 0; k < items.size(); ++k) {
            // Heights are read for a Straight arm as well, so one of the wrong JSON kind is
            // refused there too. The index `k` below fits both lists only because the record's
            // list starts empty.
            edit.offsetArmRiserHeightsUm.push_back(gServeCheckedMillimetres(object.reader, items[k]));
            if (edit.qOffsetArm) {
                oCheckWrittenLength(items[k], edit.offsetArmRiserHeightsUm[k], member + "[" + std::to_string(k) + "]",
                                    true, "riser height below that");
            }
        }
        // One warning stands for the whole list, even an empty one. The 0 is a filler: the arm
        // type differs, so it is not looked at.
        if (!edit.qOffsetArm) oNoteArmLength(edit, true, member, 0, edit.warnings);
    }
}

void oServeSaveMoldsParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                           std::string& fingerprint, std::vector<TqServeMoldEdit>& edits,
                           TqServeMissingMember& missing) {
    oReadSaveParams(frame, reader, params, fingerprint, edits, missing, oServeMoldEdit);
}

void oServeSaveArmsParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                          std::string& fingerprint, std::vector<TqServeArmEdit>& edits, TqServeMissingMember& missing) {
    oReadSaveParams(frame, reader, params, fingerprint, edits, missing, oServeArmEdit);
}

}  // namespace zarncli

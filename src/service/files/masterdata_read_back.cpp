/*
 * Checks that records read back from a saved workbook are the records the save meant to keep, and
 * takes them over as the committed data. The two qServe functions walk expected and read-back
 * records in step, pairing them by position, row and arm type, and then run each pair through
 * tables of members. The first difference ends the walk, and the refusal fills the caller's path
 * and message, pointing at the edit that sent the member where there is one. The two oAdopt
 * functions then move the read-back molds or arms into the committed data.
 */
#include "service/files/masterdata_read_back.h"

#include <cmath>
#include <map>

#include "foundation/utf8.h"
#include "service/layout_answer_json.h"
#include "service/serve_envelope.h"

namespace zarncli {

namespace {

// One member of a record as the answers write it, whether two records hold it alike, and the
// presence flag of an edit that sends it (null for a member that no edit sends: it must read as
// the load before read it).
template <class TRecord, class TEdit>
struct TqReadBackMember {
    // Name of the member in answers and refusals. It can differ from the C++ field where the unit
    // does: footprintXUm is held in micrometres and named footprintXMm, because its text is in
    // millimetres.
    const char* key;
    bool TEdit::*sent;
    // A plain function pointer keeps the tables constant arrays. It accepts functions instantiated
    // for one field as well as lambdas without captures, which members computed by an accessor
    // need.
    bool (*qSame)(const TRecord&, const TRecord&);
    std::string (*text)(const TRecord&);
};

// Equal as the answers would write them: a number of the same value and sign.
bool qSameValue(double a, double b) {
    // Plain equality is wrong at two points: 0.0 == -0.0 holds although the signs differ, and NaN
    // never equals itself. There is no tolerance, so a number that returns changed in its last
    // digit counts as different.
    return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}
// Takes the members that are not double, for which the overload above is the better match. Vectors
// compare by length and then element by element.
template <class T>
bool qSameValue(const T& a, const T& b) {
    return a == b;
}

// Integers as they are, lengths (micrometres) in millimetres, texts as JSON strings.
std::string gValueText(std::int32_t value) { return std::to_string(value); }
// The overload, and with it the unit, follows from the field's type: int64 is taken as micrometres
// and int32 as a plain number. Changing a field between the two would alter its text in refusals
// without any compile error.
std::string gValueText(std::int64_t micrometres) { return gServeJsonMillimetres(micrometres); }
std::string gValueText(double value) { return gServeJsonDouble(value); }
std::string gValueText(bool value) { return value ? "true" : "false"; }
std::string gValueText(const std::wstring& text) { return gServeJsonString(text); }
// Narrow strings are held as UTF-8 and widened first, so both string types go through the same
// JSON quoting.
std::string gValueText(const std::string& utf8) { return gServeJsonString(gWideFromUtf8(utf8)); }
std::string gValueText(const std::vector<std::int64_t>& lengths) {
    // An empty list gives "[]"; the comma goes before each length but the first.
    std::string text = "[";
    for (std::size_t i = 0; i < lengths.size(); ++i) text += (i > 0 ? "," : "") + gServeJsonMillimetres(lengths[i]);
    return text + "]";
}

// The field is a template argument, so each instantiation has the plain signature that a table
// entry stores.
template <class TRecord, auto Field>
bool qSameField(const TRecord& a, const TRecord& b) {
    return qSameValue(a.*Field, b.*Field);
}
template <class TRecord, auto Field>
std::string gFieldText(const TRecord& record) {
    return gValueText(record.*Field);
}

using TqMoldMember = TqReadBackMember<TqMold, TqServeMoldEdit>;
// Builds one table entry from a single field, so that the comparison and the text cannot refer to
// different members. Without a flag, sent stays null, and a difference in that member is reported
// for the record and not for a member of an edit.
template <auto Field>
constexpr TqMoldMember gMoldMember(const char* key, bool TqServeMoldEdit::*sent = nullptr) {
    return {key, sent, &qSameField<TqMold, Field>, &gFieldText<TqMold, Field>};
}

// Every member of a mold that the load reads, in the order of the mold's record.
const TqMoldMember kMoldMembers[] = {
    gMoldMember<&TqMold::seq>("seq"),
    gMoldMember<&TqMold::client>("client"),
    gMoldMember<&TqMold::name>("name"),
    gMoldMember<&TqMold::minimumStock>("minimumStock"),
    gMoldMember<&TqMold::moldCount>("moldCount", &TqServeMoldEdit::qHasMoldCount),
    gMoldMember<&TqMold::partsPerCycle>("partsPerCycle"),
    gMoldMember<&TqMold::panelCount>("panelCount"),
    gMoldMember<&TqMold::minimumMachine>("minimumMachine"),
    gMoldMember<&TqMold::footprintXUm>("footprintXMm", &TqServeMoldEdit::qHasFootprintX),
    gMoldMember<&TqMold::footprintZUm>("footprintZMm", &TqServeMoldEdit::qHasFootprintZ),
    gMoldMember<&TqMold::heightUm>("heightMm", &TqServeMoldEdit::qHasHeight),
    gMoldMember<&TqMold::weightKg>("weightKg", &TqServeMoldEdit::qHasWeight),
    gMoldMember<&TqMold::baseWallThicknessMm>("baseWallThicknessMm"),
    gMoldMember<&TqMold::qCircleFootprint>("qCircleFootprint", &TqServeMoldEdit::qHasCircleFootprint),
    gMoldMember<&TqMold::geometrySourceKind>("geometrySourceKind", &TqServeMoldEdit::qHasGeometrySourceKind),
    gMoldMember<&TqMold::shapeDefinitionId>("shapeDefinitionId", &TqServeMoldEdit::qHasShapeDefinitionId),
    gMoldMember<&TqMold::geometryAssetId>("geometryAssetId", &TqServeMoldEdit::qHasGeometryAssetId),
    gMoldMember<&TqMold::geometryAssetRevision>("geometryAssetRevision", &TqServeMoldEdit::qHasGeometryAssetRevision),
    gMoldMember<&TqMold::sizeText>("sizeText"),
    gMoldMember<&TqMold::colorRgb>("colorRgb"),
    gMoldMember<&TqMold::colorHex>("colorHex"),
    gMoldMember<&TqMold::actualEquipment>("actualEquipment"),
    gMoldMember<&TqMold::changeFrequency>("changeFrequency"),
    gMoldMember<&TqMold::material>("material"),
    gMoldMember<&TqMold::paramMatch>("paramMatch"),
    gMoldMember<&TqMold::otherFeatures>("otherFeatures"),
};

using TqArmMember = TqReadBackMember<TqArmSpec, TqServeArmEdit>;
template <auto Field>
constexpr TqArmMember gArmMember(const char* key, bool TqServeArmEdit::*sent = nullptr) {
    return {key, sent, &qSameField<TqArmSpec, Field>, &gFieldText<TqArmSpec, Field>};
}

// The members of an arm that its record shows, by arm type.
const TqArmMember kCommonArmMembers[] = {
    gArmMember<&TqArmSpec::model>("model"),
    gArmMember<&TqArmSpec::maxLoadWeightKg>("maxLoadWeightKg", &TqServeArmEdit::qHasMaxLoadWeight),
    {"spiderDiameterMm", nullptr,
     [](const TqArmSpec& a, const TqArmSpec& b) { return a.gSpiderDiameterUm() == b.gSpiderDiameterUm(); },
     [](const TqArmSpec& a) { return gServeJsonMillimetres(a.gSpiderDiameterUm()); }},
};
// Used for any arm whose type is not OffsetArm, after the common members have matched.
const TqArmMember kStraightArmMembers[] = {
    gArmMember<&TqArmSpec::rotationEnvelopeDiameterUm>("rotationEnvelopeDiameterMm",
                                                       &TqServeArmEdit::qHasRotationEnvelopeDiameter),
    gArmMember<&TqArmSpec::straightSpiderDiameterUm>("straightSpiderDiameterMm",
                                                     &TqServeArmEdit::qHasStraightSpiderDiameter),
    gArmMember<&TqArmSpec::centerDeadHeightUm>("centerDeadHeightMm", &TqServeArmEdit::qHasCenterDeadHeight),
};
const TqArmMember kOffsetArmMembers[] = {
    gArmMember<&TqArmSpec::offsetArmVertDiameterUm>("offsetArmVertDiameterMm",
                                                    &TqServeArmEdit::qHasOffsetArmVertDiameter),
    gArmMember<&TqArmSpec::offsetArmSpiderDiameterUm>("offsetArmSpiderDiameterMm",
                                                      &TqServeArmEdit::qHasOffsetArmSpiderDiameter),
    gArmMember<&TqArmSpec::offsetArmSpiderYOffsetUm>("offsetArmSpiderYOffsetMm",
                                                     &TqServeArmEdit::qHasOffsetArmSpiderYOffset),
    gArmMember<&TqArmSpec::offsetArmHorzDiameterUm>("offsetArmHorzDiameterMm",
                                                    &TqServeArmEdit::qHasOffsetArmHorzDiameter),
    gArmMember<&TqArmSpec::offsetArmRiserHeightsUm>("offsetArmRiserHeightsMm", &TqServeArmEdit::qHasRiserHeights),
};

bool qOffsetArm(const TqArmSpec& arm) { return arm.armType == TqArmType::OffsetArm; }
bool qEditOf(const TqServeMoldEdit& edit, const TqMold& mold) { return edit.rowExcel == mold.rowExcel; }
// The row alone does not identify an arm here: an edit of row 5 for an OffsetArm does not belong
// to a Straight arm of row 5.
bool qEditOf(const TqServeArmEdit& edit, const TqArmSpec& arm) {
    return edit.rowExcel == arm.rowExcel && edit.qOffsetArm == qOffsetArm(arm);
}

std::string gRecordName(const TqMold& mold) { return "the mold of row " + std::to_string(mold.rowExcel); }
std::string gRecordName(const TqArmSpec& arm) {
    return std::string(qOffsetArm(arm) ? "the OffsetArm" : "the Straight") + " arm of row " +
           std::to_string(arm.rowExcel);
}

// The refusal of a save whose records would be read otherwise.
class TqReadBackRefusal {
public:
    // Keeps references to the caller's strings, which must outlive this object. They are written
    // on a refusal and left untouched when everything matches.
    TqReadBackRefusal(std::string& path, std::string& message) : path_(path), message_(message) {}

    // Returns false in all cases, so a check can fill both strings and end with a single return
    // statement.
    bool qRefuse(std::string path, std::string message) {
        path_ = std::move(path);
        message_ = std::move(message);
        return false;
    }

    // The first member of `record` that `readBack` holds otherwise, named at its edit.
    template <class TRecord, class TEdit, std::size_t N>
    bool qSameMembers(const TRecord& record, const TRecord& readBack, const std::vector<TEdit>& edits,
                      const TqReadBackMember<TRecord, TEdit> (&members)[N]) {
        for (const TqReadBackMember<TRecord, TEdit>& member : members) {
            if (member.qSame(record, readBack)) continue;
            // The size of edits stands for "none found" in both indices, which also covers an
            // empty list.
            std::size_t sender = edits.size();
            std::size_t first = edits.size();
            for (std::size_t i = 0; i < edits.size(); ++i) {
                if (!qEditOf(edits[i], record)) continue;
                if (first == edits.size()) first = i;
                // A later edit of the same record replaces an earlier sender. With edits 0 and 2
                // both for row 5 and weightKg sent by edit 2 alone, first is 0 and sender is 2, so
                // a changed weight is named edits[2].weightKg.
                if (member.sent != nullptr && edits[i].*member.sent) sender = i;
            }
            const std::string got = member.text(readBack);
            const std::string unheld = " cannot be saved so that the workbook reads it back: the next load would read ";
            if (sender < edits.size()) {
                const std::string name = "edits[" + std::to_string(sender) + "]." + member.key;
                return qRefuse("$.params." + name, name + unheld + got);
            }
            // No edit sent this member, so the refusal points at the first edit of the record, or
            // at "edits" as a whole if none touches it. The text then has to name the member, the
            // record and both values, since the path does not show them.
            const std::string at = first < edits.size() ? "edits[" + std::to_string(first) + "]" : std::string("edits");
            return qRefuse("$.params." + at, at + unheld + member.key + " of " + gRecordName(record) + " as " + got +
                                                 ", not " + member.text(record));
        }
        return true;
    }

    // Every record in its row, in order, read as expected.
    template <class TRecord, class TMembers>
    bool qSameRecords(const std::vector<TRecord>& expected, const std::vector<TRecord>& readBack,
                      const TMembers& membersOf) {
        const std::string unheld = "edits cannot be saved so that the workbook reads them back: the next load would ";
        for (std::size_t k = 0; k < expected.size(); ++k) {
            // The bounds test must come first, because the read-back list may be shorter. With
            // rows 5, 6, 7 expected and 5, 7 read, position 1 holds row 7 and the refusal says
            // that row 6 would not be read.
            const bool qSameRow = k < readBack.size() && readBack[k].rowExcel == expected[k].rowExcel &&
                                  qSameKind(readBack[k], expected[k]);
            if (!qSameRow) return qRefuse("$.params.edits", unheld + "not read " + gRecordName(expected[k]));
            // The callback has already filled in the refusal, so false is just passed on.
            if (!membersOf(expected[k], readBack[k])) return false;
        }
        // The expected records have all matched by now, so the record at index expected.size() is
        // the first surplus one.
        if (readBack.size() > expected.size()) {
            return qRefuse("$.params.edits", unheld + "also read " + gRecordName(readBack[expected.size()]));
        }
        return true;
    }

    bool qSameMolds(const std::vector<TqMold>& expected, const TqWorkbookData& readBack,
                    const std::vector<TqServeMoldEdit>& edits, const std::vector<TqMold>& resized) {
        // Looks up resized molds by row. The pointers refer into the caller's vector, which
        // outlives this map; if a row occurs twice, the first entry stays.
        std::map<std::int32_t, const TqMold*> sized;
        for (const TqMold& mold : resized) sized.emplace(mold.rowExcel, &mold);
        return qSameRecords(expected, readBack.molds, [&](const TqMold& want, const TqMold& got) {
            const auto found = sized.find(want.rowExcel);
            if (found == sized.end()) return qSameMembers(want, got, edits, kMoldMembers);
            // For a resized mold the size text to expect is the one in resized, while all other
            // members still come from the expected record. The change is made on a copy because
            // the expected records are const.
            TqMold composed = want;
            composed.sizeText = found->second->sizeText;
            return qSameMembers(composed, got, edits, kMoldMembers);
        });
    }

    bool qSameArms(const std::vector<TqArmSpec>& expected, const TqWorkbookData& readBack,
                   const std::vector<TqServeArmEdit>& edits) {
        return qSameRecords(expected, readBack.arms, [&](const TqArmSpec& want, const TqArmSpec& got) {
            // Both arms have the same type here, since qSameRecords compares types before it calls
            // this, so choosing the second table by the expected arm suits both.
            if (!qSameMembers(want, got, edits, kCommonArmMembers)) return false;
            return qOffsetArm(want) ? qSameMembers(want, got, edits, kOffsetArmMembers)
                                    : qSameMembers(want, got, edits, kStraightArmMembers);
        });
    }

private:
    static bool qSameKind(const TqMold&, const TqMold&) { return true; }
    static bool qSameKind(const TqArmSpec& a, const TqArmSpec& b) { return a.armType == b.armType; }

    std::string& path_;
    std::string& message_;
};

}  // namespace

bool qServeMoldsReadBack(const TqWorkbookData& expected, const TqWriteBackReadBack& readBack,
                         const std::vector<TqServeMoldEdit>& edits, std::string& pathOut, std::string& messageOut) {
    TqReadBackRefusal refusal(pathOut, messageOut);
    // Molds are compared first, so a mold difference is the one reported if arms differ too. Arms
    // are compared when the read-back includes them, with an empty edit list: a save of molds must
    // leave them as they were, and a difference is reported at "edits".
    return refusal.qSameMolds(expected.molds, readBack.records, edits, readBack.resized) &&
           (!readBack.qArmsRead || refusal.qSameArms(expected.arms, readBack.records, std::vector<TqServeArmEdit>()));
}

bool qServeArmsReadBack(const TqWorkbookData& expected, const std::vector<TqArmSpec>& arms,
                        const TqWriteBackReadBack& readBack, const std::vector<TqServeArmEdit>& edits,
                        std::string& pathOut, std::string& messageOut) {
    TqReadBackRefusal refusal(pathOut, messageOut);
    // The expected arms come from the separate argument, while the molds are compared with those
    // in expected. No mold counts as resized here, so size texts must come back unchanged.
    return refusal.qSameArms(arms, readBack.records, edits) &&
           (!readBack.qMoldsRead ||
            refusal.qSameMolds(expected.molds, readBack.records, std::vector<TqServeMoldEdit>(), {}));
}

void oAdoptReadBackMolds(TqWorkbookData& committed, TqWorkbookData&& readBack) {
    for (std::size_t i = 0; i < readBack.molds.size() && i < committed.molds.size(); ++i) {
        // The geometry asset is not among the compared members and is carried over from the
        // committed mold at the same index. This relies on both lists having the same order, which
        // qSameMolds checks, and must happen before the committed list is replaced below.
        readBack.molds[i].geometryAsset = std::move(committed.molds[i].geometryAsset);
    }
    committed.molds = std::move(readBack.molds);
    // Columns and untyped size texts are replaced together with the molds, so they describe the
    // same load. The committed arms stay as they are.
    committed.moldColumns = readBack.moldColumns;
    committed.untypedSizeTexts = std::move(readBack.untypedSizeTexts);
}

// Nothing is carried over from the old arms, so the list is replaced whole, together with its
// columns; the committed molds are not touched.
void oAdoptReadBackArms(TqWorkbookData& committed, TqWorkbookData&& readBack) {
    committed.arms = std::move(readBack.arms);
    committed.armColumns = readBack.armColumns;
}

}  // namespace zarncli

#include "service/files/masterdata_read_back.h"

#include "foundation/utf8.h"
#include "service/layout_answer_json.h"
#include "service/serve_envelope.h"

namespace zarncli {

namespace {

// One member of a record as the answers write it, and whether an edit sent it.
template <class TRecord, class TEdit>
struct TqReadBackMember {
    const char* key;
    bool TEdit::*sent;
    std::string (*text)(const TRecord&);
};

std::string gTruthText(bool value) { return value ? "true" : "false"; }

std::string gLengthsText(const std::vector<std::int64_t>& lengths) {
    std::string text = "[";
    for (std::size_t i = 0; i < lengths.size(); ++i) text += (i > 0 ? "," : "") + gServeJsonMillimetres(lengths[i]);
    return text + "]";
}

using TqMoldMember = TqReadBackMember<TqMold, TqServeMoldEdit>;
const TqMoldMember kMoldMembers[] = {
    {"footprintXMm", &TqServeMoldEdit::qHasFootprintX,
     [](const TqMold& m) { return gServeJsonMillimetres(m.footprintXUm); }},
    {"footprintZMm", &TqServeMoldEdit::qHasFootprintZ,
     [](const TqMold& m) { return gServeJsonMillimetres(m.footprintZUm); }},
    {"heightMm", &TqServeMoldEdit::qHasHeight, [](const TqMold& m) { return gServeJsonMillimetres(m.heightUm); }},
    {"qCircleFootprint", &TqServeMoldEdit::qHasCircleFootprint,
     [](const TqMold& m) { return gTruthText(m.qCircleFootprint); }},
    {"weightKg", &TqServeMoldEdit::qHasWeight, [](const TqMold& m) { return gServeJsonDouble(m.weightKg); }},
    {"moldCount", &TqServeMoldEdit::qHasMoldCount, [](const TqMold& m) { return std::to_string(m.moldCount); }},
    {"geometrySourceKind", &TqServeMoldEdit::qHasGeometrySourceKind,
     [](const TqMold& m) { return gServeJsonString(gWideFromUtf8(m.geometrySourceKind)); }},
    {"shapeDefinitionId", &TqServeMoldEdit::qHasShapeDefinitionId,
     [](const TqMold& m) { return gServeJsonString(gWideFromUtf8(m.shapeDefinitionId)); }},
    {"geometryAssetId", &TqServeMoldEdit::qHasGeometryAssetId,
     [](const TqMold& m) { return gServeJsonString(gWideFromUtf8(m.geometryAssetId)); }},
    {"geometryAssetRevision", &TqServeMoldEdit::qHasGeometryAssetRevision,
     [](const TqMold& m) { return gServeJsonString(gWideFromUtf8(m.geometryAssetRevision)); }},
};

// The members of an arm that its record shows, by arm type.
using TqArmMember = TqReadBackMember<TqArmSpec, TqServeArmEdit>;
const TqArmMember kCommonArmMembers[] = {
    {"maxLoadWeightKg", &TqServeArmEdit::qHasMaxLoadWeight,
     [](const TqArmSpec& a) { return gServeJsonDouble(a.maxLoadWeightKg); }},
};
const TqArmMember kStraightArmMembers[] = {
    {"rotationEnvelopeDiameterMm", &TqServeArmEdit::qHasRotationEnvelopeDiameter,
     [](const TqArmSpec& a) { return gServeJsonMillimetres(a.rotationEnvelopeDiameterUm); }},
    {"straightSpiderDiameterMm", &TqServeArmEdit::qHasStraightSpiderDiameter,
     [](const TqArmSpec& a) { return gServeJsonMillimetres(a.straightSpiderDiameterUm); }},
    {"centerDeadHeightMm", &TqServeArmEdit::qHasCenterDeadHeight,
     [](const TqArmSpec& a) { return gServeJsonMillimetres(a.centerDeadHeightUm); }},
};
const TqArmMember kOffsetArmMembers[] = {
    {"offsetArmVertDiameterMm", &TqServeArmEdit::qHasOffsetArmVertDiameter,
     [](const TqArmSpec& a) { return gServeJsonMillimetres(a.offsetArmVertDiameterUm); }},
    {"offsetArmSpiderDiameterMm", &TqServeArmEdit::qHasOffsetArmSpiderDiameter,
     [](const TqArmSpec& a) { return gServeJsonMillimetres(a.offsetArmSpiderDiameterUm); }},
    {"offsetArmSpiderYOffsetMm", &TqServeArmEdit::qHasOffsetArmSpiderYOffset,
     [](const TqArmSpec& a) { return gServeJsonMillimetres(a.offsetArmSpiderYOffsetUm); }},
    {"offsetArmHorzDiameterMm", &TqServeArmEdit::qHasOffsetArmHorzDiameter,
     [](const TqArmSpec& a) { return gServeJsonMillimetres(a.offsetArmHorzDiameterUm); }},
    {"offsetArmRiserHeightsMm", &TqServeArmEdit::qHasRiserHeights,
     [](const TqArmSpec& a) { return gLengthsText(a.offsetArmRiserHeightsUm); }},
};

bool qOffsetArm(const TqArmSpec& arm) { return arm.armType == TqArmType::OffsetArm; }
bool qEditOf(const TqServeMoldEdit& edit, const TqMold& mold) { return edit.rowExcel == mold.rowExcel; }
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
    TqReadBackRefusal(std::string& path, std::string& message) : path_(path), message_(message) {}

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
            const std::string want = member.text(record);
            const std::string got = member.text(readBack);
            if (want == got) continue;
            std::size_t sender = edits.size();
            std::size_t first = edits.size();
            for (std::size_t i = 0; i < edits.size(); ++i) {
                if (!qEditOf(edits[i], record)) continue;
                if (first == edits.size()) first = i;
                if (edits[i].*member.sent) sender = i;
            }
            const std::string unheld = " cannot be saved so that the workbook reads it back: the next load would read ";
            if (sender < edits.size()) {
                const std::string name = "edits[" + std::to_string(sender) + "]." + member.key;
                return qRefuse("$.params." + name, name + unheld + got);
            }
            const std::string at = first < edits.size() ? "edits[" + std::to_string(first) + "]" : std::string("edits");
            return qRefuse("$.params." + at,
                           at + unheld + member.key + " of " + gRecordName(record) + " as " + got + ", not " + want);
        }
        return true;
    }

    // Every record in its row, in order, read as expected.
    template <class TRecord, class TMembers>
    bool qSameRecords(const std::vector<TRecord>& expected, const std::vector<TRecord>& readBack,
                      const TMembers& membersOf) {
        const std::string unheld = "edits cannot be saved so that the workbook reads them back: the next load would ";
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const bool qSameRow = k < readBack.size() && readBack[k].rowExcel == expected[k].rowExcel &&
                                  qSameKind(readBack[k], expected[k]);
            if (!qSameRow) return qRefuse("$.params.edits", unheld + "not read " + gRecordName(expected[k]));
            if (!membersOf(expected[k], readBack[k])) return false;
        }
        if (readBack.size() > expected.size()) {
            return qRefuse("$.params.edits", unheld + "also read " + gRecordName(readBack[expected.size()]));
        }
        return true;
    }

private:
    static bool qSameKind(const TqMold&, const TqMold&) { return true; }
    static bool qSameKind(const TqArmSpec& a, const TqArmSpec& b) { return a.armType == b.armType; }

    std::string& path_;
    std::string& message_;
};

}  // namespace

bool qServeMoldsReadBack(const TqWorkbookData& expected, const TqWorkbookData& readBack,
                         const std::vector<TqServeMoldEdit>& edits, std::string& pathOut, std::string& messageOut) {
    TqReadBackRefusal refusal(pathOut, messageOut);
    return refusal.qSameRecords(expected.molds, readBack.molds, [&](const TqMold& want, const TqMold& got) {
        return refusal.qSameMembers(want, got, edits, kMoldMembers);
    });
}

bool qServeArmsReadBack(const TqWorkbookData& expected, const TqWorkbookData& readBack,
                        const std::vector<TqServeArmEdit>& edits, std::string& pathOut, std::string& messageOut) {
    TqReadBackRefusal refusal(pathOut, messageOut);
    return refusal.qSameRecords(expected.arms, readBack.arms, [&](const TqArmSpec& want, const TqArmSpec& got) {
        if (!refusal.qSameMembers(want, got, edits, kCommonArmMembers)) return false;
        return qOffsetArm(want) ? refusal.qSameMembers(want, got, edits, kOffsetArmMembers)
                                : refusal.qSameMembers(want, got, edits, kStraightArmMembers);
    });
}

void oAdoptReadBackMolds(TqWorkbookData& committed, TqWorkbookData&& readBack) {
    for (std::size_t i = 0; i < readBack.molds.size() && i < committed.molds.size(); ++i) {
        readBack.molds[i].geometryAsset = std::move(committed.molds[i].geometryAsset);
    }
    committed.molds = std::move(readBack.molds);
    committed.moldColumns = readBack.moldColumns;
}

void oAdoptReadBackArms(TqWorkbookData& committed, TqWorkbookData&& readBack) {
    committed.arms = std::move(readBack.arms);
}

}  // namespace zarncli

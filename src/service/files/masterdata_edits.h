#pragma once
// The edits that "masterdata.saveMolds" and "masterdata.saveArms" carry: the fingerprint of the
// snapshot the client edited and one record per edited row, each holding only the values it
// changes (lengths already in micrometres). The readers check the JSON kind of every member and
// the members without which an edit means nothing, and note each member that the save will take
// otherwise than sent; rows, shape rules and the file are the saves' business.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"
#include "service/serve_json_object.h"

namespace zarncli {

struct TqServeMoldEdit {
    std::int32_t rowExcel = 0;
    bool qHasFootprintX = false;
    bool qHasFootprintZ = false;
    bool qHasHeight = false;
    bool qHasCircleFootprint = false;
    bool qHasWeight = false;
    bool qHasMoldCount = false;
    bool qHasGeometrySourceKind = false;
    bool qHasShapeDefinitionId = false;
    bool qHasGeometryAssetId = false;
    bool qHasGeometryAssetRevision = false;
    std::int64_t footprintXUm = 0;
    std::int64_t footprintZUm = 0;
    std::int64_t heightUm = 0;
    bool qCircleFootprint = false;
    double weightKg = 0;
    std::int32_t moldCount = 0;
    std::string geometrySourceKind;
    std::string shapeDefinitionId;
    std::string geometryAssetId;
    std::string geometryAssetRevision;
    bool qMoldCountCut = false;  // the number sent was no whole number: moldCount is what it was cut to
    // The members read or written otherwise than sent, one warning each in member order ("edits[0].weightKg
    // was written as 0."); the mold count and the lengths, whose written values depend on the workbook
    // and the mold, are noted when applied.
    std::vector<std::wstring> warnings;
};

struct TqServeArmEdit {
    std::int32_t rowExcel = 0;
    bool qOffsetArm = false;  // "armType" is exactly "OffsetArm"
    bool qHasMaxLoadWeight = false;
    double maxLoadWeightKg = 0;
    bool qHasRotationEnvelopeDiameter = false;
    bool qHasStraightSpiderDiameter = false;
    bool qHasCenterDeadHeight = false;
    bool qHasOffsetArmVertDiameter = false;
    bool qHasOffsetArmSpiderDiameter = false;
    bool qHasOffsetArmSpiderYOffset = false;
    bool qHasOffsetArmHorzDiameter = false;
    bool qHasRiserHeights = false;
    std::int64_t rotationEnvelopeDiameterUm = 0;
    std::int64_t straightSpiderDiameterUm = 0;
    std::int64_t centerDeadHeightUm = 0;
    std::int64_t offsetArmVertDiameterUm = 0;
    std::int64_t offsetArmSpiderDiameterUm = 0;
    std::int64_t offsetArmSpiderYOffsetUm = 0;
    std::int64_t offsetArmHorzDiameterUm = 0;
    std::vector<std::int64_t> offsetArmRiserHeightsUm;
    // The members read or written otherwise than sent, one warning each in member order; the maximum
    // load, which one cell of the row holds for both arm types, is noted when applied.
    std::vector<std::wstring> warnings;
};

// The seven optional lengths of an arm edit in reading order: key, presence flag, value, whether
// the row's OffsetArm arm (else its Straight arm) writes it (the other arm type never does), and
// whether it is that arm's spider diameter, without which the workbook reads no arm.
struct TqServeArmEditLength {
    std::string_view key;
    bool TqServeArmEdit::*present;
    std::int64_t TqServeArmEdit::*micrometres;
    bool qOffsetArm;
    bool qSpider;
};
extern const TqServeArmEditLength kServeArmEditLengths[7];

// A member the request lacks, as "$.params.<key>" or "$.params.edits[<i>].<key>" and the key;
// both empty when none is missing.
struct TqServeMissingMember {
    std::string path;
    std::string key;
};

// The params of the two saves. Reading stops at the first missing "fingerprint", "edits",
// "rowExcel" (or, for arms, "armType"), which `missing` then names. Params or an edit that is
// not an object, "edits" or "offsetArmRiserHeightsMm" that is not an array, and a member of
// another JSON kind than its own (a text, a number, a length as a number or a decimal text, a
// truth value) or a number that its field cannot hold throw the reader's error, located at the
// value (gServeMemberFault): the client's mistake, answered invalid_params at its path. So does
// a value that the workbook cannot hold so that the next load reads it back: a size of a mold,
// a spider diameter or a riser height below a micrometre (rule "minimum"; the loader skips it),
// a length beyond what a cell holds to the micrometre or a weight beyond what a cell number
// holds (rule "maximum"). Lengths that the edit's arm type does not write are not judged.
void oServeSaveMoldsParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                           std::string& fingerprint, std::vector<TqServeMoldEdit>& edits,
                           TqServeMissingMember& missing);
void oServeSaveArmsParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                          std::string& fingerprint, std::vector<TqServeArmEdit>& edits, TqServeMissingMember& missing);

// One edit object; `path` is its JSON path, used only to name a missing member.
void oServeMoldEdit(const TqServeJsonObject& object, const std::string& path, TqServeMoldEdit& edit,
                    TqServeMissingMember& missing);
void oServeArmEdit(const TqServeJsonObject& object, const std::string& path, TqServeArmEdit& edit,
                   TqServeMissingMember& missing);

// An optional member of an edit: when `key` occurs, sets `present` and stores its value
// (millimetres read as micrometres, or the decoded text; another kind throws); otherwise leaves
// both alone.
void oServeLengthEdit(const TqServeJsonObject& object, std::string_view key, bool& present, std::int64_t& micrometres);
void oServeTextEdit(const TqServeJsonObject& object, std::string_view key, bool& present, std::string& text);

}  // namespace zarncli

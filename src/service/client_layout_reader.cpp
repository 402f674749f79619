/*
 * Turns the JSON text of a layout into a TqLayoutResult, and offers the readers of its parts
 * separately. Each part has one internal reader taking a TqScalars, which picks between the
 * caller's scalar readers and the lenient defaults. The separate part functions pass the lenient
 * set, while oServeLayoutResult passes what its caller gave. Some members are read leniently in
 * either case, so the helper chosen for a member decides whether the caller's rule applies to it.
 * Fields are written as they are read, and an absent optional member leaves its field alone.
 */
#include "service/client_layout_reader.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "foundation/utf8.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

// The size is part of the type: a row beyond 15 does not compile, and a row removed without
// lowering the size leaves a trailing pair with an empty name. Change both together.
constexpr std::array<std::pair<std::string_view, TqLayoutResultCode>, 15> kResultCodes{{
    {"unknown", TqLayoutResultCode::Unknown},
    {"feasible", TqLayoutResultCode::Feasible},
    {"partial", TqLayoutResultCode::Partial},
    {"invalid_request", TqLayoutResultCode::InvalidRequest},
    {"infeasible", TqLayoutResultCode::Infeasible},
    {"empty_request", TqLayoutResultCode::EmptyRequest},
    {"missing_arm_geometry", TqLayoutResultCode::MissingArmGeometry},
    {"invalid_mold_footprint", TqLayoutResultCode::InvalidMoldFootprint},
    {"missing_mold_weight", TqLayoutResultCode::MissingMoldWeight},
    {"invalid_request_quantities", TqLayoutResultCode::InvalidRequestQuantities},
    {"exceeds_envelope", TqLayoutResultCode::ExceedsEnvelope},
    {"insufficient_spider_space", TqLayoutResultCode::InsufficientSpiderSpace},
    {"mixed_envelope_and_space", TqLayoutResultCode::MixedEnvelopeAndSpace},
    {"manual_constraints_unsatisfied", TqLayoutResultCode::ManualConstraintsUnsatisfied},
    {"exceeds_weight_capacity", TqLayoutResultCode::ExceedsWeightCapacity},
}};

// These names are not interchangeable with the result codes. A diagnostic says "envelope_exceeded"
// where a result says "exceeds_envelope", and the weight names differ in the same way, while
// "insufficient_spider_space" is in both tables.
constexpr std::array<std::pair<std::string_view, TqLayoutDiagnosticCode>, 5> kDiagnosticCodes{{
    {"envelope_exceeded", TqLayoutDiagnosticCode::EnvelopeExceeded},
    {"insufficient_spider_space", TqLayoutDiagnosticCode::InsufficientSpiderSpace},
    {"invalid_input", TqLayoutDiagnosticCode::InvalidInput},
    {"manual_constraint", TqLayoutDiagnosticCode::ManualConstraint},
    {"weight_capacity_exceeded", TqLayoutDiagnosticCode::WeightCapacityExceeded},
}};

// Wraps instead of refusing a value that does not fit: the unsigned step keeps the value modulo
// 2^32, so 4294967297 becomes 1 and 3000000000 becomes -1294967296.
std::int32_t gLow32(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// The scalar rules of one reading: the caller's readers where it gave them, the lenient ones else.
class TqScalars {
public:
    explicit TqScalars(const TqLayoutScalarReaders& readers) : readers_(readers) {}

    std::int32_t gInteger(const TqServeJsonReader& reader, const TqServeJsonValue& value) const {
        // The wrapping belongs to the default path alone. A caller's integer reader gets the JSON
        // value itself and decides what to do with one that is too large.
        return readers_.integer ? readers_.integer(value) : gLow32(gServeInteger(reader, value));
    }
    std::int32_t gInteger(const TqServeJsonObject& object, std::string_view key) const {
        return gInteger(object.reader, object.gRequired(key));
    }
    bool gFlag(const TqServeJsonObject& object, std::string_view key) const {
        // The member is looked up before a reader is chosen, so a missing one is handled alike
        // with either reader.
        const TqServeJsonValue& value = object.gRequired(key);
        return readers_.flag ? readers_.flag(value) : gServeBool(object.reader, value);
    }
    std::int64_t gLength(const TqServeJsonReader& reader, const TqServeJsonValue& value) const {
        // The JSON keys read through here are in millimetres, and a caller's reader is told so
        // because it receives the value without its key.
        return readers_.length ? readers_.length(value, TqLengthUnit::Millimetres) : gServeMillimetres(reader, value);
    }
    std::int64_t gLength(const TqServeJsonObject& object, std::string_view key) const {
        return gLength(object.reader, object.gRequired(key));
    }
    std::wstring gKeptText(std::string_view frame, const TqServeJsonValue& value) const {
        // The frame is the text from which the default path takes the string. A caller's reader
        // gets the value alone and must reach the text by itself.
        return readers_.keptText ? readers_.keptText(value) : gWideFromUtf8(gServeJsonObjectText(frame, value));
    }

private:
    // A reference and not a copy, so the readers must outlive this object. That holds for the
    // parameter of oServeLayoutResult during its call and for kLenient throughout.
    const TqLayoutScalarReaders& readers_;
};

// Has no reader set, so each choice in TqScalars falls to its default. It is a namespace-scope
// object because TqScalars keeps a reference to it.
const TqLayoutScalarReaders kLenient{};

// A stored angle is a 32-bit value that must lie in one turn.
TqMoldOrient gCheckedAngle(const TqServeJsonObject& object, const TqScalars& scalars) {
    // The check sees the number after it has been read as 32 bits: with the default reader
    // 4295057296 arrives as 90000. The member is fetched a second time for its position in the
    // text, which goes to the check along with the value.
    return gServeCheckedMoldOrient(scalars.gInteger(object, "angleMilliDeg"), object.gRequired("angleMilliDeg").begin);
}

// Takes no TqScalars, so a caller's length reader is not consulted. Rectangles use the member of
// the same name in TqScalars, which does consult it; swapping the two changes which rule applies.
std::int64_t gLength(const TqServeJsonObject& object, std::string_view key) {
    return gServeMillimetres(object.reader, object.gRequired(key));
}

// Called before gArrayItems, so that an object or a number in place of a list is reported with its
// own position.
void oRequireArray(const TqServeJsonValue& value) {
    if (value.kind != TqServeJsonKind::Array) {
        oThrowServeMemberKind("JSON value must be an array", value.begin);
    }
}

// The optional members: each does nothing when the member is absent.
template <typename Read>
void oIfPresent(const TqServeJsonObject& object, std::string_view key, Read read) {
    // An absent member leaves the field at whatever it held. In a freshly made struct that is the
    // default, but in a result handed in by the caller it may be an earlier value.
    if (const TqServeJsonValue* value = object.gFind(key)) read(*value);
}

// Ignores a caller's keptText reader. The search mode is read this way, while the algorithm and
// the reason go through oOptionalKeptText.
void oOptionalText(const TqServeJsonObject& object, std::string_view key, std::wstring& field) {
    oIfPresent(object, key, [&](const TqServeJsonValue& value) {
        field = gWideFromUtf8(gServeJsonObjectText(object.frame, value));
    });
}

void oOptionalKeptText(const TqServeJsonObject& object, std::string_view key, std::wstring& field,
                       const TqScalars& scalars) {
    oIfPresent(object, key, [&](const TqServeJsonValue& value) { field = scalars.gKeptText(object.frame, value); });
}

void oOptionalInteger(const TqServeJsonObject& object, std::string_view key, std::int32_t& field,
                      const TqScalars& scalars) {
    oIfPresent(object, key, [&](const TqServeJsonValue& value) { field = scalars.gInteger(object.reader, value); });
}

// Lenient whatever the caller supplied, as for the radii, the centre gap and the clearance
// lengths. Use oOptionalKeptLength where the caller's length rule must hold, as for the riser
// height.
void oOptionalLength(const TqServeJsonObject& object, std::string_view key, std::int64_t& field) {
    oIfPresent(object, key, [&](const TqServeJsonValue& value) { field = gServeMillimetres(object.reader, value); });
}

void oOptionalKeptLength(const TqServeJsonObject& object, std::string_view key, std::int64_t& field,
                         const TqScalars& scalars) {
    oIfPresent(object, key, [&](const TqServeJsonValue& value) { field = scalars.gLength(object.reader, value); });
}

// Keeps the fraction as a double, unlike the length helpers, which store 64-bit integers. The
// centre of gravity members therefore stay in millimetres.
void oOptionalNumber(const TqServeJsonObject& object, std::string_view key, double& field) {
    oIfPresent(object, key, [&](const TqServeJsonValue& value) { field = gServeDouble(object.reader, value); });
}

// Does not consult a caller's flag reader, which in this reading applies to "feasible" alone.
void oOptionalFlag(const TqServeJsonObject& object, std::string_view key, bool& field) {
    oIfPresent(object, key, [&](const TqServeJsonValue& value) { field = gServeBool(object.reader, value); });
}

TqFootprintRect gRectFrom(const TqServeJsonObject& object, const TqScalars& scalars) {
    // The index, the four lengths and the angle are required and follow the caller's readers. Only
    // the round flag may be missing, and then it keeps the struct's default.
    TqFootprintRect rect;
    rect.moldIndex = scalars.gInteger(object, "moldIndex");
    rect.xUm = scalars.gLength(object, "xMm");
    rect.yUm = scalars.gLength(object, "yMm");
    rect.wUm = scalars.gLength(object, "wMm");
    rect.hUm = scalars.gLength(object, "hMm");
    rect.angleMilliDeg = gCheckedAngle(object, scalars);
    // The round flag is the mold's own again when a saved layout opens.
    oOptionalFlag(object, "qCircle", rect.qCircle);
    return rect;
}

std::vector<TqFootprintRect> gRectsFrom(std::string_view text, const TqServeJsonReader& reader,
                                        const TqServeJsonValue& value, const TqScalars& scalars) {
    // Collected apart from the target, so a throw at a later item leaves the field of
    // oOptionalRects as it was. When all items are read, the new list replaces the old one instead
    // of extending it.
    std::vector<TqFootprintRect> rects;
    oServeReadObjectItems(text, reader, value,
                          [&](const TqServeJsonObject& item) { rects.push_back(gRectFrom(item, scalars)); });
    return rects;
}

void oOptionalRects(const TqServeJsonObject& object, std::string_view key, std::vector<TqFootprintRect>& field,
                    const TqScalars& scalars) {
    oIfPresent(object, key, [&](const TqServeJsonValue& value) {
        field = gRectsFrom(object.frame, object.reader, value, scalars);
    });
}

TqMoldPlacement gPlacementFrom(const TqServeJsonObject& object, const TqScalars& scalars) {
    TqMoldPlacement placement;
    // The mold index and the angle still follow the caller's readers; the position below does not.
    placement.iTqMold = scalars.gInteger(object, "iTqMold");
    // A saved layout keeps no end placement, so its position and spider are read leniently.
    placement.position.xUm = gLength(object, "xMm");
    placement.position.zUm = gLength(object, "zMm");
    placement.position.qUpper = object.gBool("qUpper");
    placement.angleMilliDeg = gCheckedAngle(object, scalars);
    return placement;
}

std::vector<TqMoldPlacement> gEndFrom(std::string_view text, const TqServeJsonReader& reader,
                                      const TqServeJsonValue& value, const TqScalars& scalars) {
    // The end is an object around its list, and the list is required once the object is there. An
    // "end" with an empty "placements" array gives no placements, while an absent "end" leaves
    // endPlacements untouched.
    const TqServeJsonObject end(text, reader, value);
    std::vector<TqMoldPlacement> placements;
    oServeReadObjectItems(text, reader, end.gRequired("placements"), [&](const TqServeJsonObject& item) {
        placements.push_back(gPlacementFrom(item, scalars));
    });
    return placements;
}

void oClearanceMetricsFrom(std::string_view text, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                           TqLayoutResult& result, const TqScalars& scalars) {
    const TqServeJsonObject object(text, reader, value);
    // Writes straight into the result, so metrics missing from the JSON keep their present values.
    // Of the members below, the pair count alone follows the caller's readers.
    TqClearanceMetrics& metrics = result.clearanceMetrics;
    oOptionalLength(object, "minAllowedMm", metrics.minAllowed);
    oOptionalLength(object, "targetMm", metrics.target);
    oOptionalLength(object, "solveClearanceMm", metrics.solveClearance);
    oOptionalLength(object, "minimumActualMm", metrics.minimumActual);
    oOptionalLength(object, "worstTargetShortfallMm", metrics.worstTargetShortfall);
    oOptionalInteger(object, "relaxedPairCount", metrics.relaxedPairCount, scalars);
    oOptionalFlag(object, "qMeetsHardMinimum", metrics.qMeetsHardMinimum);
    oOptionalFlag(object, "qMeetsTarget", metrics.qMeetsTarget);
}

}  // namespace

TqLayoutResultCode gServeLayoutResultCode(std::string_view text) {
    // The comparison is exact and case-sensitive, so "Feasible" is not found and gives Unknown. An
    // unlisted name is not an error, and it cannot be told apart afterwards from a stored
    // "unknown".
    for (const auto& [key, code] : kResultCodes) {
        if (key == text) return code;
    }
    return TqLayoutResultCode::Unknown;
}

TqLayoutDiagnosticCode gServeLayoutDiagnosticCode(std::string_view text) {
    for (const auto& [key, code] : kDiagnosticCodes) {
        if (key == text) return code;
    }
    // An unlisted name becomes the same code as a stored "invalid_input", so the diagnostic is
    // kept with its index and count instead of being dropped.
    return TqLayoutDiagnosticCode::InvalidInput;
}

TqFootprintRect gServeLayoutRect(std::string_view text, const TqServeJsonReader& reader,
                                 const TqServeJsonValue& value) {
    // Both temporaries live until the end of the full expression, which covers the whole reading,
    // and the rectangle is returned by value. Storing either of them past this statement would
    // need a named object.
    return gRectFrom(TqServeJsonObject(text, reader, value), TqScalars(kLenient));
}

std::vector<TqFootprintRect> gServeLayoutRects(std::string_view text, const TqServeJsonReader& reader,
                                               const TqServeJsonValue& value) {
    return gRectsFrom(text, reader, value, TqScalars(kLenient));
}

TqMoldPlacement gServeLayoutPlacement(std::string_view text, const TqServeJsonReader& reader,
                                      const TqServeJsonValue& value) {
    return gPlacementFrom(TqServeJsonObject(text, reader, value), TqScalars(kLenient));
}

std::vector<TqMoldPlacement> gServeLayoutEnd(std::string_view text, const TqServeJsonReader& reader,
                                             const TqServeJsonValue& value) {
    return gEndFrom(text, reader, value, TqScalars(kLenient));
}

void oServeLayoutClearanceMetrics(std::string_view text, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                                  TqLayoutResult& result) {
    oClearanceMetricsFrom(text, reader, value, result, TqScalars(kLenient));
}

// There is no rollback: a throw partway leaves the result with the members read so far. A caller
// that needs all or nothing should read into a fresh result and take it over on success.
void oServeLayoutResult(std::string_view layoutJson, TqLayoutResult& result, const TqLayoutScalarReaders& readers) {
    const TqServeJsonReader reader{layoutJson};
    // The reader and the object work on the caller's text, which must stay alive during the call.
    // The texts stored in the result are converted to wide strings of its own.
    const TqServeJsonObject object(layoutJson, reader, reader.gRootMembers());
    const TqScalars scalars(readers);

    // These first four members are required. The code is looked up leniently by name, but the flag
    // and the two counts follow the caller's readers.
    result.resultCode = gServeLayoutResultCode(object.gText("resultCode"));
    result.feasible = scalars.gFlag(object, "feasible");
    result.requestedCount = scalars.gInteger(object, "requestedCount");
    result.placedCount = scalars.gInteger(object, "placedCount");
    oOptionalKeptText(object, "algorithm", result.algorithm, scalars);
    oOptionalText(object, "searchMode", result.searchMode);
    oOptionalKeptText(object, "reason", result.reason, scalars);
    oOptionalInteger(object, "upperPlacedCount", result.upperPlacedCount, scalars);
    oOptionalInteger(object, "lowerPlacedCount", result.lowerPlacedCount, scalars);
    oOptionalInteger(object, "geometryViolationCount", result.geometryViolationCount, scalars);
    oOptionalLength(object, "radiusMm", result.spiderRadiusUm);
    oOptionalLength(object, "sphereRadiusMm", result.sphereRadiusUm);
    oOptionalLength(object, "centerGapMm", result.centerGapUm);
    oOptionalKeptLength(object, "offsetArmRiserHeightMm", result.offsetArmRiserHeightUm, scalars);
    oOptionalNumber(object, "spiderUtilization", result.spiderUtilization);
    oOptionalNumber(object, "centerOfGravityXMm", result.centerOfGravityXMm);
    oOptionalNumber(object, "centerOfGravityYMm", result.centerOfGravityYMm);
    oOptionalNumber(object, "centerOfGravityOffsetMm", result.centerOfGravityOffsetMm);
    oOptionalNumber(object, "centerOfGravityHMm", result.centerOfGravityHMm);
    oOptionalNumber(object, "centerOfGravity3dOffsetMm", result.centerOfGravity3dOffsetMm);
    oIfPresent(object, "clearanceMetrics", [&](const TqServeJsonValue& value) {
        // A nested object is read against the whole layout text with the same reader, and not
        // against a cut-out piece.
        oClearanceMetricsFrom(layoutJson, reader, value, result, scalars);
    });
    oOptionalRects(object, "placedRects", result.placedRects, scalars);
    oOptionalRects(object, "upperPlacedRects", result.upperPlacedRects, scalars);
    oOptionalRects(object, "lowerPlacedRects", result.lowerPlacedRects, scalars);
    oIfPresent(object, "end", [&](const TqServeJsonValue& value) {
        // Assigned as a whole, so earlier end placements are replaced.
        result.endPlacements = gEndFrom(layoutJson, reader, value, scalars);
    });
    oIfPresent(object, "unplacedRectIndexes", [&](const TqServeJsonValue& value) {
        oRequireArray(value);
        for (const TqServeJsonValue& item : reader.gArrayItems(value)) {
            // Appended rather than assigned: a result passed in with indexes keeps them in front
            // of the new ones. The notes and the diagnostics below grow in the same way.
            result.unplacedRectIndexes.push_back(scalars.gInteger(reader, item));
        }
    });
    oIfPresent(object, "notes", [&](const TqServeJsonValue& value) {
        oRequireArray(value);
        for (const TqServeJsonValue& item : reader.gArrayItems(value)) {
            result.notes.push_back(scalars.gKeptText(layoutJson, item));
        }
    });
    // Required, unlike the lists above, so a layout without diagnostics has to carry an empty
    // array. It is read last, when the other members have already been stored.
    oServeReadObjectItems(layoutJson, reader, object.gRequired("diagnostics"), [&](const TqServeJsonObject& item) {
        TqLayoutDiagnostic diagnostic;
        diagnostic.code = gServeLayoutDiagnosticCode(item.gText("code"));
        // Each diagnostic needs its code, index and count; the two numbers follow the caller's
        // integer reader.
        diagnostic.moldIndex = scalars.gInteger(item, "moldIndex");
        diagnostic.count = scalars.gInteger(item, "count");
        result.diagnostics.push_back(diagnostic);
    });
}

}  // namespace zarncli

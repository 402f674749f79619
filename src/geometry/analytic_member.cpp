/*
 * Turns a shape descriptor into one little-endian byte string and back again. Writing validates
 * first, then appends the magic, version, kind, base flag, two identity texts, payload, boxes,
 * margin and three lists. Reading takes the same fields in the same order through a cursor that
 * remembers its first failure, then validates, derives the apex triangles and compares a fresh
 * encoding with the input. The writer therefore defines the accepted form, and a change of field
 * order, width or count must be made in the append and read functions together.
 */
#include "geometry/analytic_member.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "geometry/analytic_builder.h"

namespace zarncli {
namespace {

using AnalyticCode = TqAnalyticShapeDiagnosticCode;

// Eight bytes, the closing zero included; decoding starts its cursor just behind them.
constexpr std::array<std::uint8_t, 8> kMagic{'T', 'Q', 'A', 'N', 'L', 'Y', '1', 0};
constexpr std::uint32_t kVersion = 1;
// The eight magic bytes plus three 32-bit fields (version, kind, base flag): 8 + 3 * 4 = 20.
constexpr std::size_t kHeaderBytes = 20;

// Upper limits of the declared counts; every list is read only after its count passed these.
constexpr std::uint32_t kMaxPolygonVertices = 256;
constexpr std::uint32_t kMaxLevels = 8;
constexpr std::uint32_t kMaxFootprintPoints = 256;
constexpr std::uint32_t kMaxTriangles = 256;
// A list in footprintTriangles may hold from 3 to 256 indices, so code that walks one must use its
// size and not assume three corners.
constexpr std::uint32_t kMinTriangleIndices = 3;
constexpr std::uint32_t kMaxTriangleIndices = 256;
constexpr std::uint32_t kMaxHeadingRows = 12;
constexpr std::uint32_t kMaxRowVertices = 256;

// Several failures share this text; the diagnostic code is what tells them apart.
constexpr const char* kMalformed = "analytic shape member is malformed";

// ---------------------------------------------------------------------------------------------
// Writing

void oAppendI64(std::vector<std::uint8_t>& bytes, std::int64_t value) {
    // The cast keeps the value modulo 2^64, so -1 is written as 2^64 - 1 and negative coordinates
    // need no separate sign field.
    oAppendLittleEndianU64(bytes, static_cast<std::uint64_t>(value));
}

// The length goes first and no terminator follows, so "abc" takes 4 + 3 = 7 bytes and an empty
// text takes 4.
void oAppendText(std::vector<std::uint8_t>& bytes, const std::string& text) {
    oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Each vertex takes two 64-bit values after the 32-bit count, so three vertices take 4 + 3 * 16 =
// 52 bytes. The reader's reservation relies on this 16-byte size.
void oAppendVertices(std::vector<std::uint8_t>& bytes, const std::vector<TqShapeVertexUm>& vertices) {
    oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(vertices.size()));
    for (const TqShapeVertexUm& v : vertices) {
        oAppendI64(bytes, v.xUm);
        oAppendI64(bytes, v.zUm);
    }
}

void oAppendBox(std::vector<std::uint8_t>& bytes, const TqAnalyticBoxUm2& box) {
    // All three minima come before the maxima, the order in which qReadBox takes them back.
    for (const std::int64_t value : {box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ}) {
        oAppendI64(bytes, value);
    }
}

// Appends only the fields of the alternative the variant holds, with no tag of its own: the kind
// in the header is what lets qReadPayload pick the matching case. The field order in each branch
// is part of the format and must equal the order of reads there.
void oAppendPayload(std::vector<std::uint8_t>& bytes, const TqShapeDefinition& definition) {
    std::visit(
        [&bytes](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, TqBoxDefinition>) {
                oAppendI64(bytes, d.heightUm);
                oAppendI64(bytes, d.xSpanUm);
                oAppendI64(bytes, d.zSpanUm);
            } else if constexpr (std::is_same_v<T, TqCylinderDefinition>) {
                oAppendI64(bytes, d.axisLengthUm);
                oAppendI64(bytes, d.diameterUm);
                // Enumerations are stored as 32-bit numbers, so renumbering the enumerators would
                // change the meaning of existing members.
                oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(d.mount));
            } else if constexpr (std::is_same_v<T, TqLPrismDefinition>) {
                oAppendI64(bytes, d.heightUm);
                oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(d.notchQuadrant));
                oAppendI64(bytes, d.notchXSpanUm);
                oAppendI64(bytes, d.notchZSpanUm);
                oAppendI64(bytes, d.outsideXSpanUm);
                oAppendI64(bytes, d.outsideZSpanUm);
            } else if constexpr (std::is_same_v<T, TqTriangularPrismDefinition>) {
                oAppendI64(bytes, d.baseZSpanUm);
                oAppendI64(bytes, d.heightUm);
                oAppendI64(bytes, d.pointXDepthUm);
                oAppendI64(bytes, d.pointZOffsetUm);
            } else if constexpr (std::is_same_v<T, TqWedgeDefinition>) {
                oAppendI64(bytes, d.highHeightUm);
                oAppendI64(bytes, d.lowHeightUm);
                oAppendI64(bytes, d.xSpanUm);
                oAppendI64(bytes, d.zSpanUm);
            } else if constexpr (std::is_same_v<T, TqFrustumDefinition>) {
                oAppendI64(bytes, d.axisLengthUm);
                oAppendI64(bytes, d.largeDiameterUm);
                oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(d.mount));
                oAppendI64(bytes, d.smallDiameterUm);
            } else if constexpr (std::is_same_v<T, TqPolygonPrismDefinition>) {
                oAppendI64(bytes, d.heightUm);
                oAppendVertices(bytes, d.vertices);
            } else if constexpr (std::is_same_v<T, TqLevelsShapeDefinition>) {
                // Every level carries its own vertex count, so levels of different sizes can be
                // stored, and a level without vertices still takes 8 + 4 = 12 bytes.
                oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(d.levels.size()));
                for (const TqLevelsShapeLevel& level : d.levels) {
                    oAppendI64(bytes, level.yUm);
                    oAppendVertices(bytes, level.vertices);
                }
            } else {
                // A new alternative in the variant stops compilation here until it gets its own
                // branch, instead of being written as a sphere.
                static_assert(std::is_same_v<T, TqSphereDefinition>);
                oAppendI64(bytes, d.diameterUm);
            }
        },
        definition);
}

// Writes a descriptor that already validated (so every list is within its limit).
std::vector<std::uint8_t> gEncodeValidated(const TqAnalyticShapeDescriptor& descriptor) {
    std::size_t rowBytes = 0;
    for (const TqAnalyticHeadingVertices& row : descriptor.headingTable) {
        // A row holds a 32-bit heading, a 32-bit count and four 64-bit limits per vertex; with 8
        // vertices that is 8 + 32 * 8 = 264 bytes.
        rowBytes += 8 + 32 * row.vertices.size();
    }
    std::vector<std::uint8_t> bytes;
    // This is only a capacity estimate to avoid regrowth, and the vector still grows if it falls
    // short. The 8 covers the two text lengths, and 16 per triangle fits a count and three indices
    // (4 + 3 * 4), so longer index lists need more.
    bytes.reserve(kHeaderBytes + 8 + descriptor.shapeDefinitionId.size() + descriptor.shapeDefinitionSha256.size() +
                  256 + 16 * descriptor.footprintUm2.size() + 16 * descriptor.footprintTriangles.size() + rowBytes);
    for (const std::uint8_t b : kMagic) bytes.push_back(b);
    oAppendLittleEndianU32(bytes, kVersion);
    oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(descriptor.kind));
    // The flag is written as exactly 0 or 1, which matches the decoder's refusal of larger
    // numbers.
    oAppendLittleEndianU32(bytes, descriptor.qFullBaseFootprint ? 1 : 0);
    oAppendText(bytes, descriptor.shapeDefinitionId);
    oAppendText(bytes, descriptor.shapeDefinitionSha256);
    oAppendPayload(bytes, descriptor.definition);
    oAppendBox(bytes, descriptor.boundsUm2);
    oAppendBox(bytes, descriptor.carrierBoundsUm2);
    oAppendI64(bytes, descriptor.carrierMarginUm2);
    oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(descriptor.footprintUm2.size()));
    for (const TqAnalyticPointUm2& p : descriptor.footprintUm2) {
        oAppendI64(bytes, p.x);
        oAppendI64(bytes, p.z);
    }
    oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(descriptor.footprintTriangles.size()));
    for (const std::vector<std::uint32_t>& triangle : descriptor.footprintTriangles) {
        oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(triangle.size()));
        for (const std::uint32_t index : triangle) oAppendLittleEndianU32(bytes, index);
    }
    oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(descriptor.headingTable.size()));
    for (const TqAnalyticHeadingVertices& row : descriptor.headingTable) {
        oAppendLittleEndianU32(bytes, row.headingMilliDeg);
        oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(row.vertices.size()));
        for (const TqAnalyticVertexBoxUm2& box : row.vertices) {
            // Here the limits go in pairs per axis, unlike the minima-then-maxima order of
            // oAppendBox, and the row loop in qReadBody expects the pairs.
            oAppendI64(bytes, box.minX);
            oAppendI64(bytes, box.maxX);
            oAppendI64(bytes, box.minZ);
            oAppendI64(bytes, box.maxZ);
        }
    }
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// Reading

// A read position over the member. Every read tests the bytes left before it advances; the
// first failure is kept and later reads fail without touching anything.
struct TqMemberCursor {
    // The bytes are referenced, not copied, so the vector must outlive the cursor and keep its
    // content while reading goes on.
    const std::vector<std::uint8_t>& bytes;
    // Must never pass bytes.size(): gRemaining subtracts unsigned values and would wrap to a huge
    // number. Reads keep this by moving the position only after they succeed.
    std::size_t position = 0;
    std::optional<TqAnalyticShapeDiagnostic> failure;
};

std::size_t gRemaining(const TqMemberCursor& cursor) { return cursor.bytes.size() - cursor.position; }

// Returns false in every case, so a reader can report and leave with one return statement. A
// failure that is already stored stays, which keeps the code closest to the cause.
bool qFail(TqMemberCursor& cursor, AnalyticCode code) {
    if (!cursor.failure) cursor.failure = TqAnalyticShapeDiagnostic{code, kMalformed};
    return false;
}

bool qReadU32(TqMemberCursor& cursor, std::uint32_t& value) {
    if (cursor.failure) return false;
    // The helper reader works on its own copy of the position; the cursor takes over the advanced
    // value only after a complete read.
    TqLittleEndianReader reader{cursor.bytes, cursor.position};
    if (!reader.qReadU32(value)) return qFail(cursor, AnalyticCode::Truncated);
    cursor.position = reader.at;
    return true;
}

bool qReadI64(TqMemberCursor& cursor, std::int64_t& value) {
    if (cursor.failure) return false;
    TqLittleEndianReader reader{cursor.bytes, cursor.position};
    if (!reader.qReadI64(value)) return qFail(cursor, AnalyticCode::Truncated);
    cursor.position = reader.at;
    return true;
}

bool qReadText(TqMemberCursor& cursor, std::string& text) {
    std::uint32_t length = 0;
    if (!qReadU32(cursor, length)) return false;
    // Comparing the length with what is left avoids adding it to the position, which could
    // overflow where size_t is 32 bits. With 10 bytes left, a length of 12 ends as Truncated and a
    // length of 10 is accepted.
    if (gRemaining(cursor) < length) return qFail(cursor, AnalyticCode::Truncated);
    const auto* first = reinterpret_cast<const char*>(cursor.bytes.data() + cursor.position);
    text.assign(first, length);
    cursor.position += length;
    return true;
}

// Reads a count and refuses it above its limit with the list's own code.
bool qReadCount(TqMemberCursor& cursor, std::uint32_t limit, AnalyticCode code, std::uint32_t& count) {
    if (!qReadU32(cursor, count)) return false;
    // The limit itself is allowed: with a limit of 256, a count of 256 passes and 257 fails. A
    // count cut off by the end of the data keeps the Truncated code from qReadU32.
    if (count > limit) return qFail(cursor, code);
    return true;
}

// Capacity for a list whose elements take at least `elementBytes` each: the declared count,
// but never more than the bytes left could hold, so that a lying count costs nothing.
std::size_t gReservation(const TqMemberCursor& cursor, std::uint32_t count, std::size_t elementBytes) {
    // With a declared count of 256, 40 bytes left and 16 bytes per element this gives min(256, 2)
    // = 2. The element size must not be zero, and the read loop still runs to the declared count
    // and fails when the bytes run out.
    return std::min<std::size_t>(count, gRemaining(cursor) / elementBytes);
}

// A failure part way leaves the vertices read so far in the list; callers drop the whole
// definition in that case.
bool qReadVertices(TqMemberCursor& cursor, std::vector<TqShapeVertexUm>& vertices) {
    std::uint32_t count = 0;
    if (!qReadCount(cursor, kMaxPolygonVertices, AnalyticCode::InvalidDefinition, count)) return false;
    vertices.reserve(gReservation(cursor, count, 16));
    for (std::uint32_t i = 0; i < count; ++i) {
        TqShapeVertexUm v;
        if (!qReadI64(cursor, v.xUm) || !qReadI64(cursor, v.zUm)) return false;
        vertices.push_back(v);
    }
    return true;
}

template <typename TEnum>
bool qReadEnum(TqMemberCursor& cursor, TEnum& value) {
    std::uint32_t raw = 0;
    if (!qReadU32(cursor, raw)) return false;
    value = static_cast<TEnum>(raw);  // out-of-range values are left to validation
    return true;
}

// Picks the definition type from the raw kind number of the header, so the case numbers belong to
// the stored format. Each case fills a local value and assigns it to the variant only after its
// last field was read, so a failed read leaves the definition as it was.
bool qReadPayload(TqMemberCursor& cursor, std::uint32_t kind, TqShapeDefinition& definition) {
    switch (kind) {
        case 1: {
            TqBoxDefinition d;
            if (!qReadI64(cursor, d.heightUm) || !qReadI64(cursor, d.xSpanUm) || !qReadI64(cursor, d.zSpanUm)) {
                return false;
            }
            definition = d;
            return true;
        }
        case 2: {
            TqCylinderDefinition d;
            if (!qReadI64(cursor, d.axisLengthUm) || !qReadI64(cursor, d.diameterUm) || !qReadEnum(cursor, d.mount)) {
                return false;
            }
            definition = d;
            return true;
        }
        case 3: {
            TqLPrismDefinition d;
            if (!qReadI64(cursor, d.heightUm) || !qReadEnum(cursor, d.notchQuadrant) ||
                !qReadI64(cursor, d.notchXSpanUm) || !qReadI64(cursor, d.notchZSpanUm) ||
                !qReadI64(cursor, d.outsideXSpanUm) || !qReadI64(cursor, d.outsideZSpanUm)) {
                return false;
            }
            definition = d;
            return true;
        }
        case 4: {
            TqTriangularPrismDefinition d;
            if (!qReadI64(cursor, d.baseZSpanUm) || !qReadI64(cursor, d.heightUm) ||
                !qReadI64(cursor, d.pointXDepthUm) || !qReadI64(cursor, d.pointZOffsetUm)) {
                return false;
            }
            definition = d;
            return true;
        }
        case 5: {
            TqWedgeDefinition d;
            if (!qReadI64(cursor, d.highHeightUm) || !qReadI64(cursor, d.lowHeightUm) || !qReadI64(cursor, d.xSpanUm) ||
                !qReadI64(cursor, d.zSpanUm)) {
                return false;
            }
            definition = d;
            return true;
        }
        case 6: {
            TqFrustumDefinition d;
            if (!qReadI64(cursor, d.axisLengthUm) || !qReadI64(cursor, d.largeDiameterUm) ||
                !qReadEnum(cursor, d.mount) || !qReadI64(cursor, d.smallDiameterUm)) {
                return false;
            }
            definition = d;
            return true;
        }
        case 7: {
            TqPolygonPrismDefinition d;
            if (!qReadI64(cursor, d.heightUm) || !qReadVertices(cursor, d.vertices)) return false;
            definition = std::move(d);
            return true;
        }
        case 8: {
            TqLevelsShapeDefinition d;
            std::uint32_t levelCount = 0;
            if (!qReadCount(cursor, kMaxLevels, AnalyticCode::InvalidDefinition, levelCount)) return false;
            // Twelve bytes is the smallest level: a 64-bit height and a vertex count of zero.
            d.levels.reserve(gReservation(cursor, levelCount, 12));
            for (std::uint32_t k = 0; k < levelCount; ++k) {
                TqLevelsShapeLevel level;
                if (!qReadI64(cursor, level.yUm) || !qReadVertices(cursor, level.vertices)) {
                    return false;
                }
                d.levels.push_back(std::move(level));
            }
            definition = std::move(d);
            return true;
        }
        case 9: {
            TqSphereDefinition d;
            if (!qReadI64(cursor, d.diameterUm)) return false;
            definition = d;
            return true;
        }
        // Reached for kind 0 and for kinds above 9; with no known layout, the fields behind the
        // header cannot be located.
        default: return qFail(cursor, AnalyticCode::InvalidDefinition);
    }
}

bool qReadBox(TqMemberCursor& cursor, TqAnalyticBoxUm2& box) {
    // The && chain evaluates from left to right and stops at the first failure, so the order of
    // the operands is the byte order.
    return qReadI64(cursor, box.minX) && qReadI64(cursor, box.minY) && qReadI64(cursor, box.minZ) &&
           qReadI64(cursor, box.maxX) && qReadI64(cursor, box.maxY) && qReadI64(cursor, box.maxZ);
}

// Everything after the identity texts: the payload, boxes, margin and the three lists.
bool qReadBody(TqMemberCursor& cursor, std::uint32_t kind, TqAnalyticShapeDescriptor& d) {
    // On failure the descriptor stays partly filled, so it must be an object the caller can throw
    // away. Each list below reports its own code when its count is too large, while missing bytes
    // give Truncated.
    if (!qReadPayload(cursor, kind, d.definition)) return false;
    if (!qReadBox(cursor, d.boundsUm2) || !qReadBox(cursor, d.carrierBoundsUm2) ||
        !qReadI64(cursor, d.carrierMarginUm2)) {
        return false;
    }

    std::uint32_t pointCount = 0;
    if (!qReadCount(cursor, kMaxFootprintPoints, AnalyticCode::FootprintMismatch, pointCount)) return false;
    d.footprintUm2.reserve(gReservation(cursor, pointCount, 16));
    for (std::uint32_t i = 0; i < pointCount; ++i) {
        TqAnalyticPointUm2 p;
        if (!qReadI64(cursor, p.x) || !qReadI64(cursor, p.z)) return false;
        d.footprintUm2.push_back(p);
    }

    std::uint32_t triangleCount = 0;
    if (!qReadCount(cursor, kMaxTriangles, AnalyticCode::TriangulationMismatch, triangleCount)) return false;
    // The smallest accepted entry is a count with three indices, 4 + 4 * 3 = 16 bytes. Dividing by
    // this size keeps the reservation within what the remaining bytes could really hold.
    d.footprintTriangles.reserve(gReservation(cursor, triangleCount, 4 + 4 * kMinTriangleIndices));
    for (std::uint32_t t = 0; t < triangleCount; ++t) {
        std::uint32_t indexCount = 0;
        if (!qReadU32(cursor, indexCount)) return false;
        // There is a lower limit as well as an upper one, so qReadCount does not fit: 2 and 257
        // are both refused, 3 and 256 pass. Only the number of indices is bounded here, not their
        // values.
        if (indexCount < kMinTriangleIndices || indexCount > kMaxTriangleIndices) {
            return qFail(cursor, AnalyticCode::TriangulationMismatch);
        }
        std::vector<std::uint32_t> indices;
        indices.reserve(gReservation(cursor, indexCount, 4));
        for (std::uint32_t i = 0; i < indexCount; ++i) {
            std::uint32_t index = 0;
            if (!qReadU32(cursor, index)) return false;
            indices.push_back(index);
        }
        d.footprintTriangles.push_back(std::move(indices));
    }

    std::uint32_t rowCount = 0;
    if (!qReadCount(cursor, kMaxHeadingRows, AnalyticCode::HeadingTableMismatch, rowCount)) return false;
    // Eight bytes is a row with no vertices: its heading and its count.
    d.headingTable.reserve(gReservation(cursor, rowCount, 8));
    for (std::uint32_t r = 0; r < rowCount; ++r) {
        TqAnalyticHeadingVertices row;
        std::uint32_t vertexCount = 0;
        if (!qReadU32(cursor, row.headingMilliDeg) ||
            !qReadCount(cursor, kMaxRowVertices, AnalyticCode::HeadingTableMismatch, vertexCount)) {
            return false;
        }
        // Each vertex box takes four 64-bit values, hence 32 bytes.
        row.vertices.reserve(gReservation(cursor, vertexCount, 32));
        for (std::uint32_t v = 0; v < vertexCount; ++v) {
            TqAnalyticVertexBoxUm2 box;
            if (!qReadI64(cursor, box.minX) || !qReadI64(cursor, box.maxX) || !qReadI64(cursor, box.minZ) ||
                !qReadI64(cursor, box.maxZ)) {
                return false;
            }
            row.vertices.push_back(box);
        }
        d.headingTable.push_back(std::move(row));
    }
    return true;
}

// Runs from the cheapest test to the dearest: size, header, fields, leftover bytes, validation and
// finally the re-encoding. The target may be half filled when an error is returned, which is why
// the public decoder passes a local object.
TqAnalyticShapeDiagnostic gDecodeInto(const std::vector<std::uint8_t>& bytes, TqAnalyticShapeDescriptor& decoded) {
    if (bytes.size() > kTqAnalyticShapeMemberMaxBytes) {
        return {AnalyticCode::TooLarge, "analytic shape member exceeds 1 MiB"};
    }
    // The size test must come first, since std::equal reads eight bytes from the input without
    // checking its length. A wrong magic gets the same Truncated code as a short input.
    if (bytes.size() < kHeaderBytes || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        return {AnalyticCode::Truncated, "analytic shape member has no complete header"};
    }
    TqMemberCursor cursor{bytes, kMagic.size(), std::nullopt};
    std::uint32_t version = 0;
    std::uint32_t kind = 0;
    std::uint32_t fullBase = 0;
    // The three results can be ignored because the header test left at least 20 - 8 = 12 bytes
    // behind the magic, exactly what these reads need.
    qReadU32(cursor, version);
    qReadU32(cursor, kind);
    qReadU32(cursor, fullBase);
    // A base flag of 2 or more is reported as an unsupported version, just like a version number
    // other than 1.
    if (version != kVersion || fullBase > 1) return {AnalyticCode::UnsupportedVersion, kMalformed};

    // The cast accepts any number; an unknown kind is turned away later, when qReadPayload
    // switches on the raw value.
    decoded.kind = static_cast<TqAnalyticShapeKind>(kind);
    decoded.qFullBaseFootprint = fullBase == 1;
    if (!qReadText(cursor, decoded.shapeDefinitionId) || !qReadText(cursor, decoded.shapeDefinitionSha256) ||
        !qReadBody(cursor, kind, decoded)) {
        // Every read that returns false has stored a failure in the cursor, so this optional holds
        // a value here.
        return *cursor.failure;
    }
    if (gRemaining(cursor) != 0) return {AnalyticCode::TrailingBytes, kMalformed};

    // Validation has to precede the re-encoding, because gEncodeValidated takes the lists as they
    // are and casts their sizes to 32 bits.
    TqAnalyticShapeDiagnostic finding = gValidateTqAnalyticShapeDescriptor(decoded);
    if (finding.code != AnalyticCode::Ok) return finding;
    // Apex triangles and the convex flag are not part of the bytes; they are computed from the
    // definition, so a member cannot carry a set that disagrees with its levels.
    oTqAnalyticApexTriangles(decoded.definition, decoded.apexTriangles, decoded.qApexConvex);
    // Comparing the whole encoding catches differences that no single field test looks for. It
    // also makes a writer and reader that disagree on layout show up as a decoding error.
    if (gEncodeValidated(decoded) != bytes) {
        return {AnalyticCode::NonCanonicalEncoding, "analytic shape member is not in canonical binary form"};
    }
    return {};
}

}  // namespace

// Empty can serve as the failure result because a successful encoding holds at least the 20 header
// bytes.
std::vector<std::uint8_t> gEncodeTqAnalyticShapeDescriptor(const TqAnalyticShapeDescriptor& descriptor) {
    if (gValidateTqAnalyticShapeDescriptor(descriptor).code != AnalyticCode::Ok) return {};
    std::vector<std::uint8_t> bytes = gEncodeValidated(descriptor);
    // The size is known only after the variable lists are written, so the limit is tested last. A
    // member of exactly the maximum size passes, as it does in the decoder.
    if (bytes.size() > kTqAnalyticShapeMemberMaxBytes) return {};
    return bytes;
}

TqAnalyticShapeDiagnostic gDecodeTqAnalyticShapeDescriptor(const std::vector<std::uint8_t>& bytes,
                                                           TqAnalyticShapeDescriptor& out) {
    // Allocation failures of both kinds become TooLarge; other exceptions would pass through to
    // the caller.
    try {
        TqAnalyticShapeDescriptor decoded;
        TqAnalyticShapeDiagnostic finding = gDecodeInto(bytes, decoded);
        // Moving from the local object only after success is what keeps a failed decode from
        // disturbing the caller's descriptor.
        if (finding.code == AnalyticCode::Ok) out = std::move(decoded);
        return finding;
    } catch (const std::bad_alloc&) {
        return {AnalyticCode::TooLarge, "analytic shape member exceeds bounded memory"};
    } catch (const std::length_error&) {
        return {AnalyticCode::TooLarge, "analytic shape member exceeds bounded memory"};
    }
}

}  // namespace zarncli

/*
 * Checks shape definitions, writes them as JSON with one fixed spelling, and hashes that text into
 * a digest and an identifier. A TqShapeDefinition is visited to reach the qValid and oWriteShape
 * overloads for its alternative, so a new kind of shape needs both. The JSON is built only for a
 * valid definition, and both hash functions start from it; an invalid one gives an empty string
 * all the way through. Because the output bytes are hashed, any change to key order, words or
 * number format changes the digests and identifiers.
 */
#include "geometry/shape_definition.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <type_traits>

#include "geometry/analytic_descriptor.h"
#include "foundation/sha256.h"

namespace zarncli {
namespace {

constexpr std::int64_t kMaxLengthUm = 100000000;
constexpr std::size_t kMinPolygonVertices = 3;
constexpr std::size_t kMaxPolygonVertices = 256;
constexpr char kIdentityTag[] = "zarn.shape.definition-id.v1";  // followed by one zero byte

bool qLengthOk(std::int64_t value) { return value >= 1 && value <= kMaxLengthUm; }

// An enum can hold a number that has no name, for example after a cast, so the number itself is
// checked; the unsigned cast refuses negatives too.
bool qMountOk(TqShapeMount mount) { return static_cast<std::uint32_t>(mount) <= 1; }

bool qValid(const TqBoxDefinition& d) { return qLengthOk(d.heightUm) && qLengthOk(d.xSpanUm) && qLengthOk(d.zSpanUm); }

bool qValid(const TqCylinderDefinition& d) {
    return qLengthOk(d.axisLengthUm) && qLengthOk(d.diameterUm) && qMountOk(d.mount);
}

bool qValid(const TqLPrismDefinition& d) {
    // The notch must be strictly smaller than the outside in both directions; an equal span would
    // cut away a whole arm and leave no L.
    return qLengthOk(d.heightUm) && qLengthOk(d.notchXSpanUm) && qLengthOk(d.notchZSpanUm) &&
           qLengthOk(d.outsideXSpanUm) && qLengthOk(d.outsideZSpanUm) && d.notchXSpanUm < d.outsideXSpanUm &&
           d.notchZSpanUm < d.outsideZSpanUm && static_cast<std::uint32_t>(d.notchQuadrant) <= 3;
}

bool qValid(const TqTriangularPrismDefinition& d) {
    if (!qLengthOk(d.baseZSpanUm) || !qLengthOk(d.heightUm) || !qLengthOk(d.pointXDepthUm)) {
        return false;
    }
    const std::int64_t half = d.baseZSpanUm / 2;  // positive, so this is the floor
    // With baseZSpanUm = 5, half is 2 and offsets -2..2 pass; a span of 1 admits only 0.
    return -half <= d.pointZOffsetUm && d.pointZOffsetUm <= half;
}

bool qValid(const TqWedgeDefinition& d) {
    return qLengthOk(d.highHeightUm) && qLengthOk(d.lowHeightUm) && qLengthOk(d.xSpanUm) && qLengthOk(d.zSpanUm) &&
           d.highHeightUm > d.lowHeightUm;
}

bool qValid(const TqFrustumDefinition& d) {
    return qLengthOk(d.axisLengthUm) && qLengthOk(d.largeDiameterUm) && qLengthOk(d.smallDiameterUm) &&
           d.largeDiameterUm > d.smallDiameterUm && qMountOk(d.mount);
}

bool qValid(const TqPolygonPrismDefinition& d) {
    const auto& vertices = d.vertices;
    if (!qLengthOk(d.heightUm) || vertices.size() < kMinPolygonVertices || vertices.size() > kMaxPolygonVertices) {
        return false;
    }
    // The size check above has ruled out an empty list, so all four iterators can be dereferenced.
    const auto [minX, maxX] = std::minmax_element(vertices.begin(), vertices.end(),
                                                  [](const auto& a, const auto& b) { return a.xUm < b.xUm; });
    const auto [minZ, maxZ] = std::minmax_element(vertices.begin(), vertices.end(),
                                                  [](const auto& a, const auto& b) { return a.zUm < b.zUm; });
    if (minX->xUm != 0 || minZ->zUm != 0 || !qLengthOk(maxX->xUm) || !qLengthOk(maxZ->zUm)) {
        return false;
    }
    const TqShapeVertexUm& first = vertices.front();
    // The ring has to start at its smallest vertex, by x and then by z. Together with the minimum
    // of 0 on both axes, this stops shifted or rotated listings of one polygon from getting
    // identifiers of their own: (0, 0), (4, 0), (4, 3) meets the rule, while the same ring listed
    // from (4, 0) is refused.
    for (const TqShapeVertexUm& v : vertices) {
        if (v.xUm < first.xUm || (v.xUm == first.xUm && v.zUm < first.zUm)) return false;
    }
    // Every coordinate now lies in 0..1e8: the footprint polygon rule applies as it stands.
    std::vector<TqAnalyticPointUm2> points;
    points.reserve(vertices.size());
    for (const TqShapeVertexUm& v : vertices) points.push_back({v.xUm, v.zUm});
    return qTqAnalyticFootprintPolygonValid(points);
}

bool qValid(const TqLevelsShapeDefinition& d) { return gTqCheckLevelsShape(d).qValid; }

bool qValid(const TqSphereDefinition& d) { return qLengthOk(d.diameterUm); }

const char* gMountWord(TqShapeMount mount) { return mount == TqShapeMount::upright ? "upright" : "laidDown"; }

const char* gQuadrantWord(TqNotchQuadrant quadrant) {
    static constexpr const char* kWords[] = {"negativeXNegativeZ", "negativeXPositiveZ", "positiveXNegativeZ",
                                             "positiveXPositiveZ"};
    // The table order must match the numeric values 0..3 of the enum; the mask keeps the index
    // inside the table.
    return kWords[static_cast<std::uint32_t>(quadrant) & 3u];
}

// Writes {"key":value,...} with members given in ascending key order by the caller.
class TqCanonicalWriter {
public:
    // first_ tracks whether the next key goes without a comma. Opening an object sets it and
    // closing one clears it, so a member after a nested object gets its comma.
    explicit TqCanonicalWriter(std::string& out) : out_(out) {}

    void oOpen() {
        out_ += '{';
        first_ = true;
    }
    void oClose() {
        out_ += '}';
        first_ = false;
    }
    // Keys and words are written without escaping, so they must be plain literals with no quotes,
    // backslashes or control characters.
    void oKey(const char* key) {
        if (!first_) out_ += ',';
        first_ = false;
        out_ += '"';
        out_ += key;
        out_ += "\":";
    }
    void oInt(const char* key, std::int64_t value) {
        oKey(key);
        // 24 characters hold any 64-bit value, the longest being 20 with its sign, so to_chars has
        // room enough. It also ignores the locale, which keeps the hashed bytes the same
        // everywhere.
        std::array<char, 24> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
        out_.append(buffer.data(), result.ptr);
    }
    void oWord(const char* key, const char* word) {
        oKey(key);
        out_ += '"';
        out_ += word;
        out_ += '"';
    }
    // Vertices (0, 0) and (4, 3) come out as "vertices":[{"xUm":0,"zUm":0},{"xUm":4,"zUm":3}], in
    // the order given.
    void oVertices(const std::vector<TqShapeVertexUm>& vertices) {
        oKey("vertices");
        out_ += '[';
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            if (i > 0) out_ += ',';
            oOpen();
            oInt("xUm", vertices[i].xUm);
            oInt("zUm", vertices[i].zUm);
            oClose();
        }
        out_ += ']';
        first_ = false;
    }
    // A nested object or array value ends; the next member needs its comma.
    void oValueDone() { first_ = false; }
    std::string& out() { return out_; }

private:
    std::string& out_;
    bool first_ = true;
};

// Members go out in ascending key order, kind included, and each overload has to keep to that
// itself: the writer does not sort.
void oWriteShape(TqCanonicalWriter& w, const TqBoxDefinition& d) {
    w.oInt("heightUm", d.heightUm);
    w.oWord("kind", "box");
    w.oInt("xSpanUm", d.xSpanUm);
    w.oInt("zSpanUm", d.zSpanUm);
}

void oWriteShape(TqCanonicalWriter& w, const TqCylinderDefinition& d) {
    w.oInt("axisLengthUm", d.axisLengthUm);
    w.oInt("diameterUm", d.diameterUm);
    w.oWord("kind", "cylinder");
    w.oWord("mount", gMountWord(d.mount));
}

void oWriteShape(TqCanonicalWriter& w, const TqLPrismDefinition& d) {
    w.oInt("heightUm", d.heightUm);
    w.oWord("kind", "lPrism");
    w.oWord("notchQuadrant", gQuadrantWord(d.notchQuadrant));
    w.oInt("notchXSpanUm", d.notchXSpanUm);
    w.oInt("notchZSpanUm", d.notchZSpanUm);
    w.oInt("outsideXSpanUm", d.outsideXSpanUm);
    w.oInt("outsideZSpanUm", d.outsideZSpanUm);
}

void oWriteShape(TqCanonicalWriter& w, const TqTriangularPrismDefinition& d) {
    w.oInt("baseZSpanUm", d.baseZSpanUm);
    w.oInt("heightUm", d.heightUm);
    w.oWord("kind", "triangularPrism");
    w.oInt("pointXDepthUm", d.pointXDepthUm);
    w.oInt("pointZOffsetUm", d.pointZOffsetUm);
}

void oWriteShape(TqCanonicalWriter& w, const TqWedgeDefinition& d) {
    w.oInt("highHeightUm", d.highHeightUm);
    w.oWord("kind", "wedge");
    w.oInt("lowHeightUm", d.lowHeightUm);
    w.oInt("xSpanUm", d.xSpanUm);
    w.oInt("zSpanUm", d.zSpanUm);
}

void oWriteShape(TqCanonicalWriter& w, const TqFrustumDefinition& d) {
    w.oInt("axisLengthUm", d.axisLengthUm);
    w.oWord("kind", "frustum");
    w.oInt("largeDiameterUm", d.largeDiameterUm);
    w.oWord("mount", gMountWord(d.mount));
    w.oInt("smallDiameterUm", d.smallDiameterUm);
}

void oWriteShape(TqCanonicalWriter& w, const TqPolygonPrismDefinition& d) {
    w.oInt("heightUm", d.heightUm);
    w.oWord("kind", "polygonPrism");
    w.oVertices(d.vertices);
}

void oWriteShape(TqCanonicalWriter& w, const TqLevelsShapeDefinition& d) {
    w.oWord("kind", "apexShape");
    w.oKey("levels");
    std::string& out = w.out();
    out += '[';
    for (std::size_t k = 0; k < d.levels.size(); ++k) {
        if (k > 0) out += ',';
        // A fresh writer per level keeps its comma state apart from that of w while appending to
        // the same string.
        TqCanonicalWriter level(out);
        level.oOpen();
        level.oVertices(d.levels[k].vertices);
        level.oInt("yUm", d.levels[k].yUm);
        level.oClose();
    }
    out += ']';
    w.oValueDone();
}

void oWriteShape(TqCanonicalWriter& w, const TqSphereDefinition& d) {
    w.oInt("diameterUm", d.diameterUm);
    w.oWord("kind", "sphere");
}

// The optional prefix is hashed ahead of bytes as one continuous stream, without joining the two
// in memory.
std::string gSha256Text(const std::string& bytes, const std::string* prefix = nullptr) {
    TqSha256State state;
    if (prefix != nullptr) oSha256Update(state, prefix->data(), prefix->size());
    oSha256Update(state, bytes.data(), bytes.size());
    return "sha256:" + gSha256Hex(gSha256Digest(state));
}

}  // namespace

bool qTqShapeDefinitionValid(const TqShapeDefinition& definition) {
    return std::visit([](const auto& d) { return qValid(d); }, definition);
}

std::string gTqGeneratedShapeDefinitionJson(const TqShapeDefinition& definition) {
    if (!qTqShapeDefinitionValid(definition)) return {};
    std::string out;
    TqCanonicalWriter root(out);
    root.oOpen();
    root.oWord("generatorProfile", "zarn.shape.generator.v1");
    root.oWord("schema", "zarn.shape.definition.v1");
    root.oKey("shape");
    // Both writers append to one string but track commas separately, so shape must be closed
    // before root goes on.
    TqCanonicalWriter shape(out);
    shape.oOpen();
    std::visit([&](const auto& d) { oWriteShape(shape, d); }, definition);
    shape.oClose();
    root.oValueDone();
    root.oWord("units", "um");
    root.oClose();
    return out;
}

std::string gTqGeneratedShapeDefinitionSha256(const TqShapeDefinition& definition) {
    const std::string json = gTqGeneratedShapeDefinitionJson(definition);
    if (json.empty()) return {};
    // The digest covers the JSON bytes alone, so it can be recomputed from the text; the
    // identifier below differs because it hashes a prefix first.
    return gSha256Text(json);
}

std::string gTqGeneratedShapeDefinitionId(const TqShapeDefinition& definition) {
    const std::string json = gTqGeneratedShapeDefinitionJson(definition);
    if (json.empty()) return {};
    // Tag with its terminating zero byte, then the JSON's length as 64-bit little-endian.
    std::string prefix(kIdentityTag, sizeof(kIdentityTag));
    std::uint64_t length = json.size();
    // Shifting gives the same byte order on any host: a length of 300 becomes 0x2c, 0x01 and six
    // zero bytes.
    for (int i = 0; i < 8; ++i) {
        prefix += static_cast<char>(length & 0xffu);
        length >>= 8;
    }
    return gSha256Text(json, &prefix);
}

}  // namespace zarncli

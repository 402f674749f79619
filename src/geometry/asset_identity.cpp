/*
 * Computes a SHA-256 id over a length-framed list of named payloads and prepares the manifest for
 * it by cutting out the "assetId" member, so that a manifest can carry the id of the payload it
 * belongs to. The variant for owned members only wraps them in views and shares the one hashing
 * path. Payloads are sorted by name first, so callers may pass them in any order.
 */
#include "geometry/asset_identity.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "foundation/json_reader.h"
#include "foundation/json_scanners.h"
#include "foundation/sha256.h"

namespace zarncli {

namespace {

constexpr std::string_view kIdPrefix = "sha256:";
constexpr std::string_view kFramingSchema = "zarn.geometry.asset.v3";

// Writes the value as eight bytes, lowest first, whatever the byte order of the host: 258 becomes
// 02 01 and six zero bytes.
void oFeedU64(TqSha256State& state, std::uint64_t value) {
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    oSha256Update(state, bytes.data(), bytes.size());
}

bool qJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool qTqGeometryAssetId(std::string_view text) {
    // The length test comes first, so the text must have 71 characters in all. Uppercase hex
    // digits are refused, which leaves one spelling per digest.
    if (text.size() != kIdPrefix.size() + 64 || text.substr(0, kIdPrefix.size()) != kIdPrefix) {
        return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(kIdPrefix.size()), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string gGeometryAssetIdViews(const std::vector<TqGeometryPayloadView>& views) {
    // Pointers are sorted instead of views, which leaves the caller's vector as it was. Sorting
    // also puts equal names side by side, so comparing each name with its predecessor finds every
    // duplicate.
    std::vector<const TqGeometryPayloadView*> sorted;
    sorted.reserve(views.size());
    for (const TqGeometryPayloadView& view : views) {
        sorted.push_back(&view);
    }
    // string_view compares through char_traits<char>, which orders bytes as unsigned values.
    std::sort(sorted.begin(), sorted.end(),
              [](const TqGeometryPayloadView* a, const TqGeometryPayloadView* b) { return a->name < b->name; });
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const std::string_view name = sorted[i]->name;
        if (name.empty() || name.find('\\') != std::string_view::npos || name.front() == '/' ||
            name.find("../") != std::string_view::npos || (i > 0 && name == sorted[i - 1]->name)) {
            return {};
        }
    }
    // The framing is the schema text, a zero byte, the member count, then for each member name
    // length, name, byte length and bytes. The lengths keep boundaries distinct: name "ab" with
    // content "c" hashes differently from "a" with "bc". Any change to this sequence changes every
    // id.
    TqSha256State state;
    oSha256Update(state, kFramingSchema.data(), kFramingSchema.size());
    const std::uint8_t zero = 0;
    oSha256Update(state, &zero, 1);
    oFeedU64(state, sorted.size());
    for (const TqGeometryPayloadView* view : sorted) {
        oFeedU64(state, view->name.size());
        oSha256Update(state, view->name.data(), view->name.size());
        oFeedU64(state, view->bytes.size());
        oSha256Update(state, view->bytes.data(), view->bytes.size());
    }
    return std::string(kIdPrefix) + gSha256Hex(gSha256Digest(state));
}

std::string gGeometryAssetId(const std::vector<TqGeometryPayloadMember>& members) {
    std::vector<TqGeometryPayloadView> views;
    views.reserve(members.size());
    for (const TqGeometryPayloadMember& member : members) {
        views.push_back(TqGeometryPayloadView{member.name, member.bytes});
    }
    return gGeometryAssetIdViews(views);
}

std::string gGeometryManifestIdentityJson(std::string_view manifestText) {
    const TqServeJsonReader reader{manifestText};
    const std::vector<TqServeJsonMember> members = reader.gRootMembers();
    const TqServeJsonMember* found = nullptr;
    for (const TqServeJsonMember& member : members) {
        if (gJsonStringAt(manifestText, member.keyOffset) == "assetId") {
            // A repeated key is refused because cutting one occurrence would leave the other in
            // the hashed text.
            if (found != nullptr) {
                throw std::runtime_error("geometry manifest has duplicate assetId");
            }
            found = &member;
        }
    }
    if (found == nullptr || found->value.kind != TqServeJsonKind::String) {
        throw std::runtime_error("geometry manifest is missing assetId");
    }
    const std::size_t k = static_cast<std::size_t>(found->keyOffset);
    std::size_t p = static_cast<std::size_t>(found->value.end);
    while (p < manifestText.size() && qJsonSpace(manifestText[p])) {
        ++p;
    }
    std::string result(manifestText);
    // With a following comma the cut runs from the key through that comma: {"assetId":"x","b":1}
    // becomes {"b":1}. Whitespace after the comma is kept.
    if (p < manifestText.size() && manifestText[p] == ',') {
        result.erase(k, p + 1 - k);
        return result;
    }
    // The last member: its separating comma sits before it.
    std::size_t start = 0;
    std::size_t q = k;
    while (q > 0 && qJsonSpace(manifestText[q - 1])) {
        --q;
    }
    // For a last member, the cut begins at the preceding comma, so {"a":1,"assetId":"x"} becomes
    // {"a":1}. For an only member the character before is the brace, which stays, and {} remains.
    if (q > 0) {
        start = manifestText[q - 1] == ',' ? q - 1 : q;
    }
    result.erase(start, p - start);
    return result;
}

}  // namespace zarncli

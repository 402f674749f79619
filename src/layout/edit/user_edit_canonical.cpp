/*
 * Writes the shared building blocks of the canonical byte forms and hashes finished forms into
 * fingerprint texts. The append functions extend a caller's buffer in place, so the order of the
 * calls is part of the form and changing it changes the fingerprint. The identity of a generated
 * authority is made the same way, from a small form of five texts. The authority check later
 * rebuilds that form from a requested mold's fields and compares the hashes, so both paths go
 * through one form builder.
 */
#include "layout/edit/user_edit_canonical.h"

#include <algorithm>
#include <cstring>

#include "foundation/sha256.h"
#include "geometry/little_endian.h"

namespace zarncli {

void oAppendTqUserEditSchema(TqUserEditBytes& bytes, std::string_view schema) {
    bytes.insert(bytes.end(), schema.begin(), schema.end());
    // The header has no length prefix, so this zero byte marks where it ends.
    bytes.push_back(0);
}

void oAppendTqUserEditText(TqUserEditBytes& bytes, std::string_view text) {
    // One resize and one copy: texts are most of every form, and a generic insert per text
    // showed in the profile.
    const std::size_t at = bytes.size();
    bytes.resize(at + 8 + text.size());
    // The pointer is taken after the resize, which may move the buffer.
    std::uint8_t* out = bytes.data() + at;
    // The lowest byte goes first: a length of 300 is written as 44, 1 and six zeros. The prefix
    // keeps the texts "ab", "c" apart from "a", "bc", which would otherwise give the same bytes.
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(text.size()) >> (8 * i));
    // An empty view may hold a null pointer, which memcpy does not allow even for a length of 0.
    if (!text.empty()) std::memcpy(out + 8, text.data(), text.size());
}

void oAppendTqUserEditGeometryAuthority(TqUserEditBytes& bytes, const TqUserEditGeometryAuthority& authority) {
    oAppendTqUserEditText(bytes, authority.kind);
    oAppendTqUserEditText(bytes, authority.identity);
    oAppendTqUserEditText(bytes, authority.revision);
    oAppendTqUserEditText(bytes, authority.oracleVersion);
}

void oAppendTqUserEditWeight(TqUserEditBytes& bytes, double weightKg) {
    // -0.0 compares equal to zero, so both zeros are written as the one bit pattern of +0.0.
    oAppendLittleEndianF64(bytes, weightKg == 0 ? 0.0 : weightKg);
}

std::uint8_t gTqUserEditSideCode(TqUserEditSide side) {
    const auto code = static_cast<std::uint8_t>(side);
    return code <= 3 ? code : 0;
}

bool qTqUserEditIdBefore(std::string_view left, std::string_view right) {
    // char_traits<char> compares like memcmp, as unsigned bytes, so "B" < "a" < "ab" < "\xC3".
    return left < right;
}

std::vector<const TqUserEditInstance*> gTqUserEditSortedInstances(const TqUserEditDocument& document) {
    return gTqUserEditSortedById(document.instances);
}

std::string gTqUserEditFingerprint(const TqUserEditBytes& bytes) {
    if (bytes.empty()) return std::string();
    TqSha256State state;
    oSha256Update(state, bytes.data(), bytes.size());
    return "sha256:" + gSha256Hex(gSha256Digest(state));
}

namespace {

TqUserEditBytes gGeneratedIdentityForm(std::string_view geometryAssetSchema, std::string_view shapeDefinitionId,
                                       std::string_view shapeDefinitionSha256, std::string_view geometryAssetId,
                                       std::string_view geometryAssetRevision) {
    TqUserEditBytes bytes;
    bytes.reserve(256);
    oAppendTqUserEditSchema(bytes, kTqUserEditGeneratedAuthorityFormSchema);
    // The order of the five texts is fixed by the form. Swapping two of them would change each
    // generated identity, and documents that store the earlier ones would no longer match.
    for (std::string_view text :
         {geometryAssetSchema, shapeDefinitionId, shapeDefinitionSha256, geometryAssetId, geometryAssetRevision}) {
        oAppendTqUserEditText(bytes, text);
    }
    return bytes;
}

}  // namespace

std::string gTqUserEditGeneratedAuthorityIdentity(std::string_view geometryAssetSchema,
                                                  std::string_view shapeDefinitionId,
                                                  std::string_view shapeDefinitionSha256,
                                                  std::string_view geometryAssetId,
                                                  std::string_view geometryAssetRevision) {
    return gTqUserEditFingerprint(gGeneratedIdentityForm(geometryAssetSchema, shapeDefinitionId, shapeDefinitionSha256,
                                                         geometryAssetId, geometryAssetRevision));
}

bool qTqUserEditGeometryAuthorityComplete(const TqUserEditGeometryAuthority& authority) {
    return !authority.kind.empty() && !authority.identity.empty() && !authority.revision.empty() &&
           !authority.oracleVersion.empty();
}

bool qTqUserEditGeometryAuthorityAbsent(const TqUserEditGeometryAuthority& authority) {
    return authority.kind.empty() && authority.identity.empty() && authority.revision.empty() &&
           authority.oracleVersion.empty();
}

bool qTqUserEditShapeAuthorityConsistent(const TqUserEditRequestedMold& mold, TqUserEditGeneratedIdentityMemo* memo) {
    const TqUserEditGeometryAuthority& authority = mold.geometryAuthority;
    // An absent authority is consistent by definition, so this check alone does not show that a
    // mold has one; qTqUserEditGeometryAuthorityComplete answers that.
    if (qTqUserEditGeometryAuthorityAbsent(authority)) return true;
    if (authority.kind == "asset") {
        return authority.identity == mold.geometryAssetId && authority.revision == mold.geometryAssetRevision;
    }
    if (authority.kind == "native") {
        const std::string_view shape = mold.circleFootprint ? "circle" : "rectangle";
        // A native mold must leave all five asset and shape fields empty, so leftovers of an asset
        // cannot sit beside a native authority.
        return authority.identity == shape && authority.revision == kTqUserEditNativeCatalogueRevision &&
               mold.geometryAssetSchema.empty() && mold.geometryAssetId.empty() && mold.geometryAssetRevision.empty() &&
               mold.shapeDefinitionId.empty() && mold.shapeDefinitionSha256.empty();
    }
    if (authority.kind == "generated") {
        // The revision is a field of its own beside the hashed identity, so it needs its own
        // comparison.
        if (authority.revision != mold.geometryAssetRevision) return false;
        const TqUserEditBytes form =
            gGeneratedIdentityForm(mold.geometryAssetSchema, mold.shapeDefinitionId, mold.shapeDefinitionSha256,
                                   mold.geometryAssetId, mold.geometryAssetRevision);
        if (memo == nullptr) return authority.identity == gTqUserEditFingerprint(form);
        // The key is the whole form, so two molds share an entry only when all five texts agree.
        // try_emplace adds an empty value for a new key, and the hash is computed in that case
        // alone.
        auto [entry, qInserted] = memo->try_emplace(std::string(form.begin(), form.end()));
        if (qInserted) entry->second = gTqUserEditFingerprint(form);
        return authority.identity == entry->second;
    }
    // Reached by an unknown kind, and by an empty kind when another of the four texts is filled.
    return false;
}

bool qTqUserEditHeadingLicensed(const TqUserEditRequestedMold& mold, std::int32_t headingMilliDeg) {
    const std::vector<std::int32_t>& listed = mold.licensedHeadingMilliDeg;
    if (std::find(listed.begin(), listed.end(), headingMilliDeg) != listed.end()) return true;
    const std::int32_t resolution = mold.manualAngleResolutionMilliDeg;
    // The test for a resolution below 1 comes first and keeps the remainder from dividing by 0.
    // With a resolution of 500, the heading 90500 goes on to the capability test and 90250 is
    // refused.
    if (resolution < 1 || headingMilliDeg % resolution != 0) return false;
    return mold.manualAngleCapability == "AnalyticMilliDegree" ||
           mold.manualAngleCapability == "ImportedAnglePreparation" ||
           mold.manualAngleCapability == "RotationHasNoGeometricEffect";
}

}  // namespace zarncli

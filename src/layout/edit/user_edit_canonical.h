#pragma once
// What every canonical byte form of a user-edit document stands on: the byte conventions
// (little-endian integers, texts and lists prefixed by a 64-bit length, a schema header closed
// by a zero byte), the fingerprint text of a form, the identity of a generated geometry
// authority, and the small checks on geometry authorities and headings that the forms share.
// A form is either non-empty and starts with its header, or empty when the record breaks one
// of its preconditions; nothing here throws for bad content. Fingerprints are unkeyed SHA-256
// over bytes the client holds: they detect parts of a document that no longer match one
// another, they do not prove who wrote it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "layout/edit/user_edit_document.h"

namespace zarncli {

using TqUserEditBytes = std::vector<std::uint8_t>;

inline constexpr std::string_view kTqUserEditDocumentFormSchema = "zarn.user-edit.document.v2";
inline constexpr std::string_view kTqUserEditAuthorityFormSchema = "zarn.user-edit.authority.v2";
inline constexpr std::string_view kTqUserEditAuthorityContextFormSchema = "zarn.user-edit.authority-context.v2";
inline constexpr std::string_view kTqUserEditGeneratedAuthorityFormSchema = "zarn.user-edit.generated-authority.v1";
inline constexpr std::string_view kTqUserEditNativeCatalogueRevision = "zarn.native-catalogue-shape.v1";

// The schema text and its closing zero byte.
void oAppendTqUserEditSchema(TqUserEditBytes& bytes, std::string_view schema);
// Its byte length as 64 bits, then the bytes exactly as held.
void oAppendTqUserEditText(TqUserEditBytes& bytes, std::string_view text);
// kind, identity, revision, oracleVersion.
void oAppendTqUserEditGeometryAuthority(TqUserEditBytes& bytes, const TqUserEditGeometryAuthority& authority);
// The IEEE bit pattern with negative zero written as positive zero; the caller has refused
// values that are not finite.
void oAppendTqUserEditWeight(TqUserEditBytes& bytes, double weightKg);
// The byte written for a side: its value when 0 to 3, 0 for any other.
std::uint8_t gTqUserEditSideCode(TqUserEditSide side);

// Byte-wise ascending by unsigned byte values, a prefix first.
bool qTqUserEditIdBefore(std::string_view left, std::string_view right);
// Items (instances or requested molds) in that order of their editInstanceId, pointing into
// the list; equal ids keep their stored order.
template <class TItem>
std::vector<const TItem*> gTqUserEditSortedById(const std::vector<TItem>& items) {
    std::vector<const TItem*> sorted;
    sorted.reserve(items.size());
    for (const TItem& item : items) sorted.push_back(&item);
    std::stable_sort(sorted.begin(), sorted.end(), [](const TItem* left, const TItem* right) {
        return qTqUserEditIdBefore(left->editInstanceId, right->editInstanceId);
    });
    return sorted;
}
// The document's instances in that order, pointing into the document.
std::vector<const TqUserEditInstance*> gTqUserEditSortedInstances(const TqUserEditDocument& document);

// No two items (instances or requested molds) share an editInstanceId, a pair of moldTypeId
// and requestOrdinal, or a non-empty moldInstanceId; empty moldInstanceIds may repeat.
template <class TItem>
bool qTqUserEditIdentitiesUnique(const std::vector<TItem>& items) {
    std::vector<std::string_view> ids;
    std::vector<std::pair<std::string_view, std::int32_t>> pairs;
    std::vector<std::string_view> physicalIds;
    ids.reserve(items.size());
    pairs.reserve(items.size());
    for (const TItem& item : items) {
        ids.push_back(item.editInstanceId);
        pairs.emplace_back(item.moldTypeId, item.requestOrdinal);
        if (!item.moldInstanceId.empty()) physicalIds.push_back(item.moldInstanceId);
    }
    const auto qUnique = [](auto& values) {
        std::sort(values.begin(), values.end());
        return std::adjacent_find(values.begin(), values.end()) == values.end();
    };
    return qUnique(ids) && qUnique(pairs) && qUnique(physicalIds);
}

// Empty for empty bytes; otherwise "sha256:" and 64 lower-case hex digits.
std::string gTqUserEditFingerprint(const TqUserEditBytes& bytes);

// The fingerprint of the generated-authority identity form of the five texts; never empty.
std::string gTqUserEditGeneratedAuthorityIdentity(std::string_view geometryAssetSchema,
                                                  std::string_view shapeDefinitionId,
                                                  std::string_view shapeDefinitionSha256,
                                                  std::string_view geometryAssetId,
                                                  std::string_view geometryAssetRevision);

bool qTqUserEditGeometryAuthorityComplete(const TqUserEditGeometryAuthority& authority);
bool qTqUserEditGeometryAuthorityAbsent(const TqUserEditGeometryAuthority& authority);
// The authority is absent, or its kind is "asset", "native" or "generated" (case included) and
// its identity and revision agree with the mold's asset and shape fields.
//
// The memo, when given, keeps the generated identities already worked out by the bytes of
// their identity form: the copies of one mold share their asset, so a form over many copies
// hashes each asset once.
using TqUserEditGeneratedIdentityMemo = std::unordered_map<std::string, std::string>;
bool qTqUserEditShapeAuthorityConsistent(const TqUserEditRequestedMold& mold,
                                         TqUserEditGeneratedIdentityMemo* memo = nullptr);
// A listed heading, or a whole multiple of a manual resolution of at least 1 under a
// capability that backs manual headings.
bool qTqUserEditHeadingLicensed(const TqUserEditRequestedMold& mold, std::int32_t headingMilliDeg);

}  // namespace zarncli

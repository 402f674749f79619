/*
 * Writes a document as two byte sequences and takes a fingerprint of each. An empty sequence means
 * the document was refused. The authority form checks the instances one by one before writing; the
 * document form recomputes the authority and authority-context fingerprints and goes on only if
 * they equal the stored ones. Both walk the instances as gTqUserEditSortedInstances orders them,
 * not as the document lists them.
 */
#include "layout/edit/user_edit_forms.h"

#include "geometry/little_endian.h"
#include "layout/edit/user_edit_authority_context.h"

namespace zarncli {
namespace {

// State, pose and reason must agree: a staged instance has no pose and a reason from 1 to 3, a
// placed one has a pose and reason None. Only a placed instance needs a complete geometry
// authority. Coordinates and heading are not ranged here, since that takes the arm and the mold.
bool qInstanceStateWellFormed(const TqUserEditInstance& instance) {
    if (instance.editInstanceId.empty() || instance.moldTypeId.empty() || instance.requestOrdinal < 1) return false;
    if (instance.state == TqUserEditInstanceState::Staged) {
        return !instance.pose && (instance.unplacedReason == TqUserEditUnplacedReason::SolverUnplaced ||
                                  instance.unplacedReason == TqUserEditUnplacedReason::UserSetAside ||
                                  instance.unplacedReason == TqUserEditUnplacedReason::QuantityAdded);
    }
    if (instance.state != TqUserEditInstanceState::Candidate || !instance.pose) return false;
    // Compared as a number, so a side outside the enumeration, such as 0 or 4, is refused too.
    const auto side = static_cast<std::uint8_t>(instance.pose->side);
    return side >= 1 && side <= 3 && instance.unplacedReason == TqUserEditUnplacedReason::None &&
           qTqUserEditGeometryAuthorityComplete(instance.geometryAuthority);
}

void oAppendInstanceIdentity(TqUserEditBytes& bytes, const TqUserEditInstance& instance) {
    oAppendTqUserEditText(bytes, instance.editInstanceId);
    oAppendTqUserEditText(bytes, instance.moldTypeId);
    oAppendTqUserEditText(bytes, instance.moldInstanceId);
}

}  // namespace

TqUserEditBytes gTqUserEditAuthorityCanonical(const TqUserEditDocument& document) {
    // Runs over all instances before a byte is written; the loop below relies on it when it reads
    // the pose of a Candidate unchecked.
    for (const TqUserEditInstance& instance : document.instances) {
        if (!qInstanceStateWellFormed(instance)) return {};
    }
    if (!qTqUserEditIdentitiesUnique(document.instances)) return {};

    TqUserEditBytes bytes;
    bytes.reserve(64 + 256 * document.instances.size());
    oAppendTqUserEditSchema(bytes, kTqUserEditAuthorityFormSchema);
    oAppendLittleEndianU64(bytes, document.instances.size());
    for (const TqUserEditInstance* instance : gTqUserEditSortedInstances(document)) {
        oAppendInstanceIdentity(bytes, *instance);
        oAppendTqUserEditGeometryAuthority(bytes, instance->geometryAuthority);
        // The state byte tells whether a heading follows: 1 is followed by four bytes, 2 by none.
        bytes.push_back(static_cast<std::uint8_t>(instance->state));
        if (instance->state == TqUserEditInstanceState::Candidate) {
            oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(instance->pose->angleMilliDeg));
        }
    }
    return bytes;
}

std::string gTqUserEditAuthorityFingerprint(const TqUserEditDocument& document) {
    return gTqUserEditFingerprint(gTqUserEditAuthorityCanonical(document));
}

TqUserEditBytes gTqUserEditDocumentCanonical(const TqUserEditDocument& document) {
    if (document.documentId.empty() || document.revision < 0 || document.operationSequence < 0 ||
        document.geometryAuthorityFingerprint.empty() || document.authorityContextFingerprint.empty()) {
        return {};
    }
    // Neither recomputed fingerprint can be empty here: the stored ones are not. A non-empty
    // authority-context form has already paired the instances with the requested molds, so
    // that check holds without running it again.
    if (gTqUserEditAuthorityFingerprint(document) != document.geometryAuthorityFingerprint) return {};
    if (gTqUserEditAuthorityContextFingerprint(document) != document.authorityContextFingerprint) return {};

    TqUserEditBytes bytes;
    bytes.reserve(256 + 256 * document.instances.size());
    oAppendTqUserEditSchema(bytes, kTqUserEditDocumentFormSchema);
    oAppendTqUserEditText(bytes, document.documentId);
    // Both numbers were found non-negative above, so the casts keep their values.
    oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(document.revision));
    oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(document.operationSequence));
    oAppendTqUserEditText(bytes, document.geometryAuthorityFingerprint);
    oAppendTqUserEditText(bytes, document.authorityContextFingerprint);
    oAppendLittleEndianU64(bytes, document.instances.size());
    for (const TqUserEditInstance* instance : gTqUserEditSortedInstances(document)) {
        oAppendInstanceIdentity(bytes, *instance);
        // The ordinal, the side, the coordinates and the staged reason are absent from the
        // authority form. Changing one of them alters this form but leaves the authority
        // fingerprint as it was.
        oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(instance->requestOrdinal));
        oAppendTqUserEditGeometryAuthority(bytes, instance->geometryAuthority);
        bytes.push_back(static_cast<std::uint8_t>(instance->state));
        if (instance->state == TqUserEditInstanceState::Candidate) {
            bytes.push_back(gTqUserEditSideCode(instance->pose->side));
            // The cast keeps the two's complement bits, so a coordinate of -1 becomes eight 0xFF
            // bytes and stays distinct from every positive one.
            oAppendLittleEndianU64(bytes, static_cast<std::uint64_t>(instance->pose->xUm));
            oAppendLittleEndianU64(bytes, static_cast<std::uint64_t>(instance->pose->zUm));
            oAppendLittleEndianU32(bytes, static_cast<std::uint32_t>(instance->pose->angleMilliDeg));
        } else {
            // Written for staged instances only, as a placed one can hold no reason but None.
            bytes.push_back(static_cast<std::uint8_t>(instance->unplacedReason));
        }
    }
    return bytes;
}

// The stored documentFingerprint is not part of the form, so the result does not depend on what
// that field holds.
std::string gTqUserEditDocumentFingerprint(const TqUserEditDocument& document) {
    return gTqUserEditFingerprint(gTqUserEditDocumentCanonical(document));
}

}  // namespace zarncli

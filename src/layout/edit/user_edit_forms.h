#pragma once
// The authority form and the document form of a user-edit document, with their fingerprints.
// The authority form says who the instances are, which geometry judged each, whether each is
// placed and at which heading: moving a placed mold keeps it, turning or placing one changes
// it. The document form holds the whole document and carries the authority and
// authority-context fingerprints as texts, so it is empty unless both stored fingerprints
// equal the recomputed ones. Whoever fills the three fingerprints of a document fills them in
// the order authority, authority context, document.
#include <string>

#include "layout/edit/user_edit_canonical.h"

namespace zarncli {

TqUserEditBytes gTqUserEditAuthorityCanonical(const TqUserEditDocument& document);
std::string gTqUserEditAuthorityFingerprint(const TqUserEditDocument& document);

TqUserEditBytes gTqUserEditDocumentCanonical(const TqUserEditDocument& document);
std::string gTqUserEditDocumentFingerprint(const TqUserEditDocument& document);

}  // namespace zarncli

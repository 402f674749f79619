#pragma once
// Whether a mold's four shape identity fields are well formed (the geometry source kind, the
// shape definition id, the asset id and the asset revision) and whether the geometry asset
// attached to it may stand for it: a generated shape must come from the archive of its own
// definition, and the asset must be usable, of the mold's identity and of the mold's size to
// the micrometre. The checks read no file and never throw. On false `outPath` gets `basePath`,
// mostly followed by the offending field, and `outMessage` the reason; on true both are left
// as they were.
#include <string>

#include "factory/mold.h"

namespace zarncli {

// The source-kind rules; reads the identity fields only.
bool qValidateMoldGeometrySourceState(const TqMold& mold, const std::string& basePath, std::string& outPath,
                                      std::string& outMessage);
// A "generatedDefinition" mold carries an asset whose generated source is its definition.
bool qValidateGeneratedShapeBinding(const TqMold& mold, const std::string& basePath, std::string& outPath,
                                    std::string& outMessage);
// A mold that names an asset holds a usable one whose mesh extents match its footprint and
// height within one micrometre.
bool qValidateMoldGeometryEnvelope(const TqMold& mold, const std::string& basePath, std::string& outPath,
                                   std::string& outMessage);

}  // namespace zarncli

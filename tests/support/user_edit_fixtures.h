#pragma once
// A small, well-formed user-edit document shared by the tests of the document forms, their
// JSON and the benchmarks: two copies of one mold on a straight arm, "a" placed on the upper
// spider and "b" staged, with every list stored out of canonical order. Its three fingerprints
// are pinned texts, worked out from the byte tables by hand, not by the code under test.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/json_reader.h"
#include "layout/edit/user_edit_document.h"

namespace zarntest {

inline constexpr char kGoldenAuthorityFingerprint[] =
    "sha256:2c5341130678879cf97cd60495d6ad42a9459b6de2090f585b5af5e752b52c7b";
inline constexpr char kGoldenAuthorityContextFingerprint[] =
    "sha256:e96e6c11a8e758e542f5f9b45e394e0feec482fd558d7e4eb0199d1346bbf91a";
inline constexpr char kGoldenDocumentFingerprint[] =
    "sha256:73addbc63023b55ae08151074e2cdb0ca0c324abb1173a71797e63e6d6971801";

// Reads the one JSON value of `text` with a reader of the user-edit JSON forms.
template <class TRead>
auto gReadJsonText(const std::string& text, TRead read) {
    const TqServeJsonReader reader{text};
    std::uint64_t offset = 0;
    const TqServeJsonValue value = reader.gParseValue(offset, 0);
    return read(text, reader, value);
}

// What `read` throws: a parse error as its message, " @" and its offset, an invalid argument
// as "invalid argument: " and its message, any other error as its message; "" when nothing is.
std::string gReadingError(const std::function<void()>& read);

// Lower-case hex of bytes, two digits a byte.
std::string gHex(const std::vector<std::uint8_t>& bytes);

// The native rectangle authority under the current oracle.
zarncli::TqUserEditGeometryAuthority gNativeRectangleAuthority();

// Requested mold `editInstanceId` of mold type "m1": 400 x 300 x 250 mm, 12.5 kg, catalogue
// headings 90000 and 0 (stored in that order), no manual angle.
zarncli::TqUserEditRequestedMold gGoldenRequestedMold(const std::string& editInstanceId,
                                                      const std::string& moldInstanceId, std::int32_t requestOrdinal);

// The golden document's arm, versions, rules and layout figures, without instances,
// requested molds or fingerprints.
zarncli::TqUserEditDocument gGoldenFrame();

// The golden document with its three pinned fingerprints. Instances are stored "b" before
// "a", spiders Lower before Upper.
zarncli::TqUserEditDocument gGoldenUserEditDocument();

}  // namespace zarntest

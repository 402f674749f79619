/*
 * Turns a JSON object of counts into pairs of code and number, and searches finding lists by exact
 * code. The count and the search leave the lists untouched, and the returned pointer refers into
 * the caller's vector.
 */
#include "selfcheck/schedule/expect/expect_text_pieces.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/json_reader.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"

namespace zarncli {

const std::vector<std::string> kScheduleExpectBlockMembers = {
    "checks", "candidates", "clocks", "armCycleLimits", "rejectedReasonCodesPresent", "previews", "sharingNotes",
};

std::vector<std::pair<std::wstring, std::int32_t>> gExpectedCodeCounts(std::string_view countsText,
                                                                       const char* requiresText) {
    std::vector<std::pair<std::wstring, std::int32_t>> counts;
    // No counts object means nothing is expected, so the caller gets no pairs instead of a parse
    // error.
    if (countsText.empty()) return counts;
    for (const TqServeJsonMember& member : TqServeJsonReader{countsText}.gRootMembers()) {
        // The count is found again by the key's quoted form: a key written with escapes is not.
        const std::string code = gJsonStringAt(countsText, member.keyOffset);
        std::int32_t count = 0;
        if (!qJsonInt(countsText, code, count)) throw std::runtime_error(requiresText);
        // For {"A":2,"B":0} the pairs are (A, 2) and (B, 0); a stated zero is kept, so a caller
        // can also check that a code is absent.
        counts.emplace_back(gWideFromUtf8(code), count);
    }
    return counts;
}

// Findings that repeat a code are counted one by one, and a code that no finding carries gives 0.
std::int64_t gDiagnosticCodeCount(const std::vector<TzDiagnostic>& diagnostics, std::wstring_view code) {
    return std::count_if(diagnostics.begin(), diagnostics.end(), [&](const TzDiagnostic& d) { return d.code == code; });
}

// Both conditions must hold for the same finding; one with the right code but another message is
// passed over and the search goes on. The pointer lasts only as long as the vector is neither
// changed nor destroyed.
const TzDiagnostic* gFirstDiagnosticContaining(const std::vector<TzDiagnostic>& diagnostics, std::wstring_view code,
                                               std::wstring_view fragment) {
    for (const TzDiagnostic& diagnostic : diagnostics) {
        if (diagnostic.code == code && diagnostic.message.find(fragment) != std::wstring::npos) return &diagnostic;
    }
    return nullptr;
}

}  // namespace zarncli

// The findings of a list found by the beginning of their reference: the same findings, in the
// same order, as a pass over the whole list that tests each reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scheduler/timing/findings_by_reference.h"

namespace findings_by_reference_test {
namespace {

TzTimingDiagnostic gFinding(std::wstring code, std::wstring reference) {
    return {std::move(code), L"", std::move(reference), TzTimingDiagnosticSeverity::Note};
}

// What a pass over the list finds.
std::vector<const TzTimingDiagnostic*> gScanned(const std::vector<TzTimingDiagnostic>& findings,
                                                const std::wstring& onlyCode, const std::wstring& prefix) {
    std::vector<const TzTimingDiagnostic*> found;
    for (const TzTimingDiagnostic& finding : findings) {
        if (!onlyCode.empty() && finding.code != onlyCode) continue;
        if (finding.reference.size() >= prefix.size() && finding.reference.compare(0, prefix.size(), prefix) == 0)
            found.push_back(&finding);
    }
    return found;
}

TEST(FindingsByReference, FindsWhatAPassFindsInListOrder) {
    // Out of reference order, with a machine whose id begins with another's ("M1" and "M10"), one
    // whose id holds the separator ("M1|B"), a reference that is the prefix without its last
    // separator, and an equal reference twice.
    const std::vector<TzTimingDiagnostic> findings = {
        gFinding(L"CREW_RELEASE_UNVERIFIED", L"d|M10|A1|c1"),
        gFinding(L"CREW_RELEASE_UNVERIFIED", L"d|M1|A2|c2"),
        gFinding(L"OTHER", L"d|M1|A1|c3"),
        gFinding(L"CREW_RELEASE_UNVERIFIED", L"d|M1|B|A1|c4"),
        gFinding(L"CREW_RELEASE_UNVERIFIED", L"d|M1"),
        gFinding(L"CREW_RELEASE_UNVERIFIED", L"d|M1|A1|c1"),
        gFinding(L"CREW_RELEASE_UNVERIFIED", L"d|M1|A2|c2"),
        gFinding(L"CREW_RELEASE_UNVERIFIED", L"e|M1|A1|c1"),
    };
    const struct {
        std::wstring onlyCode;
        std::wstring prefix;
        std::size_t count;
    } cases[] = {
        {L"", L"d|M1|", 5},
        {L"CREW_RELEASE_UNVERIFIED", L"d|M1|", 4},
        {L"CREW_RELEASE_UNVERIFIED", L"d|M10|", 1},
        {L"CREW_RELEASE_UNVERIFIED", L"d|M1|B|", 1},
        {L"CREW_RELEASE_UNVERIFIED", L"d|M2|", 0},
        {L"CREW_RELEASE_UNVERIFIED", L"", 7},
        {L"OTHER", L"e|", 0},
        {L"", L"d|M1|A1|c1|", 0},
    };
    for (const auto& c : cases) {
        const TzFindingsByReference index = gFindingsByReference(findings, c.onlyCode);
        const std::vector<const TzTimingDiagnostic*> found = gFindingsWithPrefix(index, c.prefix);
        EXPECT_EQ(found, gScanned(findings, c.onlyCode, c.prefix)) << c.onlyCode << " " << c.prefix;
        EXPECT_EQ(found.size(), c.count) << c.onlyCode << " " << c.prefix;
    }
    EXPECT_TRUE(gFindingsWithPrefix(gFindingsByReference({}), L"d|").empty());
}

}  // namespace
}  // namespace findings_by_reference_test

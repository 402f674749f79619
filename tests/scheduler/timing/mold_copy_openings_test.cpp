// Mounted copies carried into a date from the production log's mold-copies lines.
#include "scheduler/timing/mold_copy_openings.h"

#include <gtest/gtest.h>

namespace {

// The machine is fixed to M1, so a lookup for M2 finds no opening whatever lines a test adds.
TzMoldCopiesLine gLine(const wchar_t* armId, const wchar_t* event, const wchar_t* date,
                       std::vector<TzMoldCopy> copies) {
    return {L"M1", armId, event, date, std::move(copies)};
}

// An arm without an opening and an arm with an empty one both give an empty list; where the
// difference matters, the pointer or mountedKnown has to be checked instead.
std::vector<std::wstring> gMounted(const TzCarriedOpenings& openings, const wchar_t* armId) {
    std::vector<std::wstring> ids;
    const TzCarriedOpening* opening = gCarriedOpening(openings, L"M1", armId);
    if (opening != nullptr)
        for (const TzMoldCopy& copy : opening->mountedCopies) ids.push_back(copy.instanceId);
    return ids;
}

TEST(MoldCopyOpenings, LinesApplyInOrderUpToTheDate) {
    TzProblem problem;
    // c2 is mounted on B without being taken off A first, and must still leave A. The last line
    // also takes off c9, which was never mounted; that changes nothing.
    problem.moldCopyLocations.moldCopiesLines = {
        gLine(L"A", L"seen", L"2024-03-01", {{L"c1", L"MA"}, {L"c2", L"MB"}}),
        gLine(L"B", L"seen", L"2024-03-01", {}),
        gLine(L"B", L"mounted", L"2024-03-02", {{L"c2", L"MB"}, {L"c3", L"MC"}}),
        gLine(L"A", L"takenOff", L"", {{L"c1", L"MA"}}),  // undated: never applied
        gLine(L"B", L"takenOff", L"2024-03-03", {{L"c3", L"MC"}, {L"c9", L"MZ"}}),
    };
    struct Case {
        const wchar_t* date;
        bool qStrictlyBefore;
        std::vector<std::wstring> onA, onB;
    };
    // The first two cases share a date: strictly before it no line applies, up to and including it
    // A holds c1 and c2. One day later c2 has moved to B.
    for (const Case& c :
         {Case{L"2024-03-01", true, {}, {}}, Case{L"2024-03-01", false, {L"c1", L"c2"}, {}},
          Case{L"2024-03-02", false, {L"c1"}, {L"c2", L"c3"}}, Case{L"2024-03-03", false, {L"c1"}, {L"c2"}}}) {
        const TzCarriedOpenings openings = gMoldCopyOpenings(problem, c.date, c.qStrictlyBefore);
        EXPECT_EQ(gMounted(openings, L"A"), c.onA) << c.date;
        EXPECT_EQ(gMounted(openings, L"B"), c.onB) << c.date;
    }
    const TzCarriedOpenings all = gMoldCopyOpenings(problem, L"2024-03-09", false);
    EXPECT_TRUE(gCarriedOpening(all, L"M1", L"A")->mountedKnown);
    EXPECT_EQ(gCarriedOpening(all, L"M2", L"A"), nullptr);
}

}  // namespace

// Timeline statuses, text forms, basis ranks and the timing diagnostic writers.
#include "scheduler/timing/timing_vocabulary.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace timing_vocabulary_test {
namespace {

using S = TzTimelineStatus;
// A value that names no status, used to pin down what the functions do with one they do not know.
constexpr S kSeven = static_cast<S>(7);

// The more serious status wins from either side. An unknown value ranks level with Complete, and
// at equal rank the first argument is kept: 7 with Complete gives 7, Complete with 7 gives
// Complete.
TEST(TimingVocabulary, StatusReduction) {
    struct Case {
        S a, b, reduced;
    };
    const Case cases[] = {
        {S::Conflict, S::Incomplete, S::Conflict},
        {S::Incomplete, S::Conflict, S::Conflict},
        {S::Complete, S::NotSupported, S::NotSupported},
        {kSeven, S::Complete, kSeven},
        {kSeven, S::Incomplete, S::Incomplete},
        {S::Incomplete, kSeven, S::Incomplete},
        {S::Complete, kSeven, S::Complete},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gReduceTimelineStatus(c.a, c.b), c.reduced)
            << static_cast<int>(c.a) << " with " << static_cast<int>(c.b);
    }
    EXPECT_EQ(gTimelineStatusText(S::NotSupported), L"notSupported");
    // There is no fallback text for an unknown status. The basis and phase texts below answer
    // "unknown" instead of throwing.
    EXPECT_THROW(gTimelineStatusText(kSeven), std::logic_error);
}

// Ranks and texts accept every value: the absent basis and a number beyond the known ones both
// rank 0, below the weakest real basis tested here, which has 1.
TEST(TimingVocabulary, TextFormsAndRanks) {
    EXPECT_EQ(gTimingBasisRank(TzTimingBasis::Measured), 5);
    EXPECT_EQ(gTimingBasisRank(TzTimingBasis::DerivedFromCount), 1);
    EXPECT_EQ(gTimingBasisRank(TzTimingBasis::None), 0);
    EXPECT_EQ(gTimingBasisRank(static_cast<TzTimingBasis>(6)), 0);
    EXPECT_EQ(gTimingBasisText(TzTimingBasis::DerivedFromCount), L"derivedFromCount");
    EXPECT_EQ(gTimingBasisText(TzTimingBasis::None), L"unknown");
    EXPECT_EQ(gCyclePhaseProse(TzCyclePhase::PreCooling), L"pre-cooling");
    EXPECT_EQ(gCyclePhaseProse(TzCyclePhase::None), L"unknown");
    EXPECT_EQ(gProcessStandingText(TzProcessStanding::ObservedOnly), L"observedOnly");
    EXPECT_EQ(gProcessStandingText(TzProcessStanding::Invalid), L"unknown");
    EXPECT_EQ(gTimingDiagnosticSeverityText(static_cast<TzTimingDiagnosticSeverity>(2)), L"note");
}

// The severity follows the status given with the finding, not the resulting one: Incomplete writes
// a note, NotSupported and Conflict write an error. In the first case the timeline stays at
// Conflict, yet the new finding is a note.
TEST(TimingVocabulary, AddingADiagnosticRaisesTheStatus) {
    struct Case {
        S status, given, raised;
        TzTimingDiagnosticSeverity severity;
    };
    const Case cases[] = {
        {S::Conflict, S::Incomplete, S::Conflict, TzTimingDiagnosticSeverity::Note},
        {S::Complete, S::NotSupported, S::NotSupported, TzTimingDiagnosticSeverity::Error},
        {S::Incomplete, S::Conflict, S::Conflict, TzTimingDiagnosticSeverity::Error},
        {kSeven, S::Incomplete, S::Incomplete, TzTimingDiagnosticSeverity::Note},
    };
    for (const Case& c : cases) {
        // A local copy, because the writer changes the status in place and the table is const.
        S status = c.status;
        // One finding is there beforehand, so the checks show that the new one is appended behind
        // it and the old one stays.
        std::vector<TzTimingDiagnostic> diagnostics{{L"OLD", L"m", L"r", TzTimingDiagnosticSeverity::Note}};
        oAddTimingDiagnostic(status, diagnostics, c.given, L"CODE", L"message", L"ref");
        EXPECT_EQ(status, c.raised);
        ASSERT_EQ(diagnostics.size(), 2u);
        EXPECT_EQ(diagnostics[1], (TzTimingDiagnostic{L"CODE", L"message", L"ref", c.severity}));
    }
}

// Findings are ordered by code, then reference, then severity with notes before errors. Two that
// agree in these three count as one even when their messages differ, so one B is dropped. The two
// A findings at r|2 differ in severity and both stay.
TEST(TimingVocabulary, CanonicalOrderDropsRepeatedFindings) {
    using V = TzTimingDiagnosticSeverity;
    std::vector<TzTimingDiagnostic> diagnostics = {
        {L"B", L"first", L"r", V::Note}, {L"A", L"x", L"r|2", V::Error}, {L"B", L"second words", L"r", V::Note},
        {L"A", L"y", L"r|2", V::Note},   {L"A", L"z", L"r", V::Note},
    };
    oSortUniqueTimingDiagnostics(diagnostics);
    const std::vector<TzTimingDiagnostic> expected = {
        {L"A", L"z", L"r", V::Note},
        {L"A", L"y", L"r|2", V::Note},
        {L"A", L"x", L"r|2", V::Error},
        {L"B", L"first", L"r", V::Note},
    };
    EXPECT_EQ(diagnostics, expected);
}

// The smallest 64-bit value is the critical one: it has no positive counterpart in the type, so a
// conversion that merely negates its input would overflow. It also needs the most room, 19 digits
// and a sign.
TEST(TimingVocabulary, DecimalTextMatchesTheStandardConversion) {
    for (const std::int64_t value : {std::int64_t{0}, std::int64_t{-5}, std::int64_t{1440},
                                     std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()})
        EXPECT_EQ(gDecimalText(value), std::to_wstring(value));
}

}  // namespace
}  // namespace timing_vocabulary_test

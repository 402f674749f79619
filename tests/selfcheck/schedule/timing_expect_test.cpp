// The timing expectation primitives: the lines each writes for a difference, what an absent
// member demands, and the scanners' errors that leave them.
#include "selfcheck/schedule/timing/timing_expect.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "support/error_text.h"

namespace zarncli {
namespace timing_expect_test {
namespace {

// Compares the error lines written by the timing checks with literal lists, feeding the checks
// hand-made values and expectation JSON. One builder gives a shot and another the JSON text that
// agrees with it, so a case changes just the part it is about. The table test gives every case a
// fresh error list, while the test of thrown errors shares one list over its cases, because the
// lines left behind by a throw are part of its result.
TzTimingDiagnostic gFinding(const std::wstring& message, TzTimingDiagnosticSeverity severity) {
    // Code and ref are fixed, so two findings can differ by message and severity alone.
    return {L"ALLOCATION_COPY_UNAVAILABLE", message, L"2026-09-09|X|A|1|M1", severity};
}

// A complete shot of cycle 2 that added M1-01 and blocks M2-01 from slot 2 until slot 3.
TzAllocatedShot gShot() {
    // The status and the provisional flag keep their defaults here. gShotText demands "complete"
    // and false for them, so a changed default would show in the case where the whole shot passes.
    TzAllocatedShot shot;
    shot.shotId = L"scheduled|timing-test|2026-09-09|X|A|2";
    shot.sourceCycle = TzSourceCycle{L"2026-09-09", 2};
    shot.added = {{L"M1-01", L"M1"}};
    shot.mountedAfter = {{L"M1-01", L"M1"}};
    // Together with the one-entry table this reads back in gShotText as copy M2-01, releaseSlot 2
    // and blockedUntilSlot 3; the leading 0 is the place of the copy in that table.
    shot.blockedCopies.slots = {{0, 2, 3}};
    // The table is shared and const: a copied shot points at the same vector and cannot change it
    // through this pointer.
    shot.blockedCopies.table = std::make_shared<const std::vector<TzMoldCopy>>(std::vector<TzMoldCopy>{{L"M2-01", L"M2"}});
    return shot;
}

// The shot as an expectation; `members` replaces the source members, `diagnostics` the array.
std::string gShotText(const std::string& members, const std::string& diagnostics = "[]") {
    // `members` lands between two commas, so it must hold at least one whole member and bring no
    // comma of its own at either end; an empty string would leave two commas in a row.
    return R"({"shotId": "scheduled|timing-test|2026-09-09|X|A|2", "status": "complete", "provisional": false, )" +
           members +
           R"(, "retained": [], "removed": [], "added": [{"instanceId": "M1-01", "moldId": "M1"}],
  "mountedAfter": [{"instanceId": "M1-01", "moldId": "M1"}], "diagnostics": )" +
           diagnostics +
           R"(, "blockedCopies": [{"instanceId": "M2-01", "moldId": "M2", "releaseSlot": 2, "blockedUntilSlot": 3}]})";
}

struct TqPrimitiveCase {
    const char* name;
    std::function<void(TqCliErrorList&)> check;
    // Compared whole and in order, so an empty list demands that the check writes nothing.
    std::vector<std::wstring> lines;
};

TEST(TimingExpectPrimitives, EachDifferenceIsOneLine) {
    // The lambdas hold this by reference, so it has to outlive the loop that runs them.
    const std::vector<TzTimingDiagnostic> one = {gFinding(L"No free copy.", TzTimingDiagnosticSeverity::Note)};
    const TqPrimitiveCase cases[] = {
        {"an empty diagnostics array against one finding gives the count line only",
         [&](TqCliErrorList& e) { oExpectTimingDiagnostics(one, R"({"diagnostics": []})", e); },
         {L"timing diagnostics count: expected 0, got 1"}},
        {"a finding without message fails although code, ref and severity match",
         [&](TqCliErrorList& e) {
             // The JSON says nothing about a message, yet the blank one is reported: the check
             // demands a text from the finding itself, not from the expectation.
             oExpectTimingDiagnostics({gFinding(L"", TzTimingDiagnosticSeverity::Note)},
                                      R"({"diagnostics": [{"code": "ALLOCATION_COPY_UNAVAILABLE",
                                          "ref": "2026-09-09|X|A|1|M1", "severity": "note"}]})",
                                      e);
         },
         {L"timing diagnostic has no message"}},
        {"a severity other than 0 is an error",
         [&](TqCliErrorList& e) {
             // The JSON leaves severity out, which counts as an expected empty text, and the value
             // 7 is written as "error"; hence "expected , got error".
             oExpectTimingDiagnostics({gFinding(L"x", static_cast<TzTimingDiagnosticSeverity>(7))},
                                      R"({"diagnostics": [{"code": "ALLOCATION_COPY_UNAVAILABLE",
                                          "ref": "2026-09-09|X|A|1|M1"}]})",
                                      e);
         },
         {L"severity: expected , got error"}},
        {"the other severity misses the finding",
         [&](TqCliErrorList& e) {
             // `one` holds this code and ref as a Note. The line for the miss names the code and
             // ref, but not the severity that differed.
             oExpectTimingFinding(one, L"ALLOCATION_COPY_UNAVAILABLE", L"2026-09-09|X|A|1|M1",
                                  TzTimingDiagnosticSeverity::Error, e);
         },
         {L"missing timing finding ALLOCATION_COPY_UNAVAILABLE at 2026-09-09|X|A|1|M1"}},
        {"a finding without message is no finding",
         [&](TqCliErrorList& e) {
             oExpectTimingFinding({gFinding(L"", TzTimingDiagnosticSeverity::Note)}, L"ALLOCATION_COPY_UNAVAILABLE",
                                  L"2026-09-09|X|A|1|M1", TzTimingDiagnosticSeverity::Note, e);
         },
         {L"missing timing finding ALLOCATION_COPY_UNAVAILABLE at 2026-09-09|X|A|1|M1"}},
        {"the exact finding passes",
         [&](TqCliErrorList& e) {
             oExpectTimingFinding(one, L"ALLOCATION_COPY_UNAVAILABLE", L"2026-09-09|X|A|1|M1",
                                  TzTimingDiagnosticSeverity::Note, e);
         },
         {}},
        {"absent integer and boolean members are named",
         [&](TqCliErrorList& e) {
             oExpectTimingInt("cycleIndex", 2, "{}", e);
             // The actual value is false, which a silent default for the absent member would
             // match; the line shows that absence is told apart from false.
             oExpectTimingBool("provisional", false, "{}", e);
         },
         {L"timing expectation missing integer cycleIndex", L"timing expectation missing boolean provisional"}},
        {"an absent text member demands an empty text",
         [&](TqCliErrorList& e) {
             // Empty against absent is equal and writes nothing, so the single expected line comes
             // from the second call.
             oExpectTimingText("shotId", L"", "{}", e);
             oExpectTimingText("shotId", L"opening", "{}", e);
         },
         {L"shotId: expected , got opening"}},
        {"a window is compared bound by bound and by its basis name",
         [&](TqCliErrorList& e) {
             // Minimum 10 and maximum 24 agree and stay silent. Target 12 against 13 gives one
             // line, and the basis None, written as "unknown", gives the other.
             oExpectTimingWindow({10, 12, 24, TzTimingBasis::None},
                                 R"({"minimumMinutes": 10, "targetMinutes": 13, "maximumMinutes": 24,
                                     "basis": "default"})",
                                 e);
         },
         {L"targetMinutes: expected 13, got 12", L"basis: expected default, got unknown"}},
        {"copies: the count line, then only the items both lists hold",
         [&](TqCliErrorList& e) {
             // One copy is expected and two are there: after the count line the pair at index 0 is
             // compared, M1-02 against M1-01. Both have mold M1, so no moldId line follows, and
             // the second actual copy gives no line of its own.
             oExpectTimingCopies("retained", {{L"M1-01", L"M1"}, {L"M1-02", L"M1"}},
                                 R"({"retained": [{"instanceId": "M1-02", "moldId": "M1"}]})", e);
         },
         {L"retained count: expected 1, got 2", L"instanceId: expected M1-02, got M1-01"}},
        {"a key met first in a nested item is read there",
         [&](TqCliErrorList& e) {
             // The outer releaseSlot equals the actual 2, but the nested 5 stands earlier in the
             // text and is the one compared. Member order in an expectation therefore matters when
             // a nested item uses the same key.
             oExpectTimingInt("releaseSlot", 2, R"({"blockedCopies": [{"releaseSlot": 5}], "releaseSlot": 2})", e);
         },
         {L"releaseSlot: expected 5, got 2"}},
        {"the whole shot passes",
         [&](TqCliErrorList& e) { oExpectTimingShot(gShot(), gShotText(R"("hasSourceCycle": true, "date": "2026-09-09", "cycleIndex": 2)"), e); },
         {}},
        {"a shot with a source cycle needs its cycle index",
         [&](TqCliErrorList& e) { oExpectTimingShot(gShot(), gShotText(R"("hasSourceCycle": true, "date": "2026-09-09")"), e); },
         {L"timing expectation missing integer cycleIndex"}},
        {"a shot without a source cycle reads neither date nor cycle index",
         [&](TqCliErrorList& e) {
             // The text has neither date nor cycleIndex. Were they read without a source cycle,
             // the absent index would leave the same line as in the case before.
             TzAllocatedShot opening = gShot();
             opening.sourceCycle.reset();
             oExpectTimingShot(opening, gShotText(R"("hasSourceCycle": false)"), e);
         },
         {}},
        {"an expectation without shotId passes only an empty shot id",
         [&](TqCliErrorList& e) {
             std::string text = gShotText(R"("hasSourceCycle": true, "date": "2026-09-09", "cycleIndex": 2)");
             text.replace(text.find(R"("shotId")"), 7, R"("other")");
             oExpectTimingShot(gShot(), text, e);
         },
         {L"shotId: expected , got scheduled|timing-test|2026-09-09|X|A|2"}},
    };
    for (const TqPrimitiveCase& c : cases) {
        // A new list for each case keeps the lines of one check out of the comparison of the next.
        TqCliErrorList errors;
        c.check(errors);
        EXPECT_EQ(errors, c.lines) << c.name;
    }
}

TEST(TimingExpectPrimitives, StatusKeysOutsideTheRangeAreEmpty) {
    EXPECT_EQ(gTimingTestStatusKey(TzTimelineStatus::Complete), L"complete");
    EXPECT_EQ(gTimingTestStatusKey(TzTimelineStatus::NotSupported), L"notSupported");
    // Values outside give an empty text instead of a throw, so a check can go on and report them
    // as a difference.
    EXPECT_EQ(gTimingTestStatusKey(static_cast<TzTimelineStatus>(4)), L"");
    EXPECT_EQ(gTimingTestStatusKey(static_cast<TzTimelineStatus>(-1)), L"");
    // So a shot whose status lies outside compares as the empty text.
    TzAllocatedShot shot = gShot();
    // The rest of the shot agrees with gShotText, which leaves the status as the only line.
    shot.status = static_cast<TzTimelineStatus>(9);
    TqCliErrorList errors;
    oExpectTimingShot(shot, gShotText(R"("hasSourceCycle": true, "date": "2026-09-09", "cycleIndex": 2)"), errors);
    EXPECT_EQ(errors, (TqCliErrorList{L"status: expected complete, got "}));
}

// Members whose absence is only a line in the table above throw when they are present with an
// unfit value: 1.5 for an integer, "no" for a boolean, 0 for a text. An absent array throws as
// well.
TEST(TimingExpectPrimitives, MalformedMembersLeaveWithTheScannersErrors) {
    // Shared by the cases: the first five throw before writing a line, so what is found at the end
    // comes from the shot alone.
    TqCliErrorList errors;
    const struct {
        std::function<void()> call;
        std::string text;
    } cases[] = {
        {[&] { oExpectTimingDiagnostics({}, R"({"code": "X"})", errors); }, "missing json key: diagnostics"},
        {[&] { oExpectTimingDiagnostics({}, R"({"diagnostics": {}})", errors); },
         "json key has wrong value type: diagnostics"},
        {[&] { oExpectTimingInt("targetMinutes", 1, R"({"targetMinutes": 1.5})", errors); },
         "targetMinutes must be a whole number"},
        {[&] { oExpectTimingBool("provisional", false, R"({"provisional": "no"})", errors); }, "expected json bool"},
        {[&] { oExpectTimingText("status", L"", R"({"status": 0})", errors); }, "expected json string"},
        {[&] { oExpectTimingShot(gShot(), R"({"hasSourceCycle": true, "cycleIndex": 2, "provisional": false})", errors); },
         "missing json key: retained"},
    };
    for (const auto& c : cases) EXPECT_EQ(zarntest::gErrorText(c.call), c.text);
    // Lines written before a throw stay: the shot above had its date line first.
    EXPECT_EQ(errors, (TqCliErrorList{L"shotId: expected , got scheduled|timing-test|2026-09-09|X|A|2",
                                      L"status: expected , got complete", L"date: expected , got 2026-09-09"}));
}

}  // namespace
}  // namespace timing_expect_test
}  // namespace zarncli

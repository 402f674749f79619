// The readers of the schedule commands' request files (check requests, manual edits, mold
// quantities) and the two text forms of their results.
#include "devtools/schedule_commands.h"

#include <gtest/gtest.h>

#include <sstream>

#include "devtools/schedule_requests.h"
#include "scheduler/problem/problem_reader.h"
#include "support/error_text.h"
#include "support/scheduler_problem_documents.h"
#include "support/user_locale.h"

namespace zarncli {
namespace schedule_commands_test {
namespace {

using zarntest::gErrorText;

// Builds a fresh entry on each call, so tables can hold the expected quantities inline and compare
// them by value.
TzMoldQty gMoldQty(const std::wstring& moldId, std::int32_t qty) {
    TzMoldQty moldQty;
    moldQty.moldId = moldId;
    moldQty.qty = qty;
    return moldQty;
}

// The small problem document with `members` inserted as its first root members.
std::string gRequestText(const std::string& members) {
    // The document is generated once and kept for later calls. substr(1) drops its opening brace,
    // which the return line supplies again in front of the members. A non-empty `members` must
    // therefore end in a comma: `"edit": "move", ` becomes `{"edit": "move", ` followed by the
    // rest of the problem, while an empty string gives the document back unchanged.
    static const std::string problem = gSchedulerProblemDocument(gSmallProblemDocumentSize());
    return "{" + members + problem.substr(1);
}

TEST(ScheduleCheckRequest, TheEditMemberAndTheProblem) {
    // No "edit", or one that is no object: the default edit, and the problem read as usual.
    for (const char* members : {"", R"("edit": "move", )", R"("edit": [{"operation": "move"}], )"}) {
        const TzCheckRequest request = gSchedulerCheckRequestFromJsonText(gRequestText(members));
        EXPECT_EQ(request.edit, TzManualEdit()) << members;
        // The additional root member must not disturb the problem reader: all ten orders still
        // arrive, whatever form "edit" takes.
        EXPECT_EQ(request.problem.orders.size(), 10u);
    }

    // Every member of the edit differs from its default here, so a member that was dropped or
    // crossed with another would break the equality below.
    const TzCheckRequest request = gSchedulerCheckRequestFromJsonText(gRequestText(
        R"("edit": {"operation": "setArmLoad", "date": "2026-01-02", "machineId": "1800-M00", "cycleIndex": 2,
                    "armId": "A1", "moldQtys": [{"moldId": "MOLD-0000", "qty": 2}]}, )"));
    TzManualEdit edit;
    edit.operation = L"setArmLoad";
    edit.date = L"2026-01-02";
    edit.machineId = L"1800-M00";
    edit.cycleIndex = 2;
    edit.armId = L"A1";
    edit.moldQtys = {gMoldQty(L"MOLD-0000", 2)};
    EXPECT_EQ(request.edit, edit);

    // Text that is no JSON fails in the problem reader, with its message.
    const std::string broken = gRequestText(R"("edit": {"operation": "move"}, )").substr(0, 200);
    // The cut at 200 characters falls after the short, complete edit object, so the edit alone
    // could still be read and the failure has to come from the document as a whole. Asking the
    // problem reader for its message keeps the test free of the exact wording.
    const std::string readerError = gErrorText([&] { gSchedulerProblemFromJsonText(broken); });
    // Without this check, two empty texts would compare equal below and the test would pass
    // although nothing had failed.
    ASSERT_FALSE(readerError.empty());
    EXPECT_EQ(gErrorText([&] { gSchedulerCheckRequestFromJsonText(broken); }), readerError);
}

TEST(ScheduleManualEdit, ReadFromRawText) {
    // Holds just the members that vary between the rows; machineId and armId stay empty in every
    // row and are checked as such in the loop.
    struct Case {
        std::string text;
        std::wstring operation;
        std::wstring date;
        std::int32_t cycleIndex;
        std::vector<TzMoldQty> moldQtys;
    };
    // A "moldQtys" that is null, a string or an empty array gives no entries, and array items that
    // are not objects are skipped, so `[{...}, "M2"]` yields one entry. Within an object a missing
    // moldId becomes empty and a missing qty becomes 0, while a negative qty such as -3 is kept:
    // reading does not judge the range.
    const Case cases[] = {
        {R"({})", L"", L"", 0, {}},
        {R"({"operation": "move", "moldQtys": null})", L"move", L"", 0, {}},
        {R"({"moldQtys": "MOLD-0000"})", L"", L"", 0, {}},
        {R"({"moldQtys": []})", L"", L"", 0, {}},
        {R"({"moldQtys": ["MOLD-0000", 2, true]})", L"", L"", 0, {}},
        {R"({"moldQtys": [{"moldId": "M1", "qty": 2}, "M2"]})", L"", L"", 0, {gMoldQty(L"M1", 2)}},
        {R"({"moldQtys": [{"qty": -3}, {"moldId": "M2"}]})", L"", L"", 0, {gMoldQty(L"", -3), gMoldQty(L"M2", 0)}},
        // The first quoted "date" is a value, so the edit has no date: the scanner looks no further.
        {R"({"operation": "date", "date": "2026-01-02", "cycleIndex": -1})", L"date", L"", -1, {}},
        {R"({"cycleIndex" : 7, "date":"2026-01-02"})", L"", L"2026-01-02", 7, {}},
    };
    for (const Case& c : cases) {
        const TzManualEdit edit = gSchedulerManualEditFromJson(c.text);
        EXPECT_EQ(edit.operation, c.operation) << c.text;
        EXPECT_EQ(edit.date, c.date) << c.text;
        EXPECT_EQ(edit.cycleIndex, c.cycleIndex) << c.text;
        EXPECT_EQ(edit.moldQtys, c.moldQtys) << c.text;
        EXPECT_EQ(edit.machineId, L"") << c.text;
        EXPECT_EQ(edit.armId, L"") << c.text;
    }
    // The array's member name is an argument, so the same reader serves request texts that call it
    // something other than "moldQtys".
    EXPECT_EQ(gSchedulerMoldQtysFromJson(R"({"loads": [{"moldId": "M1", "qty": 1}]})", "loads"),
              std::vector<TzMoldQty>{gMoldQty(L"M1", 1)});
}

TEST(ScheduleManualEdit, Refusals) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Whole numbers are judged by spelling, not by value: 2.0 and 2e0 are both refused although
    // they equal 2. A wrongly typed member is an error and not a default, and so is a null
    // "operation", in contrast to the null "moldQtys" accepted in the test above.
    const Case cases[] = {
        {R"({"moldQtys": [{"moldId": "M1", "qty": 2.0}]})", "qty must be a whole number"},
        {R"({"moldQtys": [{"moldId": "M1", "qty": 2e0}]})", "qty must be a whole number"},
        {R"({"moldQtys": [{"moldId": "M1", "qty": "2"}]})", "expected json number"},
        {R"({"moldQtys": [{"moldId": 1, "qty": 2}]})", "expected json string"},
        {R"({"cycleIndex": "2"})", "expected json number"},
        {R"({"cycleIndex": 1.5})", "cycleIndex must be a whole number"},
        {R"({"operation": null})", "expected json string"},
        {R"({"armId": ["A1"]})", "expected json string"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gErrorText([&] { gSchedulerManualEditFromJson(c.text); }), c.error) << c.text;
    }
    // 2147483648 is one more than the largest 32-bit signed value, 2147483647. This case checks
    // the exception's type instead of its text, so it stands apart from the table.
    EXPECT_THROW(gSchedulerManualEditFromJson(R"({"cycleIndex": 2147483648})"), std::out_of_range);
}

// getline drops the line ends and adds no empty line for a final one, so "a" and "a\n" give the
// same result. A test that cares about the last newline has to look at the text itself.
std::vector<std::wstring> gTextLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::wistringstream stream(text);
    for (std::wstring line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST(ScheduleTextForms, ResultLines) {
    // A user's locale on the stream groups no digit of the text form.
    const TqTestNumberLocale userLocale;
    // Fields not set here keep their defaults and are still printed: ok as false,
    // machineTopologyCount and jobExceptionCount as 0.
    TzResult result;
    result.resultCode = TzResultCode::Partial;
    result.summary.machineDayConfigCount = 6;
    result.summary.jobCount = 10;
    result.summary.factoryScheduleCandCount = 3;
    result.summary.beamTraceCount = 240;
    result.summary.beamTraceOmittedCount = 17;
    result.summary.debugMachineDayCandCount = 5;
    result.summary.debugMachineDayCandOmittedCount = 1;
    // Too large for 32 bits, so a narrowed value would show in the output. Its ten digits would
    // also reveal any grouping.
    result.summary.plannedGoodQty = 5000000000;
    result.score.scoreValue = -93240;
    result.score.lateRequiredDemandGoodQty = 6;
    result.score.lateDeferrableDemandGoodQty = 1234;
    // candidateCount is printed from the size of this vector; the 73 entries themselves can stay
    // default.
    result.candidates.resize(73);
    std::wostringstream plain;
    // A default-constructed std::locale is a copy of the current global one, so userLocale has to
    // exist before this line runs.
    plain.imbue(std::locale());
    oPrintTextScheduleResult(plain, result, TzProblem());
    const std::vector<std::wstring> expected = {
        L"resultCode: partial",
        L"ok: false",
        L"machineTopologyCount: 0",
        L"machineDayConfigCount: 6",
        L"jobCount: 10",
        L"factoryScheduleCandCount: 3",
        L"beamTraceCount: 240",
        L"beamTraceOmittedCount: 17",
        L"debugMachineDayCandCount: 5",
        L"debugMachineDayCandOmittedCount: 1",
        L"scoreValue: -93240",
        L"plannedGoodQty: 5000000000",
        L"lateRequiredDemandGoodQty: 6",
        L"lateDeferrableDemandGoodQty: 1234",
        L"jobExceptionCount: 0",
        L"candidateCount: 73",
    };
    EXPECT_EQ(gTextLines(plain.str()), expected);
    // The comparison by lines cannot see whether the last line is terminated, so that is checked
    // on the raw text.
    EXPECT_TRUE(plain.str().ends_with(L"candidateCount: 73\n"));

    // Job exceptions are labelled with their job's product, else with their own job id.
    TzProblem problem;
    // The matching job is the second one, so a lookup that simply took the first job would print
    // P-OTHER.
    problem.jobs.resize(2);
    problem.jobs[0].jobId = L"J-OTHER";
    problem.jobs[0].productId = L"P-OTHER";
    problem.jobs[1].jobId = L"J-1";
    problem.jobs[1].productId = L"P-TANK";
    result.resultCode = static_cast<TzResultCode>(9);
    result.ok = true;
    result.jobExceptions.resize(2);
    result.jobExceptions[0].jobId = L"J-1";
    // Differs from the P-TANK of the problem's job on purpose: the label comes from the job, the
    // product= part from the exception itself.
    result.jobExceptions[0].productId = L"P-X";
    result.jobExceptions[0].moldId = L"TANK-200";
    result.jobExceptions[0].notPlacedGoodQty = 48;
    result.jobExceptions[0].reasonCode = L"mold_capacity_blocked";
    result.jobExceptions[1].jobId = L"J-GONE";
    // The third field, "ref", does not appear in the printed line, which holds only the code and
    // the message.
    result.diagnostics.push_back({L"DEMAND_LATE_REQUIRED", L"Required demand is late.", L"ref", {}});
    std::wostringstream full;
    oPrintTextScheduleResult(full, result, problem);
    const std::vector<std::wstring> lines = gTextLines(full.str());
    // The 16 lines of the plain form, then two job exceptions and one diagnostic, make 19. The
    // assertion stops the test before the fixed indexes below could run past the end.
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[0], L"resultCode: unknown");
    EXPECT_EQ(lines[1], L"ok: true");
    EXPECT_EQ(lines[14], L"jobExceptionCount: 2");
    EXPECT_EQ(lines[16],
              L"jobException: P-TANK product=P-X mold=TANK-200 notPlacedGoodQty=48 reason=mold_capacity_blocked");
    EXPECT_EQ(lines[17], L"jobException: J-GONE product= mold= notPlacedGoodQty=0 reason=");
    EXPECT_EQ(lines[18], L"diagnostic: DEMAND_LATE_REQUIRED Required demand is late.");
}

TEST(ScheduleTextForms, CheckResultLines) {
    struct Case {
        TzFitSignal signal;
        TzResultCode code;
        std::wstring text;
    };
    // ok stays false even beside a green signal and an ok code, since nothing sets it. Both a
    // named value such as Building and a signal cast from 7 fall back to "unknown" instead of
    // failing.
    const Case cases[] = {
        {TzFitSignal::Green, TzResultCode::Ok, L"resultCode: ok\nok: false\nfitSignal: green\n"},
        {TzFitSignal::Yellow, TzResultCode::SkeletonOnly, L"resultCode: skeleton_only\nok: false\nfitSignal: yellow\n"},
        {TzFitSignal::Red, TzResultCode::InvalidProblem, L"resultCode: invalid_problem\nok: false\nfitSignal: red\n"},
        {TzFitSignal::Unset, TzResultCode::Building, L"resultCode: unknown\nok: false\nfitSignal: unknown\n"},
        {static_cast<TzFitSignal>(7), TzResultCode::Partial, L"resultCode: partial\nok: false\nfitSignal: unknown\n"},
    };
    for (const Case& c : cases) {
        TzCheckResult result;
        result.fitSignal = c.signal;
        result.resultCode = c.code;
        std::wostringstream stream;
        oPrintTextScheduleCheckResult(stream, result);
        EXPECT_EQ(stream.str(), c.text);
    }
    // Neither the code nor the signal is set, which shows that the defaults of both print as
    // unknown.
    TzCheckResult result;
    result.ok = true;
    result.diagnostics.push_back({L"EDIT_OPERATION_EMPTY", L"Manual edit operation is required.", L"", {}});
    // An empty message still leaves the separating space, so the expected line is "X " with a
    // trailing blank.
    result.diagnostics.push_back({L"X", L"", L"", {}});
    std::wostringstream stream;
    oPrintTextScheduleCheckResult(stream, result);
    EXPECT_EQ(stream.str(),
              L"resultCode: unknown\nok: true\nfitSignal: unknown\n"
              L"diagnostic: EDIT_OPERATION_EMPTY Manual edit operation is required.\ndiagnostic: X \n");
}

}  // namespace
}  // namespace schedule_commands_test
}  // namespace zarncli

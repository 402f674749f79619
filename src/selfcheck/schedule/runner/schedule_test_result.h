#pragma once
// The result of one schedule case file or one titled section of a schedule verification suite,
// and the two reports of `schedule test` over the list of all of them. A checker or a section
// never stops at a mismatch: it appends one failure text and goes on, and may fill the parity
// slots that say how the shadow metadata, cycle bound, preview and oracle comparisons applied.
// Only the owner of a result (the case run or the section) sets `ok`, last, through
// oFinishScheduleTestResult.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace zarncli {

// The report document of `schedule test`. The version document does not name it.
inline constexpr const wchar_t* kScheduleTestSchema = L"zarn.scheduler.test.v1";

// Outcome of the independent machine-day projection compared with the first candidate. The
// number of skipped machine days is not kept: the reports write the length of `skips`.
struct TqCliOracleParity {
    std::wstring status = L"not applicable: inline invariant";
    std::int32_t coveredMachineDays = 0;
    std::vector<std::wstring> skips;  // one per configured machine day that was not compared

    bool operator==(const TqCliOracleParity&) const = default;
};

struct TqCliScheduleTestResult {
    std::wstring caseName;  // "case" in the report: the case file's name or the section's title
    bool ok = false;
    std::vector<std::wstring> errors;  // in the order they were found
    std::wstring shadowParity;
    std::wstring boundCheck = L"not applicable: inline invariant";
    std::wstring previewParity = L"not applicable: no preview entries";
    TqCliOracleParity oracleParity;

    bool operator==(const TqCliScheduleTestResult&) const = default;
};

// The last step of every case and section: passed exactly when nothing was appended.
inline void oFinishScheduleTestResult(TqCliScheduleTestResult& result) { result.ok = result.errors.empty(); }

// "PASS <case>", or "FAIL <case>" followed by its failure texts indented by two blanks, one
// line each and written raw; then "schedule test: <passed> passed, <failed> failed". The case
// text has its control characters escaped (gOneLineText), so that a file name holding a line
// feed cannot make a line of its own. The stream's number format plays no part.
void oPrintScheduleTestText(std::wostream& stream, const std::vector<TqCliScheduleTestResult>& results);

// The document "zarn.scheduler.test.v1", one case object per line, every text quoted and
// escaped; the stream is switched to the classic locale first.
void oPrintScheduleTestJson(std::wostream& stream, const std::vector<TqCliScheduleTestResult>& results);

}  // namespace zarncli

#pragma once
// One resident schedule document of the serve host, kept between requests under its document
// id: the problem the client opened, the result in force with its selected candidate, the
// document revision, the preview waiting for its apply and the cached start-by answer. The
// host owns the map of them for the life of the process; the schedule methods look a session
// up here and answer the shared "document_not_found" and "revision_conflict" errors.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scheduler/demand/job_exceptions.h"
#include "scheduler/demand/start_by_days.h"
#include "scheduler/problem/diagnostics.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"

namespace zarncli {

// A previewed edit kept whole until the apply that adopts it; `qPending` false when there is
// none. Resetting it means replacing the whole record by a default one.
struct TqServeSchedulePendingPreview {
    bool qPending = false;
    std::uint64_t revision = 0;  // the session revision the preview was made at
    std::uint64_t sequence = 0;  // the sequence of the preview request
    std::string operation;       // canonical echo an apply must repeat byte for byte
    std::string applyToken;
    TzFactoryScheduleCand selected;
    TzProblem problem;
    std::int32_t resultCode = 0;
    TzResultSummary summary;
    std::vector<TzDiagnostic> diagnostics;
    std::vector<TzJobException> jobExceptions;
    std::string applyAnswer;  // the result JSON that the apply answers with
};

struct TqServeScheduleSession {
    std::string documentId;     // always the key the session is stored under
    std::uint64_t revision = 1;  // revisions start at 1, so a revision read as 0 never matches
    TzProblem problem;
    // 1 ok, 2 partial, 3 skeleton_only, 4 invalid_problem; 0 while the session is not filled.
    std::int32_t resultCode = 0;
    TzResultSummary summary;
    std::vector<TzDiagnostic> diagnostics;
    std::vector<TzJobException> jobExceptions;
    TzFactoryScheduleCand selected;
    bool qSelected = false;  // `selected` came from the result; false when it had no candidate
    TqServeSchedulePendingPreview pendingPreview;
    std::vector<TzJobStartBy> startByDays;
    bool qStartByDays = false;  // `startByDays` was computed for the current `problem`
    // Estimated memory the session holds, so that the resident sessions stay bounded.
    std::uint64_t residentBytes = 0;
};

// The memory the resident sessions may hold: each session, and all of them together. A new or
// replacing session whose estimate exceeds either is refused.
inline constexpr std::uint64_t kServeScheduleDefaultSessionBytes = 1073741824;
inline constexpr std::uint64_t kServeScheduleDefaultTotalBytes = 4294967296;
struct TqServeScheduleBudgets {
    std::uint64_t sessionBytes = kServeScheduleDefaultSessionBytes;
    std::uint64_t totalBytes = kServeScheduleDefaultTotalBytes;
};

// The problem and plan that an apply replaced. Releasing a large plan takes longer than the
// apply itself, so the host releases them once the apply's answer is written.
struct TqServeScheduleRetired {
    std::vector<TzProblem> problems;
    std::vector<TzFactoryScheduleCand> plans;
};

// The host's sessions by document id, ordered by byte-wise comparison of the ids, with the
// memory budgets the host read at start and what the last apply replaced.
struct TqServeScheduleSessionMap : std::map<std::string, TqServeScheduleSession> {
    using std::map<std::string, TqServeScheduleSession>::map;
    TqServeScheduleBudgets budgets;
    TqServeScheduleRetired retired;
};

// Releases what an apply replaced; the host calls it after writing each answer and before
// handling each frame, so that it never outlives the request that made it.
void oReleaseServeScheduleRetired(TqServeScheduleSessionMap& sessions);

// No more sessions than this are resident; only a new document id is refused at the limit.
inline constexpr std::size_t kServeScheduleSessionLimit = 32;

// Whether the document can be stored: it is open already, or the map has room for one more.
bool qServeScheduleSessionRoom(const TqServeScheduleSessionMap& sessions, std::string_view documentId);

// The session whose key equals the document id byte for byte (no trimming, no case folding), or
// null.
const TqServeScheduleSession* gServeScheduleSession(const TqServeScheduleSessionMap& sessions,
                                                    std::string_view documentId);
TqServeScheduleSession* gServeScheduleSession(TqServeScheduleSessionMap& sessions, std::string_view documentId);

// What the lookup errors carry as params: the document id (and the current revision), or "{}"
// for a method that answers them bare.
enum class TqServeScheduleLookupParams : std::int32_t { Document = 0, Empty = 1 };

// The error line of a looked-up session, or empty when it may be used: "document_not_found"
// for a null session, then "revision_conflict" when a revision is asked for and differs from
// the session's.
std::string gServeScheduleLookupError(std::string_view idText, std::string_view documentId,
                                      const TqServeScheduleSession* session,
                                      const std::optional<std::uint64_t>& revision,
                                      TqServeScheduleLookupParams params = TqServeScheduleLookupParams::Document);

// The "schedule_plan_missing" error line, with {} as params, of a method that needs the
// selected plan of a session that has none.
std::string gServeSchedulePlanMissingError(std::string_view idText);

// The success line {"id":<id>,"result":<result>} of a schedule method.
std::string gServeScheduleResult(std::string_view idText, std::string_view result);
// The text of that line before its result, for an answer whose result is written straight into
// its place; one closing brace follows the result.
std::string gServeScheduleResultOpening(std::string_view idText);
// The same line around a result that the caller gives up: written in the result's own room when
// that has space for the envelope, so that a long result is not copied into a second one.
std::string gServeScheduleResultAround(std::string_view idText, std::string&& result);

}  // namespace zarncli

// The memory estimate of a resident schedule session against the bytes it really holds: a
// counting operator new follows every live block, and destroying the session frees what it held.
// The estimate must stay within a factor of two of that, for sessions of small and medium
// documents, opened empty and solved.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "foundation/json_scanners.h"
#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_session_bytes.h"
#include "support/params_request.h"
#include "support/schedule_open_fixtures.h"
#include "support/scheduler_problem_documents.h"

namespace schedule_session_bytes_test {
namespace {

// Requested bytes and blocks of the live allocations of operator new; a solve allocates on its
// worker threads too.
std::atomic<std::uint64_t> gLiveBytes{0};
std::atomic<std::uint64_t> gLiveBlocks{0};
// Each block carries its size in front, kept at the alignment operator new promises.
constexpr std::size_t kHeader = alignof(std::max_align_t);

}  // namespace
}  // namespace schedule_session_bytes_test

// Every unaligned form is replaced, so that no block passes between these and the library's own.
void* operator new(std::size_t size) {
    void* block = std::malloc(size + schedule_session_bytes_test::kHeader);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    schedule_session_bytes_test::gLiveBytes += size;
    ++schedule_session_bytes_test::gLiveBlocks;
    return static_cast<char*>(block) + schedule_session_bytes_test::kHeader;
}
void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    void* block = static_cast<char*>(p) - schedule_session_bytes_test::kHeader;
    schedule_session_bytes_test::gLiveBytes -= *static_cast<std::size_t*>(block);
    --schedule_session_bytes_test::gLiveBlocks;
    std::free(block);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace schedule_session_bytes_test {
namespace {

struct Case {
    const char* label;
    std::string paramsText;
};

// The params of an open of a generated document: the document as the problem, its plan as the
// stored plan.
std::string gGeneratedOpen(const TqProblemDocumentSize& size, const std::string& basePlan) {
    const std::string document = gSchedulerProblemDocument(size);
    return R"({"documentId":"generated","basePlan":")" + basePlan +
           R"(","plan":)" + zarncli::gJsonScopeText(document, "plan", '{', '}', true) + R"(,"problem":)" + document +
           "}";
}

TEST(ScheduleSessionBytes, TheEstimateStaysWithinAFactorOfTwoOfTheLiveBytes) {
    const Case cases[] = {
        {"base problem, empty", zarntest::gScheduleOpenParams(zarntest::gScheduleBaseProblem(), "empty").dump()},
        {"base problem, solved", zarntest::gScheduleOpenParams(zarntest::gScheduleBaseProblem(), "automatic").dump()},
        {"small document, empty", gGeneratedOpen(gSmallProblemDocumentSize(), "empty")},
        {"small document, solved", gGeneratedOpen(gSmallProblemDocumentSize(), "automatic")},
        {"medium document, empty", gGeneratedOpen(gMediumProblemDocumentSize(), "empty")},
    };
    for (const Case& c : cases) {
        zarncli::TqServeScheduleSessionMap sessions;
        const zarntest::TqParamsRequest request("{\"params\":" + c.paramsText + "}");
        const std::string answer =
            zarncli::gHandleServeScheduleOpen(request.frame, request.reader, "1", request.params, sessions);
        ASSERT_EQ(sessions.size(), 1U) << c.label << ": " << answer.substr(0, 400);
        const zarncli::TqServeScheduleSession& session = sessions.begin()->second;
        const std::uint64_t estimate = zarncli::gServeScheduleSessionBytes(session);
        EXPECT_EQ(session.residentBytes, estimate) << c.label;
        const std::uint64_t bytesBefore = gLiveBytes;
        const std::uint64_t blocksBefore = gLiveBlocks;
        sessions.clear();
        const std::uint64_t live = (bytesBefore - gLiveBytes) + 16 * (blocksBefore - gLiveBlocks);
        EXPECT_LE(estimate, 2 * live) << c.label << ": estimate " << estimate << ", live " << live;
        EXPECT_GE(2 * estimate, live) << c.label << ": estimate " << estimate << ", live " << live;
    }
}

// What an open refuses before building must be what the budget would refuse once built: for an
// empty schedule the day views and clocks it foresees, over the problem it holds, never exceed
// the estimate of the session it builds.
TEST(ScheduleSessionBytes, TheDaysForeseenBeforeBuildingAreHeldOnceBuilt) {
    const Case cases[] = {
        {"base problem", zarntest::gScheduleOpenParams(zarntest::gScheduleBaseProblem(), "empty").dump()},
        {"small document", gGeneratedOpen(gSmallProblemDocumentSize(), "empty")},
        {"medium document", gGeneratedOpen(gMediumProblemDocumentSize(), "empty")},
    };
    for (const Case& c : cases) {
        zarncli::TqServeScheduleSessionMap sessions;
        const zarntest::TqParamsRequest request("{\"params\":" + c.paramsText + "}");
        zarncli::gHandleServeScheduleOpen(request.frame, request.reader, "1", request.params, sessions);
        ASSERT_EQ(sessions.size(), 1U) << c.label;
        const zarncli::TqServeScheduleSession& session = sessions.begin()->second;
        zarncli::TqServeScheduleSession unbuilt;
        unbuilt.documentId = session.documentId;
        unbuilt.problem = session.problem;
        const std::uint64_t days = zarncli::gServeScheduleWindowViewBytes(session.problem, false) +
                                   zarncli::gServeScheduleClockBytes(session.problem);
        EXPECT_GT(days, 0U) << c.label;
        EXPECT_LE(zarncli::gServeScheduleSessionBytes(unbuilt) + days, session.residentBytes) << c.label;
    }
}

}  // namespace
}  // namespace schedule_session_bytes_test

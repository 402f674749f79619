// Looking a resident schedule document up: the two shared errors with their params, the
// byte-exact keys and the bound on the number of resident documents. The success line, made
// around a result copied or in the result's own room, and its opening.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "service/schedule/schedule_session.h"

namespace schedule_session_test {
namespace {

using namespace zarncli;

TqServeScheduleSessionMap gSessions(std::initializer_list<std::pair<const char*, std::uint64_t>> documents) {
    TqServeScheduleSessionMap sessions;
    for (const auto& [id, revision] : documents) {
        TqServeScheduleSession session;
        session.documentId = id;
        session.revision = revision;
        // The map key and the documentId are the same text. Should an id be listed twice, emplace
        // keeps the first session.
        sessions.emplace(id, std::move(session));
    }
    return sessions;
}

// These defaults matter to callers: revision 1 means that a request naming revision 0 cannot match
// a new session, and result code 0 is none of the codes that have a text in the snapshot.
TEST(ScheduleSession, ANewSessionStartsAtRevisionOneWithNothingPending) {
    const TqServeScheduleSession session;
    EXPECT_EQ(session.revision, 1u);
    EXPECT_EQ(session.resultCode, 0);
    EXPECT_FALSE(session.qSelected);
    EXPECT_FALSE(session.qStartByDays);
    EXPECT_FALSE(session.pendingPreview.qPending);
    EXPECT_EQ(session.pendingPreview.revision, 0u);
    EXPECT_EQ(session.pendingPreview.sequence, 0u);
    EXPECT_EQ(session.pendingPreview.resultCode, 0);
}

TEST(ScheduleSession, TheLookupAnswersTheSharedErrorsInOrder) {
    const TqServeScheduleSessionMap sessions = gSessions({{"Plan \"A\"\n", 3}, {"plan-b", 1}});
    // An empty optional stands for a request that names no revision; the lookup then accepts
    // whatever revision the session has.
    const std::optional<std::uint64_t> none;
    const struct {
        const char* name;
        std::string documentId;
        std::optional<std::uint64_t> revision;
        TqServeScheduleLookupParams params;
        std::string expected;
    } cases[] = {
        {"found, no revision asked", "Plan \"A\"\n", none, TqServeScheduleLookupParams::Document, ""},
        {"found at its revision", "Plan \"A\"\n", 3, TqServeScheduleLookupParams::Document, ""},
        {"missing, id escaped", "plan \"a\"\n", 3, TqServeScheduleLookupParams::Document,
         R"({"id":7,"error":{"code":"document_not_found","message":"The schedule document is not open",)"
         R"("params":{"documentId":"plan \"a\"\n"}}})"},
        {"stale revision", "Plan \"A\"\n", 2, TqServeScheduleLookupParams::Document,
         R"({"id":7,"error":{"code":"revision_conflict","message":"The schedule document revision is stale",)"
         R"("params":{"documentId":"Plan \"A\"\n","currentRevision":3}}})"},
        {"revision 0 never matches", "plan-b", 0, TqServeScheduleLookupParams::Document,
         R"({"id":7,"error":{"code":"revision_conflict","message":"The schedule document revision is stale",)"
         R"("params":{"documentId":"plan-b","currentRevision":1}}})"},
        {"missing, bare params", "PLAN-B", 1, TqServeScheduleLookupParams::Empty,
         R"({"id":7,"error":{"code":"document_not_found","message":"The schedule document is not open",)"
         R"("params":{}}})"},
        {"stale, bare params", "plan-b", 2, TqServeScheduleLookupParams::Empty,
         R"({"id":7,"error":{"code":"revision_conflict","message":"The schedule document revision is stale",)"
         R"("params":{}}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing document gives null here, and the null goes on to the error function, which
        // must test it before the revision. The case "missing, id escaped" asks for revision 3 and
        // still gets document_not_found, not revision_conflict.
        const TqServeScheduleSession* session = gServeScheduleSession(sessions, c.documentId);
        const std::string line = gServeScheduleLookupError("7", c.documentId, session, c.revision, c.params);
        EXPECT_EQ(line, c.expected);
        // An empty line means no error, so these are the cases in which the session must have been
        // found.
        if (c.expected.empty()) {
            ASSERT_NE(session, nullptr);
            EXPECT_EQ(session->documentId, c.documentId);
        } else {
            // The expected texts are written by hand, so this also catches one that is not valid
            // JSON.
            EXPECT_TRUE(nlohmann::json::accept(line)) << line;
        }
    }
}

TEST(ScheduleSession, TheLargestRevisionIsWrittenWhole) {
    // This is the largest 64-bit unsigned value. Written through a signed type it would become -1,
    // and through a double it would end in 616.
    const TqServeScheduleSessionMap sessions = gSessions({{"d", 18446744073709551615ULL}});
    // The request id is passed as ready JSON text: 1 goes in as a number, while a string id has to
    // bring its own quotes, as "r-1" does further down.
    EXPECT_EQ(gServeScheduleLookupError("1", "d", gServeScheduleSession(sessions, "d"), 1),
              R"({"id":1,"error":{"code":"revision_conflict","message":"The schedule document revision is stale",)"
              R"("params":{"documentId":"d","currentRevision":18446744073709551615}}})");
}

TEST(ScheduleSession, AtTheLimitOnlyOpenDocumentsHaveRoom) {
    TqServeScheduleSessionMap sessions;
    for (std::size_t index = 0; index < kServeScheduleSessionLimit; ++index) {
        const std::string id = "doc-" + std::to_string(index);
        // Room is asked for before the insertion, so the last round asks with one place left and
        // must still get it.
        ASSERT_TRUE(qServeScheduleSessionRoom(sessions, id));
        sessions[id].documentId = id;
    }
    // The map is now full: a new id is refused, while an id already in it passes because reopening
    // adds no entry.
    EXPECT_FALSE(qServeScheduleSessionRoom(sessions, "doc-new"));
    EXPECT_FALSE(qServeScheduleSessionRoom(sessions, "DOC-0"));  // case makes another document
    EXPECT_TRUE(qServeScheduleSessionRoom(sessions, "doc-0"));
    // This holds only if the loop opened doc-31, so it also pins the limit at 32 or more.
    EXPECT_TRUE(qServeScheduleSessionRoom(sessions, "doc-31"));
}

TEST(ScheduleSession, ChangesThroughTheMutableLookupStayInTheMap) {
    TqServeScheduleSessionMap sessions = gSessions({{"d", 1}});
    // The map is not const here, so the lookup gives a pointer through which the stored session
    // itself can be changed.
    TqServeScheduleSession* session = gServeScheduleSession(sessions, "d");
    ASSERT_NE(session, nullptr);
    ++session->revision;
    EXPECT_EQ(sessions.at("d").revision, 2u);
    EXPECT_EQ(gServeScheduleSession(sessions, "D"), nullptr);
}

// A result with room for the envelope, to spare or exactly, takes it in that room; one without
// is copied. Either way the line is the same.
TEST(ScheduleSession, TheSuccessLineIsTheSameAroundAResultWithOrWithoutRoom) {
    // The result is plain filler and not JSON, which shows that the envelope goes around it
    // unread. The envelope takes 21 bytes before it and 1 after, so the line is 122 bytes and the
    // rooms tried are 162, 122 and 0.
    const std::string result(100, 'r');
    const std::string line = R"({"id":"r-1","result":)" + result + "}";
    EXPECT_EQ(gServeScheduleResult("\"r-1\"", result), line);
    EXPECT_EQ(gServeScheduleResultOpening("\"r-1\"") + result + "}", line);
    for (const std::size_t room : {line.size() + 40, line.size(), std::size_t{0}}) {
        std::string given;
        given.reserve(room);
        given += result;
        // Address and capacity are noted before the move, because afterwards the given string no
        // longer tells them.
        const char* const roomBytes = given.data();
        const bool qInPlace = given.capacity() >= line.size();
        const std::string answer = gServeScheduleResultAround("\"r-1\"", std::move(given));
        EXPECT_EQ(answer, line) << room;
        // With no reservation the string grows just for its 100 bytes and must end up below the
        // 122 of the line, or the copying path would go untested.
        EXPECT_EQ(qInPlace, room > 0) << room;
        if (qInPlace) {
            // The same address means that the result's own buffer became the answer, with the text
            // shifted inside it and no second allocation holding it.
            EXPECT_EQ(answer.data(), roomBytes) << room;
        }
    }
}

}  // namespace
}  // namespace schedule_session_test

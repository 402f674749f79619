// The JSON form of user-edit operations: exact round trips, kind names and reading errors.
#include "service/layout/user_edit_operation_json.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/user_edit_fixtures.h"

namespace user_edit_operation_json_test {
namespace {

using namespace zarncli;

// Nearly all checks below go through this and then the writer, so a failing comparison may come
// from either side. The member checks on the parsed record help to tell which.
TqUserEditOperation gRead(const std::string& text) { return zarntest::gReadJsonText(text, gServeUserEditOperation); }

std::string gReadingError(const std::string& text) {
    return zarntest::gReadingError([&text] { (void)gRead(text); });
}

// The texts must be in the writer's own member order and without blanks, or the round trip can't
// give the same text. The last one carries the smallest and largest 64-bit coordinates and lists
// "b" before "a", so neither the digits nor the order may change.
TEST(UserEditOperationJson, CompactObjectsRoundTripExactly) {
    for (
        const char* text : {
            R"({"kind":"RestoreSolverBaseline"})",
            R"({"kind":"SetAsideInstance","editInstanceId":"copy-a"})",
            R"({"kind":"SetPose","editInstanceId":"copy-a","pose":{"side":"Lower","xUm":-120000,"zUm":5,"angleMilliDeg":90000}})",
            R"({"kind":"AdoptStrictArrangement","editInstanceId":"b","arrangement":[)"
            R"({"editInstanceId":"b","pose":{"side":"Upper","xUm":1,"zUm":2,"angleMilliDeg":0}},)"
            R"({"editInstanceId":"a","pose":{"side":"Single","xUm":-9223372036854775808,"zUm":9223372036854775807,"angleMilliDeg":359999}}]})",
        }) {
        EXPECT_EQ(gServeUserEditOperationJson(gRead(text)), text);
    }
    // Members that are absent leave the id empty, the pose unset and the arrangement empty,
    // instead of raising an error.
    const TqUserEditOperation restore = gRead(R"({"kind":"RestoreSolverBaseline"})");
    EXPECT_EQ(restore.kind, TqUserEditOperationKind::RestoreSolverBaseline);
    EXPECT_TRUE(restore.editInstanceId.empty());
    EXPECT_FALSE(restore.pose);
    EXPECT_TRUE(restore.arrangement.empty());
    const TqUserEditOperation arranged = gRead(
        R"({"kind":"AdoptStrictArrangement","arrangement":[{"editInstanceId":"z","pose":{"side":"Upper","xUm":1,"zUm":2,"angleMilliDeg":0}},)"
        R"({"editInstanceId":"a","pose":{"side":"Lower","xUm":3,"zUm":4,"angleMilliDeg":5}}]})");
    // Stops the test here if the size is wrong, because the next lines index both elements.
    ASSERT_EQ(arranged.arrangement.size(), 2u);
    EXPECT_EQ(arranged.arrangement[0].editInstanceId, "z");
    EXPECT_EQ(arranged.arrangement[1].pose, (TqUserEditPose{TqUserEditSide::Lower, 3, 4, 5}));
}

// These inputs are accepted but don't come back as they were; each row pairs the text with its
// normalised form.
TEST(UserEditOperationJson, ReadingRules) {
    struct TqCase {
        const char* text;
        const char* written;
    };
    // An unknown or wrongly cased kind becomes PlaceInstance, and of two kinds the later counts.
    // The writer then drops an empty arrangement and unknown members, and leaves the id out for
    // RestoreSolverBaseline, but writes an empty id for SetAsideInstance.
    const TqCase cases[] = {
        {R"({"kind":"Teleport","editInstanceId":"a"})", R"({"kind":"PlaceInstance","editInstanceId":"a"})"},
        {R"({"kind":"setPose","editInstanceId":"a"})", R"({"kind":"PlaceInstance","editInstanceId":"a"})"},
        {R"({"kind":"SetPose","kind":"SetAsideInstance","editInstanceId":"a","note":1})",
         R"({"kind":"SetAsideInstance","editInstanceId":"a"})"},
        {R"({"kind":"SetPose","editInstanceId":"a","pose":{"side":"lower","xUm":1,"zUm":2,"angleMilliDeg":3}})",
         R"({"kind":"SetPose","editInstanceId":"a","pose":{"side":"Single","xUm":1,"zUm":2,"angleMilliDeg":3}})"},
        {R"({"kind":"AdoptStrictArrangement","editInstanceId":"a","arrangement":[]})",
         R"({"kind":"AdoptStrictArrangement","editInstanceId":"a"})"},
        {R"({"kind":"RestoreSolverBaseline","editInstanceId":"a"})", R"({"kind":"RestoreSolverBaseline"})"},
        {R"({"kind":"SetAsideInstance","pose":{"side":"Upper","xUm":0,"zUm":0,"angleMilliDeg":0}})",
         R"({"kind":"SetAsideInstance","editInstanceId":"","pose":{"side":"Upper","xUm":0,"zUm":0,"angleMilliDeg":0}})"},
    };
    for (const TqCase& testCase : cases) {
        EXPECT_EQ(gServeUserEditOperationJson(gRead(testCase.text)), testCase.written) << testCase.text;
    }
    TqUserEditOperation outside;
    // The writer has a fallback of its own: a kind without a name is written as SetAsideInstance,
    // whereas the reader turns an unknown word into PlaceInstance.
    outside.kind = static_cast<TqUserEditOperationKind>(9);
    EXPECT_EQ(gServeUserEditOperationJson(outside), R"({"kind":"SetAsideInstance","editInstanceId":""})");
}

TEST(UserEditOperationJson, ReadingErrors) {
    struct TqCase {
        const char* text;
        const char* error;
    };
    // Offsets count from the start of the text to the wrong value: behind
    // {"kind":"SetPose","arrangement": that is 32. The rows with "kind":7 and a bad pose expect
    // the pose error, so the pose is read before the kind. Inside an arrangement both the id and
    // the pose are required, although an operation itself may lack them.
    const TqCase cases[] = {
        {R"("SetPose")", "JSON value must be an object @0"},
        {R"({"kind":"SetPose","arrangement":{}})", "JSON value must be an array @32"},
        {R"({"kind":"AdoptStrictArrangement","arrangement":[7]})", "JSON value must be an object @48"},
        {R"({"kind":3})", "expected json string"},
        {R"({"kind":"SetPose","editInstanceId":["a"]})", "expected json string"},
        {R"({"kind":7,"pose":{"side":"Upper","xUm":0,"zUm":0,"angleMilliDeg":360000}})",
         "invalid argument: mold angle must be in [0, 360000) milli-degrees"},
        {R"({"kind":7,"pose":[]})", "JSON value must be an object @17"},
        {R"({"editInstanceId":"a"})", "missing json key: kind"},
        {R"({"kind":"AdoptStrictArrangement","arrangement":[{"editInstanceId":"a"}]})", "missing json key: pose"},
        {R"({"kind":"AdoptStrictArrangement","arrangement":[{"pose":{"side":"Upper","xUm":0,"zUm":0,"angleMilliDeg":0}}]})",
         "missing json key: editInstanceId"},
        {R"({"kind":"SetPose","pose":{"side":"Upper","zUm":0,"angleMilliDeg":0}})", "missing json key: xUm"},
    };
    for (const TqCase& testCase : cases) EXPECT_EQ(gReadingError(testCase.text), testCase.error) << testCase.text;
}

}  // namespace
}  // namespace user_edit_operation_json_test

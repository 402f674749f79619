#include "service/layout/need_probes.h"

#include <gtest/gtest.h>

#include "support/error_text.h"
#include "support/params_request.h"

namespace need_probes_test {
namespace {

using namespace zarncli;
using zarntest::gErrorText;

TEST(NeedProbes, ParamsReadIndexesLeniently) {
    const zarntest::TqParamsRequest request(
        R"({"params":{"documentId":"d","revision":1,"sequence":2,"case":{},"moldIndexes":[1, 1, "2", 1.9, -3]}})");
    TqServeStatefulCase statefulCase;
    std::vector<std::int32_t> indexes{7};
    oServeNeedProbeParams(request.frame, request.reader, request.params, statefulCase, indexes);
    EXPECT_EQ(indexes, (std::vector<std::int32_t>{7, 1, 1, 0, 1, -3}));
    EXPECT_EQ(statefulCase.documentId, "\"d\"");

    const zarntest::TqParamsRequest notArray(
        R"({"params":{"documentId":"d","revision":1,"sequence":2,"case":{},"moldIndexes":{}}})");
    EXPECT_EQ(gErrorText([&] {
                  oServeNeedProbeParams(notArray.frame, notArray.reader, notArray.params, statefulCase, indexes);
              }),
              "JSON value must be an array");
    const zarntest::TqParamsRequest missing(R"({"params":{"documentId":"d","revision":1,"sequence":2,"case":{}}})");
    EXPECT_EQ(gErrorText(
                  [&] { oServeNeedProbeParams(missing.frame, missing.reader, missing.params, statefulCase, indexes); }),
              "missing json key: moldIndexes");
}

TEST(NeedProbes, CaseMoldTexts) {
    EXPECT_EQ(gServeCaseMoldTexts(R"({"factory":{"molds":[{"id":"A"}, {"id":"B","quantity":2}]}})"),
              (std::vector<std::string>{R"({"id":"A"})", R"({"id":"B","quantity":2})"}));
    EXPECT_TRUE(gServeCaseMoldTexts(R"({"factory":{"molds":[]}})").empty());
    EXPECT_NE(gErrorText([] { gServeCaseMoldTexts(R"({"factory":{}})"); }), "");
    EXPECT_NE(gErrorText([] { gServeCaseMoldTexts(R"({"factory":[]})"); }), "");
    EXPECT_NE(gErrorText([] { gServeCaseMoldTexts(R"({"factory":{"molds":{}}})"); }), "");
}

TEST(NeedProbes, AnswerObject) {
    TqLayoutResult partial;
    partial.resultCode = TqLayoutResultCode::Partial;
    partial.requestedCount = 4;
    partial.placedCount = 3;
    TqLayoutResult odd;
    odd.resultCode = static_cast<TqLayoutResultCode>(15);
    odd.feasible = true;
    const TqServeStatefulCase statefulCase{"1", "\"r\"", "[2]", "{}"};
    EXPECT_EQ(gServeNeedProbesJson(statefulCase, {1, 1}, {partial, odd}),
              R"({"schema":"zarn.desktop.layout.need-probes.v3","documentId":1,"revision":"r","sequence":[2],)"
              R"("probes":[{"moldIndex":1,"feasible":false,"resultCode":"partial","requestedCount":4,"placedCount":3},)"
              R"({"moldIndex":1,"feasible":true,"resultCode":"unknown","requestedCount":0,"placedCount":0}]})");
    EXPECT_EQ(gServeNeedProbesJson(statefulCase, {}, {}),
              R"({"schema":"zarn.desktop.layout.need-probes.v3","documentId":1,"revision":"r","sequence":[2],)"
              R"("probes":[]})");
}

}  // namespace
}  // namespace need_probes_test

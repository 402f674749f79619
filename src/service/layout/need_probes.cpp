/*
 * Handles the data on both sides of a probe run. The request's index list and the case's mold
 * texts are read here, the handler checks the one against the other and solves, and the resulting
 * layouts are then written out as short verdicts. The functions share no state and work on what
 * the caller passes in; the answer depends on indexes and layouts being in the same order.
 */
#include "service/layout/need_probes.h"

#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"

namespace zarncli {

void oServeNeedProbeParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                           TqServeStatefulCase& statefulCase, std::vector<std::int32_t>& moldIndexes) {
    oServeStatefulCase(frame, reader, params, statefulCase);
    const TqServeJsonObject object(frame, reader, params);
    const TqServeJsonValue& list = object.gRequired("moldIndexes");
    if (list.kind != TqServeJsonKind::Array) {
        oThrowServeMemberKind("JSON value must be an array", list.begin);
    }
    for (const TqServeJsonValue& item : reader.gArrayItems(list)) {
        // The value wraps rather than fails: 4294967297 becomes 1 and 4294967295 becomes -1, which
        // the handler's range check then refuses.
        moldIndexes.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(gServeInteger(reader, item))));
    }
}

std::vector<std::string> gServeCaseMoldTexts(std::string_view caseText) {
    // The factory is cut out first, so that a "molds" member elsewhere in the case is not taken.
    const std::string factory = gJsonScopeText(caseText, "factory", '{', '}', true);
    return gJsonObjectTexts(gJsonScopeText(factory, "molds", '[', ']', true));
}

std::string gServeNeedProbesJson(const TqServeStatefulCase& statefulCase, const std::vector<std::int32_t>& moldIndexes,
                                 const std::vector<TqLayoutResult>& probes) {
    std::string out = "{\"schema\":\"zarn.desktop.layout.need-probes.v3\",\"documentId\":" + statefulCase.documentId +
                      ",\"revision\":" + statefulCase.revision + ",\"sequence\":" + statefulCase.sequence +
                      ",\"probes\":[";
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const TqLayoutResult& probe = probes[i];
        if (i > 0) out += ',';
        // at() throws if there are fewer indexes than probes.
        out += "{\"moldIndex\":" + std::to_string(moldIndexes.at(i)) +
               ",\"feasible\":" + (probe.feasible ? "true" : "false") +
               ",\"resultCode\":" + gServeJsonString(gLayoutResultCodeKey(probe.resultCode)) +
               ",\"requestedCount\":" + std::to_string(probe.requestedCount) +
               ",\"placedCount\":" + std::to_string(probe.placedCount) + "}";
    }
    return out + "]}";
}

}  // namespace zarncli

// The main road of the layout service: layout.solve and layout.check, the clearance frontier
// and the need probes. Each solve reads the case afresh into a factory of its own and goes
// through the layout solver and its process-wide memo; nothing outlives the request.
#include <algorithm>
#include <map>
#include <stdexcept>

#include "factory/layout_case.h"
#include "factory/layout_metrics.h"
#include "layout/entry/layout_solver.h"
#include "service/layout/clearance_frontier.h"
#include "service/layout/edit_answers.h"
#include "service/layout/layout_handlers.h"
#include "service/layout/need_probes.h"
#include "service/layout_result_json.h"
#include "service/serve_params.h"

namespace zarncli {

// idText, documentId, revision and sequence go in without quoting or escaping, so they must
// already be JSON text; a string id has to bring its own quotes.
std::string gServeLayoutSuccess(std::string_view idText, const TqServeStatefulCase& statefulCase,
                                const TqLayoutResult& result) {
    return "{\"id\":" + std::string(idText) + ",\"result\":{\"documentId\":" + statefulCase.documentId +
           ",\"revision\":" + statefulCase.revision + ",\"sequence\":" + statefulCase.sequence +
           ",\"layout\":" + gServeLayoutJson(result, TqLengthUnit::Millimetres) + "}}";
}

std::string gHandleServeLayout(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                               const TqServeJsonValue& params, const std::string&) {
    TqServeStatefulCase statefulCase;
    if (const std::string missing = gServeStatefulCaseMembers(frame, reader, params, statefulCase); !missing.empty()) {
        return gServeRequiredMemberError(idText, missing, &statefulCase);
    }
    TqFactory factory;
    TqSolverSettings settings;
    TqLayoutRequest request;
    // Only the reading of the case is guarded: what the reader throws is answered as
    // invalid_params at $.params.case, while an exception from the solver below leaves this
    // handler.
    try {
        request = gLayoutRequestFromJsonText(statefulCase.caseText, &settings, nullptr, factory);
    } catch (const std::exception& error) {
        return gServeError(idText, "invalid_params", error.what(),
                           gServeValidationParams("$.params.case", "zarn.layout.case.v3", &statefulCase));
    }
    const TqLayoutSolver solver(factory);
    return gServeLayoutSuccess(idText, statefulCase, solver.gSolve(request, &settings));
}

// Solves the case at one forced clearance, for one step of the frontier search. The text is read
// again on each call because the mold added and the rules overwritten here change the factory,
// request and settings, and the next step must start from the case as given. Without
// probeMoldTexts nothing is added and probeMoldIndex is not used.
TqLayoutResult gSolveServeLayoutAtClearance(std::string_view caseText, std::int64_t clearanceUm,
                                            const TqClearanceConstraint& caseConstraint,
                                            const std::vector<std::string>* probeMoldTexts,
                                            std::int32_t probeMoldIndex) {
    TqFactory factory;
    TqSolverSettings settings;
    TqLayoutRequest request = gLayoutRequestFromJsonText(caseText, &settings, nullptr, factory);
    if (probeMoldTexts != nullptr) oAddServeNeedProbeMold(factory, request, *probeMoldTexts, probeMoldIndex);
    // A negative clearance is solved as zero: -500 becomes 0 and 1500 stays 1500. Minimum and
    // target get the same value, so the case's own target does not stay beside the forced minimum.
    const std::int64_t clearance = std::max<std::int64_t>(clearanceUm, 0);
    settings.ruleProfile.moldToMoldClearanceMinUm = clearance;
    settings.ruleProfile.moldToMoldClearanceTargetUm = clearance;
    const TqLayoutSolver solver(factory);
    TqLayoutResult result = solver.gSolve(request, &settings);
    // The metrics are updated with the case's own constraint, which has to be passed in because
    // settings now holds the forced values.
    oUpdateClearanceMetrics(result, caseConstraint, clearance);
    return result;
}

TqServeClearanceFrontier gSolveServeClearanceFrontier(std::string_view caseText, const TqSolverSettings& settings,
                                                      const std::vector<std::string>* probeMoldTexts,
                                                      std::int32_t probeMoldIndex) {
    // Taken once from the unchanged settings and shared by all steps, so that each clearance tried
    // is measured against the rule of the case and not against a forced one.
    const TqClearanceConstraint constraint = gServeCaseClearanceConstraint(settings);
    return gSearchServeClearanceFrontier(constraint, settings.qIsChinese, [&](std::int64_t clearanceUm) {
        return gSolveServeLayoutAtClearance(caseText, clearanceUm, constraint, probeMoldTexts, probeMoldIndex);
    });
}

namespace {

// The case's settings (clearance rule and language) as the case reader leaves them.
TqSolverSettings gCaseSettings(std::string_view caseText) {
    TqFactory factory;
    TqSolverSettings settings;
    gLayoutRequestFromJsonText(caseText, &settings, nullptr, factory);
    return settings;
}

}  // namespace

std::string gHandleServeClearanceFrontier(std::string_view frame, const TqServeJsonReader& reader,
                                          const std::string& idText, const TqServeJsonValue& params,
                                          const std::string&) {
    TqServeStatefulCase statefulCase;
    if (const std::string missing = gServeStatefulCaseMembers(frame, reader, params, statefulCase); !missing.empty()) {
        return gServeRequiredMemberError(idText, missing, &statefulCase);
    }
    const TqSolverSettings settings = gCaseSettings(statefulCase.caseText);
    const TqServeClearanceFrontier frontier = gSolveServeClearanceFrontier(statefulCase.caseText, settings, nullptr, 0);
    return gServeResultLine(idText, gServeClearanceFrontierJson(statefulCase, frontier));
}

std::string gHandleServeNeedProbes(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                   const TqServeJsonValue& params, const std::string&) {
    TqServeStatefulCase statefulCase;
    std::string missing = gServeStatefulCaseMembers(frame, reader, params, statefulCase);
    if (missing.empty()) missing = gServeFirstMissingMember(frame, reader, params, {"moldIndexes"});
    if (!missing.empty()) return gServeRequiredMemberError(idText, missing, &statefulCase);
    std::vector<std::int32_t> moldIndexes;
    oServeNeedProbeParams(frame, reader, params, statefulCase, moldIndexes);
    std::vector<std::string> moldTexts;
    try {
        // Cut once and used for all probes. The position in this list is the mold index, which is
        // what the range check below relies on.
        moldTexts = gServeCaseMoldTexts(statefulCase.caseText);
    } catch (const std::exception& error) {
        return gServeError(idText, "invalid_params", error.what(),
                           gServeValidationParams("$.params.case.factory.molds", "zarn.layout.case.v3", &statefulCase));
    }
    // A probe reads the mold texts up to its index, so an index outside them is refused before any
    // solve rather than read past the list.
    for (std::size_t i = 0; i < moldIndexes.size(); ++i) {
        // With three mold texts 0 to 2 pass, while 3 and -1 are refused. The answer points at the
        // place in the list, not at the index itself: for [0, 3] it names moldIndexes[1].
        if (moldIndexes[i] < 0 || static_cast<std::size_t>(moldIndexes[i]) >= moldTexts.size()) {
            return gServeError(
                idText, "invalid_params", "mold index is outside the case molds",
                gServeValidationParams("$.params.moldIndexes[" + std::to_string(i) + "]", "range", &statefulCase));
        }
    }
    // Repeats of an index get the same answer, so each distinct index is solved once.
    std::map<std::int32_t, TqLayoutResult> solved;
    // Kept in step with moldIndexes, one entry for each item, as gServeNeedProbesJson pairs the
    // two by position. For [2, 0, 2] there are three entries from two frontier searches, and an
    // empty list gives an empty answer array.
    std::vector<TqLayoutResult> probes;
    probes.reserve(moldIndexes.size());
    for (const std::int32_t index : moldIndexes) {
        auto found = solved.find(index);
        if (found == solved.end()) {
            const TqSolverSettings settings = gCaseSettings(statefulCase.caseText);
            // The layout of the first frontier point is the probe's answer. at(0) throws if the
            // search gives no point, so an empty frontier is not read past its end.
            TqLayoutResult probe =
                gSolveServeClearanceFrontier(statefulCase.caseText, settings, &moldTexts, index).at(0).layout;
            found = solved.emplace(index, std::move(probe)).first;
        }
        // Copied, not moved, because a later repeat of the index reads the same map entry.
        probes.push_back(found->second);
    }
    return gServeResultLine(idText, gServeNeedProbesJson(statefulCase, moldIndexes, probes));
}

}  // namespace zarncli

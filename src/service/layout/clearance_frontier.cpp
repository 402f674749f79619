/*
 * Looks for a layout that does better at a smaller clearance than the one solved at the full
 * clearance, and reports at most two points. A strict and a relaxed solve come first; a bisection
 * between them then raises the clearance of the better layout as far as it stays better. Around
 * the search, the code reads the clearance constraint from the settings, inserts a probe mold
 * while keeping the request's mold indexes valid, and writes the points as JSON.
 */
#include "service/layout/clearance_frontier.h"

#include <algorithm>
#include <stdexcept>

#include "factory/case_factory.h"
#include "factory/layout_metrics.h"
#include "service/layout_answer_json.h"
#include "service/layout_result_json.h"

namespace zarncli {

namespace {

// Below this gap between the certified and the requested clearance the bisection is not worth
// another solve (10 mm).
constexpr std::int64_t kBisectionStopUm = 10001;
// Eight halvings bring a gap of 2560000 down to 10000, so this cap ends only searches that start
// wider than that.
constexpr int kMaxBisectionSolves = 8;

const wchar_t* const kRelaxedNoteEn =
    L"Relaxed clearance search found a better layout that still satisfies target clearance.";
const wchar_t* const kRelaxedNoteZh = L"放宽净空搜索找到一个仍满足目标净空的更好方案。";

void oIncrementFrom(std::vector<std::int32_t>& indexes, std::int32_t k) {
    for (std::int32_t& index : indexes) {
        if (index >= k) ++index;
    }
}

}  // namespace

// Placed count comes first; feasibility only breaks a tie. Equal layouts give false, so a relaxed
// layout never displaces an equal strict one.
bool qServeLayoutBusinessBetter(const TqLayoutResult& candidate, const TqLayoutResult& reference) {
    if (candidate.placedCount != reference.placedCount) return candidate.placedCount > reference.placedCount;
    return candidate.feasible && !reference.feasible;
}

std::int64_t gServeCertifiedClearanceUm(const TqLayoutResult& result, std::int64_t requestedUm) {
    if (requestedUm <= 0) return 0;
    // Clamps the measured minimum to the range from 0 to the request: at a request of 50000, 62000
    // counts as 50000 and -5 as 0.
    return std::min(std::max<std::int64_t>(result.clearanceMetrics.minimumActual, 0), requestedUm);
}

TqServeClearanceFrontierPoint gServeClearanceFrontierPoint(std::int64_t requestedUm, std::int64_t certifiedUm,
                                                           const TqLayoutResult& layout) {
    return {std::max<std::int64_t>(requestedUm, 0), std::max<std::int64_t>(certifiedUm, 0), layout};
}

TqServeClearanceFrontier gSearchServeClearanceFrontier(const TqClearanceConstraint& constraint, bool qChinese,
                                                       const TqServeSolveAtClearance& solveAt) {
    const std::int64_t m = constraint.minAllowedUm;
    const std::int64_t t = constraint.targetUm;
    const std::int64_t hi = std::max(m, t);
    const std::int64_t requested = std::max<std::int64_t>(hi, 0);
    const std::int64_t relaxedAt = std::max<std::int64_t>(m, 0);

    const TqLayoutResult strict = solveAt(requested);
    TqServeClearanceFrontier frontier{gServeClearanceFrontierPoint(requested, requested, strict)};
    // When the target is not above the minimum, the strict solve already ran at the lowest
    // clearance allowed and there is nothing to relax.
    if (t <= relaxedAt) return frontier;

    TqLayoutResult best = solveAt(relaxedAt);
    if (!qServeLayoutBusinessBetter(best, strict)) return frontier;
    std::int64_t lo = std::max(relaxedAt, gServeCertifiedClearanceUm(best, requested));

    // The relaxed layout keeps the target after all: it replaces the strict point.
    const auto replacement = [&](std::int64_t requestedAt) {
        best.notes.push_back(qChinese ? kRelaxedNoteZh : kRelaxedNoteEn);
        oUpdateClearanceMetrics(best, constraint, requested);
        frontier.front() = gServeClearanceFrontierPoint(requestedAt, requested, best);
        return frontier;
    };
    // The best relaxed layout stays below the target: it becomes a second point at lo.
    const auto secondPoint = [&] {
        TqClearanceMetrics& metrics = best.clearanceMetrics;
        metrics.solveClearance = lo;
        metrics.minimumActual = std::max(metrics.minimumActual, lo);
        // With 50000 requested and 36000 measured, the shortfall is 14000 and the target is not
        // met.
        metrics.worstTargetShortfall = std::max<std::int64_t>(requested - metrics.minimumActual, 0);
        metrics.qMeetsTarget = metrics.minimumActual >= requested;
        frontier.push_back(gServeClearanceFrontierPoint(lo, lo, best));
        return frontier;
    };

    if (hi <= lo) return replacement(relaxedAt);
    if (requested - lo < kBisectionStopUm) return secondPoint();
    std::int64_t upper = requested;
    // lo belongs to the best layout so far, and upper is a clearance whose solve was no better
    // than the strict one. From 20000 and 50000 the first solve runs at 35000; if it is better and
    // certified at 36000, the next runs at 43000; if that one is not better, the gap of 7000 ends
    // the search with a point at 36000.
    for (int solves = 0; solves < kMaxBisectionSolves && upper - lo >= kBisectionStopUm; ++solves) {
        const std::int64_t mid = (lo + upper + 1) / 2;
        TqLayoutResult candidate = solveAt(mid);
        if (qServeLayoutBusinessBetter(candidate, strict)) {
            best = std::move(candidate);
            lo = std::max(mid, gServeCertifiedClearanceUm(best, requested));
            if (hi <= lo) return replacement(mid);
        } else {
            upper = mid;
        }
    }
    return secondPoint();
}

TqClearanceConstraint gServeCaseClearanceConstraint(const TqSolverSettings& settings) {
    return {settings.ruleProfile.moldToMoldClearanceMinUm, settings.ruleProfile.moldToMoldClearanceTargetUm};
}

void oAddServeNeedProbeMold(TqFactory& factory, TqLayoutRequest& request, const std::vector<std::string>& moldTexts,
                            std::int32_t probeIndex) {
    if (probeIndex < 0 || static_cast<std::size_t>(probeIndex) >= moldTexts.size()) {
        throw std::logic_error("need probe mold index outside the case's molds");
    }
    // The case reader lists every copy of a case mold together and the case molds in order, so
    // the copies of molds 0 to p end at position k.
    std::int64_t k = 0;
    for (std::int32_t i = 0; i <= probeIndex; ++i) k += gFactoryMoldQuantityFromJson(moldTexts[i]);
    std::vector<TqMold> molds = factory.moldManager.gMolds();
    k = std::min<std::int64_t>(k, static_cast<std::int64_t>(molds.size()));
    const auto at = static_cast<std::int32_t>(k);
    // Quantities of 2, 3 and 1 with probe index 1 give position 5: the new mold takes index 5 and
    // the old 5 becomes 6.
    molds.insert(molds.begin() + at, gMoldFromJson(moldTexts[probeIndex]));
    factory.moldManager.oSetMolds(molds);

    // Indexes from the insert position up move by one so that they still name the same molds.
    for (TqMoldPlacement& placement : request.begin) {
        if (placement.iTqMold >= at) ++placement.iTqMold;
    }
    oIncrementFrom(request.addITqMolds, at);
    oIncrementFrom(request.removeITqMolds, at);
    // An ascending add list stays ascending: 1, 5 has become 1, 6 and takes the new 5 between
    // them.
    const auto place = std::find_if(request.addITqMolds.begin(), request.addITqMolds.end(),
                                    [at](std::int32_t index) { return index > at; });
    request.addITqMolds.insert(place, at);
}

std::string gServeClearanceFrontierJson(const TqServeStatefulCase& statefulCase,
                                        const TqServeClearanceFrontier& frontier) {
    // An empty frontier makes at throw. The document id, revision and sequence below go in
    // unquoted, so they must already be JSON text.
    const TqServeClearanceFrontierPoint& first = frontier.at(0);
    std::string out = "{\"schema\":\"zarn.desktop.layout.frontier.v3\",\"documentId\":" + statefulCase.documentId +
                      ",\"revision\":" + statefulCase.revision + ",\"sequence\":" + statefulCase.sequence +
                      ",\"requestedClearanceMm\":" + gServeJsonMillimetres(first.requestedClearanceUm) +
                      ",\"certifiedClearanceMm\":" + gServeJsonMillimetres(first.certifiedClearanceUm) +
                      ",\"results\":[";
    for (std::size_t i = 0; i < frontier.size(); ++i) {
        if (i > 0) out += ',';
        out += "{\"requestedClearanceMm\":" + gServeJsonMillimetres(frontier[i].requestedClearanceUm) +
               ",\"certifiedClearanceMm\":" + gServeJsonMillimetres(frontier[i].certifiedClearanceUm) +
               ",\"layout\":" + gServeLayoutJson(frontier[i].layout, TqLengthUnit::Millimetres) + "}";
    }
    return out + "]}";
}

}  // namespace zarncli

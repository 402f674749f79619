/*
 * Seeding calls are wrapped so that each starts from fresh, empty bins and its own list of
 * rectangles, which keeps one probe from affecting the next. The probe at a given x hands the bin,
 * message and verdict back to its caller, while the two heading checks judge the outcome
 * themselves and add an error text under the given label.
 */
#include "selfcheck/geometry/seed_probes.h"

#include "layout/core/deferred_placement.h"
#include "layout/packing/pack_rects.h"

namespace zarncli {

namespace {

constexpr std::int64_t kSeedAtXSpiderRadiusUm = 1750000;
constexpr std::int64_t kHeadingSeedSpiderRadiusUm = 1500000;
constexpr TqMoldOrient kHalfTurn = 180000;

tqlayout::TqPackBin gEmptyBin(bool qUpper) {
    tqlayout::TqPackBin bin;
    bin.qUpper = qUpper;
    return bin;
}

// The order of the tests matters: front() is read only once the bin is known to hold exactly one
// footprint. A successful seed at heading 0 still fails.
bool qOneHalfTurnFootprint(bool qSeeded, const tqlayout::TqPackBin& bin) {
    return qSeeded && bin.placed.size() == 1 && bin.placed.front().angleMilliDeg == kHalfTurn;
}

void oReportLicence(const TqHeadingSeedContext& context, bool qFollowed, const std::wstring& label) {
    if (!qFollowed) context.result.errors.push_back(label + L" did not follow the exact heading licence");
}

}  // namespace

// The upper bin is cleared first, so whatever the caller left in it is lost. The constraint is
// copied before x is replaced and z set to 0, and the context can be reused for another x. The
// lower bin is dropped on return, so a mold seeded there shows up only in the return value.
bool qSeedConstraintAtX(const TqSeedContext& context, std::int64_t xUm, tqlayout::TqPackBin& upper,
                        std::wstring& message) {
    upper = gEmptyBin(true);
    tqlayout::TqPackBin lower = gEmptyBin(false);
    std::vector<tqlayout::TqPackRect> rects = {context.packRect};
    TqPlacementConstraint constraint = context.constraint;
    constraint.xUm = xUm;
    constraint.zUm = 0;
    return tqlayout::qSeedPlacementConstraint(upper, lower, rects, constraint, context.molds, context.arm,
                                              kSeedAtXSpiderRadiusUm, message, context.options, nullptr);
}

// Both bins are offered, but only the upper one is judged: a mold seeded in the lower bin alone
// counts as a failure.
void oCheckDualExactHeadingSeed(const TqHeadingSeedContext& context, const TqMold& mold, const std::wstring& label) {
    const std::vector<TqMold> molds = {mold};
    std::vector<tqlayout::TqPackRect> rects = {
        tqlayout::gPackRectFromMold(0, molds, context.arm, kHeadingSeedSpiderRadiusUm)};
    tqlayout::TqPackBin upper = gEmptyBin(true);
    tqlayout::TqPackBin lower = gEmptyBin(false);
    std::wstring message;
    const bool qSeeded =
        tqlayout::qSeedPlacementConstraint(upper, lower, rects, context.constraint, molds, context.arm,
                                           kHeadingSeedSpiderRadiusUm, message, context.options, nullptr);
    oReportLicence(context, qOneHalfTurnFootprint(qSeeded, upper), label);
}

// The single-bin seeding must meet the same half-turn condition as the dual one. The engine's
// message is not passed on; a failure is reported by label alone.
void oCheckSingleExactHeadingSeed(const TqHeadingSeedContext& context, const TqMold& mold, const std::wstring& label) {
    const std::vector<TqMold> molds = {mold};
    std::vector<tqlayout::TqPackRect> rects = {
        tqlayout::gPackRectFromMold(0, molds, context.arm, kHeadingSeedSpiderRadiusUm)};
    tqlayout::TqPackBin bin = gEmptyBin(true);
    std::wstring message;
    const bool qSeeded =
        tqlayout::qSeedPlacementConstraintSingle(bin, rects, context.constraint, molds, context.arm,
                                                 kHeadingSeedSpiderRadiusUm, message, context.options, nullptr);
    oReportLicence(context, qOneHalfTurnFootprint(qSeeded, bin), label);
}

}  // namespace zarncli

/*
 * Explains what a packing run left out, as a result code, a reason, notes and diagnostics worded
 * in Chinese or English. gUnplacedReasonKind sorts each leftover rect into one cause, and the
 * counts of those causes drive the code and the texts. oSetLayoutUnplacedSummary does this for a
 * given list of leftovers; oRebuildNativeUnplacedSummary first works the list out again from the
 * rects a result holds and then takes the same path. Separate helpers fill in a failed result and
 * recompute the area and centre figures.
 */
#include "layout/core/unplaced_summary.h"

#include <numbers>
#include <string>

#include "factory/layout_metrics.h"
#include "layout/options/layout_options.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "layout/packing/stable_merge_sort.h"

namespace tqlayout {
namespace {

// The three counts add up to the number of unplaced rects, because each rect falls under a single
// kind.
struct TqReasonCounts {
    int envelope = 0;
    int space = 0;
    int weight = 0;
};

TqReasonCounts gCountReasons(const std::vector<TqPackRect>& unplaced) {
    TqReasonCounts counts;
    for (const TqPackRect& rect : unplaced) {
        switch (gUnplacedReasonKind(rect)) {
            case TqUnplacedReasonKind::kUnplacedEnvelope: ++counts.envelope; break;
            case TqUnplacedReasonKind::kUnplacedWeight: ++counts.weight; break;
            // Whatever is neither envelope nor weight counts as space, so no rect drops out of the
            // total.
            default: ++counts.space; break;
        }
    }
    return counts;
}

std::wstring gCount(int n) { return std::to_wstring(n); }

// Hands back a reference, so the fallback is a static empty string that outlives the call. The
// sort can therefore pass any index, even a negative one.
const std::wstring& gMoldNameOrEmpty(const std::vector<TqMold>& molds, int index) {
    static const std::wstring kEmpty;
    return index >= 0 && index < static_cast<int>(molds.size()) ? molds[static_cast<std::size_t>(index)].name : kEmpty;
}

void oAppendSummaryNotes(TqLayoutResult& result, const TqReasonCounts& c, int n, const TqLayoutOptions& options) {
    // When weight is the sole cause, one note says it all and the function ends. Otherwise weight,
    // if present, gets a note of its own, and one more follows for envelope, space or both.
    if (c.weight > 0 && c.envelope == 0 && c.space == 0) {
        result.notes.push_back(gSolverTx(options, L"未装 " + gCount(n) + L" 件：超过工作臂最大承载重量。",
                                         L"Unplaced " + gCount(n) + L": would exceed the arm maximum load weight."));
        return;
    }
    if (c.weight > 0) {
        result.notes.push_back(gSolverTx(
            options, L"未装 " + gCount(n) + L" 件，其中 " + gCount(c.weight) + L" 件超过工作臂最大承载重量。",
            L"Unplaced " + gCount(n) + L": " + gCount(c.weight) + L" would exceed the arm maximum load weight."));
    }
    // The first number in each note is the total, not the share of that cause. With five unplaced,
    // two by weight, two by envelope and one by space, the weight note gives 5 and 2, and this one
    // gives 5, 2 and 1.
    if (c.envelope > 0 && c.space > 0) {
        result.notes.push_back(
            gSolverTx(options,
                      L"未装 " + gCount(n) + L" 件：" + gCount(c.envelope) + L" 件超出回转球允许范围，" +
                          gCount(c.space) + L" 件因当前双盘剩余位置不足。",
                      L"Unplaced " + gCount(n) + L": " + gCount(c.envelope) + L" exceed the rotation envelope, " +
                          gCount(c.space) + L" lack remaining dual-spider space."));
    } else if (c.envelope == 0 && c.space > 0) {
        result.notes.push_back(gSolverTx(
            options, L"未装 " + gCount(n) + L" 件：当前上/下盘剩余位置不足，请尝试减少数量或更换更大机型。",
            L"Unplaced " + gCount(n) +
                L": remaining upper/lower spider space is insufficient. Try reducing quantity or choosing a larger "
                L"machine."));
    } else if (c.envelope > 0 && c.space == 0) {
        result.notes.push_back(
            gSolverTx(options, L"未装 " + gCount(n) + L" 件：高度/尺寸叠加后超出当前加热室回转空间允许范围。",
                      L"Unplaced " + gCount(n) + L": height and footprint exceed the current rotation envelope."));
    }
}

// Names weight only when it is the sole cause. Weight mixed with space reads as a space shortage,
// and weight mixed with envelope as an envelope problem; the notes still carry the weight count.
std::wstring gSummaryReason(const TqReasonCounts& c, bool qSingleSpider, const TqLayoutOptions& options) {
    if (c.weight > 0 && c.envelope == 0 && c.space == 0) {
        return gSolverTx(options, L"工作臂承载重量不足，只能装入部分待装模具。",
                         L"The arm load weight budget is insufficient, so only some requested molds were placed.");
    }
    if (c.envelope > 0 && c.space > 0) {
        return qSingleSpider
                   ? gSolverTx(options, L"部分模具超出 OffsetArm 空间包络允许范围，其余未装模具则因单盘剩余位置不足。",
                               L"Some molds exceed the Offset Arm envelope; the rest lack remaining single-spider "
                               L"space.")
                   : gSolverTx(options, L"部分模具超出回转球允许范围，其余未装模具则因当前双盘剩余位置不足。",
                               L"Some molds exceed the rotation envelope; the rest lack remaining dual-spider space.");
    }
    if (c.envelope > 0) {
        return qSingleSpider
                   ? gSolverTx(options, L"部分模具在考虑高度后超出 OffsetArm 空间包络允许范围。",
                               L"Some molds exceed the Offset Arm envelope after height is considered.")
                   : gSolverTx(options, L"部分模具在考虑高度后超出当前加热室回转空间允许范围。",
                               L"Some molds exceed the current rotation envelope after height is considered.");
    }
    // Given that something is unplaced, what reaches this point has at least one space case and no
    // envelope case.
    return qSingleSpider ? gSolverTx(options, L"OffsetArm 单盘剩余位置不足，只能装入部分待装模具。",
                                     L"Remaining Offset Arm single-spider space is insufficient, so only some "
                                     L"requested molds were placed.")
                         : gSolverTx(options, L"当前双盘剩余位置不足，只能装入部分待装模具。",
                                     L"Remaining dual-spider space is insufficient, so only some requested molds were "
                                     L"placed.");
}

}  // namespace

// Takes the result by value and returns it with the code, the text and one more diagnostic.
// Diagnostics already in it are kept, and the feasible flag is left as it came.
TqLayoutResult gFailedLayoutResult(TqLayoutResult result, TqLayoutResultCode code, TqLayoutDiagnosticCode diagnostic,
                                   int moldIndex, std::wstring reason) {
    result.resultCode = code;
    result.diagnostics.push_back({diagnostic, moldIndex, 1});
    result.reason = std::move(reason);
    return result;
}

TqUnplacedReasonKind gUnplacedReasonKind(const TqPackRect& rect) {
    // A rect fails the envelope if no radius is left for it or its half diagonal is larger than
    // that radius. The radius is in micrometres and the diagonal in millimetres: 250000 allows
    // 250.0 but not 250.4, and the tiny margin absorbs floating-point noise at equality. This
    // comes before the weight test, so a rect that fails both counts as envelope.
    if (rect.envelopeFitRadiusUm < 1 ||
        rect.halfDiagMm > static_cast<double>(rect.envelopeFitRadiusUm) / 1000.0 + 1e-9) {
        return TqUnplacedReasonKind::kUnplacedEnvelope;
    }
    return rect.qWeightBlocked ? TqUnplacedReasonKind::kUnplacedWeight : TqUnplacedReasonKind::kUnplacedSpiderSpace;
}

TqLayoutDiagnosticCode gDiagnosticCode(TqUnplacedReasonKind kind) {
    switch (kind) {
        case TqUnplacedReasonKind::kUnplacedEnvelope: return TqLayoutDiagnosticCode::EnvelopeExceeded;
        case TqUnplacedReasonKind::kUnplacedWeight: return TqLayoutDiagnosticCode::WeightCapacityExceeded;
        default: return TqLayoutDiagnosticCode::InsufficientSpiderSpace;
    }
}

// Weight is not among the inputs: with neither flag set the answer is InsufficientSpiderSpace, so
// the caller must handle the weight-only case itself.
TqLayoutResultCode gPartialResultCode(bool qAnyEnvelope, bool qAnySpace) {
    if (qAnyEnvelope && qAnySpace) return TqLayoutResultCode::MixedEnvelopeAndSpace;
    return qAnyEnvelope ? TqLayoutResultCode::ExceedsEnvelope : TqLayoutResultCode::InsufficientSpiderSpace;
}

// Entries are keyed by mold and cause together, so one mold can own several: three copies short of
// space and one too heavy make two entries, with counts 3 and 1.
void oAddUnplacedReasonEntry(std::vector<TqUnplacedReasonEntry>& entries, int moldIndex, TqUnplacedReasonKind kind) {
    for (TqUnplacedReasonEntry& entry : entries) {
        if (entry.moldIndex == moldIndex && entry.kind == kind) {
            ++entry.count;
            return;
        }
    }
    entries.push_back({moldIndex, kind, 1});
}

// These are fragments without a closing full stop, since they follow a mold name and count in the
// detail notes.
std::wstring gUnplacedReasonText(TqUnplacedReasonKind kind, const TqLayoutOptions& options) {
    switch (kind) {
        case TqUnplacedReasonKind::kUnplacedEnvelope:
            return gSolverTx(options, L"高度/尺寸叠加后超出回转球允许范围",
                             L"height and footprint exceed the rotation envelope");
        case TqUnplacedReasonKind::kUnplacedWeight:
            return gSolverTx(options, L"超过工作臂最大承载重量", L"would exceed the arm maximum load weight");
        default:
            return gSolverTx(options, L"当前上/下盘剩余位置不足",
                             L"remaining upper/lower spider space is insufficient");
    }
}

void oAppendUnplacedNotes(TqLayoutResult& result, const std::vector<TqPackRect>& unplaced,
                          const std::vector<TqMold>& molds, const TqLayoutOptions& options) {
    if (unplaced.empty()) return;
    std::vector<TqUnplacedReasonEntry> entries;
    for (const TqPackRect& rect : unplaced) oAddUnplacedReasonEntry(entries, rect.moldIndex, gUnplacedReasonKind(rect));
    // Added before the entries are sorted and listed, so the totals stand above the details in the
    // notes.
    oAppendSummaryNotes(result, gCountReasons(unplaced), static_cast<int>(unplaced.size()), options);

    // Largest count first, then by name in character-code order; an unknown index sorts as "".
    oStableMergeSort(entries, [&](const TqUnplacedReasonEntry& a, const TqUnplacedReasonEntry& b) {
        if (a.count != b.count) return a.count > b.count;
        // Entries equal in both count and name keep the order in which they were first met,
        // because the sort is stable.
        return gMoldNameOrEmpty(molds, a.moldIndex) < gMoldNameOrEmpty(molds, b.moldIndex);
    });
    for (const TqUnplacedReasonEntry& entry : entries) {
        // Every entry gets a diagnostic; the limit of six applies to the notes alone.
        result.diagnostics.push_back({gDiagnosticCode(entry.kind), entry.moldIndex, entry.count});
    }
    constexpr std::size_t kDetailNoteLimit = 6;
    for (std::size_t i = 0; i < entries.size() && i < kDetailNoteLimit; ++i) {
        const TqUnplacedReasonEntry& entry = entries[i];
        const bool qKnown = entry.moldIndex >= 0 && entry.moldIndex < static_cast<int>(molds.size());
        const std::wstring name = qKnown ? molds[static_cast<std::size_t>(entry.moldIndex)].name
                                         : gSolverTx(options, L"未知模具", L"Unknown mold");
        result.notes.push_back(name + L" x" + gCount(entry.count) + gSolverTx(options, L"：", L": ") +
                               gUnplacedReasonText(entry.kind, options));
    }
    // With seven or more entries, the dots show that the list was cut.
    if (entries.size() > kDetailNoteLimit) result.notes.push_back(L"...");
}

void oSetLayoutUnplacedSummary(TqLayoutResult& result, const std::vector<TqPackRect>& unplaced,
                               const std::vector<TqMold>& molds, const TqLayoutOptions& options, bool qSingleSpider) {
    // Emptied first so that summarising the same result again replaces the old lists instead of
    // adding to them.
    result.unplacedRectIndexes.clear();
    result.notes.clear();
    result.diagnostics.clear();
    // Stores the ordinal each copy carries, not its position in the unplaced list.
    for (const TqPackRect& rect : unplaced) result.unplacedRectIndexes.push_back(rect.instanceOrdinal);
    result.feasible = unplaced.empty();
    if (unplaced.empty()) {
        result.resultCode = TqLayoutResultCode::Feasible;
        result.reason = qSingleSpider ? gSolverTx(options, L"OffsetArm 单盘已装入全部待装模具。",
                                                  L"Offset Arm single-spider mode placed all requested molds.")
                                      : gSolverTx(options, L"当前配模结果已将全部待装模具分配到上/下盘。",
                                                  L"The current layout placed all requested molds on the upper/lower "
                                                  L"spiders.");
        return;
    }
    const TqReasonCounts counts = gCountReasons(unplaced);
    result.resultCode = gPartialResultCode(counts.envelope > 0, counts.space > 0);
    // gPartialResultCode would report a space shortage here, so the weight-only case overrides it
    // afterwards.
    if (counts.weight > 0 && counts.envelope == 0 && counts.space == 0) {
        result.resultCode = TqLayoutResultCode::ExceedsWeightCapacity;
    }
    result.reason = gSummaryReason(counts, qSingleSpider, options);
    oAppendUnplacedNotes(result, unplaced, molds, options);
    // Closes the notes of a partial result; a complete one has already returned with its notes
    // empty.
    result.notes.push_back(
        qSingleSpider
            ? gSolverTx(options, L"求解优先级：先保证 OffsetArm 空间包络合规，再尽量装满单盘。",
                        L"Solver priority: satisfy the Offset Arm envelope first, then fill the single spider as much "
                        L"as possible.")
            : gSolverTx(options, L"求解优先级：先保证球形空间/中心禁区合规，再尽量装满，最后再优化双盘重心和建议配重。",
                        L"Solver priority: satisfy spherical envelope and center dead height constraints, then fill "
                        L"as much as possible, then optimize center of gravity and suggested balance weight."));
}

// Recovers the leftovers by building the requested copies again and crossing off as many per mold
// as the result holds. The weights and spider radius stored in the result must be up to date,
// since the causes are worked out from them.
void oRebuildNativeUnplacedSummary(TqLayoutResult& result, const std::vector<TqMold>& molds,
                                   const std::vector<int>& quantities, const TqArmSpec& arm,
                                   const TqLayoutOptions& options) {
    const TqArmSpec active = gLayoutActiveArm(result, arm);
    const double placedKg = result.upperWeightKg + result.lowerWeightKg;
    std::vector<int> toAccount(molds.size(), 0);
    for (const TqFootprintRect& rect : result.placedRects) {
        // A placed rect whose index names no mold cannot be matched to a request and is passed
        // over.
        if (rect.moldIndex >= 0 && rect.moldIndex < static_cast<int>(molds.size())) {
            ++toAccount[static_cast<std::size_t>(rect.moldIndex)];
        }
    }
    std::vector<TqPackRect> unplaced;
    for (TqPackRect& rect : gBuildPackRects(molds, quantities)) {
        int& remaining = toAccount[static_cast<std::size_t>(rect.moldIndex)];
        // Copies are credited in build order, whichever ones were really placed: with five
        // requested and three placed, the first three are skipped and the last two are reported.
        if (remaining > 0) {
            --remaining;
            continue;
        }
        const TqMold& mold = molds[static_cast<std::size_t>(rect.moldIndex)];
        // gUnplacedReasonKind reads the envelope radius and the weight flag, so both must be set
        // for the active arm before the rect is stored.
        rect.envelopeFitRadiusUm = gMoldEnvelopeFitRadiusUm(mold, active, result.spiderRadiusUm);
        rect.fitRadiusUm = gMoldFitRadiusUm(mold, active, result.spiderRadiusUm);
        // Each leftover is weighed alone against the placed mass. If the cap leaves 20 kg free,
        // two leftovers of 15 kg are both unblocked, though they would not fit together.
        rect.qWeightBlocked = !qWithinArmWeightCap(active, placedKg, rect.massKg);
        unplaced.push_back(rect);
    }
    oSetLayoutUnplacedSummary(result, unplaced, molds, options, active.qSingleSpider());
}

void gFinalizeResultStats(TqLayoutResult& result, const std::vector<TqMold>* molds, const TqArmSpec* arm) {
    // With both molds and arm at hand the full metrics take over; the simpler figures below are
    // for calls that lack either one.
    if (molds != nullptr && arm != nullptr) {
        oRecomputeLayoutMetrics(result, *molds, arm);
        return;
    }
    // The loop adds to area and inertia, so without this reset a second call would count the rects
    // twice.
    result.centerOfGravityYMm = 0;
    result.centerOfGravityOffsetMm = 0;
    result.inertiaKgMm2 = 0;
    result.centerOfGravityXMm = 0;
    result.usedAreaMm2 = 0;
    const double spiderRadiusMm = static_cast<double>(result.spiderRadiusUm) / 1000.0;
    const double spiderAreaMm2 = std::numbers::pi * spiderRadiusMm * spiderRadiusMm;
    result.spiderAreaMm2 = spiderAreaMm2;
    result.placedCount = static_cast<std::int32_t>(result.placedRects.size());
    for (const TqFootprintRect& rect : result.placedRects) {
        const double w = static_cast<double>(rect.wUm) / 1000.0;
        const double h = static_cast<double>(rect.hUm) / 1000.0;
        const double x = static_cast<double>(rect.xUm) / 1000.0;
        const double y = static_cast<double>(rect.yUm) / 1000.0;
        // A round rect's w is its diameter: 100 mm gives about 7854 square mm, against 10000 for a
        // square of that side.
        const double area = rect.qCircle ? w * w * std::numbers::pi / 4.0 : w * h;
        result.usedAreaMm2 += area;
        // Footprint area takes the place of mass here, multiplied by the squared distance of the
        // rect's position from the origin.
        result.inertiaKgMm2 += area * (x * x + y * y);
    }
    // A spider radius of 0 leaves no area to divide by, so the ratio is not computed.
    if (spiderAreaMm2 > 0) result.spiderUtilization = result.usedAreaMm2 / spiderAreaMm2;
    // Gives the call below a list to refer to when no molds were passed.
    const std::vector<TqMold> noMolds;
    result.centerOfGravityOffsetMm = gCenterOfGravityOffsetMm(result.placedRects, molds != nullptr ? *molds : noMolds,
                                                              result.centerOfGravityXMm, result.centerOfGravityYMm);
}

}  // namespace tqlayout

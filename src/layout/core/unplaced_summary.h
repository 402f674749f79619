#pragma once
// Why requested copies stay unplaced and how a result says so: each copy is classified as
// outside the rotation envelope, out of spider space or over the arm's load limit, and the
// result gets its code, reason, summary notes, per-mold diagnostics and detail notes in the
// request's language. Also the finishing statistics of a result.
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/packing/pack_records.h"
#include "layout_state/solver_settings.h"

namespace tqlayout {

enum class TqUnplacedReasonKind : std::int32_t {
    kUnplacedEnvelope = 0,
    kUnplacedSpiderSpace = 1,
    kUnplacedWeight = 2,
};

// At most one entry per pair of mold index and kind.
struct TqUnplacedReasonEntry {
    std::int32_t moldIndex = 0;
    TqUnplacedReasonKind kind = TqUnplacedReasonKind::kUnplacedSpiderSpace;
    std::int32_t count = 0;

    bool operator==(const TqUnplacedReasonEntry&) const = default;
};

TqUnplacedReasonKind gUnplacedReasonKind(const TqPackRect& rect);
// Any kind outside the three gives the spider-space code.
TqLayoutDiagnosticCode gDiagnosticCode(TqUnplacedReasonKind kind);
TqLayoutResultCode gPartialResultCode(bool qAnyEnvelope, bool qAnySpace);
void oAddUnplacedReasonEntry(std::vector<TqUnplacedReasonEntry>& entries, int moldIndex, TqUnplacedReasonKind kind);
std::wstring gUnplacedReasonText(TqUnplacedReasonKind kind, const TqLayoutOptions& options);

// A failed solve: the result code, one diagnostic with count 1 and the reason.
TqLayoutResult gFailedLayoutResult(TqLayoutResult result, TqLayoutResultCode code, TqLayoutDiagnosticCode diagnostic,
                                   int moldIndex, std::wstring reason);

// Appends the summary notes, one diagnostic per entry and up to six detail notes.
void oAppendUnplacedNotes(TqLayoutResult& result, const std::vector<TqPackRect>& unplaced,
                          const std::vector<TqMold>& molds, const TqLayoutOptions& options);
// Replaces the unplaced indexes (instance ordinals of the copies, in the given order), notes
// and diagnostics and sets feasibility, result code and reason.
void oSetLayoutUnplacedSummary(TqLayoutResult& result, const std::vector<TqPackRect>& unplaced,
                               const std::vector<TqMold>& molds, const TqLayoutOptions& options, bool qSingleSpider);
// The summary again from a finished layout, after refinements moved or added molds.
void oRebuildNativeUnplacedSummary(TqLayoutResult& result, const std::vector<TqMold>& molds,
                                   const std::vector<int>& quantities, const TqArmSpec& arm,
                                   const TqLayoutOptions& options);
// Full metrics when both molds and arm are given; otherwise areas, utilisation and centre of
// gravity from the placed rects alone.
void gFinalizeResultStats(TqLayoutResult& result, const std::vector<TqMold>* molds, const TqArmSpec* arm);

}  // namespace tqlayout

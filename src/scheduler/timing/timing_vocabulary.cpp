#include "scheduler/timing/timing_vocabulary.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <stdexcept>
#include <tuple>

#include "scheduler/problem/validate_topologies.h"

namespace {

bool qRankedStatus(TzTimelineStatus status) {
    return status == TzTimelineStatus::Incomplete || status == TzTimelineStatus::Conflict ||
           status == TzTimelineStatus::NotSupported;
}

auto gDiagnosticOrderKey(const TzTimingDiagnostic& diagnostic) {
    return std::tie(diagnostic.code, diagnostic.reference, diagnostic.severity);
}

}  // namespace

std::wstring_view gTimelineStatusText(TzTimelineStatus status) {
    switch (status) {
        case TzTimelineStatus::Complete: return L"complete";
        case TzTimelineStatus::Incomplete: return L"incomplete";
        case TzTimelineStatus::Conflict: return L"conflict";
        case TzTimelineStatus::NotSupported: return L"notSupported";
    }
    throw std::logic_error("Invalid timeline status");
}

TzTimelineStatus gReduceTimelineStatus(TzTimelineStatus a, TzTimelineStatus b) {
    const std::int32_t rankOfA = qRankedStatus(a) ? static_cast<std::int32_t>(a) : 0;
    return qRankedStatus(b) && static_cast<std::int32_t>(b) > rankOfA ? b : a;
}

std::wstring_view gCyclePhaseProse(TzCyclePhase phase) {
    switch (phase) {
        case TzCyclePhase::ChargeAndClose: return L"chargeAndClose";
        case TzCyclePhase::Heating: return L"heating";
        case TzCyclePhase::PreCooling: return L"pre-cooling";
        case TzCyclePhase::Cooling: return L"cooling";
        case TzCyclePhase::Demolding: return L"demolding";
        case TzCyclePhase::Mounting: return L"mounting";
        case TzCyclePhase::Unmounting: return L"unmounting";
        default: return L"unknown";
    }
}

const std::wstring& gCyclePhaseKey(TzCyclePhase phase) {
    static const std::array<std::wstring, 8> keys = [] {
        std::array<std::wstring, 8> made;
        for (std::size_t i = 0; i < made.size(); ++i) made[i] = gCyclePhaseName(static_cast<TzCyclePhase>(i));
        return made;
    }();
    const auto index = static_cast<std::size_t>(phase);
    // Every value outside the table reads as None does ("unknown").
    return index < keys.size() ? keys[index] : keys[0];
}

std::wstring gJoinedReference(std::initializer_list<std::wstring_view> parts) {
    std::size_t size = parts.size();
    for (const std::wstring_view part : parts) size += part.size();
    std::wstring joined;
    joined.reserve(size);
    for (const std::wstring_view& part : parts) {
        if (&part != parts.begin()) joined += L'|';
        joined.append(part);
    }
    return joined;
}

std::int32_t gTimingBasisRank(TzTimingBasis basis) {
    switch (basis) {
        case TzTimingBasis::Measured: return 5;
        case TzTimingBasis::Standard: return 4;
        case TzTimingBasis::Estimated: return 3;
        case TzTimingBasis::Default: return 2;
        case TzTimingBasis::DerivedFromCount: return 1;
        default: return 0;
    }
}

std::wstring_view gTimingBasisText(TzTimingBasis basis) {
    switch (basis) {
        case TzTimingBasis::Measured: return L"measured";
        case TzTimingBasis::Standard: return L"standard";
        case TzTimingBasis::Estimated: return L"estimated";
        case TzTimingBasis::Default: return L"default";
        case TzTimingBasis::DerivedFromCount: return L"derivedFromCount";
        default: return L"unknown";
    }
}

std::wstring_view gProcessStandingText(TzProcessStanding standing) {
    switch (standing) {
        case TzProcessStanding::Approved: return L"approved";
        case TzProcessStanding::Conditional: return L"conditional";
        case TzProcessStanding::ObservedOnly: return L"observedOnly";
        case TzProcessStanding::Forbidden: return L"forbidden";
        default: return L"unknown";
    }
}

std::wstring_view gTimingDiagnosticSeverityText(TzTimingDiagnosticSeverity severity) {
    return severity == TzTimingDiagnosticSeverity::Error ? L"error" : L"note";
}

void oAddTimingDiagnostic(TzTimelineStatus& status, std::vector<TzTimingDiagnostic>& diagnostics,
                          TzTimelineStatus given, std::wstring code, std::wstring message, std::wstring reference) {
    status = qRankedStatus(status) ? std::max(status, given) : given;
    diagnostics.push_back(
        {std::move(code), std::move(message), std::move(reference),
         given == TzTimelineStatus::Incomplete ? TzTimingDiagnosticSeverity::Note : TzTimingDiagnosticSeverity::Error});
}

void oSortUniqueTimingDiagnostics(std::vector<TzTimingDiagnostic>& diagnostics) {
    const auto qBefore = [&](std::size_t a, std::size_t b) {
        return gDiagnosticOrderKey(diagnostics[a]) < gDiagnosticOrderKey(diagnostics[b]);
    };
    // A list that was put in order once and then extended (the date projection adds a few
    // findings to each projected timeline) keeps its ordered head: only the tail is sorted and
    // merged in, the head first among equals as a stable sort of the whole would have it.
    std::size_t head = diagnostics.empty() ? 0 : 1;
    while (head < diagnostics.size() && qBefore(head - 1, head)) ++head;
    if (head == diagnostics.size()) return;  // strictly increasing: in order and without repeats

    // Sorting positions rather than the records keeps the three strings of each record from being
    // moved at every merge step; each kept record is moved once at the end.
    std::vector<std::size_t> order(diagnostics.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto tail = order.begin() + static_cast<std::ptrdiff_t>(head);
    std::stable_sort(tail, order.end(), qBefore);
    std::inplace_merge(order.begin(), tail, order.end(), qBefore);
    std::vector<TzTimingDiagnostic> sorted;
    sorted.reserve(order.size());
    for (const std::size_t index : order) {
        if (!sorted.empty() && gDiagnosticOrderKey(sorted.back()) == gDiagnosticOrderKey(diagnostics[index])) continue;
        sorted.push_back(std::move(diagnostics[index]));
    }
    diagnostics = std::move(sorted);
}

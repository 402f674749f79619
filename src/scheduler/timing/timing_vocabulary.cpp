/*
 * Turns the enumerations of the timing steps into fixed texts and ranks, and keeps a timeline's
 * status in step with its list of findings. Appending a finding first raises the caller's status
 * and then stores the record, without looking for repeats. Removing repeats is left to the sort,
 * which puts the list in order and drops findings that differ in message alone. The functions work
 * on what the caller passes in; the one thing kept between calls is a constant table of phase
 * keys.
 */
#include "scheduler/timing/timing_vocabulary.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <stdexcept>
#include <tuple>

#include "scheduler/problem/validate_topologies.h"

namespace {

// Complete counts as unranked, as does any number outside the enumeration. Both therefore give way
// to a ranked status, whatever their numeric value.
bool qRankedStatus(TzTimelineStatus status) {
    return status == TzTimelineStatus::Incomplete || status == TzTimelineStatus::Conflict ||
           status == TzTimelineStatus::NotSupported;
}

// The key is a tuple of references into the finding, so it must not outlive it. The message is
// left out, which makes findings that differ only in wording equal.
auto gDiagnosticOrderKey(const TzTimingDiagnostic& diagnostic) {
    return std::tie(diagnostic.code, diagnostic.reference, diagnostic.severity);
}

// The place of each finding's code among the distinct codes of the list in character-code order.
std::vector<std::uint32_t> gDiagnosticCodeRanks(const std::vector<TzTimingDiagnostic>& diagnostics) {
    // Pointers to the findings' own strings avoid copying codes; they hold only while the list is
    // neither changed nor moved from. For the codes B, A, B the list becomes [B, A] and the first
    // ranks are 0, 1, 0, in order of appearance.
    std::vector<const std::wstring*> codes;
    std::vector<std::uint32_t> ranks(diagnostics.size());
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
        const std::wstring& code = diagnostics[i].code;
        auto found = std::find_if(codes.begin(), codes.end(), [&](const std::wstring* seen) { return *seen == code; });
        // The insertion may reallocate, so its returned iterator replaces the old one before the
        // position is computed from it.
        if (found == codes.end()) found = codes.insert(found, &code);
        ranks[i] = static_cast<std::uint32_t>(found - codes.begin());
    }
    std::vector<std::uint32_t> byCode(codes.size());
    std::iota(byCode.begin(), byCode.end(), std::uint32_t{0});
    std::sort(byCode.begin(), byCode.end(), [&](std::uint32_t a, std::uint32_t b) { return *codes[a] < *codes[b]; });
    std::vector<std::uint32_t> rankOfSeen(codes.size());
    // Inverts the sorted permutation: with B, A seen, byCode is [1, 0], so B gets rank 1 and A
    // rank 0, and the findings B, A, B end with 1, 0, 1.
    for (std::uint32_t rank = 0; rank < byCode.size(); ++rank) rankOfSeen[byCode[rank]] = rank;
    for (std::uint32_t& rank : ranks) rank = rankOfSeen[rank];
    return ranks;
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
    // An unranked a counts as 0, so any ranked b replaces it, while equal ranks keep a. Conflict
    // (2) with Incomplete (1) stays Conflict.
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
    // Built on the first call and kept until the program ends, so the returned references stay
    // valid and callers may hold them.
    static const std::array<std::wstring, 8> keys = [] {
        std::array<std::wstring, 8> made;
        for (std::size_t i = 0; i < made.size(); ++i) made[i] = gCyclePhaseName(static_cast<TzCyclePhase>(i));
        return made;
    }();
    // The unsigned cast turns a negative value into a huge index, so the single upper bound check
    // covers both sides.
    const auto index = static_cast<std::size_t>(phase);
    // Every value outside the table reads as None does ("unknown").
    return index < keys.size() ? keys[index] : keys[0];
}

std::wstring gJoinedReference(std::initializer_list<std::wstring_view> parts) {
    // Counts one separator per part, one more than needed: "a" and "bc" reserve 5 characters and
    // use 4.
    std::size_t size = parts.size();
    for (const std::wstring_view part : parts) size += part.size();
    std::wstring joined;
    joined.reserve(size);
    for (const std::wstring_view& part : parts) {
        // The first part is recognised by its address, so the loop must bind by reference; a copy
        // would put a separator in front. An empty part keeps its place: "a", "", "b" gives
        // "a||b".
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

void oNoteTimingStatus(TzTimelineStatus& status, TzTimelineStatus given) {
    // Unlike gReduceTimelineStatus, an unranked status takes the given value even when that is
    // unranked too.
    status = qRankedStatus(status) ? std::max(status, given) : given;
}

void oAddTimingDiagnostic(TzTimelineStatus& status, std::vector<TzTimingDiagnostic>& diagnostics,
                          TzTimelineStatus given, std::wstring code, std::wstring message, std::wstring reference) {
    oNoteTimingStatus(status, given);
    diagnostics.push_back(
        {std::move(code), std::move(message), std::move(reference),
         given == TzTimelineStatus::Incomplete ? TzTimingDiagnosticSeverity::Note : TzTimingDiagnosticSeverity::Error});
}

void oSortUniqueTimingDiagnostics(std::vector<TzTimingDiagnostic>& diagnostics) {
    // A list that was put in order once and then extended (the date projection adds a few
    // findings to each projected timeline) keeps its ordered head: only the tail is sorted and
    // merged in, the head first among equals as a stable sort of the whole would have it.
    std::size_t head = diagnostics.empty() ? 0 : 1;
    // The strict comparison ends the head at the first repeat as well as at the first disorder.
    // For the keys A, B, B, C the head is A, B, and the second B goes to the tail, to be dropped
    // below.
    while (head < diagnostics.size() &&
           gDiagnosticOrderKey(diagnostics[head - 1]) < gDiagnosticOrderKey(diagnostics[head]))
        ++head;
    // An empty list also returns here, with both sides 0.
    if (head == diagnostics.size()) return;  // strictly increasing: in order and without repeats

    // Findings share a handful of codes: each code is ranked once, so that the sort compares
    // references only between findings of one code.
    const std::vector<std::uint32_t> ranks = gDiagnosticCodeRanks(diagnostics);
    // Must order exactly as gDiagnosticOrderKey does: the head was found with that key, and the
    // merge needs it sorted under this comparison.
    const auto qBefore = [&](std::size_t a, std::size_t b) {
        if (ranks[a] != ranks[b]) return ranks[a] < ranks[b];
        return std::tie(diagnostics[a].reference, diagnostics[a].severity) <
               std::tie(diagnostics[b].reference, diagnostics[b].severity);
    };
    // Sorting positions rather than the records keeps the three strings of each record from being
    // moved at every merge step; each kept record is moved once at the end.
    std::vector<std::size_t> order(diagnostics.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto tail = order.begin() + static_cast<std::ptrdiff_t>(head);
    // Stability keeps equal findings in their list order, so the message that survives is the
    // earliest one.
    std::stable_sort(tail, order.end(), qBefore);
    std::inplace_merge(order.begin(), tail, order.end(), qBefore);
    std::vector<TzTimingDiagnostic> sorted;
    sorted.reserve(order.size());
    std::uint32_t keptRank = 0;
    for (const std::size_t index : order) {
        const TzTimingDiagnostic& diagnostic = diagnostics[index];
        // Equal findings are neighbours by now, so comparing with the last kept one is enough. The
        // rank stands in for the code, and keptRank means nothing until something has been kept.
        if (!sorted.empty() && ranks[index] == keptRank && sorted.back().reference == diagnostic.reference &&
            sorted.back().severity == diagnostic.severity)
            continue;
        keptRank = ranks[index];
        // Each position occurs once in the order, so no record is read after it was moved out.
        // qBefore must not be used from here on, as it reads those records.
        sorted.push_back(std::move(diagnostics[index]));
    }
    diagnostics = std::move(sorted);
}

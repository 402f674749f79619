/*
 * Replaces the layout answers and thermal assessments of arm-load candidates with equal instances
 * the pool already holds, and takes in those it lacks. Both kinds go through one helper, which
 * passes over instances listed in held_, asks a finder once for each other distinct instance and
 * writes the result back into the candidate. Layouts are found by their canonical bytes,
 * assessments by a hash followed by a comparison. Both public methods hold mutex_ for their whole
 * run, because threads share the maps.
 */
#include "scheduler/solve/candidate_parts_pool.h"

#include <string_view>

#include "layout/memo/layout_answer_bytes.h"

namespace {

// FNV-1a over the members' bits.
struct TzPartsHasher {
    std::uint64_t hash = 0xcbf29ce484222325ull;

    void oAdd(std::uint64_t value) {
        // Feeds all eight bytes, lowest first, so zero bytes change the hash too: the value 1 goes
        // in as 01 and then seven times 00.
        for (int i = 0; i < 8; ++i, value >>= 8) {
            hash ^= value & 0xff;
            hash *= 0x100000001b3ull;
        }
    }
    void oAdd(std::wstring_view text) {
        // The length goes in first so that neighbouring texts cannot run together: "ab", "c" feeds
        // 2, a, b, 1, c, but "a", "bc" feeds 1, a, 2, b, c.
        oAdd(text.size());
        // Passing through 32 bits keeps a signed wchar_t from being sign-extended to 64.
        for (const wchar_t c : text) oAdd(static_cast<std::uint64_t>(static_cast<std::uint32_t>(c)));
    }
    void oAdd(const TzTimingDiagnostic& diagnostic) {
        oAdd(diagnostic.code);
        oAdd(diagnostic.message);
        oAdd(diagnostic.reference);
        oAdd(static_cast<std::uint64_t>(diagnostic.severity));
    }
};

// Looks each distinct instance up once: the candidates of one answer share a few, and those the
// pool holds already need none.
template <typename T, typename Find>
void oShareParts(std::vector<TzArmLoadCandidate>& candidates, TzSharedValue<T> TzArmLoadCandidate::*member,
                 std::unordered_set<const void*>& held, Find&& find) {
    std::unordered_map<const T*, TzSharedValue<T>> found;
    for (TzArmLoadCandidate& candidate : candidates) {
        TzSharedValue<T>& part = candidate.*member;
        // Addresses are enough here because the pool never drops an instance, so a listed address
        // cannot come to name another one.
        if (held.contains(&*part)) continue;
        auto [known, qNew] = found.try_emplace(&*part);
        if (qNew) {
            bool qHeld = true;
            known->second = find(part, qHeld);
            // Only an instance the pool keeps may be listed; the address of any other could be
            // reused once its last candidate is gone.
            if (qHeld) held.insert(&*known->second);
        }
        part = known->second;
    }
}

}  // namespace

// A member missing here would only put more assessments under one hash, as oShare still compares
// them.
std::uint64_t gThermalAssessmentHash(const TzLoadThermalAssessment& assessment) {
    TzPartsHasher h;
    h.oAdd(static_cast<std::uint64_t>(assessment.thermalState));
    h.oAdd(static_cast<std::uint64_t>(assessment.standingState));
    h.oAdd(static_cast<std::uint64_t>(assessment.standing));
    h.oAdd(assessment.qOverHeatingKnown);
    h.oAdd(static_cast<std::uint64_t>(assessment.overHeatingMinutes));
    h.oAdd(assessment.phases.size());
    for (const TzThermalPhaseAssessment& phase : assessment.phases) {
        h.oAdd(static_cast<std::uint64_t>(phase.phase));
        h.oAdd(static_cast<std::uint64_t>(phase.state));
        h.oAdd(phase.selectedKnown);
        h.oAdd(static_cast<std::uint64_t>(phase.selectedMinutes));
        h.oAdd(static_cast<std::uint64_t>(phase.commonMinimum));
        h.oAdd(static_cast<std::uint64_t>(phase.commonMaximum));
        h.oAdd(phase.qOverHeatingKnown);
        h.oAdd(static_cast<std::uint64_t>(phase.overHeatingMinutes));
        h.oAdd(phase.sources.size());
        for (const TzPhaseSource& source : phase.sources) {
            h.oAdd(source.moldId);
            h.oAdd(static_cast<std::uint64_t>(source.window.minimumMinutes));
            h.oAdd(static_cast<std::uint64_t>(source.window.targetMinutes));
            h.oAdd(static_cast<std::uint64_t>(source.window.maximumMinutes));
            h.oAdd(static_cast<std::uint64_t>(source.window.basis));
        }
        h.oAdd(phase.diagnostics.size());
        for (const TzTimingDiagnostic& diagnostic : phase.diagnostics) h.oAdd(diagnostic);
    }
    h.oAdd(assessment.standingDiagnostics.size());
    for (const TzTimingDiagnostic& diagnostic : assessment.standingDiagnostics) h.oAdd(diagnostic);
    return h.hash;
}

void TzCandidatePartsPool::oShare(std::vector<TzArmLoadCandidate>& candidates) {
    const std::lock_guard<std::mutex> lock(mutex_);
    oShareParts(candidates, &TzArmLoadCandidate::layoutResult, held_, [&](const TzSharedValue<TqLayoutResult>& layout, bool& qHeld) {
        // try_emplace leaves an existing entry alone, so the first instance with these bytes stays
        // the shared one.
        auto [kept, qNew] = layouts_.try_emplace(gLayoutAnswerBytes(*layout), layout);
        // Equal bytes are equal members; the comparison only guards against a member the bytes
        // might leave out.
        qHeld = qNew || *kept->second == *layout;
        return qHeld ? kept->second : layout;
    });
    oShareParts(candidates, &TzArmLoadCandidate::thermalAssessment, held_,
                [&](const TzSharedValue<TzLoadThermalAssessment>& assessment, bool&) {
                    // The hash only picks the list. Different assessments with the same hash stand
                    // side by side in it, and the whole list is searched before another is added.
                    std::vector<TzSharedValue<TzLoadThermalAssessment>>& alike =
                        assessments_[gThermalAssessmentHash(*assessment)];
                    for (const TzSharedValue<TzLoadThermalAssessment>& kept : alike)
                        if (kept == assessment) return kept;
                    alike.push_back(assessment);
                    return assessment;
                });
}

std::vector<TzRefusalEvidence> TzCandidatePartsPool::gRefusalEvidence(
    const std::vector<TzArmLoadCandidate>& candidates) {
    std::vector<TzRefusalEvidence> evidence;
    // The same non-recursive mutex as in oShare, so neither method may call the other while
    // holding it.
    const std::lock_guard<std::mutex> lock(mutex_);
    oAppendRefusalEvidence(evidence, candidates, evidenceTexts_);
    return evidence;
}

#pragma once
// The layout answers and thermal assessments of the arm-load candidates that a whole-schedule
// solve keeps in its states, each kept once per solve. A machine-day search shares one instance
// among its own candidates, but every search of every state and day makes its own, and the
// candidates of every planned day stay until the answer is written: a year's plan held a copy of
// the same few answers and assessments for each of its days. The pool points a kept candidate at
// the instance it already holds with equal contents (equal to the bit: layout answers by their
// canonical bytes), so nothing that reads a candidate can tell. The threads of a beam step share it.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "scheduler/demand/job_exceptions.h"
#include "scheduler/solve/schedule_candidates.h"

class TzCandidatePartsPool {
public:
    // The candidates with their layout answers and assessments taken from the pool, those not yet
    // there kept in it. Each instance the candidates share is looked up once.
    void oShare(std::vector<TzArmLoadCandidate>& candidates);
    // The evidence of the refusals among the candidates, its texts held by the pool.
    std::vector<TzRefusalEvidence> gRefusalEvidence(const std::vector<TzArmLoadCandidate>& candidates);

private:
    std::mutex mutex_;
    TzEvidenceTexts evidenceTexts_;
    // The instances the pool holds, which live as long as it does: a candidate that holds one
    // needs no lookup.
    std::unordered_set<const void*> held_;
    std::unordered_map<std::string, TzSharedValue<TqLayoutResult>> layouts_;  // by canonical bytes
    std::unordered_map<std::uint64_t, std::vector<TzSharedValue<TzLoadThermalAssessment>>> assessments_;  // by hash
};

// A hash of every member of the assessment, for finding an equal one.
std::uint64_t gThermalAssessmentHash(const TzLoadThermalAssessment& assessment);

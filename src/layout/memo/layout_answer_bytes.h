#pragma once
// One canonical byte string per layout answer, covering every field once in declared order,
// so that two answers are equal exactly when their bytes are. The memo's checks compare an
// answer served from the memo with a fresh solve through these bytes.
#include <string>

#include "factory/layout_result.h"
#include "layout/memo/layout_candidate_batch.h"

std::string gLayoutAnswerBytes(const TqLayoutResult& result);
std::string gLayoutAnswerBytes(const TqLayoutCandidateBatch& batch);

namespace tqlayout {

// Appends the bytes of a result or a profile, for callers that nest them in longer strings.
void oPutLayoutResult(std::string& out, const TqLayoutResult& result);
void oPutLayoutProfile(std::string& out, const TqLayoutProfile& profile);

}  // namespace tqlayout

#pragma once
// The pair loop of the 3D evaluation: every pair i < j of a layout's placed records, in record
// order, through the pair clearance decision. A deadline is asked once per pair, so with one the
// loop decides every pair. Without one it takes two shortcuts that leave the evaluation as every
// pair decided would: pairs of two plain native footprints are counted in bulk, and the records
// that stand alike (equal in everything a pair decision reads but the mold index, and not
// imported voxel molds, whose span caches a decision with an analytic solid fills) form groups
// whose pairs with one record are decided once and repeated, so that a pile of boxes at a few
// headings costs a pass per record instead of a decision per pair. A decision that reached the
// voxel test, which spends the budget and fills the caches that later pairs find, is not
// repeated: the pairs of that record with that group are decided one by one, in their turn.
#include <cstdint>
#include <vector>

#include "geometry/voxel_clearance.h"
#include "layout/evaluation/geometry_evaluation.h"
#include "layout/evaluation/placed_geometry.h"

// The group of each record among the records that stand alike, numbered in order of their first
// records; -1 for an imported voxel record, a record with no shape of its own, and one that
// stands alike with no other.
std::vector<std::int32_t> gAlikeRecordGroups(const std::vector<TqPlacedGeometry>& records);

// Decides every pair, the bytes of all span caches sampled into the evaluation's peak after each
// pair; false when the deadline passed.
bool qCheckRecordPairs(const std::vector<TqPlacedGeometry>& records,
                       std::vector<zarncli::TqVoxelSpanCache>& searchCaches,
                       std::vector<zarncli::TqVoxelSpanCache>& refineCaches, zarncli::TqVoxelWorkBudget& budget,
                       TqGeometryEvaluation& e, TqPairClearanceRun& run);

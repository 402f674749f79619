#pragma once
// The pair loop of the 3D evaluation: every pair i < j of a layout's placed records, in record
// order, through the pair clearance decision. A deadline is asked once per pair, so with one the
// loop decides every pair. Without one it takes two shortcuts that leave the evaluation as every
// pair decided would: pairs of two plain native footprints are counted in bulk, and the records
// that stand alike (equal in everything a pair decision reads but the mold index, and without
// voxel grids, whose span caches a decision fills) form groups whose pairs with one record are
// decided once and repeated, so that a pile of turned boxes costs a pass per record instead of
// a decision per pair.
#include <cstdint>
#include <vector>

#include "geometry/voxel_clearance.h"
#include "layout/evaluation/geometry_evaluation.h"
#include "layout/evaluation/placed_geometry.h"

// The group of each record among the records that stand alike, numbered in order of their first
// records; -1 for a record with voxel grids or no shape of its own, and for one that stands
// alike with no other.
std::vector<std::int32_t> gAlikeRecordGroups(const std::vector<TqPlacedGeometry>& records);

// Decides every pair, the bytes of all span caches sampled into the evaluation's peak after each
// pair; false when the deadline passed.
bool qCheckRecordPairs(const std::vector<TqPlacedGeometry>& records,
                       std::vector<zarncli::TqVoxelSpanCache>& searchCaches,
                       std::vector<zarncli::TqVoxelSpanCache>& refineCaches, zarncli::TqVoxelWorkBudget& budget,
                       TqGeometryEvaluation& e, TqPairClearanceRun& run);

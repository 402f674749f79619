#pragma once
// A raster of trial positions around a mold to place at which it certainly comes closer to a
// placed mold than the minimum clearance, at both voxel levels. The no-fit map marks those
// positions blocked without a 3D probe. Built from the candidate's fullest voxel layer and the
// placed molds' layers beside it by bit-set dilations; an empty prefilter rejects nothing.
#include <array>
#include <cstdint>
#include <vector>

#include "geometry/geometry_asset.h"
#include "geometry/voxel_clearance.h"

struct TqShapeRasterPrefilter {
    std::int32_t radiusCells = 0;
    std::uint32_t sideCells = 0;
    std::int32_t wordsPerRow = 0;
    std::vector<std::uint64_t> bits;

    // The candidate moved to footprint position (i, j) raster cells is certainly rejected.
    bool qCertainReject(std::int32_t i, std::int32_t j) const;
};

// The axis form of a quarter-turn world transform.
struct TqGridAxisMap {
    std::array<std::int32_t, 3> worldAxis{-1, -1, -1};
    std::array<double, 3> axisSign{1.0, 1.0, 1.0};
    std::array<double, 3> originMm{0.0, 0.0, 0.0};
    bool qValid = false;
};

// A raster offset: columns along world X, rows along world Z.
struct TqRasterOffset {
    std::int32_t dx = 0;
    std::int32_t dz = 0;
    friend bool operator==(const TqRasterOffset&, const TqRasterOffset&) = default;
};

TqGridAxisMap gGridAxisMap(const zarncli::TqVoxelAxisTransform& transform);
void oInitShapeRaster(TqShapeRasterPrefilter& raster, std::int32_t radiusCells);
// The kernel of raster offsets whose cells lie wholly closer than t to the centre cell.
std::vector<TqRasterOffset> gShapeRasterKernel(double tMm, double stepMm);
bool qShapeRasterCertainConflicts(TqShapeRasterPrefilter& raster, const zarncli::TqGeometryVoxelGrid& gridA,
                                  const TqGridAxisMap& mapA, const zarncli::TqGeometryVoxelGrid& gridB,
                                  const TqGridAxisMap& mapB, std::int32_t radiusCells, double minClearanceMm,
                                  double stepMm);
// Target position (row, column) is set when the source is set at (row - dz, column - dx).
void oDilateShapeRaster(std::vector<std::uint64_t>& target, const TqShapeRasterPrefilter& source,
                        const std::vector<TqRasterOffset>& offsets);

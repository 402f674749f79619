/*
 * Answers questions about a geometry asset that is already in memory: the text key of a diagnostic
 * code, an orientation or voxel grid by key, and the extents of a grid. The lookups scan in stored
 * order and return pointers into the asset passed in, so a result holds only while that asset
 * lives and its vectors stay unchanged. The cell test and the extents use one index layout, x
 * fastest, then z, then y, and have to change together.
 */
#include "geometry/geometry_asset.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace zarncli {

std::wstring gTqGeometryDiagnosticCodeKey(TqGeometryDiagnosticCode code) {
    switch (code) {
        case TqGeometryDiagnosticCode::Ok: return L"ok";
        case TqGeometryDiagnosticCode::InvalidSchema: return L"invalid_schema";
        case TqGeometryDiagnosticCode::UnsupportedVersion: return L"unsupported_version";
        case TqGeometryDiagnosticCode::MissingMember: return L"missing_member";
        case TqGeometryDiagnosticCode::UnexpectedMember: return L"unexpected_member";
        case TqGeometryDiagnosticCode::TooLarge: return L"too_large";
        case TqGeometryDiagnosticCode::Truncated: return L"truncated";
        case TqGeometryDiagnosticCode::TrailingBytes: return L"trailing_bytes";
        case TqGeometryDiagnosticCode::InvalidNumber: return L"invalid_number";
        case TqGeometryDiagnosticCode::InvalidBounds: return L"invalid_bounds";
        case TqGeometryDiagnosticCode::InvalidTopology: return L"invalid_topology";
        case TqGeometryDiagnosticCode::InvalidVoxelGrid: return L"invalid_voxel_grid";
        case TqGeometryDiagnosticCode::InvalidOrientation: return L"invalid_orientation";
        case TqGeometryDiagnosticCode::NotAuthoritative: return L"not_authoritative";
        case TqGeometryDiagnosticCode::HashMismatch: return L"hash_mismatch";
    }
    // The switch has no default, so a compiler can warn when a new code lacks a key; a number cast
    // from outside the enum ends up here.
    return L"unknown";
}

std::uint64_t TqGeometryVoxelGrid::gCellCount() const {
    std::uint64_t xy = 0;
    std::uint64_t cells = 0;
    // The product of two 32-bit counts fits 64 bits, so only the step with countZ can overflow. A
    // wrapped product could look small and pass a size limit; the saturated one cannot.
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(countX), static_cast<std::uint64_t>(countY), &xy) ||
        __builtin_mul_overflow(xy, static_cast<std::uint64_t>(countZ), &cells)) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return cells;
}

bool TqGeometryVoxelGrid::qOccupied(std::uint32_t x, std::uint32_t y, std::uint32_t z) const {
    // Without this test an x past the row would name a cell of the next one: with countX 4, x = 4
    // and z = 0 give index 4, which is cell x = 0, z = 1.
    if (x >= countX || y >= countY || z >= countZ) {
        return false;
    }
    // Each factor is below its count, so the index is below the cell count and fits 64 bits.
    const std::uint64_t index = (static_cast<std::uint64_t>(z) + static_cast<std::uint64_t>(countZ) * y) * countX + x;
    const std::uint64_t word = index / 64;
    // Cells beyond the stored words read as empty.
    if (word >= words.size()) {
        return false;
    }
    return ((words[static_cast<std::size_t>(word)] >> (index % 64)) & 1u) != 0;
}

const TqGeometryOrientation* gTqGeometryOrientation(const TqGeometryAsset& asset, std::int32_t angleMilliDeg) {
    for (const TqGeometryOrientation& orientation : asset.orientations) {
        if (orientation.angleMilliDeg == angleMilliDeg) {
            return &orientation;
        }
    }
    return nullptr;
}

const TqGeometryVoxelGrid* gTqGeometryVoxelGrid(const TqGeometryAsset& asset, std::string_view name) {
    for (const TqGeometryNamedVoxelGrid& named : asset.voxelGrids) {
        if (named.name == name) {
            return &named.grid;
        }
    }
    return nullptr;
}

TqGeometryExtents gTqGeometryEffectiveExtents(const TqGeometryVoxelGrid& grid) {
    TqGeometryExtents result;
    const std::uint64_t cells = grid.gCellCount();
    // A zero in any count makes the cell count zero, so this also keeps the divisions by countX,
    // countXZ and countZ below from dividing by zero.
    if (cells == 0 || grid.cellSizeMm == 0 || grid.words.empty()) {
        return result;
    }
    const std::uint64_t countX = grid.countX;
    const std::uint64_t countXZ = countX * grid.countZ;  // fits: cells did not overflow
    std::uint64_t minX = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t minY = minX;
    std::uint64_t minZ = minX;
    std::uint64_t maxX = 0;
    std::uint64_t maxY = 0;
    std::uint64_t maxZ = 0;
    std::uint64_t count = 0;
    double sumX = 0.0;
    double sumY = 0.0;
    double sumZ = 0.0;
    for (std::size_t w = 0; w < grid.words.size(); ++w) {
        std::uint64_t bits = grid.words[w];
        // Each pass takes the lowest set bit and clears it, so empty cells cost nothing.
        while (bits != 0) {
            const std::uint64_t index =
                static_cast<std::uint64_t>(w) * 64 + static_cast<unsigned>(std::countr_zero(bits));
            if (index >= cells) {
                break;  // padding bits never count
            }
            bits &= bits - 1;
            // Undoes the index formula: with countX 10 and countZ 4, index 93 gives x = 3, y = 93
            // / 40 = 2 and z = 9 % 4 = 1.
            const std::uint64_t x = index % countX;
            const std::uint64_t y = index / countXZ;
            const std::uint64_t z = (index / countX) % grid.countZ;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            minZ = std::min(minZ, z);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
            maxZ = std::max(maxZ, z);
            ++count;
            sumX += static_cast<double>(x) + 0.5;
            sumY += static_cast<double>(y) + 0.5;
            sumZ += static_cast<double>(z) + 0.5;
        }
        // Stops after the word that holds the last cell, so surplus words are not read: 100 cells
        // end with word 1, as 128 >= 100.
        if (static_cast<std::uint64_t>(w + 1) * 64 >= cells) {
            break;
        }
    }
    if (count == 0) {
        return result;
    }
    const double s = static_cast<double>(grid.cellSizeMm);
    const double ox = static_cast<double>(grid.originX);
    const double oy = static_cast<double>(grid.originY);
    const double oz = static_cast<double>(grid.originZ);
    const double n = static_cast<double>(count);
    result.qOccupied = true;
    result.occupiedCellCount = count;
    // The origin is counted in cells, so it is added before scaling to millimetres.
    result.minX = (ox + static_cast<double>(minX)) * s;
    result.minY = (oy + static_cast<double>(minY)) * s;
    result.minZ = (oz + static_cast<double>(minZ)) * s;
    // The highest index names a cell's near face, and the box reaches its far one, hence the added
    // 1. With origin -5, size 10 and occupied x from 2 to 4, the box runs from -30 to 0.
    result.maxX = (ox + static_cast<double>(maxX) + 1.0) * s;
    result.maxY = (oy + static_cast<double>(maxY) + 1.0) * s;
    result.maxZ = (oz + static_cast<double>(maxZ) + 1.0) * s;
    // The sums hold cell centres, so no half cell is added here: x = 2, 3, 4 sum to 10.5, the mean
    // is 3.5, and origin -5 with size 10 gives -15.
    result.centroidX = (sumX / n + ox) * s;
    result.centroidY = (sumY / n + oy) * s;
    result.centroidZ = (sumZ / n + oz) * s;
    return result;
}

}  // namespace zarncli

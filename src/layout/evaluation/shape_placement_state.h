#pragma once
// The 3D feasibility of candidates beside the molds already placed on one spider. Building the
// state evaluates the placed list once and keeps a placed-geometry record and two voxel span
// caches per placed mold; a candidate is then checked only against what is new (its own
// boundaries and its pairs with the cached records). An accepted candidate is remembered so
// that committing it costs no rebuild. The state stands for one footprint list, identified by
// its generation hash, and refuses candidates against any other list.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "geometry/imported_angle.h"
#include "geometry/voxel_clearance.h"
#include "layout/evaluation/geometry_evaluation.h"
#include "layout/evaluation/placed_geometry.h"
#include "layout/evaluation/shape_raster_prefilter.h"
#include "layout_state/solver_settings.h"

// The registry limits of every evaluation, placement state and prefilter.
zarncli::TqImportedAngleAuthorityRegistryLimits gLayoutImportedAngleLimits();

struct TqShapePlacementStateData {
    bool qUpperSpider = true;
    TqArmSpec activeArm;
    double centerGapMm = 0.0;
    double sphereRadiusMm = 0.0;
    double spiderRadiusMm = 0.0;
    bool qAllowOverhangWithinEnvelope = false;
    bool qNativeDescriptors = false;
    double minClearanceMm = 0.0;
    double targetClearanceMm = 0.0;
    TqGeometryCancel cancel = nullptr;
    const void* cancelContext = nullptr;
    TqGeometryEvaluation baseEvaluation;
    bool qBaseGeometryFeasible = false;
    std::vector<TqPlacedGeometry> records;
    TqNativeGridStore nativeGrids;
    zarncli::TqImportedAngleAuthorityRegistry importedAngles{gLayoutImportedAngleLimits()};
    std::deque<zarncli::TqVoxelSpanCache> searchSpanCaches;
    std::deque<zarncli::TqVoxelSpanCache> refineSpanCaches;
    bool qOffsetArm = false;
    TqOffsetArmGeometry offsetArmGeometry;
    double envelopeSphereRadiusMm = 0.0;
    bool qOffsetArmGeometryValid = true;
    std::uint64_t generationHash = 0;
    bool qLastCandidateAccepted = false;
    TqFootprintRect lastCandidate;
    TqPlacedGeometry lastCandidateRecord;
    TqNativeGridStore lastCandidateNativeGrids;
};

// The record builder's settings for footprints joining the state: its spider, arm and centre
// gap, asset issues counted, its native-descriptor switch, its cancel test, no preparation.
TqPlacedGeometryBuild gStateRecordBuild(const TqShapePlacementStateData& data, const std::vector<TqMold>& molds);

class TqShapePlacementState {
public:
    TqShapePlacementState() = default;
    TqShapePlacementState(TqShapePlacementState&&) noexcept = default;
    TqShapePlacementState& operator=(TqShapePlacementState&&) noexcept = default;
    TqShapePlacementState(const TqShapePlacementState&) = delete;
    TqShapePlacementState& operator=(const TqShapePlacementState&) = delete;

    // FNV-style hash of mold indexes, quarter-turn codes and positions; sizes do not enter.
    static std::uint64_t gGenerationHash(const std::vector<TqFootprintRect>& rects);

    static TqShapePlacementState gBuild(const std::vector<TqFootprintRect>& rects, bool qUpper,
                                        const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                        std::int64_t spiderRadiusUm, const TqLayoutRuleProfile& ruleProfile,
                                        TqGeometryCancel cancel, const void* cancelContext, bool qFreeAngle);

    bool qEmpty() const { return data_ == nullptr; }
    const TqGeometryEvaluation& gBaseEvaluation() const;
    bool qBaseFeasible() const { return data_ != nullptr && data_->qBaseGeometryFeasible; }
    const TqShapePlacementStateData& gData() const;

    bool qCandidateFeasible(const TqFootprintRect& candidate, const std::vector<TqFootprintRect>& placed,
                            const std::vector<TqMold>& molds, TqGeometryEvaluation& evaluation);
    void oAppend(const TqFootprintRect& rect);
    void oAppendDerived(const TqFootprintRect& rect, const std::vector<TqFootprintRect>& placed,
                        const std::vector<TqMold>& molds);

    TqShapeRasterPrefilter gBuildRasterPrefilter(const TqFootprintRect& candidate, const std::vector<TqMold>& molds,
                                                 std::int64_t cellUm, std::int32_t radiusCells) const;

private:
    TqShapePlacementStateData& oData();
    std::unique_ptr<TqShapePlacementStateData> data_;
};

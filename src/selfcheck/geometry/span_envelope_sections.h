#pragma once
// The envelope sections over one asset-backed 100 mm cube alone at the spider centre. On an
// offset arm the spider top is a bottom trim that both voxel levels must respect, the search
// level's clear answer hiding nothing; the trim and the sphere of a straight arm are both eroded
// by the distance error the grids declare.
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {

TqCliLayoutTestResult gSpiderTopTrimSection(TqGeometryContractRun& run);
TqCliLayoutTestResult gDeviationErosionSection(TqGeometryContractRun& run);

}  // namespace zarncli

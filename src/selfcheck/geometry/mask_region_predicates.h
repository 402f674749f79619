#pragma once
// The plan-view regions from which the geometry sections draw their synthetic voxel masks, one
// function per distinct region, handed to gGeometryColumnMaskFixture (or, for the sloped top,
// gGeometryHeightFieldMaskFixture). Each takes the plan footprint of one voxel column in
// millimetres, xMin < xMax and zMin < zMax, and answers whether the whole column is solid (or,
// for the sloped top, to what height). Comparisons are strict unless a region says otherwise:
// a column overlaps an open rectangle only when it shares interior with it, so a column that
// merely touches an edge stays empty. On the 50 mm grid, bounds that are multiples of 50 fall on
// column edges; on the 30 mm grid they cut through columns, and the cut columns are solid.
namespace zarncli {

// An L with 400 mm arms in a 1000 mm square: x -500..-100 by z -500..500, and x -100..500 by
// z -500..-100; the free square is the +x, +z quarter.
bool qLAssemblyColumn(double xMin, double xMax, double zMin, double zMax);
// The half-plane xMin + zMin <= 0 (inclusive).
bool qLowerTriangleColumn(double xMin, double xMax, double zMin, double zMax);
// The half-plane xMax + zMax >= 200 (inclusive).
bool qUpperTriangleColumn(double xMin, double xMax, double zMin, double zMax);
// A bottom bar x -700..700 by z -900..-400 and a left bar x -700..-200 by z -900..900.
bool qStaircaseLColumn(double xMin, double xMax, double zMin, double zMax);
// An L wholly on the -x side of its origin: a foot x -500..-401 by z -100..100 and a bar
// x -400..-300 by z -500..500, a one-millimetre gap between them.
bool qOffCentreLColumn(double xMin, double xMax, double zMin, double zMax);
// A thin bar off the origin: the open rectangle x -450..-350 by z 0..10.
bool qOffCentreBarColumn(double xMin, double xMax, double zMin, double zMax);
// A 1100 mm square frame with 60 mm walls and a disc of radius 490 touching the inner wall
// faces; the disc includes its rim (the column's nearest point at most 490 from the origin).
bool qRoundInFrameColumn(double xMin, double xMax, double zMin, double zMax);
// 0 outside x -500..600 by z -550..550; inside, 1200 at the -x edge falling linearly to 400 at
// the +x edge, taken at the column's lower x edge (its highest point).
double gSlopedTopHeight(double xMin, double xMax, double zMin, double zMax);
// The open square x and z -550..550.
bool qBoxTwinColumn(double xMin, double xMax, double zMin, double zMax);
// The open rectangle x -420..420 by z -330..330.
bool qSymmetricPairColumn(double xMin, double xMax, double zMin, double zMax);
// A disc of radius 400 without its rim (the column's nearest point below 400 from the origin).
bool qActiveCylinderColumn(double xMin, double xMax, double zMin, double zMax);
// A 2400 mm square with a closed 1000 mm square pocket x 100..1100 by z -500..500; a column cut
// by the pocket's edge stays solid, only one wholly inside the pocket is empty.
bool qPocketRingColumn(double xMin, double xMax, double zMin, double zMax);
// The open square x and z -150..150.
bool qDropInColumn(double xMin, double xMax, double zMin, double zMax);
// The open rectangle x -200..200 by z -150..150.
bool qZeroOnlyCandidateColumn(double xMin, double xMax, double zMin, double zMax);
// A 100 mm L: x -50..0 by z -50..50, and x 0..50 by z -50..0.
bool qAsymmetricLColumn(double xMin, double xMax, double zMin, double zMax);
// The open rectangle x 0..300 by z -300..300 (the spill mold's search mask).
bool qSpillSearchColumn(double xMin, double xMax, double zMin, double zMax);
// The open rectangle x 0..330 by z -300..300 (the spill mold's acceptance mask).
bool qSpillAcceptanceColumn(double xMin, double xMax, double zMin, double zMax);

}  // namespace zarncli

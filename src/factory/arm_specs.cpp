/*
 * Computes the space an offset arm may turn in, settles an arm's spider sizes from partly given
 * data, and keeps the arm list with its index by model text. gOffsetArmGeometry turns micrometre
 * fields into a millimetre sphere and column, and the radius queries on that geometry answer -1
 * where nothing fits. The arm list can be edited directly, so after changing a model in place
 * oRebuildIndex must run before the next lookup by text.
 */
#include "factory/arm_specs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Heights this close to the top or bottom of the sphere count as outside it, while a height this
// little below the plate still counts as on the plate.
constexpr double kEnvelopeToleranceMm = 1e-6;

// R² − d², formed as one fused multiply-add so that boundary decisions round once.
double gSquareDifference(double r, double d) { return std::fma(r, r, -(d * d)); }

}  // namespace

bool TqOffsetArmGeometry::qValid() const { return sphereRadiusMm > 0 && columnRadiusMm > 0; }

// With the plate 50 mm below the rotation centre, spiderWorldHMm is -50 and world height 0 is
// local height 50.
double TqOffsetArmGeometry::gLocalUMm(double h) const { return h - spiderWorldHMm; }

double TqOffsetArmGeometry::gWorldHMm(double u) const { return u + spiderWorldHMm; }

double TqOffsetArmGeometry::gTopLocalUMm() const { return sphereCenterLocalUMm + sphereRadiusMm; }

// Height above the sphere centre at which the column wall meets the sphere: radius 500 with column
// radius 300 gives 400. A column as wide as the sphere has no shoulder and gives 0.
double TqOffsetArmGeometry::gShoulderDeltaMm() const {
    const double r = sphereRadiusMm;
    const double c = columnRadiusMm;
    if (r <= 0 || c <= 0 || c >= r - kEnvelopeToleranceMm) return 0;
    return std::sqrt(std::max(gSquareDifference(r, c), 0.0));
}

double TqOffsetArmGeometry::gColumnTopLocalUMm() const {
    if (sphereRadiusMm <= 0 || columnRadiusMm <= 0) return 0;
    return std::min(sphereCenterLocalUMm + gShoulderDeltaMm(), sphereCenterLocalUMm + sphereRadiusMm);
}

// Section of the sphere alone. Unlike gRadiusAtLocalHeightMm it ignores the column and the plate,
// so a height below the plate can still give a radius.
double TqOffsetArmGeometry::gSphereSectionRadiusAtLocalHeightMm(double u) const {
    const double d = u - sphereCenterLocalUMm;
    if (!qValid() || std::fabs(d) >= sphereRadiusMm - kEnvelopeToleranceMm) return -1;
    return std::sqrt(std::max(gSquareDifference(sphereRadiusMm, d), 0.0));
}

// The smaller of sphere section and column. For a sphere of radius 500 centred at local height 50
// and a column of 450, height 350 gives 400 from the sphere and height 50 gives 450 from the
// column.
double TqOffsetArmGeometry::gRadiusAtLocalHeightMm(double u) const {
    if (u < -kEnvelopeToleranceMm || !qValid()) return -1;
    const double d = u - sphereCenterLocalUMm;
    if (std::fabs(d) >= sphereRadiusMm - kEnvelopeToleranceMm) return -1;
    const double square = std::max(gSquareDifference(sphereRadiusMm, d), 0.0);
    if (square == 0) return -1;
    return std::min(std::sqrt(square), columnRadiusMm);
}

double TqOffsetArmGeometry::gSectionRadiusMm(double h) const { return gRadiusAtLocalHeightMm(h - spiderWorldHMm); }

// The sphere narrows away from its centre, so the end farther from the centre limits the whole
// span between the two heights. Only h1 is tested against the plate, so it must be the lower end.
double TqOffsetArmGeometry::gFitRadiusMm(double h1, double h2) const {
    if (!qValid()) return -1;
    const double u1 = h1 - spiderWorldHMm;
    if (u1 < -kEnvelopeToleranceMm) return -1;
    const double u2 = h2 - spiderWorldHMm;
    const double d = std::max(std::fabs(u1 - sphereCenterLocalUMm), std::fabs(u2 - sphereCenterLocalUMm));
    if (d >= sphereRadiusMm - kEnvelopeToleranceMm) return -1;
    return std::min(std::sqrt(std::max(gSquareDifference(sphereRadiusMm, d), 0.0)), columnRadiusMm);
}

bool TqOffsetArmGeometry::qPointWithinEnvelope(double x, double z, double h) const {
    const double s = gSectionRadiusMm(h);
    // A NaN height passes the earlier comparisons and yields a NaN radius; the negated test
    // refuses it along with -1.
    if (!(s > 0)) return false;
    return std::fma(x, x, z * z) <= std::fma(s, s, kEnvelopeToleranceMm);
}

bool TqArmSpec::qHasArmType(TqArmType type) const {
    if (type == TqArmType::OffsetArm) return offsetArmSpiderDiameterUm > 0;
    return straightSpiderDiameterUm > 0;
}

bool TqArmSpec::qSingleSpider() const { return armType == TqArmType::OffsetArm; }

std::int64_t TqArmSpec::gSpiderDiameterUm() const {
    const std::int64_t own = armType == TqArmType::OffsetArm ? offsetArmSpiderDiameterUm : straightSpiderDiameterUm;
    // The first positive value wins, starting with the diameter for the arm's own type. An offset
    // arm that gives only a straight spider diameter of 600000 gets 600000.
    for (std::int64_t candidate : {own, spiderDiameterUm, straightSpiderDiameterUm, offsetArmSpiderDiameterUm}) {
        if (candidate > 0) return candidate;
    }
    return diameterUm;
}

std::int64_t TqArmSpec::gRotationEnvelopeDiameterUm() const {
    const std::int64_t spider = gSpiderDiameterUm();
    // A stated envelope is raised to the spider's size if smaller: 500000 with a spider of 600000
    // gives 600000.
    if (rotationEnvelopeDiameterUm >= 1) return std::max(rotationEnvelopeDiameterUm, spider);
    return spider;
}

std::vector<TqSpider> TqArmSpec::gDefaultSpiders() const {
    const std::int64_t d = gSpiderDiameterUm();
    if (armType == TqArmType::OffsetArm) return {TqSpider{TqSpiderSide::Single, d, 0}};
    // The two spiders sit half the dead height above and below the axis: 300000 gives centres at
    // 150000 and -150000.
    const std::int64_t h = std::max<std::int64_t>(centerDeadHeightUm, 0) / 2;
    return {TqSpider{TqSpiderSide::Upper, d, h}, TqSpider{TqSpiderSide::Lower, d, -h}};
}

std::wstring TqArmSpec::gArmTypeKey() const { return armType == TqArmType::OffsetArm ? L"OffsetArm" : L"Straight"; }

std::wstring TqArmSpec::gModelText() const {
    // A workbook row usable both ways yields two arms with the same model; the type key keeps
    // their identities apart in the catalogue.
    if (straightSpiderDiameterUm >= 1 && offsetArmSpiderDiameterUm >= 1) {
        return model + L" [" + gArmTypeKey() + L"]";
    }
    return model;
}

// An envelope diameter of 1000000 and a plate offset of 50000 give radius 500, plate at -50 and
// sphere centre at local height 50. A minimum of 550 would raise the radius to 550. Without a
// horizontal diameter the column is as wide as the sphere. A straight arm gets the default
// geometry, which is not valid.
TqOffsetArmGeometry TqArmSpec::gOffsetArmGeometry(double minimumSphereRadiusMm) const {
    TqOffsetArmGeometry g;
    if (armType != TqArmType::OffsetArm) return g;
    const double minimum = std::isnan(minimumSphereRadiusMm) ? 0.0 : std::max(minimumSphereRadiusMm, 0.0);
    const double envelope = std::max(static_cast<double>(rotationEnvelopeDiameterUm) / 1000.0, 0.0) * 0.5;
    const double r = std::max(minimum, envelope);
    const double y = std::max(static_cast<double>(offsetArmSpiderYOffsetUm) / 1000.0, 0.0);
    g.sphereRadiusMm = r;
    g.spiderWorldHMm = -y;
    g.sphereCenterLocalUMm = y;
    g.columnRadiusMm =
        offsetArmHorzDiameterUm >= 1 ? std::min(static_cast<double>(offsetArmHorzDiameterUm) / 1000.0 * 0.5, r) : r;
    return g;
}

TqArmSpec TqArmSpec::gWithOffsetArmRiser(std::int64_t riserHeightUm) const {
    TqArmSpec copy = *this;
    copy.offsetArmRiserHeightUm = armType == TqArmType::OffsetArm ? std::max<std::int64_t>(riserHeightUm, 0) : 0;
    return copy;
}

int TqArmSpecMaster::gSize() const { return static_cast<int>(armSpecs.size()); }

bool TqArmSpecMaster::qEmpty() const { return armSpecs.empty(); }

const std::vector<TqArmSpec>& TqArmSpecMaster::gArmSpecs() const { return armSpecs; }

void TqArmSpecMaster::oClear() noexcept {
    armSpecs.clear();
    modelIndex.clear();
}

void TqArmSpecMaster::oIndex(int j) {
    std::wstring key = armSpecs[static_cast<std::size_t>(j)].gModelText();
    // An arm without model text stays in the list but cannot be found by text.
    if (key.empty()) return;
    modelIndex.emplace(std::move(key), j);  // an existing key keeps its earlier arm
}

int TqArmSpecMaster::oAdd(const TqArmSpec& spec) {
    const int j = gSize();
    armSpecs.push_back(spec);
    oIndex(j);
    return j;
}

std::wstring TqArmSpecMaster::gArmId(const TqArmSpec& spec) { return spec.gModelText(); }

void TqArmSpecMaster::oSetArmSpecs(const std::vector<TqArmSpec>& list) {
    // Passing the master's own list skips the copy but still rebuilds the index.
    if (&list != &armSpecs) armSpecs = list;
    oRebuildIndex();
}

void TqArmSpecMaster::oRebuildIndex() {
    modelIndex.clear();
    // Ascending order matters: the first arm with a text keeps it, so the lowest position wins
    // among duplicates.
    for (int j = 0; j < gSize(); ++j) oIndex(j);
}

int TqArmSpecMaster::gjTqArmSpec(const std::wstring& modelText) const {
    const auto it = modelIndex.find(modelText);
    return it == modelIndex.end() ? -1 : it->second;
}

// The pointer refers into the vector, so adding an arm may invalidate it; the position stays good.
const TqArmSpec* TqArmSpecMaster::gArmSpec(int j) const {
    return qValidJ(j) ? &armSpecs[static_cast<std::size_t>(j)] : nullptr;
}

TqArmSpec* TqArmSpecMaster::gArmSpec(int j) { return qValidJ(j) ? &armSpecs[static_cast<std::size_t>(j)] : nullptr; }

bool TqArmSpecMaster::qValidJ(int j) const { return j >= 0 && j < gSize(); }

// Unlike gArmSpec this does no range check, so j must satisfy qValidJ.
const TqArmSpec& TqArmSpecMaster::operator[](int j) const { return armSpecs[static_cast<std::size_t>(j)]; }

TqArmSpec& TqArmSpecMaster::operator[](int j) { return armSpecs[static_cast<std::size_t>(j)]; }

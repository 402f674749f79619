#pragma once
// Arm specifications of moulding machines, the offset-arm rotation envelope and the arm
// catalogue indexed by model text.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class TqArmType : std::int32_t { Straight = 0, OffsetArm = 1 };

enum class TqSpiderSide : std::int32_t { Upper = 0, Lower = 1, Single = 2 };

struct TqSpider {
    TqSpiderSide side = TqSpiderSide::Upper;
    std::int64_t diameterUm = 0;
    std::int64_t centerHeightUm = 0;  // relative to the arm axis, positive above

    bool operator==(const TqSpider&) const = default;
};

// The envelope an offset arm's load may occupy while the arm turns: a sphere around the
// rotation centre, cut by a coaxial column and by the spider plate. All values millimetres.
// Local heights U are measured up from the plate, world heights H from the rotation centre.
struct TqOffsetArmGeometry {
    double sphereRadiusMm = 0;
    double spiderWorldHMm = 0;
    double sphereCenterLocalUMm = 0;
    double columnRadiusMm = 0;

    bool qValid() const;
    double gLocalUMm(double h) const;
    double gWorldHMm(double u) const;
    double gTopLocalUMm() const;
    double gShoulderDeltaMm() const;
    double gColumnTopLocalUMm() const;
    double gSphereSectionRadiusAtLocalHeightMm(double u) const;
    double gRadiusAtLocalHeightMm(double u) const;
    double gSectionRadiusMm(double h) const;
    double gFitRadiusMm(double h1, double h2) const;
    bool qPointWithinEnvelope(double x, double z, double h) const;
};

// One arm specification. Lengths are micrometres, 0 meaning not given.
struct TqArmSpec {
    std::int32_t rowExcel = 0;
    TqArmType armType = TqArmType::Straight;
    std::wstring model;
    double maxLoadWeightKg = 0;
    std::int64_t diameterUm = 0;
    std::int64_t rotationEnvelopeDiameterUm = 0;
    std::int64_t spiderDiameterUm = 0;
    std::int64_t straightSpiderDiameterUm = 0;
    std::int64_t centerDeadHeightUm = 0;
    std::int64_t offsetArmSpiderDiameterUm = 0;
    std::int64_t offsetArmVertDiameterUm = 0;
    std::int64_t offsetArmSpiderYOffsetUm = 0;
    std::int64_t offsetArmHorzDiameterUm = 0;
    std::int64_t offsetArmRiserHeightUm = 0;
    std::vector<std::int64_t> offsetArmRiserHeightsUm;
    std::vector<TqSpider> spiders;

    bool qHasArmType(TqArmType type) const;
    bool qSingleSpider() const;
    std::int64_t gSpiderDiameterUm() const;
    std::int64_t gRotationEnvelopeDiameterUm() const;
    std::vector<TqSpider> gDefaultSpiders() const;
    std::wstring gArmTypeKey() const;
    std::wstring gModelText() const;
    TqOffsetArmGeometry gOffsetArmGeometry(double minimumSphereRadiusMm) const;
    TqArmSpec gWithOffsetArmRiser(std::int64_t riserHeightUm) const;
};

// The arm catalogue: arms in insertion order (position = handle) and an index from model
// text to the first arm carrying it.
struct TqArmSpecMaster {
    std::vector<TqArmSpec> armSpecs;
    std::map<std::wstring, int> modelIndex;

    int gSize() const;
    bool qEmpty() const;
    const std::vector<TqArmSpec>& gArmSpecs() const;
    void oClear() noexcept;
    int oAdd(const TqArmSpec& spec);
    static std::wstring gArmId(const TqArmSpec& spec);
    void oSetArmSpecs(const std::vector<TqArmSpec>& list);
    void oRebuildIndex();
    int gjTqArmSpec(const std::wstring& modelText) const;
    const TqArmSpec* gArmSpec(int j) const;
    TqArmSpec* gArmSpec(int j);
    bool qValidJ(int j) const;
    const TqArmSpec& operator[](int j) const;
    TqArmSpec& operator[](int j);

private:
    void oIndex(int j);
};

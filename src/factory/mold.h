/*
 * The records carry both the size of a native mold and the link to a geometry asset, and the
 * manager keeps them in insertion order with maps of positions beside them. Its data members are
 * public, so direct edits have to be followed by oRebuildIndex.
 */
#pragma once
// Molds (one record per physical copy of a mold type) and the mold manager with its
// identity indexes.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geometry/geometry_asset.h"

// Members ending in Um are whole micrometres. An asset-bound mold is recognised by geometryAssetId
// and geometryAssetRevision, not by whether geometryAsset is loaded.
struct TqMold {
    std::int32_t rowExcel = 0;
    std::int32_t seq = 0;
    std::int32_t minimumStock = 0;
    std::int32_t moldCount = 0;
    std::int32_t panelCount = 0;
    std::int32_t minimumMachine = 0;
    std::wstring minMachineId;
    std::int64_t footprintXUm = 0;
    std::int64_t footprintZUm = 0;
    std::int64_t heightUm = 0;
    std::int32_t colorRgb = -1;
    double weightKg = 0;
    double baseWallThicknessMm = 0;
    std::int32_t heatMinutes = -1;
    std::int32_t partsPerCycle = 1;
    std::int32_t yieldGoodTenths = 1000;
    bool qYieldStated = false;
    bool qCircleFootprint = false;
    std::string geometrySourceKind;
    std::string shapeDefinitionId;
    std::string geometryAssetId;
    std::string geometryAssetRevision;
    std::shared_ptr<const zarncli::TqGeometryAsset> geometryAsset;  // shared by every copy
    std::wstring client;
    std::wstring name;        // the mold id: identity of the mold type
    std::wstring instanceId;  // identity of this physical copy
    std::wstring sizeText;
    std::wstring colorHex;
    std::wstring actualEquipment;
    std::wstring changeFrequency;
    std::wstring material;
    std::wstring paramMatch;
    std::wstring otherFeatures;
    std::vector<std::int64_t> statedDimensionsUm;
    bool qAvailable = true;
};

struct TqMoldManager {
    std::vector<TqMold> molds;
    // Instance id to position; the first mold wins when an id repeats.
    std::map<std::wstring, int> instanceIndex;
    // Mold name to the position of its first copy, which is what gMoldByMoldId returns.
    std::map<std::wstring, int> moldIdIndex;
    // Mold name to the positions of its copies; its size also numbers default instance ids in
    // oAdd.
    std::map<std::wstring, std::vector<int>> moldIdIndexes;

    int gSize() const;
    bool qEmpty() const;
    const std::vector<TqMold>& gMolds() const;
    void oClear() noexcept;
    // Stores a copy and returns its position; the caller's mold does not receive the generated
    // instance id.
    int oAdd(const TqMold& mold);
    static std::wstring gDefaultInstanceId(const TqMold& mold, int n);
    static std::wstring gMoldId(const TqMold& mold);
    static std::wstring gInstanceId(const TqMold& mold);
    std::vector<int> giTqMoldsByMoldId(const std::wstring& name) const;
    int giTqMold(const std::wstring& instanceId) const;
    const TqMold* gMold(int i) const;
    TqMold* gMold(int i);
    bool qValidI(int i) const;
    const TqMold& operator[](int i) const;
    TqMold& operator[](int i);
    const TqMold* gMoldByMoldId(const std::wstring& name) const;
    TqMold* gMoldByMoldId(const std::wstring& name);
    int gAvailableCount(const std::wstring& name) const;
    void oSetMolds(const std::vector<TqMold>& list);
    void oAddCopiesFromSpec(const TqMold& mold);
    void oRebuildIndex();

private:
    // The mold must already be in the vector. Call it once per position between clears, or
    // moldIdIndexes lists that position twice.
    void oIndex(int i);
};

#pragma once
// A small layout case and client layout for the interactive edit tests: a straight 2600 mm arm
// and three molds (0 a 400 x 500 mm tank, 1 a round 600 mm drum, 2 a 300 mm box); by default
// the case keeps the tank and adds the drum and the box, and the layout has the tank crosswise
// on the upper pane and the drum on the lower one.
#include <string>

namespace zarntest {

inline std::string gEditCaseJson(const std::string& request =
                                     R"({"arm":{"iTqMachine":0,"iArm":0},"begin":{"placements":)"
                                     R"([{"iTqMold":0,"angleMilliDeg":0}]},"change":{"addITqMolds":[1,2]}})",
                                 const std::string& jArmSpec = "0") {
    return R"({"schema":"zarn.layout.case.v3","factory":{"armSpecs":[{"model":"Sample-2600","armType":"Straight",)"
           R"("straightSpiderDiameterMm":2600,"rotationEnvelopeDiameterMm":3000,"centerDeadHeightMm":400}],)"
           R"("machines":[{"machineId":"M1","arms":[{"armId":"A","jTqArmSpec":)" +
           jArmSpec +
           R"(}]}],"molds":[{"name":"Tank","footprintXMm":400,"footprintZMm":500,"heightMm":300,"weightKg":10},)"
           R"({"name":"Drum","diameterMm":600,"footprintXMm":600,"footprintZMm":600,"heightMm":300,"weightKg":10},)"
           R"({"name":"Box","footprintXMm":300,"footprintZMm":300,"heightMm":300,"weightKg":10}]},"request":)" +
           request + "}";
}

inline std::string gEditLayoutJson(
    const std::string& upper = R"({"moldIndex":0,"xMm":0,"yMm":0,"wMm":500,"hMm":400,"angleMilliDeg":90000})",
    const std::string& lower = R"({"moldIndex":1,"xMm":100,"yMm":0,"wMm":600,"hMm":600,"angleMilliDeg":0})",
    const std::string& requested = "3") {
    return R"({"resultCode":"partial","feasible":false,"requestedCount":)" + requested +
           R"(,"placedCount":2,"radiusMm":5,"sphereRadiusMm":1700,"upperPlacedRects":[)" + upper +
           R"(],"lowerPlacedRects":[)" + lower + R"(],"clearanceMetrics":{"solveClearanceMm":20},"diagnostics":[]})";
}

}  // namespace zarntest

#pragma once
// Layout case documents for the developer command tests: the built-in sample as a case file,
// and one small box that solves at once; each may carry more top-level members (an "expect"
// object, a label) given as JSON member text.
#include <string>

namespace zarntest {

inline const std::string kSampleArmJson =
    R"({"model": "Sample-2600", "armType": "Straight", "straightSpiderDiameterMm": 2600,
        "spiderDiameterMm": 2600, "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420})";

// `members` is inserted as is after the schema, e.g. R"("expect": {"placedCount": 7},)".
inline std::string gSampleCaseText(const std::string& members = "") {
    return R"({"schema": "zarn.layout.case.v3", )" + members + R"( "options": {"qCn": false},
  "factory": {"arm": )" + kSampleArmJson + R"(,
    "molds": [
      {"name": "Box A", "footprintXMm": 720, "footprintZMm": 520, "heightMm": 420, "weightKg": 85, "quantity": 2},
      {"name": "Box B", "footprintXMm": 640, "footprintZMm": 610, "heightMm": 380, "weightKg": 70, "quantity": 2},
      {"name": "Box C", "footprintXMm": 480, "footprintZMm": 450, "heightMm": 320, "weightKg": 45, "quantity": 3}]},
  "request": {"arm": {"iTqMachine": 0, "iArm": 0}, "change": {"addITqMolds": [0, 1, 2, 3, 4, 5, 6]}}})";
}

// One unnamed 400 × 300 mm box on the sample arm; `widthMm` larger than the spider makes it
// fail to fit.
inline std::string gOneBoxCaseText(const std::string& members = "", int widthMm = 400) {
    return R"({"schema": "zarn.layout.case.v3", )" + members + R"( "options": {"qCn": false},
  "factory": {"arm": )" + kSampleArmJson + R"(,
    "molds": [{"footprintXMm": )" + std::to_string(widthMm) +
           R"(, "footprintZMm": 300, "heightMm": 200, "weightKg": 10}]},
  "request": {"arm": {"iTqMachine": 0, "iArm": 0}, "change": {"addITqMolds": [0]}}})";
}

}  // namespace zarntest

#pragma once
// Settings file helpers shared by the settings, file service and serve tests: the exact file
// that a first load writes, and the environment that points in-process loads at a test file.
#include <stdlib.h>

#include <optional>
#include <string>

namespace zarntest {

// The file that loading from a missing file writes: the defaults, reset to balanced mode and
// normalised.
inline const std::string kFirstSettingFile = R"({
  "Account": {
    "layoutRuleProfile": "default_layout_v1"
  },
  "UI": {
    "qUseInches": false
  },
  "LayoutRules": {
    "qRequireEnvelope": true,
    "qUseCenterDeadHeight": true,
    "qAllowOverhangWithinEnvelope": false,
    "qRespectPlacementConstraints": true,
    "qUseOffsetArmRiser": true,
    "qAllowInstalledMove": false,
    "moldToMoldClearance": {
      "minMm": 0,
      "targetMm": 0
    },
    "placedCountWeight": 1000000,
    "spiderUtilizationWeight": 1000,
    "axisBalanceObjectiveWeight": 100,
    "balanceWeightPenaltyWeight": 20,
    "spacingWeight": 0
  },
  "LayoutSearch": {
    "mode": "balanced",
    "timeBudgetMs": 60,
    "maxSequenceVariants": 11,
    "randomSeed": 1,
    "qDeterministic": true,
    "qUseGreedy": true,
    "qUseSequenceVns": true,
    "qUseEvolutionaryDecoder": false,
    "qUsePolarRings": false,
    "qUseExactRadialAngles": true,
    "qUseImportedRadialAngles": false
  },
  "SupportBundle": {
    "recordLocalBundles": false,
    "maxBundleMiB": 100,
    "maxRetainedMiB": 1024,
    "endedBundleCount": 20,
    "abnormalBundleCount": 5,
    "maxCheckpoints": 8
  }
}
)";

// An ASCII text as an editor on the desktop saves it in its "Unicode" encoding: UTF-16 in
// little-endian order after its byte order mark.
inline std::string gUtf16WithMark(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii) out += std::string{c, '\0'};
    return out;
}

// Points ZARN_SETTING_FILE of the test process at a path for the lifetime of the object and
// puts the previous value back afterwards.
class TqSettingFileEnv {
public:
    explicit TqSettingFileEnv(const std::string& path) {
        if (const char* old = std::getenv("ZARN_SETTING_FILE")) old_ = old;
        ::setenv("ZARN_SETTING_FILE", path.c_str(), 1);
    }
    ~TqSettingFileEnv() {
        if (old_) {
            ::setenv("ZARN_SETTING_FILE", old_->c_str(), 1);
        } else {
            ::unsetenv("ZARN_SETTING_FILE");
        }
    }
    TqSettingFileEnv(const TqSettingFileEnv&) = delete;
    TqSettingFileEnv& operator=(const TqSettingFileEnv&) = delete;

private:
    std::optional<std::string> old_;
};

}  // namespace zarntest

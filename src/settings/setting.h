#pragma once
// The per-user settings of the engine and the file "setting.json" that keeps them: the display
// unit, a layout rule profile and a layout search profile for the desktop application, the
// limits of locally recorded support bundles, the path of the file and the warnings of the
// last load. One process-wide record, theSetting, holds the constructor's defaults until a
// settings method loads or replaces it; the layout workbook writer reads its display unit.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout_state/solver_settings.h"

// Limits of support bundles recorded on the user's machine. The engine only keeps, normalises
// and exchanges them; nothing in it records bundles.
struct TqSupportBundleSetting {
    bool recordLocalBundles = false;
    std::int32_t maxBundleMiB = 100;
    std::int32_t maxRetainedMiB = 1024;
    std::int32_t endedBundleCount = 20;
    std::int32_t abnormalBundleCount = 5;
    std::int32_t maxCheckpoints = 8;

    bool operator==(const TqSupportBundleSetting&) const = default;
};

struct TqSetting {
    std::wstring path;  // resolved by the last load, also when no file was there; empty before
    bool qUseInches = false;
    TqLayoutRuleProfile layoutRuleProfile;
    TqLayoutSearchProfile layoutSearchProfile;
    TqSupportBundleSetting supportBundle;
    std::vector<std::wstring> warnings;  // of the last load, in the order they arose

    // Reloads the record from the settings file: reset, path, reading, normalisation, and a
    // first file written when none exists. Reading problems become warnings; only a path whose
    // status cannot be queried (or no temporary folder to put it in) throws.
    void init();

    // Writes the record to its path through a temporary file and a rename. On failure gives
    // false with the reason in `message`; never throws for a failure of the file system.
    bool qSave(std::wstring& message) const;

    bool operator==(const TqSetting&) const = default;
};

// The one record of the process.
extern TqSetting theSetting;

namespace zarncli {

// Above this size a settings file is refused whole.
inline constexpr std::uint64_t kSettingFileMaxBytes = 1024 * 1024;

// How reading the bytes of a settings file ended.
enum class TqSettingBytesEnd : std::int32_t {
    Read = 0,
    CannotOpen,  // no file there, or one that is not regular (a link is read through)
    TooLarge,    // above the limit the caller gave
    CannotRead,
};

// The whole file at `path` (UTF-8) into `bytes`, when it is a regular file of at most
// `maxBytes`. Opened without blocking, so that a FIFO at the path answers at once instead of
// waiting for a writer.
TqSettingBytesEnd gReadSettingFileBytes(const std::string& path, std::uint64_t maxBytes, std::string& bytes);

// The record a load starts from: the constructor's defaults with balanced instead of fast.
TqSetting gResetSetting();

// Sets theSetting's inches flag for its lifetime and puts the previous value back however the
// scope ends, a throw included: a layout workbook write takes its caption and picture unit from
// the flag, and the flag must not outlive the one write that asked for another unit.
class TqInchesFlagScope {
public:
    explicit TqInchesFlagScope(bool qInches) : previous_(theSetting.qUseInches) { theSetting.qUseInches = qInches; }
    ~TqInchesFlagScope() { theSetting.qUseInches = previous_; }
    TqInchesFlagScope(const TqInchesFlagScope&) = delete;
    TqInchesFlagScope& operator=(const TqInchesFlagScope&) = delete;

private:
    bool previous_;
};

// The settings file path from ZARN_SETTING_FILE, else LOCALAPPDATA (else the temporary folder)
// followed by Kovessa/Quorlix/default/setting.json, as UTF-8 bytes.
std::string gSettingFilePath();

// The normalisation after every load: the search profile's mode minimums and the support
// bundle ranges; appends the one note on the bundle limits when any of them changed.
void oNormaliseLoadedSetting(TqSetting& setting);

// The support-bundle limits as a load keeps them: each clamped to its supported range, the
// largest bundle to at most the retained total and 2048 MiB.
TqSupportBundleSetting gNormalisedSupportBundle(TqSupportBundleSetting bundle);

// Applies the keys of a settings file text to `setting` in file order, and appends to its
// warnings each string member whose text is not UTF-8, with what was read. Throws the first
// failure (std::runtime_error); the caller decides what survives it.
void oScanSettingFileText(std::string_view text, TqSetting& setting);

// Reads the bytes of a settings file into `setting`, which holds the record a load starts from:
// all of them or, after the first failure, none, which then stands in its warnings as the load
// failure. True when the bytes read soundly: no failure, and no member whose text was lost.
bool qReadSettingFileText(std::string text, TqSetting& setting);

// The exact file text that a save writes for `setting`.
std::string gSettingFileText(const TqSetting& setting);

// Empty when the file holds `id` as the rule profile id so that a load reads the file back as
// written, else the quoted section name that the id's text holds: a load finds each section by
// the first occurrence of its quoted name, and the id stands before every section but "Account".
std::string gSettingIdHiddenSection(std::wstring_view id);
// Whether a file with `id` as the rule profile id stays within kSettingFileMaxBytes whatever the
// other settings hold, so that a load does not refuse it whole.
bool qSettingIdFitsTheFile(std::wstring_view id);

}  // namespace zarncli

/*
 * Loads the per-user settings and brings them into the ranges the program works with. A load
 * starts from reset values, resolves the path, reads the file's bytes up to a size limit, scans
 * the text into a copy and stores that copy when nothing failed. Normalisation comes last and also
 * runs when reading failed or no file was there, so mode minimums and bundle limits hold either
 * way. Reading problems end as warnings in the record, while a path whose status cannot be queried
 * throws. When the file is missing, the normalised record is saved as the first one.
 */
#include "settings/setting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "foundation/json_reader.h"
#include "foundation/regular_file.h"
#include "foundation/utf8.h"
#include "layout_state/search_mode.h"
#include "settings/setting_scanners.h"

// Until init() has run its path is empty, and qSave refuses an empty path.
TqSetting theSetting;

namespace zarncli {

namespace {

constexpr const char* kLoadFailure = "Could not load setting.json: ";
// Shared by the limited file read and the check of the text, so both refusals read alike. The
// wording repeats kSettingFileMaxBytes and has to change with it.
constexpr const char* kTooLarge = "setting.json is larger than 1 MiB";

// Closes the descriptor on every return of gReadSettingFileBytes; -1 means there is nothing to
// close. It must not be copied, since both copies would close the same descriptor.
struct TqReadFd {
    int fd = -1;
    ~TqReadFd() {
        if (fd >= 0) ::close(fd);
    }
};

// The whole file for a load, or the reason, in the load's words, why it cannot be had.
std::string gSettingFileBytes(const std::string& path) {
    std::string bytes;
    switch (gReadSettingFileBytes(path, kSettingFileMaxBytes, bytes)) {
        case TqSettingBytesEnd::Read: return bytes;
        case TqSettingBytesEnd::CannotOpen: throw std::runtime_error("could not open setting.json");
        case TqSettingBytesEnd::TooLarge: throw std::runtime_error(kTooLarge);
        case TqSettingBytesEnd::CannotRead: break;
    }
    throw std::runtime_error("could not read setting.json");
}

// Raises and never lowers: with a minimum of 250, 60 becomes 250 and 400 stays.
void oRaiseTo(std::int32_t& value, std::int32_t minimum) { value = std::max(value, minimum); }

// Reads a string member of the file, and names it among the setting's warnings with what was
// read when its text is not UTF-8: the characters it lost would otherwise go unseen, and a save
// would store what was read in their place.
bool qReadSettingFileString(std::string_view section, std::string_view key, const wchar_t* member, std::wstring& value,
                            TqSetting& setting) {
    bool qUtf8 = true;
    // A false result leaves without a warning, and the caller that reads the search mode then
    // keeps the mode it had.
    if (!qReadSettingJsonString(section, key, value, &qUtf8)) return false;
    if (!qUtf8) {
        // qReadSettingFileText recognises lost text by the growth of this list, so a warning added
        // here for another reason would make a sound file count as unsound.
        setting.warnings.push_back(std::wstring(member) + L" in setting.json is not UTF-8 text; it was read as \"" +
                                   value + L"\".");
    }
    return true;
}

void oAddLoadFailure(TqSetting& setting, const std::exception& failure) {
    setting.warnings.push_back(gWideFromBytes(kLoadFailure) + gWideFromBytes(failure.what()));
}

}  // namespace

// The bytes are complete only when the result is Read. After CannotRead, or a TooLarge found
// during reading, `bytes` still holds the part that arrived.
TqSettingBytesEnd gReadSettingFileBytes(const std::string& path, std::uint64_t maxBytes, std::string& bytes) {
    bytes.clear();
    TqReadFd file;
    struct stat st {};
    file.fd = giOpenRegularFile(path, O_RDONLY, st);
    if (file.fd < 0) return TqSettingBytesEnd::CannotOpen;
    // A file of exactly maxBytes passes; a larger one is refused before anything is read.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return TqSettingBytesEnd::TooLarge;
    // The size is checked again against what arrives: the file may grow while it is read.
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        // A signal interrupted the call before any data arrived, so the read is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return TqSettingBytesEnd::CannotRead;
        if (n == 0) return TqSettingBytesEnd::Read;
        bytes.append(chunk, static_cast<std::size_t>(n));
        // Checked after each chunk, so a growing file can take `bytes` at most one chunk, 16384
        // bytes, past the limit.
        if (bytes.size() > maxBytes) return TqSettingBytesEnd::TooLarge;
    }
}

TqSetting gResetSetting() {
    TqSetting setting;
    setting.layoutSearchProfile.mode = TqSearchMode::balanced;
    return setting;
}

std::string gSettingFilePath() {
    const char* named = std::getenv("ZARN_SETTING_FILE");
    // A variable that is set but empty counts as unset. A named path is taken whole, with no
    // folders appended.
    if (named != nullptr && *named != '\0') return named;
    const char* local = std::getenv("LOCALAPPDATA");
    // The temporary folder is asked for only when LOCALAPPDATA gives nothing, because that call
    // throws when there is no such folder, and init() lets the throw through.
    const std::filesystem::path base =
        local != nullptr && *local != '\0' ? std::filesystem::path(local) : std::filesystem::temp_directory_path();
    return (base / "Kovessa" / "Quorlix" / "default" / "setting.json").string();
}

// Values go straight into `setting` one after another, so a throw midway leaves the earlier ones
// changed. qReadSettingFileText therefore passes a copy.
void oScanSettingFileText(std::string_view text, TqSetting& setting) {
    TqLayoutRuleProfile& rules = setting.layoutRuleProfile;
    TqLayoutSearchProfile& search = setting.layoutSearchProfile;
    TqSupportBundleSetting& bundle = setting.supportBundle;

    oReadSettingJsonBool(gSettingJsonObject(text, "UI"), "qUseInches", setting.qUseInches);
    qReadSettingFileString(gSettingJsonObject(text, "Account"), "layoutRuleProfile", L"Account.layoutRuleProfile",
                           rules.id, setting);

    // Cut out once and shared by the reads below, which look for their keys in this section and
    // not in the whole text.
    const std::string layoutRules = gSettingJsonObject(text, "LayoutRules");
    oReadSettingJsonBool(layoutRules, "qRequireEnvelope", rules.qRequireEnvelope);
    oReadSettingJsonBool(layoutRules, "qUseCenterDeadHeight", rules.qUseCenterDeadHeight);
    oReadSettingJsonBool(layoutRules, "qAllowOverhangWithinEnvelope", rules.qAllowOverhangWithinEnvelope);
    oReadSettingJsonBool(layoutRules, "qRespectPlacementConstraints", rules.qRespectPlacementConstraints);
    oReadSettingJsonBool(layoutRules, "qUseOffsetArmRiser", rules.qUseOffsetArmRiser);
    oReadSettingJsonBool(layoutRules, "qAllowInstalledMove", rules.qAllowInstalledMove);
    oReadSettingJsonInteger(layoutRules, "placedCountWeight", rules.placedCountWeight);
    oReadSettingJsonInteger(layoutRules, "spiderUtilizationWeight", rules.spiderUtilizationWeight);
    oReadSettingJsonInteger(layoutRules, "axisBalanceObjectiveWeight", rules.axisBalanceObjectiveWeight);
    oReadSettingJsonInteger(layoutRules, "balanceWeightPenaltyWeight", rules.balanceWeightPenaltyWeight);
    oReadSettingJsonInteger(layoutRules, "spacingWeight", rules.spacingWeight);
    const std::string clearance = gSettingJsonObject(layoutRules, "moldToMoldClearance");
    // Without this object both clearances stay exactly as they were, without the clamping below.
    if (!clearance.empty()) {
        // Read into copies and stored together, so that a failure inside stores neither.
        std::int64_t minimum = std::max<std::int64_t>(rules.moldToMoldClearanceMinUm, 0);
        std::int64_t target = std::max(rules.moldToMoldClearanceTargetUm, minimum);
        oReadSettingJsonLengthMm(clearance, "minMm", minimum);
        oReadSettingJsonLengthMm(clearance, "targetMm", target);
        // The minimum is settled before the target is compared with it: minMm -2 gives 0, and
        // minMm 5 with targetMm 3 stores 5000 for both.
        minimum = std::max<std::int64_t>(minimum, 0);
        rules.moldToMoldClearanceMinUm = minimum;
        rules.moldToMoldClearanceTargetUm = std::max(target, minimum);
    }

    const std::string layoutSearch = gSettingJsonObject(text, "LayoutSearch");
    std::wstring mode;
    if (qReadSettingFileString(layoutSearch, "mode", L"LayoutSearch.mode", mode, setting)) {
        search.mode = gSearchModeFromText(mode);
    }
    oReadSettingJsonInteger(layoutSearch, "timeBudgetMs", search.timeBudgetMs);
    oReadSettingJsonInteger(layoutSearch, "maxSequenceVariants", search.maxSequenceVariants);
    oReadSettingJsonInteger(layoutSearch, "randomSeed", search.randomSeed);
    oReadSettingJsonBool(layoutSearch, "qDeterministic", search.qDeterministic);
    oReadSettingJsonBool(layoutSearch, "qUseGreedy", search.qUseGreedy);
    oReadSettingJsonBool(layoutSearch, "qUseSequenceVns", search.qUseSequenceVns);
    oReadSettingJsonBool(layoutSearch, "qUseEvolutionaryDecoder", search.qUseEvolutionaryDecoder);
    oReadSettingJsonBool(layoutSearch, "qUsePolarRings", search.qUsePolarRings);
    oReadSettingJsonBool(layoutSearch, "qUseExactRadialAngles", search.qUseExactRadialAngles);
    oReadSettingJsonBool(layoutSearch, "qUseImportedRadialAngles", search.qUseImportedRadialAngles);

    // Limits are taken here as the file states them; oNormaliseLoadedSetting brings them into
    // range afterwards.
    const std::string supportBundle = gSettingJsonObject(text, "SupportBundle");
    oReadSettingJsonBool(supportBundle, "recordLocalBundles", bundle.recordLocalBundles);
    oReadSettingJsonInteger(supportBundle, "maxBundleMiB", bundle.maxBundleMiB);
    oReadSettingJsonInteger(supportBundle, "maxRetainedMiB", bundle.maxRetainedMiB);
    oReadSettingJsonInteger(supportBundle, "endedBundleCount", bundle.endedBundleCount);
    oReadSettingJsonInteger(supportBundle, "abnormalBundleCount", bundle.abnormalBundleCount);
    oReadSettingJsonInteger(supportBundle, "maxCheckpoints", bundle.maxCheckpoints);
}

bool qReadSettingFileText(std::string text, TqSetting& setting) {
    // Whole or nothing: a file that is cut short, or any key that fails, leaves every field at
    // its reset value, never a mix of the user's values and defaults.
    TqSetting loaded = setting;
    try {
        // Checked before a byte order mark is removed, so its three bytes count towards the limit.
        if (text.size() > kSettingFileMaxBytes) throw std::runtime_error(kTooLarge);
        // An editor on the desktop may start the file with a UTF-8 byte order mark, which is no
        // part of the JSON and reads as nothing. A save writes the file without one.
        if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
        // The result is dropped: the call is there to throw on malformed text before the scan
        // picks sections out by name.
        TqServeJsonReader{text}.gRootMembers();
        oScanSettingFileText(text, loaded);
    } catch (const std::exception& failure) {
        oAddLoadFailure(setting, failure);
        return false;
    }
    // The scan adds no warning but for a member whose text was lost.
    const bool qSound = loaded.warnings.size() == setting.warnings.size();
    // The copy began with the warnings already in `setting`, so they survive the move. The two
    // counts must be compared before it, while both lists are intact.
    setting = std::move(loaded);
    // False here does not mean the values were refused: they are stored, but some text was lost.
    return qSound;
}

// The mode sets floors and switches search methods on, never off, and says nothing about it; only
// changed bundle limits leave a warning.
void oNormaliseLoadedSetting(TqSetting& setting) {
    TqLayoutSearchProfile& search = setting.layoutSearchProfile;
    if (search.mode == TqSearchMode::balanced) {
        // A budget marked as stated is kept even below the floor; otherwise 20 becomes 60.
        if (!search.qTimeBudgetStated) oRaiseTo(search.timeBudgetMs, 60);
        oRaiseTo(search.maxSequenceVariants, 11);
        search.qUseSequenceVns = true;
    } else if (search.mode == TqSearchMode::deep) {
        if (!search.qTimeBudgetStated) oRaiseTo(search.timeBudgetMs, 250);
        oRaiseTo(search.maxSequenceVariants, 16);
        search.qUseSequenceVns = true;
        search.qUseEvolutionaryDecoder = true;
    } else {
        oRaiseTo(search.maxSequenceVariants, 6);
    }

    const TqSupportBundleSetting before = setting.supportBundle;
    setting.supportBundle = gNormalisedSupportBundle(before);
    // A second run finds every limit in range already and adds no second warning.
    if (setting.supportBundle != before) {
        setting.warnings.push_back(L"Support bundle limits were normalized to their supported ranges.");
    }
}

// The retained total is clamped first because it caps the largest bundle. With 50 retained and a
// bundle of 500, the total becomes 128 and the bundle 128. The bundle's floor of 16 cannot
// conflict with that cap, which is at least 128.
TqSupportBundleSetting gNormalisedSupportBundle(TqSupportBundleSetting bundle) {
    bundle.maxRetainedMiB = std::clamp(bundle.maxRetainedMiB, 128, 10240);
    bundle.endedBundleCount = std::clamp(bundle.endedBundleCount, 1, 100);
    bundle.abnormalBundleCount = std::clamp(bundle.abnormalBundleCount, 1, 25);
    bundle.maxCheckpoints = std::clamp(bundle.maxCheckpoints, 1, 32);
    bundle.maxBundleMiB = std::min({std::max(bundle.maxBundleMiB, 16), bundle.maxRetainedMiB, 2048});
    return bundle;
}

}  // namespace zarncli

void TqSetting::init() {
    using namespace zarncli;
    *this = gResetSetting();
    path = gWideFromUtf8(gSettingFilePath());
    // Read and written under the same bytes, whatever the environment held.
    const std::string target = gUtf8FromWide(path);

    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(target, error);
    // A missing file also sets `error`, so it has to be told apart by its type; that case is
    // normal and leads to the first save.
    if (error && status.type() != std::filesystem::file_type::not_found) {
        throw std::filesystem::filesystem_error("cannot query the settings file", target, error);
    }
    const bool qMissing = status.type() == std::filesystem::file_type::not_found;
    if (!qMissing) {
        try {
            qReadSettingFileText(gSettingFileBytes(target), *this);  // which reports its own failures
        } catch (const std::exception& failure) {
            oAddLoadFailure(*this, failure);
        }
    }
    oNormaliseLoadedSetting(*this);
    // A file that exists but could not be read is not saved over, so the user's text stays on
    // disk. A failed first save is only a warning, and the record remains usable.
    if (qMissing) {
        std::wstring message;
        if (!qSave(message)) warnings.push_back(message);
    }
}

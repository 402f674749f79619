// Writing the settings file: the fixed two-space layout of "setting.json", and its
// replacement through a temporary file beside it.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <limits>
#include <span>
#include <stdexcept>

#include "foundation/file_replace.h"
#include "foundation/length_text.h"
#include "foundation/utf8.h"
#include "settings/setting.h"
#include "settings/setting_scanners.h"

namespace zarncli {

namespace {

// A temporary file of the settings file is one for that file alone, and holds the beginning of
// the text below: a file of another program or of the user's beside it, named alike, stays.
constexpr TqLeftoverKind kSettingLeftovers{".tmp.<pid>.<serial>", nullptr,
                                           "{\n  \"Account\": {\n    \"layoutRuleProfile\": \"", false};
// Handed to each replacement for the serial part of the temporary name. It is atomic so that saves
// on several threads can share the one counter.
std::atomic<std::uint64_t> gSettingSaveSerial{0};

constexpr char kHexDigitsUpper[] = "0123456789ABCDEF";
constexpr char kHexDigitsLower[] = "0123456789abcdef";

void oAppendUnitEscape(std::string& out, std::uint32_t unit, const char* digits) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(unit >> shift) & 0xF];
}

// The file stays ASCII: characters above 127 travel as \u escapes, so that an id in any
// script survives a save and the next load.
std::string gSettingJsonString(std::wstring_view text) {
    std::string out = "\"";
    for (const wchar_t w : text) {
        const auto unit = static_cast<std::uint32_t>(w);
        switch (unit) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default:
                // Control characters without a short escape above; JSON does not allow them raw
                // inside a string.
                if (unit < 0x20) {
                    oAppendUnitEscape(out, unit, kHexDigitsUpper);
                } else if (unit <= 0x7F) {
                    out += static_cast<char>(unit);
                } else if (unit <= 0xFFFF) {
                    oAppendUnitEscape(out, unit, kHexDigitsLower);
                } else if (unit <= 0x10FFFF) {
                    const std::uint32_t above = unit - 0x10000;
                    oAppendUnitEscape(out, 0xD800 + (above >> 10), kHexDigitsLower);
                    oAppendUnitEscape(out, 0xDC00 + (above & 0x3FF), kHexDigitsLower);
                } else {
                    oAppendUnitEscape(out, 0xFFFD, kHexDigitsLower);  // no character has this number
                }
        }
    }
    return out + "\"";
}

// The result goes into the file as a bare number, without quotes.
std::string gSettingJsonLengthMm(std::int64_t micrometres) {
    const std::wstring text = gLengthText(micrometres, TqLengthUnit::Millimetres, 5, true);
    std::string out;
    for (const wchar_t c : text) {
        // Narrowing to char keeps the character only within ASCII. The throw makes qSave fail with
        // a message before the settings file is touched.
        if (c < 1 || c > 127) throw std::runtime_error("setting.json length text is not ASCII");
        out += static_cast<char>(c);
    }
    return out;
}

const char* gBoolWord(bool value) { return value ? "true" : "false"; }

// Members of one object, joined by commas at the right places.
class TqSettingObjectText {
public:
    // Keeps a reference to the text and a view of the indent, so both must outlive this object. An
    // outer and an inner instance append to the same text, which makes the order of their calls
    // the order in the file.
    TqSettingObjectText(std::string& out, std::string_view indent) : out_(out), indent_(indent) {}

    // Neither argument is escaped or quoted here beyond the quotes around the key. Keys must be
    // plain text, and the value must already be JSON, as gSettingJsonString returns it for a
    // string.
    void oMember(std::string_view key, std::string_view value) {
        oNext();
        out_ += indent_;
        out_ += '"';
        out_ += key;
        out_ += "\": ";
        out_ += value;
    }
    void oBool(std::string_view key, bool value) { oMember(key, gBoolWord(value)); }
    void oInteger(std::string_view key, std::int32_t value) { oMember(key, std::to_string(value)); }
    // Ends the last member's line without a comma; the caller writes the closing brace.
    void oEnd() { out_ += '\n'; }

private:
    // The comma goes before every member but the first, so no member needs to know whether it is
    // the last.
    void oNext() {
        if (qAny_) out_ += ",\n";
        qAny_ = true;
    }

    std::string& out_;
    std::string_view indent_;
    bool qAny_ = false;
};

// Every missing folder on the way to the file, each made for the owner alone.
void oCreateFolders(const std::string& target) {
    // A bare file name has an empty parent, and the loop then creates nothing.
    const std::filesystem::path parent = std::filesystem::path(target).parent_path();
    std::filesystem::path prefix;
    for (const std::filesystem::path& part : parent) {
        prefix /= part;
        if (::mkdir(prefix.c_str(), 0700) == 0) continue;
        struct stat st {};
        // A folder already there, or made meanwhile by another process, is accepted and keeps its
        // permissions; a link to a folder passes too, since stat follows it. A plain file in the
        // way fails. errno is tested first because stat may overwrite it.
        if (errno == EEXIST && ::stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        throw std::runtime_error("could not create the folder of setting.json");
    }
}

}  // namespace

// Depends on neither the path nor the warnings, so those are not kept in the file.
std::string gSettingFileText(const TqSetting& setting) {
    const TqLayoutRuleProfile& rules = setting.layoutRuleProfile;
    const TqLayoutSearchProfile& search = setting.layoutSearchProfile;
    const TqSupportBundleSetting& bundle = setting.supportBundle;
    // The same floors as in the scan: a minimum of -5 is written as 0, and a target below the
    // minimum is written as the minimum.
    const std::int64_t minimum = std::max<std::int64_t>(rules.moldToMoldClearanceMinUm, 0);
    const std::int64_t target = std::max(rules.moldToMoldClearanceTargetUm, minimum);

    std::string out = "{\n";
    TqSettingObjectText sections(out, "  ");
    // Opens the section as a member of the outer object, which places the comma after the previous
    // section, then lets `members` fill it one level deeper. The closing brace has no newline of
    // its own, because the next member or the final oEnd adds it.
    const auto oSection = [&](std::string_view name, const auto& members) {
        sections.oMember(name, "{\n");
        TqSettingObjectText inner(out, "    ");
        members(inner);
        inner.oEnd();
        out += "  }";
    };
    // This section and its id must stay first. kSettingLeftovers knows a temporary file by this
    // beginning, and gSettingIdHiddenSection relies on every section but this one coming after the
    // id.
    oSection("Account", [&](TqSettingObjectText& o) { o.oMember("layoutRuleProfile", gSettingJsonString(rules.id)); });
    oSection("UI", [&](TqSettingObjectText& o) { o.oBool("qUseInches", setting.qUseInches); });
    oSection("LayoutRules", [&](TqSettingObjectText& o) {
        o.oBool("qRequireEnvelope", rules.qRequireEnvelope);
        o.oBool("qUseCenterDeadHeight", rules.qUseCenterDeadHeight);
        o.oBool("qAllowOverhangWithinEnvelope", rules.qAllowOverhangWithinEnvelope);
        o.oBool("qRespectPlacementConstraints", rules.qRespectPlacementConstraints);
        o.oBool("qUseOffsetArmRiser", rules.qUseOffsetArmRiser);
        o.oBool("qAllowInstalledMove", rules.qAllowInstalledMove);
        // The nested object is passed as one finished value, so its line breaks and indents are
        // spelled out here.
        o.oMember("moldToMoldClearance", "{\n      \"minMm\": " + gSettingJsonLengthMm(minimum) +
                                             ",\n      \"targetMm\": " + gSettingJsonLengthMm(target) + "\n    }");
        o.oInteger("placedCountWeight", rules.placedCountWeight);
        o.oInteger("spiderUtilizationWeight", rules.spiderUtilizationWeight);
        o.oInteger("axisBalanceObjectiveWeight", rules.axisBalanceObjectiveWeight);
        o.oInteger("balanceWeightPenaltyWeight", rules.balanceWeightPenaltyWeight);
        o.oInteger("spacingWeight", rules.spacingWeight);
    });
    oSection("LayoutSearch", [&](TqSettingObjectText& o) {
        // Any mode other than deep and balanced is written as fast.
        const char* mode = search.mode == TqSearchMode::deep       ? "\"deep\""
                           : search.mode == TqSearchMode::balanced ? "\"balanced\""
                                                                   : "\"fast\"";
        o.oMember("mode", mode);
        o.oInteger("timeBudgetMs", search.timeBudgetMs);
        o.oInteger("maxSequenceVariants", search.maxSequenceVariants);
        o.oInteger("randomSeed", search.randomSeed);
        o.oBool("qDeterministic", search.qDeterministic);
        o.oBool("qUseGreedy", search.qUseGreedy);
        o.oBool("qUseSequenceVns", search.qUseSequenceVns);
        o.oBool("qUseEvolutionaryDecoder", search.qUseEvolutionaryDecoder);
        o.oBool("qUsePolarRings", search.qUsePolarRings);
        o.oBool("qUseExactRadialAngles", search.qUseExactRadialAngles);
        o.oBool("qUseImportedRadialAngles", search.qUseImportedRadialAngles);
    });
    // Limits are written as the record holds them; bringing them into range is left to the
    // normalisation of a load.
    oSection("SupportBundle", [&](TqSettingObjectText& o) {
        o.oBool("recordLocalBundles", bundle.recordLocalBundles);
        o.oInteger("maxBundleMiB", bundle.maxBundleMiB);
        o.oInteger("maxRetainedMiB", bundle.maxRetainedMiB);
        o.oInteger("endedBundleCount", bundle.endedBundleCount);
        o.oInteger("abnormalBundleCount", bundle.abnormalBundleCount);
        o.oInteger("maxCheckpoints", bundle.maxCheckpoints);
    });
    sections.oEnd();
    return out + "}\n";
}

// Searches the escaped text, as the file will hold it. An id of just UI is written as "UI" and is
// reported, while UI 2 is not. Quotes around UI inside the id do not match either, because the
// closing one gets a backslash before it.
std::string gSettingIdHiddenSection(std::wstring_view id) {
    const std::string written = gSettingJsonString(id);
    for (const char* section : {"\"UI\"", "\"LayoutRules\"", "\"LayoutSearch\"", "\"SupportBundle\""}) {
        if (written.find(section) != std::string::npos) return section;
    }
    return {};
}

bool qSettingIdFitsTheFile(std::wstring_view id) {
    // The longest text of every other setting: a signed 32-bit minimum for each integer, the
    // longest length for each clearance, the longest mode word.
    TqSetting longest;
    longest.layoutSearchProfile.mode = TqSearchMode::balanced;
    // The largest positive value is used because a negative clearance is written as 0, which is
    // short.
    longest.layoutRuleProfile.moldToMoldClearanceMinUm = std::numeric_limits<std::int64_t>::max();
    longest.layoutRuleProfile.moldToMoldClearanceTargetUm = std::numeric_limits<std::int64_t>::max();
    for (std::int32_t* integer :
         {&longest.layoutRuleProfile.placedCountWeight, &longest.layoutRuleProfile.spiderUtilizationWeight,
          &longest.layoutRuleProfile.axisBalanceObjectiveWeight, &longest.layoutRuleProfile.balanceWeightPenaltyWeight,
          &longest.layoutRuleProfile.spacingWeight, &longest.layoutSearchProfile.timeBudgetMs,
          &longest.layoutSearchProfile.maxSequenceVariants, &longest.layoutSearchProfile.randomSeed,
          &longest.supportBundle.maxBundleMiB, &longest.supportBundle.maxRetainedMiB,
          &longest.supportBundle.endedBundleCount, &longest.supportBundle.abnormalBundleCount,
          &longest.supportBundle.maxCheckpoints}) {
        *integer = std::numeric_limits<std::int32_t>::min();
    }
    // The default id's written text is taken out and the given id's put in, both with quotes and
    // escapes. Three ASCII letters thus count as 5 bytes, a single é as 8. A total equal to the
    // limit still fits, as it does for a load.
    const std::size_t rest = gSettingFileText(longest).size() - gSettingJsonString(longest.layoutRuleProfile.id).size();
    return rest + gSettingJsonString(id).size() <= kSettingFileMaxBytes;
}

}  // namespace zarncli

// Every std::exception raised on the way, from folders, text or replacement, ends as a message and
// a false result.
bool TqSetting::qSave(std::wstring& message) const {
    using namespace zarncli;
    // Cleared first, so a successful save leaves no older reason behind.
    message.clear();
    if (path.empty()) {
        message = L"Settings path is empty.";
        return false;
    }
    try {
        const std::string target = gUtf8FromWide(path);
        // Comes before the replacement because the temporary file is created in the same folder as
        // the target.
        oCreateFolders(target);
        // The text is complete before the replacement begins, so a failure in building it leaves
        // the existing file as it was.
        const std::string text = gSettingFileText(*this);
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        switch (gReplaceFileContent(target, bytes, {kSettingLeftovers, &gSettingSaveSerial})) {
            case TqReplaceOutcome::Replaced: return true;
            case TqReplaceOutcome::CannotCreate: throw std::runtime_error("could not write setting.json");
            case TqReplaceOutcome::WriteFailed: throw std::runtime_error("could not finish writing setting.json");
            case TqReplaceOutcome::TargetNotRegular:
            case TqReplaceOutcome::RenameFailed:
            case TqReplaceOutcome::TargetChanged:
            case TqReplaceOutcome::TargetUnreadable:
            case TqReplaceOutcome::TargetKeptAside: throw std::runtime_error("could not replace setting.json");
        }
        // Reached only by an outcome that none of the cases above names; it too counts as a failed
        // save.
        throw std::runtime_error("could not replace setting.json");
    } catch (const std::exception& failure) {
        message = gWideFromBytes("Could not save setting.json: ") + gWideFromBytes(failure.what());
        return false;
    }
}

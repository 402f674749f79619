#pragma once
// The setting document "zarn.desktop.setting.doc.v1": the part of the per-user settings that
// the desktop application shows and edits (display unit, rule profile id, overhang switch and
// clearances, search mode and time budget, support-bundle limits). The writer turns a settings
// record into the document; the readers turn a document of a request into an update, which
// setting.save merges into the settings as the file holds them.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"
#include "settings/setting.h"

namespace zarncli {

// What a request's document says; a field behind a qHas flag counts only when the flag is set.
struct TqServeSettingUpdate {
    bool qUseInches = false;
    bool qAllowOverhangWithinEnvelope = false;
    bool qHasId = false;
    bool qHasMinClearance = false;
    bool qHasTargetClearance = false;
    bool qHasMode = false;
    bool qHasTimeBudget = false;
    std::wstring id;
    std::int64_t minClearanceUm = 0;
    std::int64_t targetClearanceUm = 0;
    TqSearchMode mode = TqSearchMode::fast;
    std::int32_t timeBudgetMs = 0;
    TqSupportBundleSetting supportBundle;
    // The members read otherwise than sent, one warning each in reading order: an unknown display
    // unit or mode (written as the default) and an integer cut to a whole number.
    std::vector<std::wstring> warnings;
};

// A required member that the document lacks. Its text is "<member> is required"; the handler
// answers it as invalid_params with the path and the rule "required".
class TqServeSettingMissingMember : public std::runtime_error {
public:
    TqServeSettingMissingMember(std::string memberPath, const std::string& member);
    ~TqServeSettingMissingMember() override;

    std::string path;  // "$.params.setting" and on to the member
};

// The document of a settings record as compact UTF-8 JSON; never fails.
std::string gServeSettingDocumentJson(const TqSetting& setting);

// Readers of a document value of the request frame, `path` naming the value in answers. A value
// of the wrong JSON kind throws the reader's error ("JSON value must be an object", "expected json
// string", "expected json number", "expected json boolean", the reason a text is no length), an
// integer beyond 32 bits a range fault, both located at the value (gServeMemberFault); a missing
// required member throws TqServeSettingMissingMember. So does a value that setting.json cannot
// hold so that the next load reads it back: a support-bundle limit that the load would normalise
// ("minimum", "maximum"), and a rule profile id with a lone surrogate escape or bytes that are
// not UTF-8 ("unicode"), holding the quoted name of a section ("readBack") or too long for the
// file ("maxLength"). Fields read before a throw stay in the update.
void oServeSettingDocument(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                           TqServeSettingUpdate& update, std::string_view path = "$.params.setting");
void oServeSettingRuleProfile(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                              TqServeSettingUpdate& update, std::string_view path);
void oServeSettingSearchProfile(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                                TqServeSettingUpdate& update, std::string_view path);
void oServeSupportBundleSetting(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                                TqSupportBundleSetting& supportBundle, std::string_view path,
                                std::vector<std::wstring>& warnings);

}  // namespace zarncli

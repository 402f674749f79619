// The setting document: the writer's exact text, the readers' values with what they take
// otherwise than sent, kind and range refusals and missing members.
#include "service/files/setting_document_json.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "service/serve_json_object.h"
#include "service/serve_params.h"
#include "support/params_request.h"

namespace setting_document_json_test {
namespace {

using zarncli::TqServeSettingUpdate;

// Puts the document straight in as the value of params and returns what the reader filled in.
// Exceptions pass through to the caller, which the tests of kind errors and missing members depend
// on. Paths in those errors still begin with "$.params.setting", although no "setting" member
// exists here, so the reader does not take them from the nesting.
TqServeSettingUpdate gRead(const std::string& document) {
    // The text before the document is part of what a parse error's offset counts, so a change to
    // this wrapper must also be made where the offset is checked.
    const zarntest::TqParamsRequest request("{\"params\":" + document + "}");
    TqServeSettingUpdate update;
    zarncli::oServeSettingDocument(request.frame, request.reader, request.params, update);
    return update;
}

// A complete document whose rule and search profile objects are given.
std::string gDocument(const std::string& rules, const std::string& search, const std::string& unit = "\"mm\"") {
    // The arguments are pasted in as raw JSON, so a string value must bring its own quotes, as the
    // default unit does. The bundle numbers 16, 128, 3, 4 and 5 all differ, so a reader that
    // swapped two members would be noticed.
    return "{\"displayUnit\":" + unit + ",\"layoutRuleProfile\":" + rules + ",\"layoutSearchProfile\":" + search +
           ",\"supportBundle\":{\"recordLocalBundles\":true,\"maxBundleMiB\":16,\"maxRetainedMiB\":128,"
           "\"endedBundleCount\":3,\"abnormalBundleCount\":4,\"maxCheckpoints\":5}}";
}

// The answer to a document whose reading throws a client mistake, or "read" when it was read.
std::string gDocumentAnswer(const std::string& document) {
    // Unlike gRead, this nests the document under "setting", so the two closing braces end the
    // params object and the frame.
    const zarntest::TqParamsRequest request(R"({"params":{"setting":)" + document + "}}");
    // A client mistake thrown in the lambda comes back as the JSON error answer for request 1. The
    // lambda's own "read" is not a JSON object, so it cannot be mistaken for a refusal.
    return zarncli::gServeParamsRefusal("1", request.frame, request.params, nullptr, [&] {
        TqServeSettingUpdate update;
        const zarncli::TqServeJsonObject params(request.frame, request.reader, request.params);
        zarncli::oServeSettingDocument(request.frame, request.reader, params.gRequired("setting"), update);
        return std::string("read");
    });
}

TEST(SettingDocumentJson, TheWriterGivesTheDocumentOfASettingsRecord) {
    // A default record fixes the member order, the default values and the whole spacing-free text,
    // because the comparison is on the exact string.
    EXPECT_EQ(zarncli::gServeSettingDocumentJson(TqSetting{}),
              R"({"schema":"zarn.desktop.setting.doc.v1","displayUnit":"mm","layoutRuleProfile":{"id":"default_layout_v1",)"
              R"("qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"minMm":0,"targetMm":0}},)"
              R"("layoutSearchProfile":{"mode":"fast","timeBudgetMs":25},"supportBundle":{"recordLocalBundles":false,)"
              R"("maxBundleMiB":100,"maxRetainedMiB":1024,"endedBundleCount":20,"abnormalBundleCount":5,"maxCheckpoints":8}})");
    TqSetting setting;
    setting.qUseInches = true;
    setting.layoutRuleProfile.id = L"a\"b\x01\u00fc";
    setting.layoutRuleProfile.qAllowOverhangWithinEnvelope = true;
    setting.layoutSearchProfile.mode = TqSearchMode::deep;
    // A negative budget is written as it stands; the writer does not raise it to zero as it does a
    // negative minimum clearance.
    setting.layoutSearchProfile.timeBudgetMs = -4;
    setting.supportBundle.recordLocalBundles = true;
    // Each pair is minimum and target in micrometres, with the millimetre text expected for it. A
    // target below the minimum is raised to it, so 3000 and 1000 give 3 and 3. A negative minimum
    // is written as 0, while its target of 500 stays 0.5. Fractions carry no trailing zeros: 1500
    // becomes 1.5 and 2001 becomes 2.001.
    const std::pair<std::pair<std::int64_t, std::int64_t>, std::string> clearances[] = {
        {{3000, 1000}, R"("minMm":3,"targetMm":3)"},
        {{-2000, 500}, R"("minMm":0,"targetMm":0.5)"},
        {{1500, 2001}, R"("minMm":1.5,"targetMm":2.001)"},
    };
    for (const auto& [clearance, text] : clearances) {
        // The record is reused, so only the clearances change between passes. Lengths stay in
        // millimetres although the display unit is now inches.
        setting.layoutRuleProfile.moldToMoldClearanceMinUm = clearance.first;
        setting.layoutRuleProfile.moldToMoldClearanceTargetUm = clearance.second;
        EXPECT_EQ(zarncli::gServeSettingDocumentJson(setting),
                  "{\"schema\":\"zarn.desktop.setting.doc.v1\",\"displayUnit\":\"in\",\"layoutRuleProfile\":{\"id\":"
                  "\"a\\\"b\\u0001\xc3\xbc\",\"qAllowOverhangWithinEnvelope\":true,\"moldToMoldClearance\":{" +
                      text +
                      "}},\"layoutSearchProfile\":{\"mode\":\"deep\",\"timeBudgetMs\":-4},\"supportBundle\":{"
                      "\"recordLocalBundles\":true,\"maxBundleMiB\":100,\"maxRetainedMiB\":1024,\"endedBundleCount\":20,"
                      "\"abnormalBundleCount\":5,\"maxCheckpoints\":8}}");
    }
}

TEST(SettingDocumentJson, ReadersFlagWhatWasGivenAndNameWhatIsTakenOtherwiseThanSent) {
    struct Case {
        std::string name;
        std::string document;
        // A plain function pointer is enough because the lambdas below capture nothing; a check
        // that needs outside values would not convert to it.
        void (*check)(const TqServeSettingUpdate&);
    };
    const std::vector<Case> cases = {
        {"nothing optional", gDocument(R"({"qAllowOverhangWithinEnvelope":false})", "{}", "\"IN\""),
         [](const TqServeSettingUpdate& u) {
             EXPECT_FALSE(u.qUseInches);
             // Unit names are matched by case: "IN" is not taken as inches but falls back to
             // millimetres, and the warning tells the client so.
             EXPECT_EQ(u.warnings, (std::vector<std::wstring>{L"displayUnit was written as mm."}));
             EXPECT_FALSE(u.qAllowOverhangWithinEnvelope);
             // Absent optional members leave their flags false, so a caller can tell "not sent"
             // from a sent value. The search profile itself must be present, but may be an empty
             // object.
             EXPECT_FALSE(u.qHasId || u.qHasMinClearance || u.qHasTargetClearance || u.qHasMode || u.qHasTimeBudget);
             EXPECT_EQ(u.supportBundle, (TqSupportBundleSetting{true, 16, 128, 3, 4, 5}));
         }},
        {"inches, empty id, lengths as numbers and strings",
         gDocument(
             R"({"id":"","qAllowOverhangWithinEnvelope":true,"moldToMoldClearance":{"minMm":12.5,"targetMm":"12.5"}})",
             "{}", "\"in\""),
         [](const TqServeSettingUpdate& u) {
             // An empty id still counts as given, so the flag and not the text says whether the
             // member was sent.
             EXPECT_TRUE(u.qUseInches && u.qAllowOverhangWithinEnvelope && u.qHasId);
             EXPECT_EQ(u.id, L"");
             EXPECT_TRUE(u.qHasMinClearance && u.qHasTargetClearance);
             // 12.5 mm times 1000 is 12500 micrometres, whether sent as a number or as a string.
             // The "in" display unit does not convert the lengths, and the string form raises no
             // warning.
             EXPECT_EQ(u.minClearanceUm, 12500);
             EXPECT_EQ(u.targetClearanceUm, 12500);
             EXPECT_TRUE(u.warnings.empty());
         }},
        {"negative length",
         gDocument(R"({"qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"minMm":-5}})", "{}"),
         [](const TqServeSettingUpdate& u) {
             // The reader keeps the sign, so -5 mm arrives as -5000 micrometres; it is the writer
             // that turns a negative minimum into 0.
             EXPECT_EQ(u.minClearanceUm, -5000);
             // Minimum and target are flagged separately, so one can be sent without the other.
             EXPECT_FALSE(u.qHasTargetClearance);
         }},
        {"Pro and a fractional budget",
         gDocument(R"({"qAllowOverhangWithinEnvelope":false})", R"({"mode":"Pro","timeBudgetMs":30.7})"),
         [](const TqServeSettingUpdate& u) {
             EXPECT_TRUE(u.qHasMode && u.qHasTimeBudget);
             // "Pro" is an accepted word for balanced, so the list of warnings below names only
             // the budget, which was cut from 30.7 to 30.
             EXPECT_EQ(u.mode, TqSearchMode::balanced);
             EXPECT_EQ(u.timeBudgetMs, 30);
             EXPECT_EQ(u.warnings, (std::vector<std::wstring>{L"layoutSearchProfile.timeBudgetMs was read as 30."}));
         }},
        {"engineering and a whole budget written with a fraction",
         gDocument(R"({"qAllowOverhangWithinEnvelope":false})", R"({"mode":"engineering","timeBudgetMs":30.0})"),
         [](const TqServeSettingUpdate& u) {
             EXPECT_EQ(u.mode, TqSearchMode::deep);
             EXPECT_EQ(u.timeBudgetMs, 30);
             // A warning depends on the value and not on its spelling: 30.0 loses nothing when
             // read as 30, so none is given.
             EXPECT_TRUE(u.warnings.empty());
         }},
        {"FAST, an exponent and a cut count",
         R"({"displayUnit":"cm","layoutRuleProfile":{"qAllowOverhangWithinEnvelope":false},)"
         R"("layoutSearchProfile":{"mode":"FAST","timeBudgetMs":1e3},"supportBundle":{"recordLocalBundles":false,)"
         R"("maxBundleMiB":100,"maxRetainedMiB":1024,"endedBundleCount":20.5,"abnormalBundleCount":5,"maxCheckpoints":8}})",
         [](const TqServeSettingUpdate& u) {
             // "FAST" ends up as fast by fallback, hence its warning; "Fast" in the next case is a
             // known word and gives none.
             EXPECT_EQ(u.mode, TqSearchMode::fast);
             // Reading stops at the exponent, so 1e3 yields 1 and not 1000, and the client is told
             // the value that was taken.
             EXPECT_EQ(u.timeBudgetMs, 1);
             EXPECT_EQ(u.supportBundle.endedBundleCount, 20);
             // Comparing whole vectors checks order and number too: warnings come in the order
             // unit, search mode, budget, bundle count.
             EXPECT_EQ(u.warnings, (std::vector<std::wstring>{L"displayUnit was written as mm.",
                                                              L"layoutSearchProfile.mode was written as fast.",
                                                              L"layoutSearchProfile.timeBudgetMs was read as 1.",
                                                              L"supportBundle.endedBundleCount was read as 20."}));
         }},
        {"an empty mode and the words of fast",
         gDocument(R"({"qAllowOverhangWithinEnvelope":false})", R"({"mode":"","mode":"Fast"})"),
         [](const TqServeSettingUpdate& u) {
             EXPECT_EQ(u.mode, TqSearchMode::fast);
             // The empty mode is overridden by the later "Fast" and leaves no warning behind, so
             // an earlier duplicate is not judged at all.
             EXPECT_TRUE(u.warnings.empty());
         }},
        {"the last of a repeated key counts, also when escaped",
         R"({"displayUnit":"in","displayUnit":"mm","layoutRuleProfile":{"qAllowOverhangWithinEnvelope":false},)"
         R"("layoutSearchProfile":{"timeBudgetMs":"x","timeBudgetMs":41},"supportBundle":{"recordLocalBundles":false,)"
         R"("maxBundleMiB":17,"maxBundleMiB":18,"max\u0042undleMiB":19,"maxRetainedMiB":128,"endedBundleCount":3,)"
         R"("abnormalBundleCount":4,"maxCheckpoints":5,"schema":"other","extra":[1]}})",
         [](const TqServeSettingUpdate& u) {
             EXPECT_FALSE(u.qUseInches);
             // The earlier "x" would be refused as a budget, but only the last occurrence is read,
             // so 41 is taken without an error.
             EXPECT_EQ(u.timeBudgetMs, 41);
             EXPECT_EQ(u.supportBundle.maxBundleMiB, 19);
         }},
    };
    for (const Case& c : cases) {
        // The checks have no access to the case name, so the trace adds it to a failure reported
        // from inside them.
        SCOPED_TRACE(c.name);
        c.check(gRead(c.document));
    }
}

TEST(SettingDocumentJson, KindErrorsThrowTheReadersErrorsAndMissingMembersNameTheirPath) {
    const std::string rules = R"({"qAllowOverhangWithinEnvelope":false})";
    struct Case {
        std::string document;
        std::string message;
        std::string path;  // of a missing member; empty for a kind error
    };
    // The missing-member cases also show the reading order: unit, rule profile with its required
    // flag, search profile, support bundle. A document that lacks several members is answered with
    // the first, so one with only an empty rule profile reports displayUnit.
    const std::vector<Case> cases = {
        {"[]", "JSON value must be an object", ""},
        {gDocument(rules, "{}", "5"), "expected json string", ""},
        {gDocument("[]", "{}"), "JSON value must be an object", ""},
        {gDocument(R"({"qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":[1]})", "{}"),
         "JSON value must be an object", ""},
        {gDocument(rules, R"({"mode":2})"), "expected json string", ""},
        {gDocument(R"({"qAllowOverhangWithinEnvelope":false,"id":7})", "{}"), "expected json string", ""},
        {R"({"layoutRuleProfile":{}})", "displayUnit is required", "$.params.setting.displayUnit"},
        {R"({"displayUnit":"mm"})", "layoutRuleProfile is required", "$.params.setting.layoutRuleProfile"},
        {R"({"displayUnit":"mm","layoutRuleProfile":{}})", "qAllowOverhangWithinEnvelope is required",
         "$.params.setting.layoutRuleProfile.qAllowOverhangWithinEnvelope"},
        {R"({"displayUnit":"mm","layoutRuleProfile":{"qAllowOverhangWithinEnvelope":true}})",
         "layoutSearchProfile is required", "$.params.setting.layoutSearchProfile"},
        {"{\"displayUnit\":\"mm\",\"layoutRuleProfile\":" + rules + ",\"layoutSearchProfile\":{}}",
         "supportBundle is required", "$.params.setting.supportBundle"},
        {"{\"displayUnit\":\"mm\",\"layoutRuleProfile\":" + rules +
             R"(,"layoutSearchProfile":{},"supportBundle":{"recordLocalBundles":true,"maxBundleMiB":1,)"
             R"("maxRetainedMiB":2,"endedBundleCount":3,"abnormalBundleCount":4}})",
         "maxCheckpoints is required", "$.params.setting.supportBundle.maxCheckpoints"},
    };
    for (const Case& c : cases) {
        try {
            gRead(c.document);
            // This failure is not fatal, so the remaining cases still run.
            ADD_FAILURE() << c.document << " was read";
        } catch (const zarncli::TqServeSettingMissingMember& missing) {
            // Handlers are tried from top to bottom, so the specific types must stay ahead of
            // std::runtime_error, which would catch any type derived from it first.
            EXPECT_EQ(missing.what(), c.message);
            EXPECT_EQ(missing.path, c.path);
        } catch (const TqServeJsonParseError& error) {
            EXPECT_EQ(error.what(), c.message);
            // An empty path marks a case meant as a kind error; a missing-member case that ends in
            // this handler therefore fails.
            EXPECT_EQ(c.path, "");
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.message);
            EXPECT_EQ(c.path, "");
        }
    }
    // The parse error stands at the offending value: the array of the clearance.
    const std::string document = gDocument(R"({"qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":[1]})", "{}");
    try {
        gRead(document);
    } catch (const TqServeJsonParseError& error) {
        // The offset counts from the start of the whole frame: the 10 characters that gRead puts
        // in front, plus the position of the array in the document. The search is unambiguous
        // because "[1]" occurs there once.
        EXPECT_EQ(error.offset, std::string("{\"params\":").size() + document.find("[1]"));
    }
}

// A number, length or truth value of another JSON kind, and an integer beyond 32 bits, are the
// client's mistakes: refused at the member's path before anything is saved.
TEST(SettingDocumentJson, AMemberOfAnotherKindOrBeyondItsFieldIsRefusedAtItsPath) {
    const std::string rules = R"({"qAllowOverhangWithinEnvelope":false})";
    const std::string notNumber = "expected json number";
    struct Case {
        std::string document;
        std::string path;    // below "$.params.setting."
        std::string reason;  // the reader's words; empty for the 32-bit range
    };
    // Lengths and budgets differ in what they take: 1e3 is refused as a length but not as a
    // budget, and a quoted number is refused as a budget but not as a length. A null counts as a
    // member of the wrong kind, not as an absent one. The bundles with maxBundleMiB 1, below the
    // limit of 16 tested further down, are still answered for another member, so kinds and the
    // 32-bit range come before those limits.
    const std::vector<Case> cases = {
        {gDocument(R"({"qAllowOverhangWithinEnvelope":1})", "{}"), "layoutRuleProfile.qAllowOverhangWithinEnvelope",
         "expected json boolean"},
        {gDocument(R"({"qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"minMm":1e3}})", "{}"),
         "layoutRuleProfile.moldToMoldClearance.minMm", "length must be a plain decimal"},
        {gDocument(R"({"qAllowOverhangWithinEnvelope":false,"moldToMoldClearance":{"targetMm":null}})", "{}"),
         "layoutRuleProfile.moldToMoldClearance.targetMm", notNumber},
        {gDocument(rules, R"({"timeBudgetMs":"30"})"), "layoutSearchProfile.timeBudgetMs", notNumber},
        {gDocument(rules, R"({"timeBudgetMs":-99999999999999999999})"), "layoutSearchProfile.timeBudgetMs", ""},
        {gDocument(rules, R"({"timeBudgetMs":4294967297})"), "layoutSearchProfile.timeBudgetMs", ""},
        {R"({"displayUnit":"mm","layoutRuleProfile":{"qAllowOverhangWithinEnvelope":true},"layoutSearchProfile":{},)"
         R"("supportBundle":{"recordLocalBundles":"yes"}})",
         "supportBundle.recordLocalBundles", "expected json boolean"},
        {R"({"displayUnit":"mm","layoutRuleProfile":{"qAllowOverhangWithinEnvelope":true},"layoutSearchProfile":{},)"
         R"("supportBundle":{"recordLocalBundles":true,"maxBundleMiB":1,"maxRetainedMiB":[],"endedBundleCount":3,)"
         R"("abnormalBundleCount":4,"maxCheckpoints":5}})",
         "supportBundle.maxRetainedMiB", notNumber},
        {R"({"displayUnit":"mm","layoutRuleProfile":{"qAllowOverhangWithinEnvelope":true},"layoutSearchProfile":{},)"
         R"("supportBundle":{"recordLocalBundles":true,"maxBundleMiB":1,"maxRetainedMiB":2,"endedBundleCount":3,)"
         R"("abnormalBundleCount":4,"maxCheckpoints":3e9}})",
         "supportBundle.maxCheckpoints", ""},
    };
    for (const Case& c : cases) {
        const std::string answer = gDocumentAnswer(c.document);
        // The answer names the member twice: in full from "$.params." in params, and from
        // "setting." in the message.
        const std::string path = "$.params.setting." + c.path;
        if (c.reason.empty()) {
            // 4294967297 is 2 to the power of 32 plus 1, so cutting it to 32 bits would give a
            // harmless-looking 1; it has to be refused before any narrowing. The 20-digit negative
            // number does not fit 64 bits either, and 3e9 is refused because 3000000000 exceeds
            // 2147483647.
            EXPECT_EQ(answer,
                      R"({"id":1,"error":{"code":"invalid_params","message":"setting.)" + c.path +
                          R"( is out of range: expected a number from -2147483648 to 2147483647","params":{"path":")" +
                          path + R"(","rule":"range"}}})");
        } else {
            EXPECT_EQ(answer, zarntest::gWrongKindAnswer("1", path, c.reason));
        }
    }
}

// A value that setting.json cannot hold so that the next load reads it as sent is refused at its
// member: a support-bundle limit that the load would normalise (with what it would read), a rule
// profile id that holds a lone surrogate escape or bytes that are not UTF-8, and an id whose
// text holds the quoted name of a section that the load finds by its first occurrence.
TEST(SettingDocumentJson, AValueTheFileCannotReadBackIsRefusedAtItsMember) {
    const auto gBundle = [](const std::string& limits) {
        return R"({"displayUnit":"mm","layoutRuleProfile":{"qAllowOverhangWithinEnvelope":true},)"
               R"("layoutSearchProfile":{},"supportBundle":{"recordLocalBundles":true,)" +
               limits + "}}";
    };
    // The bundle limits here are the defaults the writer test shows, which pass, so a refusal can
    // only come from the id. The id is raw JSON and brings its own quotes.
    const auto gId = [](const std::string& id) {
        return R"({"displayUnit":"in","layoutRuleProfile":{"qAllowOverhangWithinEnvelope":true,"id":)" + id +
               R"(},"layoutSearchProfile":{},"supportBundle":{"recordLocalBundles":true,"maxBundleMiB":100,)"
               R"("maxRetainedMiB":1024,"endedBundleCount":20,"abnormalBundleCount":5,"maxCheckpoints":8}})";
    };
    const std::string kept = " what setting.json keeps: a load would read it as ";
    const std::string unicode =
        " holds a lone surrogate escape or bytes that are not UTF-8, which setting.json cannot "
        "keep";
    struct Case {
        std::string document;
        std::string path;  // below "$.params.setting."; empty when the document is read
        std::string rule;
        // Compared inside the JSON answer, so quotes in it are already written with their
        // backslashes.
        std::string message;  // after the member's name
    };
    const std::vector<Case> cases = {
        {gBundle(R"("maxBundleMiB":-1,"maxRetainedMiB":1024,"endedBundleCount":20,"abnormalBundleCount":5,)"
                 R"("maxCheckpoints":8)"),
         "supportBundle.maxBundleMiB", "minimum", " is -1, below" + kept + "16"},
        {gBundle(R"("maxBundleMiB":2000,"maxRetainedMiB":1024,"endedBundleCount":20,"abnormalBundleCount":5,)"
                 R"("maxCheckpoints":8)"),
         "supportBundle.maxBundleMiB", "maximum", " is 2000, above" + kept + "1024"},
        {gBundle(R"("maxBundleMiB":100,"maxRetainedMiB":1024,"endedBundleCount":-3,"abnormalBundleCount":5,)"
                 R"("maxCheckpoints":8)"),
         "supportBundle.endedBundleCount", "minimum", " is -3, below" + kept + "1"},
        {gBundle(R"("maxBundleMiB":100,"maxRetainedMiB":1024,"endedBundleCount":20,"abnormalBundleCount":26,)"
                 R"("maxCheckpoints":100000)"),
         "supportBundle.abnormalBundleCount", "maximum", " is 26, above" + kept + "25"},
        {gBundle(R"("maxBundleMiB":16,"maxRetainedMiB":10241,"endedBundleCount":1,"abnormalBundleCount":1,)"
                 R"("maxCheckpoints":1)"),
         "supportBundle.maxRetainedMiB", "maximum", " is 10241, above" + kept + "10240"},
        {gBundle(R"("maxBundleMiB":2048,"maxRetainedMiB":10240,"endedBundleCount":100,"abnormalBundleCount":25,)"
                 R"("maxCheckpoints":32)"),
         "", "", ""},
        {gId(R"("x\ud800y")"), "layoutRuleProfile.id", "unicode", unicode},
        {gId(R"("\udc00")"), "layoutRuleProfile.id", "unicode", unicode},
        {gId("\"a\xff\""), "layoutRuleProfile.id", "unicode", unicode},
        {gId("\"\xed\xa0\x80\""), "layoutRuleProfile.id", "unicode", unicode},
        {gId(R"("UI")"), "layoutRuleProfile.id", "readBack",
         R"( holds \"UI\", the name of a section of setting.json, which a load would then not find)"},
        {gId(R"("a\"SupportBundle")"), "layoutRuleProfile.id", "readBack",
         R"( holds \"SupportBundle\", the name of a section of setting.json, which a load would then not find)"},
        {gId(R"("caf\u00e9 \ud83d\ude00 \u0000 \"UI\": 1 Account")"), "", "", ""},
    };
    for (const Case& c : cases) {
        const std::string answer = gDocumentAnswer(c.document);
        // An empty path marks the documents that must pass, so that limits and id rules are also
        // shown not to refuse too much.
        if (c.path.empty()) {
            EXPECT_EQ(answer, "read") << c.document;
            continue;
        }
        EXPECT_EQ(answer, R"({"id":1,"error":{"code":"invalid_params","message":"setting.)" + c.path + c.message +
                              R"(","params":{"path":"$.params.setting.)" + c.path + R"(","rule":")" + c.rule +
                              R"("}}})")
            << c.document;
    }
}

}  // namespace
}  // namespace setting_document_json_test

/*
 * Recomputes geometry asset ids by hand and compares them with the library's answers, then checks
 * which payloads, id texts and manifests are refused. gExpectedId frames the bytes with oAppendU64
 * and hashes them, so it shares the library's SHA-256 but not its framing or sorting. It does not
 * sort, so its callers must pass members already in order. The manifest tests compare the exact
 * text that remains once the id is cut, white space included.
 */
#include "geometry/asset_identity.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/json_reader.h"
#include "foundation/sha256.h"

namespace asset_identity_test {
namespace {

using zarncli::TqGeometryPayloadMember;

std::vector<std::uint8_t> gBytes(std::string_view text) { return {text.begin(), text.end()}; }

// Writes the low byte first whatever the host's byte order: 258 becomes the bytes 2 and 1, then
// six zero bytes.
void oAppendU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>(v >> (8 * i)));
    }
}

// The framed payload written out whole, members already in the expected order.
std::string gExpectedId(const std::vector<TqGeometryPayloadMember>& sorted) {
    // The length is given because the text ends in a zero byte that is hashed too: 22 visible
    // characters plus that byte make 23. Built from the bare literal, the string would stop before
    // the zero.
    std::string framed("zarn.geometry.asset.v3\0", 23);
    oAppendU64(framed, sorted.size());
    for (const auto& m : sorted) {
        oAppendU64(framed, m.name.size());
        framed += m.name;
        oAppendU64(framed, m.bytes.size());
        framed.append(m.bytes.begin(), m.bytes.end());
    }
    TqSha256State state;
    oSha256Update(state, framed.data(), framed.size());
    return "sha256:" + zarncli::gSha256Hex(gSha256Digest(state));
}

TEST(GeometryAssetId, CanonicalText) {
    const std::string hex(64, 'a');
    EXPECT_TRUE(zarncli::qTqGeometryAssetId("sha256:" + hex));
    EXPECT_TRUE(zarncli::qTqGeometryAssetId("sha256:0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"));
    for (const std::string& text :
         {"sha256:" + std::string(64, 'A'), "sha256:" + hex.substr(1), "sha256:" + hex + "a", "SHA256:" + hex,
          "sha256:" + hex.substr(1) + "g", std::string(), std::string("sha256:")}) {
        EXPECT_FALSE(zarncli::qTqGeometryAssetId(text)) << text;
    }
}

TEST(GeometryAssetId, FramingAndOrder) {
    EXPECT_EQ(zarncli::gGeometryAssetId({}), gExpectedId({}));
    // The order is by unsigned byte value, with a prefix before the longer name. Compared as
    // signed chars, 0xC3 would be negative and the last member would come first.
    const std::vector<TqGeometryPayloadMember> sorted = {
        {"a", gBytes("1")}, {"ab", {}}, {"z", gBytes("zz")}, {"\xC3\xA9", gBytes("high byte sorts last")}};
    const std::string id = gExpectedId(sorted);
    EXPECT_EQ(zarncli::gGeometryAssetId(sorted), id);
    const std::vector<TqGeometryPayloadMember> shuffled = {sorted[3], sorted[1], sorted[2], sorted[0]};
    EXPECT_EQ(zarncli::gGeometryAssetId(shuffled), id);

    std::vector<TqGeometryPayloadMember> renamed = sorted;
    renamed[2].name = "y";
    EXPECT_NE(zarncli::gGeometryAssetId(renamed), id);
    std::vector<TqGeometryPayloadMember> changed = sorted;
    changed[0].bytes[0] ^= 1;
    EXPECT_NE(zarncli::gGeometryAssetId(changed), id);
    // Lengths are framed: moving a byte from a name into the bytes changes the id.
    EXPECT_NE(zarncli::gGeometryAssetId({{"ab", gBytes("c")}}), zarncli::gGeometryAssetId({{"a", gBytes("bc")}}));
}

TEST(GeometryAssetId, UnusablePayloadsGiveTheEmptyText) {
    const std::vector<std::string> bad = {"", "a\\b", "/abs", "../up", "a/../b", "dup"};
    for (const std::string& name : bad) {
        std::vector<TqGeometryPayloadMember> payload = {{"ok", gBytes("x")}, {name, gBytes("y")}};
        // This name is acceptable by itself. A second member with the same name spoils the
        // payload, even though the two hold different bytes.
        if (name == "dup") {
            payload.push_back({"dup", {}});
        }
        EXPECT_EQ(zarncli::gGeometryAssetId(payload), "") << name;
    }
    // Both names contain two dots with no slash after them, and the test expects an id, unlike for
    // "../up" and "a/../b".
    EXPECT_NE(zarncli::gGeometryAssetId({{"a/..", {}}, {"..b", {}}}), "");
}

TEST(GeometryManifestIdentity, CutsTheAssetIdMemberOnly) {
    // An id with a member after it is cut together with the comma that follows, so the spaces on
    // both sides stay and {"a":1, "assetId":"x", "b":2} keeps two. A last id takes the comma
    // before it and the space up to the brace. Keys are compared after unescaping, and nested ids
    // stay.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"assetId":"x","schema":"s"})", R"({"schema":"s"})"},
        {R"({"schema":"s", "assetId":"x"})", R"({"schema":"s"})"},
        {R"({ "assetId":"x" })", "{}"},
        {R"({"a":1, "assetId":"x", "b":2})", R"({"a":1,  "b":2})"},
        {"{\n  \"a\": [1, 2],\n  \"assetId\" : \"x\"\t\n}\n",
         "{\n  \"a\": [1, 2]}\n"},  // white space after the last value goes too
        {R"({"asset\u0049d":"x","b":{"assetId":1}})", R"({"b":{"assetId":1}})"},
    };
    for (const auto& [manifest, identity] : cases) {
        EXPECT_EQ(zarncli::gGeometryManifestIdentityJson(manifest), identity) << manifest;
    }
}

TEST(GeometryManifestIdentity, RefusesManifestsWithoutOneStringId) {
    // The last row shows that duplicates are reported ahead of a wrong type: its first id is a
    // number, yet the message names the duplicate.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"assetId":1})", "geometry manifest is missing assetId"},
        {R"({"schema":"s"})", "geometry manifest is missing assetId"},
        {R"({"b":{"assetId":"x"}})", "geometry manifest is missing assetId"},
        {R"({"assetId":"x","assetId":"x"})", "geometry manifest has duplicate assetId"},
        {R"({"assetId":1,"assetId":"x"})", "geometry manifest has duplicate assetId"},
    };
    for (const auto& [manifest, message] : cases) {
        try {
            zarncli::gGeometryManifestIdentityJson(manifest);
            ADD_FAILURE() << manifest;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), message) << manifest;
        }
    }
    EXPECT_THROW(zarncli::gGeometryManifestIdentityJson(R"(["assetId"])"), TqServeJsonParseError);
    EXPECT_THROW(zarncli::gGeometryManifestIdentityJson(R"({"assetId":"x"} {})"), TqServeJsonParseError);
}

}  // namespace
}  // namespace asset_identity_test

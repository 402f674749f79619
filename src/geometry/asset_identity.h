#pragma once
// Content identity of a geometry asset: "sha256:" and the hex digest of a framed payload of all
// archive members, the manifest taken without its own "assetId" member.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarncli {

struct TqGeometryPayloadMember {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct TqGeometryPayloadView {
    std::string_view name;
    std::span<const std::uint8_t> bytes;
};

// "sha256:" followed by exactly 64 characters of 0-9 and a-f.
bool qTqGeometryAssetId(std::string_view text);

// Asset id of a payload; the empty text when a name is empty, holds a backslash, starts with
// "/", contains "../" or repeats. The order of the views does not matter.
std::string gGeometryAssetIdViews(const std::vector<TqGeometryPayloadView>& views);
std::string gGeometryAssetId(const std::vector<TqGeometryPayloadMember>& members);

// The manifest text with its "assetId" member cut out, every other byte kept. Throws
// std::runtime_error "geometry manifest has duplicate assetId" / "geometry manifest is missing
// assetId", and the JSON reader's parse error for text that is not one object.
std::string gGeometryManifestIdentityJson(std::string_view manifestText);

}  // namespace zarncli

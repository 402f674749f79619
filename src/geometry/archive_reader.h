#pragma once
// Reads a geometry archive (".zarngeom", a ZIP package) from memory into a validated, shared
// geometry asset. It is the only way assets enter the engine; every refusal throws
// std::runtime_error whose text is the message.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/geometry_asset.h"

namespace zarncli {

// Largest archive file that is read at all (the container itself allows a little more).
inline constexpr std::uint64_t kTqGeometryPackageFileMaxBytes = 4026531840ull;

std::shared_ptr<const TqGeometryAsset> gLoadGeometryPackageBytes(std::span<const std::uint8_t> bytes);
// The bytes of an archive file (UTF-8 path).
std::vector<std::uint8_t> gGeometryPackageFileBytes(const std::string& path);
// The asset of an archive file at a wide-text path.
std::shared_ptr<const TqGeometryAsset> gLoadGeometryPackage(std::wstring_view path);

}  // namespace zarncli

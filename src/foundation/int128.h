#pragma once
// 128-bit integers for products and sums that can leave the 64-bit range.
namespace zarncli {
using TqInt128 = __int128;
using TqUInt128 = unsigned __int128;
}  // namespace zarncli

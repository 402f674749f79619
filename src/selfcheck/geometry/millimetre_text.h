#pragma once
// How a failure text shows a position: micrometres as millimetres in fixed notation with six
// decimals (2.5 mm is "2.500000"), never touched by the user's locale.
#include <cstdint>
#include <string>

namespace zarncli {

std::wstring gSixDecimalMillimetres(std::int64_t um);

}  // namespace zarncli

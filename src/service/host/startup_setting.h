#pragma once
// The one reader of the numeric start-up settings in the environment (the frame limit and the
// memo budget): a whole decimal text in a range, or the setting's default with a flag that the
// caller turns into its own start-up warning.
#include <cstdint>

namespace zarncli {

struct TqDecimalSetting {
    const char* name;  // the environment variable
    std::uint64_t defaultValue;
    std::uint64_t minValue;
    std::uint64_t maxValue;
};

// Unset or empty gives the default with `qUnusable` clear. Otherwise the whole text must be
// decimal digits (leading zeros allowed, no sign, no space) fitting 64 bits and lying in
// [minValue, maxValue]; anything else gives the default with `qUnusable` set.
std::uint64_t gDecimalSettingFromEnvironment(const TqDecimalSetting& setting, bool& qUnusable);

}  // namespace zarncli

/*
 * Reads one numeric setting from the environment; a bad value costs only the default and a flag,
 * not an exception.
 */
#include "service/host/startup_setting.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace zarncli {

std::uint64_t gDecimalSettingFromEnvironment(const TqDecimalSetting& setting, bool& qUnusable) {
    qUnusable = false;
    const char* raw = std::getenv(setting.name);
    if (raw == nullptr || *raw == '\0') return setting.defaultValue;
    const std::string_view text(raw);
    std::uint64_t value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // The end pointer check refuses trailing text: "12x" parses as 12 but stops before the x.
    if (res.ec == std::errc() && res.ptr == text.data() + text.size() && value >= setting.minValue &&
        value <= setting.maxValue) {
        return value;
    }
    qUnusable = true;
    return setting.defaultValue;
}

}  // namespace zarncli

/*
 * The constructor notes the old state before it overwrites the variable, and the destructor hands
 * that state back through the same setter.
 */
#include "devtools/scoped_environment.h"

#include <cstdlib>
#include <stdexcept>

namespace zarncli {

int oSetCliEnvironmentValue(const char* name, const std::optional<std::string>& value, bool qThrow) {
    const char* const safeName = name != nullptr ? name : "";
    const int status = value ? ::setenv(safeName, value->c_str(), 1) : ::unsetenv(safeName);
    if (status != 0 && qThrow) throw std::runtime_error("could not set test environment variable");
    return status;
}

TqCliScopedEnvironmentVariable::TqCliScopedEnvironmentVariable(const char* name, const std::string& value)
    : name_(name != nullptr ? name : "") {
    if (const char* previous = name_.empty() ? nullptr : std::getenv(name_.c_str())) {
        qHadPreviousValue_ = true;
        // Copied at once, because the setenv below may invalidate the pointer getenv returned.
        previousValue_ = previous;
    }
    oSetCliEnvironmentValue(name_.c_str(), value, true);
}

TqCliScopedEnvironmentVariable::~TqCliScopedEnvironmentVariable() {
    // The flag tells an empty earlier text from an absent variable. Failure is ignored here, since
    // a destructor must not throw.
    oSetCliEnvironmentValue(name_.c_str(), qHadPreviousValue_ ? std::optional<std::string>(previousValue_) : std::nullopt,
                            false);
}

}  // namespace zarncli

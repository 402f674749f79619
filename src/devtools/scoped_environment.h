#pragma once
// An environment variable set to a test value for the life of one object and put back as it
// was afterwards: absent again when it was absent, else its earlier text (an empty one
// included). The environment is process-wide and unsynchronised; use it on one thread while no
// other thread reads or changes the environment.
#include <optional>
#include <string>

namespace zarncli {

// Sets the variable (overwriting) or, with no value, removes it. A failing call throws
// "could not set test environment variable" when `qThrow` is set; else its status is returned.
int oSetCliEnvironmentValue(const char* name, const std::optional<std::string>& value, bool qThrow);

class TqCliScopedEnvironmentVariable {
public:
    // Throws "could not set test environment variable" for a name the environment refuses
    // (empty, or holding "="); nothing is restored then.
    TqCliScopedEnvironmentVariable(const char* name, const std::string& value);
    ~TqCliScopedEnvironmentVariable();
    TqCliScopedEnvironmentVariable(const TqCliScopedEnvironmentVariable&) = delete;
    TqCliScopedEnvironmentVariable& operator=(const TqCliScopedEnvironmentVariable&) = delete;

private:
    std::string name_;
    std::string previousValue_;
    bool qHadPreviousValue_ = false;
};

}  // namespace zarncli

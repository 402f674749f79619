// The scoped test environment variable.
#include "devtools/scoped_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "support/error_text.h"

namespace zarncli {
namespace scoped_environment_test {
namespace {

// All checks share this variable of the process, so each test sets the state it starts from and
// leaves the variable unset.
constexpr const char* kName = "ZARN_SCOPED_ENVIRONMENT_TEST";

// Keeps an unset variable apart from one that is set but empty, which a plain string could not do.
std::optional<std::string> gValue() {
    const char* value = std::getenv(kName);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// The inner braces matter: the old value comes back when the scoped object is destroyed, so each
// check after a brace sees the restored state.
TEST(ScopedEnvironment, RestoresWhatWasThere) {
    ::unsetenv(kName);
    {
        const TqCliScopedEnvironmentVariable scoped(kName, "test");
        EXPECT_EQ(gValue(), "test");
    }
    EXPECT_EQ(gValue(), std::nullopt);

    for (const char* before : {"a", ""}) {
        ::setenv(kName, before, 1);
        {
            const TqCliScopedEnvironmentVariable scoped(kName, "b");
            EXPECT_EQ(gValue(), "b");
        }
        EXPECT_EQ(gValue(), before);  // an empty value comes back set and empty
    }

    ::setenv(kName, "before", 1);
    {
        const TqCliScopedEnvironmentVariable outer(kName, "outer");
        {
            // Must give back "outer", the value it found, and not the "before" from outside both
            // scopes.
            const TqCliScopedEnvironmentVariable inner(kName, "inner");
            EXPECT_EQ(gValue(), "inner");
        }
        EXPECT_EQ(gValue(), "outer");
    }
    EXPECT_EQ(gValue(), "before");
    ::unsetenv(kName);
}

TEST(ScopedEnvironment, RefusedNamesThrow) {
    // The cast gives the list one element type; a bare nullptr would not compile here.
    for (const char* name : {"", "A=B", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(zarntest::gErrorText([&] { TqCliScopedEnvironmentVariable scoped(name, "x"); }),
                  "could not set test environment variable");
    }
    // The function reports failure by its return value, where the class throws.
    EXPECT_NE(oSetCliEnvironmentValue("A=B", "x", false), 0);
    EXPECT_NE(oSetCliEnvironmentValue("", std::nullopt, false), 0);
    EXPECT_EQ(oSetCliEnvironmentValue(kName, "set", false), 0);
    EXPECT_EQ(gValue(), "set");
    // No value means that the variable is removed.
    EXPECT_EQ(oSetCliEnvironmentValue(kName, std::nullopt, true), 0);
    EXPECT_EQ(gValue(), std::nullopt);
}

}  // namespace
}  // namespace scoped_environment_test
}  // namespace zarncli

#pragma once
// The text of the exception a call throws, so that a table of cases can compare whole error
// messages in one line; a call that returns gives the empty text, which no message is.
#include <exception>
#include <string>
#include <utility>

namespace zarntest {

template <typename Call>
std::string gErrorText(Call&& call) {
    try {
        std::forward<Call>(call)();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

}  // namespace zarntest

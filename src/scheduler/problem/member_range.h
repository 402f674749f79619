#pragma once
// Whole numbers of the scheduler's documents that lie outside the range of their member. The
// scanners' integer conversion reports such a number in the words of the C library, naming no
// member; the scheduler's readers refuse it instead with the member's path, the rule "range"
// and a sentence that names the member and its limits. The path grows on the way out: a reader
// refuses a member of the object it reads, and each enclosing reader puts its own place in
// front, so that the error leaving the document reader leads from the document's root.
#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/scheduler_json.h"

namespace zarncli {

// what() is "<path> [range]: <message>".
struct TzSchedulerRangeError : std::runtime_error {
    std::string path;
    std::string message;

    TzSchedulerRangeError(std::string memberPath, std::string rangeMessage);
};

// Refuses the member at `path`: "<name> must be a whole number from <minimum> to <maximum>".
[[noreturn]] void oRefuseSchedulerRange(std::string_view path, std::string_view name, std::int64_t minimum,
                                        std::int64_t maximum);

// The same error under `place`: a member key, "[i]" for an array item, or "key[i]" for both.
[[noreturn]] void oRethrowSchedulerRange(const TzSchedulerRangeError& error, std::string_view place);

// Runs `read`; a range error leaving it is thrown again under the place. The place is a text,
// or a function that writes it, called only when the error passes.
template <class Place, class Read>
decltype(auto) gWithinSchedulerPlace(const Place& place, Read&& read) {
    try {
        return read();
    } catch (const TzSchedulerRangeError& error) {
        if constexpr (std::invocable<const Place&>) {
            oRethrowSchedulerRange(error, place());
        } else {
            oRethrowSchedulerRange(error, place);
        }
    }
}

// "key[i]" for the `ordinal`-th object item (counted from 0) of the first array member `key`,
// i being its index among all items of the array, since the section readers skip items that are
// not objects.
std::string gSchedulerObjectItemPlace(const TqSchedulerJsonObject& object, std::string_view key, std::size_t ordinal);
// The same for the `ordinal`-th object that a byte scan of an array's text finds (the way the
// log reads its lists): i is the item that holds it.
std::string gSchedulerScannedObjectPlace(std::string_view arrayText, std::string_view key, std::size_t ordinal);

// The 32-bit whole number of the first member `key`, read as the scheduler accessor reads it
// (false when absent; another JSON kind or a fraction throws the accessor's message); a number
// beyond 32 bits is refused under the key.
bool qSchedulerJsonInt(const TqSchedulerJsonObject& object, std::string_view key, std::int32_t& out);
// The same for the number at `offset` of a text, refused under `path` with the name `name`.
bool qSchedulerJsonIntAt(std::string_view text, std::uint64_t offset, std::string_view name, std::string_view path,
                         std::int32_t& out);

}  // namespace zarncli

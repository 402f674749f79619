#pragma once
// Every reader of scheduler input (the problem reader, the check-request reader with the problem
// bare or under "problem", and the schedule case reader) takes a member only by its decoded name
// and at its own place, and keeps every slot of a list. The checkpoint runs three groups on one
// failure list: allowed-machine lists whose values spell member names the readers look for, the
// netting section first or last through every reader, and refused netting declarations with the
// place of a case's "expect". Builders' and readers' exceptions pass through and end the call.
#include <string>
#include <string_view>

#include "devtools/expect_checks.h"
#include "scheduler/problem/problem.h"

namespace zarncli {

// The order tails the suite hands over: each begins with a comma and holds one "orders" member.
inline constexpr std::string_view kCheckpointSo1OrderTail =
    R"(,"orders":[{"orderId":"SO-1","number":"SO-1","productId":"P-1","orderedQty":4,"dueDate":"2026-06-25"}])";
inline constexpr std::string_view kCheckpointMoldsOrderTail =
    R"(,"orders":[{"orderId":"molds","number":"molds","productId":"jobs","orderedQty":4,"dueDate":"2026-06-25"}])";

void oReaderIsolationCheckpoint(std::string_view so1OrderTail, std::string_view moldsOrderTail, TqCliErrorList& errors);

// The problem validates without a diagnostic, keeps two machine days and derives the one job J1
// whose allowed list is exactly `collisionValue` and whose machines switch is on.
void oExpectCollisionSurvives(TqCliErrorList& errors, const TzProblem& problem, std::wstring_view collisionValue);

// The groups of the checkpoint after the collisions, in their order.
void oExpectNettingPlacementAcrossReaders(std::string_view so1OrderTail, std::string_view moldsOrderTail,
                                          TqCliErrorList& errors);
void oExpectNettingDeclarations(std::string_view so1OrderTail, TqCliErrorList& errors);

// The request that carries the problem text under "problem", its "plan" beside it at the root,
// and an edit "assignment-move".
std::string gWrappedCheckRequestText(std::string_view problemText);

}  // namespace zarncli

#pragma once
// Readers of a mold's "yield" and of the "attributes" of molds and machines, with the JSON
// number reader that the scheduler's section readers share. A refused declaration never
// throws: it becomes one declaration issue (MOLD_YIELD_INVALID or ATTRIBUTE_INVALID) and is
// not kept.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "factory/mold.h"
#include "foundation/scheduler_json.h"
#include "scheduler/problem/diagnostics.h"

namespace zarncli {

// The value's JSON text read as a decimal number by the JSON grammar, whatever the process
// locale. False when the text does not convert or overflows; otherwise whether it is finite.
bool qSchedulerJsonNumber(const TqSchedulerJsonObject& object, const TqServeJsonValue& value, double& out);

// {"goodPercent": number on the grid of tenths in (0, 100], "basis": a basis other than
// derivedFromCount} into the mold's yield, or one issue that leaves the yield as it was.
void oApplySchedulerMoldYieldJson(const TqSchedulerJsonObject& moldObject, const TqServeJsonValue& yieldValue,
                                  TqMold& mold, std::vector<TzDiagnostic>& issues);
void oAddSchedulerMoldYieldIssue(std::vector<TzDiagnostic>& issues, const TqMold& mold, std::wstring_view sentence);

// "enum", "number" or "flag" exactly.
bool qSchedulerAttributeKindFromKey(std::string_view text, TzAttributeKind& kind);

// An "attributes" object keyed by attribute key into `attributes`.
void oApplySchedulerAttributeMapJson(const TqSchedulerJsonObject& ownerObject, const TqServeJsonValue& attributesValue,
                                     const std::wstring& ownerKind, const std::wstring& ownerId,
                                     TzAttributeMap& attributes, std::vector<TzDiagnostic>& issues);

// The "attributes" of one mold or machine object into its owner of the list, merged into an
// owner of the same id that is already there.
// A reader of many owners may pass `ownerIndex`, the place of each id in `owners`, which the
// call keeps up to date; without it the owner is found by a scan of the list.
void oApplySchedulerOwnerAttributesJson(std::vector<TzAttributeOwner>& owners, std::string_view ownerText,
                                        const std::wstring& ownerKind, const std::wstring& ownerId,
                                        std::vector<TzDiagnostic>& issues,
                                        std::map<std::wstring, std::size_t>* ownerIndex = nullptr);

}  // namespace zarncli

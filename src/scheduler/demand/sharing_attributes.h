#pragma once
// The attribute values that the mold-sharing rules compare: the neutral attributes that every
// mold and machine carries from its own fields, the declared attributes laid over them, the
// six neutral rules a problem carries until its document states rules of its own, the index
// of historical sharing evidence, and the small value operations that decisions and their
// explanations share.
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"

// The general format with 10 significant digits in the classic locale, trailing zeros
// dropped; "unknown" for a value that is not finite.
std::wstring gSharingNumberText(double value);
// "yes" / "no" for a flag, the number text for a number, the text for an enum.
std::wstring gSharingAttributeValueText(const TzAttributeValue& value);
TzAttributeValue gSharingEnumAttribute(const std::wstring& text);
// raw is the number text of the value when no raw text is given.
TzAttributeValue gSharingNumberAttribute(double number, const std::wstring& unit, const std::wstring& raw);
bool qSharingMachineIdHasNumericPrefix(const std::wstring& machineId);
double gAbsDouble(double value);

std::vector<TzSharingRule> gNeutralSharingRules();
// Empty when the problem holds no mold with that id.
TzAttributeMap gNeutralMoldAttributes(const TzProblem& problem, const std::wstring& moldId);
TzAttributeMap gNeutralMachineAttributes(const std::wstring& machineId);
// The neutral map with every declared entry set over it.
TzAttributeMap gResolvedAttributes(const TzAttributeMap& neutral, const TzAttributeMap* declared);
// Rebuilds the resolved mold and machine owners and the historical pair index from scratch.
void oResolveSharingAttributes(TzProblem& problem);

// Null for a null map, an empty key or a key the map does not hold.
const TzAttributeValue* gSharingAttribute(const TzAttributeMap* attributes, const std::wstring& key);
// Same kind and same value (flags, numbers as doubles, enum texts).
bool qSharingAttributeValuesEqual(const TzAttributeValue& a, const TzAttributeValue& b);

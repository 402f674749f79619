/*
 * Turns the JSON text of a stored plan into typed records and stops at the first fault.
 * qServeStoredPlan goes from the root object down to crew releases, loads, molds and product
 * starts, and every object passes qEntry before its members are fetched, because the fetching
 * helpers take presence and kind for granted. The readers share one TqPlanReading, which writes a
 * fault straight into the caller's strings; the false return then travels up unchanged. While the
 * loads are read, their starts are added up across the plan, so that no product's total passes a
 * fixed bound.
 */
#include "scheduler/plans/stored_plan_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/json_scanners.h"
#include "foundation/utf8.h"

namespace zarncli {

namespace {

using TqRequiredMembers = std::vector<std::pair<std::string_view, TqServeJsonKind>>;

constexpr std::int64_t kMaxWholeStarts = 9007199254740991;  // the largest exactly held double
// The quantity state multiplies a product's summed starts by its yield, at most 1000, in 64
// bits; a plan whose starts of one product add up to more is refused whole rather than summed
// to a figure that is not true.
constexpr std::int64_t kMaxStartsOfProduct = std::numeric_limits<std::int64_t>::max() / 1000;

// One fault: the path, rule and message, set once by the first check that fails.
struct TqPlanReading {
    // The struct holds a view and references, so it must not outlive the call that built it. The
    // offsets in parsed values count from the start of this text.
    std::string_view text;
    const TqServeJsonReader& reader;
    const std::string& rootPath;
    std::string& path;
    std::string& rule;
    std::string& message;

    // Always returns false, so a check can record its fault and leave in one statement. When
    // nothing fails, the caller's strings are not written and keep what they held.
    bool qFail(std::string faultPath, std::string faultRule, std::string faultMessage) {
        path = std::move(faultPath);
        rule = std::move(faultRule);
        message = std::move(faultMessage);
        return false;
    }
};

// The index counts from zero: with a root path of plan, the third load is plan.loads[2].
std::string gItemPath(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

// The last member with the key and how many members carry it.
std::optional<TqServeJsonMember> gMember(std::string_view text, const std::vector<TqServeJsonMember>& members,
                                         std::string_view key, std::size_t& count) {
    std::optional<TqServeJsonMember> found;
    count = 0;
    for (const TqServeJsonMember& member : members) {
        if (gJsonStringAt(text, member.keyOffset) == key) {
            found = member;
            ++count;
        }
    }
    return found;
}

// A member that must occur once with its kind when required, at most once when optional.
bool qMemberOnce(TqPlanReading& reading, const std::vector<TqServeJsonMember>& members, std::string_view key,
                 TqServeJsonKind kind, bool qRequired, const std::string& objectPath,
                 std::optional<TqServeJsonMember>& member) {
    std::size_t count = 0;
    member = gMember(reading.text, members, key, count);
    const std::string memberPath = objectPath + "." + std::string(key);
    if (count == 0) {
        // An absent optional member is a success with `member` left empty, so the caller has to
        // test it before use.
        if (!qRequired) return true;
        return reading.qFail(memberPath, "required", std::string(key) + " is required");
    }
    // The count is tested before the kind: gMember hands back the last of several members, and its
    // kind alone would hide a repeated key.
    if (count > 1) return reading.qFail(memberPath, "unique", std::string(key) + " must occur exactly once");
    if (member->value.kind != kind)
        return reading.qFail(memberPath, "type", std::string(key) + " has the wrong JSON type");
    return true;
}

// The entry check of every object of the document; `members` gets the object's members.
bool qEntry(TqPlanReading& reading, const TqServeJsonValue& value, const std::string& objectPath,
            const TqRequiredMembers& required, std::vector<TqServeJsonMember>& members) {
    if (value.kind != TqServeJsonKind::Object) {
        return reading.qFail(objectPath, "type", "Stored plan entry must be an object");
    }
    members.clear();
    std::uint64_t offset = value.begin;
    reading.reader.gParseValue(offset, 0, &members);
    std::optional<TqServeJsonMember> member;
    // Required members are checked before unknown ones, so an object that lacks a required key and
    // also has a foreign one is reported for the lacking key.
    for (const auto& [key, kind] : required) {
        if (!qMemberOnce(reading, members, key, kind, true, objectPath, member)) return false;
    }
    // Optional keys are tied to their place by the path: crewReleases passes only in the root,
    // afterCycle only in an entry of that list. The loop below checks names alone; a repeated
    // optional key or one of the wrong kind is found where it is read. A new optional key needs a
    // term here too, or it is refused as unsupported.
    const bool qRoot = objectPath == reading.rootPath;
    const bool qCrewRelease = objectPath.starts_with(reading.rootPath + ".crewReleases[");
    for (const TqServeJsonMember& candidate : members) {
        const std::string key = gJsonStringAt(reading.text, candidate.keyOffset);
        bool qAllowed = (qRoot && key == "crewReleases") || (qCrewRelease && key == "afterCycle");
        for (const auto& entry : required) qAllowed = qAllowed || entry.first == key;
        if (!qAllowed) {
            return reading.qFail(objectPath + "." + key, "additionalProperties",
                                 objectPath + " contains an unsupported property");
        }
    }
    return true;
}

// Dereferences without a test, so it is only for keys that qEntry has already required of this
// object; an optional key goes through qMemberOnce instead.
TqServeJsonValue gValue(TqPlanReading& reading, const std::vector<TqServeJsonMember>& members, std::string_view key) {
    std::size_t count = 0;
    return gMember(reading.text, members, key, count)->value;
}

// The member must be a string, by the same earlier check. An empty string is returned as it is,
// not refused.
std::wstring gText(TqPlanReading& reading, const std::vector<TqServeJsonMember>& members, std::string_view key) {
    return gWideFromUtf8(gJsonStringAt(reading.text, gValue(reading, members, key).begin));
}

// A whole decimal token without fraction or exponent, from 1 to the largest 32-bit value.
bool qPositiveInteger(TqPlanReading& reading, const TqServeJsonValue& value, const std::string& memberPath,
                      std::int32_t& out) {
    const char* begin = reading.text.data() + value.begin;
    const char* end = reading.text.data() + value.end;
    std::int64_t number = 0;
    const std::from_chars_result result = std::from_chars(begin, end, number);
    // Both tests are needed: 12.0 parses as 12 but stops at the point, short of the end, while a
    // number of 20 digits overflows 64 bits and sets the error code. 2147483648 still parses and
    // is refused below as over the maximum.
    if (result.ec != std::errc() || result.ptr != end) {
        return reading.qFail(memberPath, "integer", memberPath + " must be an integer");
    }
    if (number < 1 || number > 2147483647) {
        return reading.qFail(memberPath, number < 1 ? "minimum" : "maximum",
                             memberPath + " is outside the supported integer range");
    }
    out = static_cast<std::int32_t>(number);
    return true;
}

bool qReadCrewReleases(TqPlanReading& reading, const std::vector<TqServeJsonMember>& root, TzStoredPlan& plan) {
    std::optional<TqServeJsonMember> releases;
    if (!qMemberOnce(reading, root, "crewReleases", TqServeJsonKind::Array, false, reading.rootPath, releases)) {
        return false;
    }
    if (!releases) return true;
    static const TqRequiredMembers kRequired{{"date", TqServeJsonKind::String},
                                             {"machineId", TqServeJsonKind::String},
                                             {"carrierId", TqServeJsonKind::String},
                                             {"moldInstanceId", TqServeJsonKind::String}};
    const std::vector<TqServeJsonValue> items = reading.reader.gArrayItems(releases->value);
    std::vector<TqServeJsonMember> members;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string itemPath = gItemPath(reading.rootPath + ".crewReleases", i);
        if (!qEntry(reading, items[i], itemPath, kRequired, members)) return false;
        TzCrewRelease& release = plan.crewReleases.emplace_back();
        release.date = gText(reading, members, "date");
        release.machineId = gText(reading, members, "machineId");
        release.carrierId = gText(reading, members, "carrierId");
        release.moldInstanceId = gText(reading, members, "moldInstanceId");
        std::optional<TqServeJsonMember> afterCycle;
        if (!qMemberOnce(reading, members, "afterCycle", TqServeJsonKind::Number, false, itemPath, afterCycle)) {
            return false;
        }
        // Without the member, the release keeps the afterCycle value its record starts with.
        if (afterCycle && !qPositiveInteger(reading, afterCycle->value, itemPath + ".afterCycle", release.afterCycle)) {
            return false;
        }
    }
    return true;
}

bool qReadMold(TqPlanReading& reading, const TqServeJsonValue& value, const std::string& moldPath, TzMoldQty& mold) {
    static const TqRequiredMembers kRequired{{"moldId", TqServeJsonKind::String},
                                             {"moldInstanceIds", TqServeJsonKind::Array}};
    std::vector<TqServeJsonMember> members;
    if (!qEntry(reading, value, moldPath, kRequired, members)) return false;
    mold.moldId = gText(reading, members, "moldId");
    const std::string idsPath = moldPath + ".moldInstanceIds";
    for (const TqServeJsonValue& item : reading.reader.gArrayItems(gValue(reading, members, "moldInstanceIds"))) {
        std::wstring id;
        // An item that is no string leaves the id empty and so gives the same fault as an empty
        // string; the path names the list, not the item.
        if (item.kind == TqServeJsonKind::String) id = gWideFromUtf8(gJsonStringAt(reading.text, item.begin));
        if (id.empty()) return reading.qFail(idsPath, "type", "moldInstanceIds must contain non-empty strings");
        mold.moldInstanceIds.push_back(std::move(id));
    }
    if (mold.moldInstanceIds.empty()) {
        return reading.qFail(idsPath, "minItems", "moldInstanceIds must be a non-empty array");
    }
    // The quantity is not read from the document but follows from the names: three ids give 3, and
    // an id listed twice counts twice, as repeats are not looked for here.
    mold.qty = static_cast<std::int32_t>(mold.moldInstanceIds.size());
    return true;
}

bool qReadProductStarts(TqPlanReading& reading, const TqServeJsonValue& value, const std::string& productPath,
                        TzProductStarts& product) {
    static const TqRequiredMembers kRequired{{"productId", TqServeJsonKind::String},
                                             {"moldId", TqServeJsonKind::String},
                                             {"startsQty", TqServeJsonKind::Number}};
    std::vector<TqServeJsonMember> members;
    if (!qEntry(reading, value, productPath, kRequired, members)) return false;
    product.productId = gText(reading, members, "productId");
    product.moldId = gText(reading, members, "moldId");
    const TqServeJsonValue starts = gValue(reading, members, "startsQty");
    double number = 0;
    // A value beyond the range of a double fails the conversion and so lies outside the bounds.
    const std::from_chars_result result =
        std::from_chars(reading.text.data() + starts.begin, reading.text.data() + starts.end, number);
    // Unlike the cycle index, a whole number may be spelled with a fraction or exponent: 1e3 and
    // 12.0 pass, 2.5 does not. 9007199254740993 is refused, since it rounds to the double
    // 9007199254740992, which is above the limit.
    if (result.ec != std::errc() || !(number >= 1 && number <= static_cast<double>(kMaxWholeStarts)) ||
        number != std::floor(number)) {
        return reading.qFail(productPath + ".startsQty", "integer",
                             "Product starts must be a positive whole quantity.");
    }
    // The cast is exact, as every whole number in the range just tested has its own double and
    // fits 64 bits.
    product.startsQty = static_cast<std::int64_t>(number);
    return true;
}

// The starts of each product read so far. Until the starts of all products together pass the
// bound no product's sum can, so the sums per product are kept only from then on.
struct TqPlanStarts {
    std::int64_t all = 0;  // stops growing once past the bound
    bool qByProduct = false;
    std::unordered_map<std::wstring, std::int64_t> ofProduct;
};

// `load` must not be among `earlier` yet: at the switch to sums per product the earlier loads are
// added first and this one after them, so it would count twice.
bool qCountStarts(TqPlanReading& reading, TqPlanStarts& starts, const std::vector<TzStoredPlanLoadEntry>& earlier,
                  const TzStoredPlanLoadEntry& load, const std::string& loadPath) {
    for (const TzProductStarts& product : load.products) {
        // Testing before each addition keeps the total from overflowing: it is at most
        // 9223372036854775 then, and one entry adds at most 9007199254740991, far within 64 bits.
        if (starts.all <= kMaxStartsOfProduct) starts.all += product.startsQty;
    }
    if (starts.all <= kMaxStartsOfProduct) return true;
    if (!starts.qByProduct) {
        starts.qByProduct = true;
        // Runs once per plan. These sums need no test, because the earlier loads together were
        // still within the bound.
        for (const TzStoredPlanLoadEntry& before : earlier) {
            for (const TzProductStarts& product : before.products)
                starts.ofProduct[product.productId] += product.startsQty;
        }
    }
    for (const TzProductStarts& product : load.products) {
        // Each sum was within the bound before this load, and each start is far below it.
        std::int64_t& sum = starts.ofProduct[product.productId];
        sum += product.startsQty;
        // One entry of 9007199254740991 starts passes; a second one of the same product brings the
        // sum to 18014398509481982 and refuses the plan. Had the second been of another product,
        // both would pass.
        if (sum > kMaxStartsOfProduct) {
            return reading.qFail(loadPath, "range",
                                 "Stored plan has too many starts of product " + gUtf8FromWide(product.productId) +
                                     ": they add up to more than " + std::to_string(kMaxStartsOfProduct));
        }
    }
    return true;
}

bool qReadLoad(TqPlanReading& reading, const TqServeJsonValue& value, const std::string& loadPath,
               TzStoredPlanLoadEntry& load) {
    static const TqRequiredMembers kRequired{
        {"date", TqServeJsonKind::String},  {"machineId", TqServeJsonKind::String},
        {"armId", TqServeJsonKind::String}, {"cycleIndex", TqServeJsonKind::Number},
        {"molds", TqServeJsonKind::Array},  {"products", TqServeJsonKind::Array}};
    std::vector<TqServeJsonMember> members;
    if (!qEntry(reading, value, loadPath, kRequired, members)) return false;
    load.date = gText(reading, members, "date");
    load.machineId = gText(reading, members, "machineId");
    load.armId = gText(reading, members, "armId");
    if (!qPositiveInteger(reading, gValue(reading, members, "cycleIndex"), loadPath + ".cycleIndex", load.cycleIndex)) {
        return false;
    }
    // The entries are counted before they are read, so each list is made to its size once.
    const std::vector<TqServeJsonValue> molds = reading.reader.gArrayItems(gValue(reading, members, "molds"));
    // Either list may be empty; a load is not asked for a minimum of molds or products here.
    load.molds.reserve(molds.size());
    for (std::size_t j = 0; j < molds.size(); ++j) {
        // The entry is appended first and filled in place, so a fault leaves a half-read one
        // behind in `load`.
        if (!qReadMold(reading, molds[j], gItemPath(loadPath + ".molds", j), load.molds.emplace_back())) return false;
    }
    const std::vector<TqServeJsonValue> products = reading.reader.gArrayItems(gValue(reading, members, "products"));
    load.products.reserve(products.size());
    for (std::size_t k = 0; k < products.size(); ++k) {
        if (!qReadProductStarts(reading, products[k], gItemPath(loadPath + ".products", k),
                                load.products.emplace_back())) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool qServeStoredPlan(std::string_view text, const TqServeJsonReader& reader, const TqServeJsonValue& planValue,
                      const std::string& rootPath, TzStoredPlan& plan, std::string& path, std::string& rule,
                      std::string& message) {
    TqPlanReading reading{text, reader, rootPath, path, rule, message};
    static const TqRequiredMembers kRequired{{"schema", TqServeJsonKind::String},
                                             {"firstDate", TqServeJsonKind::String},
                                             {"lastDate", TqServeJsonKind::String},
                                             {"loads", TqServeJsonKind::Array}};
    std::vector<TqServeJsonMember> root;
    if (!qEntry(reading, planValue, rootPath, kRequired, root)) return false;
    // The member checks have run by now, so a document of another schema with different members is
    // refused for those and not for its schema name.
    if (gText(reading, root, "schema") != L"zarn.schedule.plan.v3") {
        return reading.qFail(rootPath + ".schema", "enum", "Unsupported stored plan schema");
    }
    // The dates are taken as plain text, and any string passes.
    plan.firstDate = gText(reading, root, "firstDate");
    plan.lastDate = gText(reading, root, "lastDate");
    if (!qReadCrewReleases(reading, root, plan)) return false;
    const std::vector<TqServeJsonValue> loads = reader.gArrayItems(gValue(reading, root, "loads"));
    // 20000 loads pass; 20001 are refused before any of them is read. The message spells the
    // number out, so it has to change with the constant.
    if (loads.size() > kStoredPlanMaxLoads) {
        return reading.qFail(rootPath + ".loads", "maxItems", "Stored plan exceeds 20000 loads");
    }
    plan.loads.reserve(loads.size());
    TqPlanStarts starts;
    for (std::size_t i = 0; i < loads.size(); ++i) {
        TzStoredPlanLoadEntry load;
        const std::string loadPath = gItemPath(rootPath + ".loads", i);
        if (!qReadLoad(reading, loads[i], loadPath, load)) return false;
        if (!qCountStarts(reading, starts, plan.loads, load, loadPath)) return false;
        plan.loads.push_back(std::move(load));
    }
    return true;
}

}  // namespace zarncli

/*
 * Parses one JSON object once and answers lookups by key from the resulting member list. The
 * constructor moves the text in, lets the reader scan it and keeps the root members as offsets
 * into that text. Each keyed accessor goes through gFindJsonMember and then either hands the
 * value's offset to a text scanner or cuts out the value's bytes. Since offsets mean nothing
 * without their text, text, reader and members have to change together, which is what the
 * hand-written copies and moves see to.
 */
#include "foundation/scheduler_json.h"

#include <stdexcept>
#include <utility>

#include "foundation/json_scanners.h"
#include "foundation/length_text.h"
#include "foundation/utf8.h"

namespace zarncli {

// The text is declared before the reader, so it is already constructed when the reader is bound to
// it; swapping the two fields would break this.
TqSchedulerJsonObject::TqSchedulerJsonObject() : reader{text} {}

TqSchedulerJsonObject::TqSchedulerJsonObject(std::string objectText, bool strict)
    : text(std::move(objectText)), reader{text} {
    // Only a parse error is softened for a lenient object; any other exception, such as a failed
    // allocation, leaves the constructor either way.
    try {
        members = reader.gRootMembers();
        qValid = true;
    } catch (const TqServeJsonParseError&) {
        if (strict) throw;
        members.clear();
        qValid = false;
    }
}

// The member offsets are positions in the text, so they stay valid in a copy of it; only the
// reader's view has to move to the new text (a short string's bytes live inside the object).
TqSchedulerJsonObject::TqSchedulerJsonObject(const TqSchedulerJsonObject& other)
    : text(other.text), reader{text}, members(other.members), qValid(other.qValid) {}

TqSchedulerJsonObject::TqSchedulerJsonObject(TqSchedulerJsonObject&& other) noexcept
    : text(std::move(other.text)), reader{text}, members(std::move(other.members)), qValid(other.qValid) {
    // Moving a string may copy short bytes or hand over the heap buffer, so the source's reader is
    // pointed at whatever its own text is now.
    other.reader.text = other.text;
}

TqSchedulerJsonObject& TqSchedulerJsonObject::operator=(const TqSchedulerJsonObject& other) {
    if (this != &other) {
        // Everything that can fail to allocate happens before this object changes, so a failed
        // copy never leaves the reader looking at a released text.
        std::vector<TqServeJsonMember> copiedMembers = other.members;
        text = other.text;
        reader.text = text;
        members = std::move(copiedMembers);
        qValid = other.qValid;
    }
    return *this;
}

// Both readers are re-pointed only after the text has moved, because the move can change where
// either string keeps its bytes. The self-check keeps an object from being moved into itself.
TqSchedulerJsonObject& TqSchedulerJsonObject::operator=(TqSchedulerJsonObject&& other) noexcept {
    if (this != &other) {
        text = std::move(other.text);
        members = std::move(other.members);
        qValid = other.qValid;
        reader.text = text;
        other.reader.text = other.text;
    }
    return *this;
}

const TqServeJsonMember* gFindJsonMember(const TqSchedulerJsonObject& object, std::string_view key) {
    for (const TqServeJsonMember& member : object.members) {
        if (gJsonStringAt(object.text, member.keyOffset) == key) return &member;
    }
    return nullptr;
}

bool qJsonString(const TqSchedulerJsonObject& object, std::string_view key, std::wstring& out) {
    const TqServeJsonMember* member = gFindJsonMember(object, key);
    return member != nullptr && qJsonStringAt(object.text, member->value.begin, out);
}

// The fallback stands in for an absent key only; a present value of another kind throws instead of
// being replaced.
std::wstring gOptionalJsonString(const TqSchedulerJsonObject& object, std::string_view key,
                                 const std::wstring& fallback) {
    std::wstring out;
    return qJsonString(object, key, out) ? out : fallback;
}

bool qJsonInt(const TqSchedulerJsonObject& object, std::string_view key, std::int32_t& out) {
    const TqServeJsonMember* member = gFindJsonMember(object, key);
    return member != nullptr && qJsonIntAt(object.text, member->value.begin, key, out);
}

bool qJsonDouble(const TqSchedulerJsonObject& object, std::string_view key, double& out) {
    const TqServeJsonMember* member = gFindJsonMember(object, key);
    return member != nullptr && qJsonDoubleAt(object.text, member->value.begin, out);
}

bool qJsonBool(const TqSchedulerJsonObject& object, std::string_view key, bool& out) {
    const TqServeJsonMember* member = gFindJsonMember(object, key);
    return member != nullptr && qJsonBoolAt(object.text, member->value.begin, out);
}

// The key goes along as the name used in the error text. Both 12.5 and "12.5" give 12500.
bool qJsonLength(const TqSchedulerJsonObject& object, std::string_view key, std::int64_t& out) {
    const TqServeJsonMember* member = gFindJsonMember(object, key);
    return member != nullptr && qJsonLengthAt(object.text, member->value.begin, key, TqLengthUnit::Millimetres, out);
}

// A value spans begin up to but not including end: in {"a":{"b":1}} the inner object has begin 5
// and end 12, so 7 characters are taken. A present but empty object still gives its braces, so an
// empty result means there was no object.
std::string gJsonObject(const TqSchedulerJsonObject& object, std::string_view key) {
    const TqServeJsonMember* member = gFindJsonMember(object, key);
    if (member == nullptr || member->value.kind != TqServeJsonKind::Object) return {};
    return object.text.substr(member->value.begin, member->value.end - member->value.begin);
}

// Items keep their order but not their index: [1,{"a":2}] gives one text, at position 0.
std::vector<std::string> gJsonArrayObjects(const TqSchedulerJsonObject& object, std::string_view key) {
    std::vector<std::string> texts;
    const TqServeJsonMember* member = gFindJsonMember(object, key);
    if (member == nullptr || member->value.kind != TqServeJsonKind::Array) return texts;
    for (const TqServeJsonValue& item : object.reader.gArrayItems(member->value)) {
        if (item.kind == TqServeJsonKind::Object) {
            texts.push_back(object.text.substr(item.begin, item.end - item.begin));
        }
    }
    return texts;
}

// Skipped items leave no gap, so ["a",null,"b"] gives two strings and "b" moves to position 1.
std::vector<std::wstring> gJsonArrayStrings(const TqSchedulerJsonObject& object, std::string_view key) {
    std::vector<std::wstring> strings;
    const TqServeJsonMember* member = gFindJsonMember(object, key);
    if (member == nullptr || member->value.kind != TqServeJsonKind::Array) return strings;
    for (const TqServeJsonValue& item : object.reader.gArrayItems(member->value)) {
        if (item.kind == TqServeJsonKind::String) {
            strings.push_back(gWideFromUtf8(gJsonStringAt(object.text, item.begin)));
        }
    }
    return strings;
}

// The value must come from this same object's text, since only its offset is used to find the
// string.
std::wstring gJsonMemberString(const TqSchedulerJsonObject& object, const TqServeJsonValue& value) {
    if (value.kind != TqServeJsonKind::String) throw std::runtime_error("expected json string");
    return gWideFromUtf8(gJsonStringAt(object.text, value.begin));
}

std::vector<TqServeJsonMember> gJsonObjectMembers(const TqSchedulerJsonObject& object, const TqServeJsonValue& value) {
    if (value.kind != TqServeJsonKind::Object) {
        TqServeJsonReader::oThrowParseError("JSON value must be an object", value.begin);
    }
    std::vector<TqServeJsonMember> members;
    std::uint64_t offset = value.begin;
    // Parses the nested object again from its first byte, this time collecting its members. Their
    // offsets count from the start of the outer text, so they can go straight to gJsonMemberString
    // or gJsonValueText with the same object.
    object.reader.gParseValue(offset, 0, &members);
    return members;
}

}  // namespace zarncli

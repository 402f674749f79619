#include "service/serve_json_object.h"

#include <stdexcept>

#include "factory/mold_orientation.h"
#include "foundation/json_scanners.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

// Every value handed to these readers comes out of a frame that the strict reader has checked
// whole, so listing an object's members again only needs to find where each token ends.

bool qJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void oSkipSpace(std::string_view text, std::uint64_t& at) {
    while (at < text.size() && qJsonSpace(text[at])) ++at;
}

TqServeJsonValue gCheckedValueAt(std::string_view text, std::uint64_t at) {
    TqServeJsonValue value;
    value.begin = at;
    switch (text[at]) {
        case '"':
            value.kind = TqServeJsonKind::String;
            value.end = gJsonStringEnd(text, at) + 1;
            break;
        case '{':
            value.kind = TqServeJsonKind::Object;
            value.end = gJsonScopeEnd(text, at, '{', '}') + 1;
            break;
        case '[':
            value.kind = TqServeJsonKind::Array;
            value.end = gJsonScopeEnd(text, at, '[', ']') + 1;
            break;
        case 't':
        case 'f':
            value.kind = TqServeJsonKind::Boolean;
            value.end = at + (text[at] == 't' ? 4 : 5);
            break;
        case 'n':
            value.kind = TqServeJsonKind::Null;
            value.end = at + 4;
            break;
        default:
            value.kind = TqServeJsonKind::Number;
            value.end = at;
            while (value.end < text.size() && !qJsonSpace(text[value.end]) && text[value.end] != ',' &&
                   text[value.end] != '}' && text[value.end] != ']') {
                ++value.end;
            }
    }
    return value;
}

// The members of a checked object, in text order.
std::vector<TqServeJsonMember> gCheckedMembers(std::string_view text, std::uint64_t objectBegin) {
    std::vector<TqServeJsonMember> members;
    std::uint64_t at = objectBegin + 1;
    oSkipSpace(text, at);
    while (at < text.size() && text[at] == '"') {
        TqServeJsonMember member;
        member.keyOffset = at;
        at = gJsonStringEnd(text, at) + 1;
        oSkipSpace(text, at);
        ++at;  // the colon
        oSkipSpace(text, at);
        member.value = gCheckedValueAt(text, at);
        at = member.value.end;
        members.push_back(member);
        oSkipSpace(text, at);
        if (at < text.size() && text[at] == ',') {
            ++at;
            oSkipSpace(text, at);
        }
    }
    return members;
}

// The opening brace before an object's first key: only white space lies between them.
std::uint64_t gBraceBefore(std::string_view text, std::uint64_t keyOffset) {
    std::uint64_t at = keyOffset;
    while (at > 0 && text[at] != '{') --at;
    return at;
}

}  // namespace

TqServeMemberError::TqServeMemberError(const std::string& message, TqServeMemberFault fault)
    : std::runtime_error(message), TqServeMemberFault(std::move(fault)) {}

TqServeMemberError::~TqServeMemberError() = default;

TqServeMemberRangeError::TqServeMemberRangeError(const std::string& message, std::uint64_t offset)
    : std::invalid_argument(message), TqServeMemberFault{offset, {}, "range", {}} {}

TqServeMemberRangeError::~TqServeMemberRangeError() = default;

std::int32_t gServeCheckedMoldOrient(std::int64_t milliDeg, std::uint64_t offset) {
    try {
        return gTqCheckedMoldOrient(milliDeg);
    } catch (const std::invalid_argument& error) {
        throw TqServeMemberRangeError(error.what(), offset);
    }
}

TqServeMemberKindError::TqServeMemberKindError(const std::string& message, std::uint64_t offset)
    : TqServeJsonParseError(message, offset), TqServeMemberFault{offset, {}, "type", {}} {}

TqServeMemberKindError::~TqServeMemberKindError() = default;

void oThrowServeMemberKind(const std::string& message, std::uint64_t offset) {
    throw TqServeMemberKindError(message, offset);
}

std::vector<TqServeJsonValue> gServeArrayItems(const TqServeJsonReader& reader, const TqServeJsonValue& value) {
    if (value.kind != TqServeJsonKind::Array) oThrowServeMemberKind("JSON value must be an array", value.begin);
    return reader.gArrayItems(value);
}

std::optional<TqServeMemberFault> gServeMemberFault(const std::exception& error) {
    if (const auto* fault = dynamic_cast<const TqServeMemberFault*>(&error)) return *fault;
    return std::nullopt;
}

std::string gServeJsonPathBelow(std::string_view frame, const TqServeJsonValue& root, std::uint64_t offset) {
    std::string path;
    TqServeJsonValue value = root;
    for (;;) {
        if (offset <= value.begin || offset >= value.end) return path;
        if (value.kind == TqServeJsonKind::Object) {
            bool qFound = false;
            for (const TqServeJsonMember& member : gCheckedMembers(frame, value.begin)) {
                if (offset >= member.value.begin && offset < member.value.end) {
                    path += '.';
                    path += gJsonStringAt(frame, member.keyOffset);
                    value = member.value;
                    qFound = true;
                    break;
                }
            }
            if (!qFound) return path;
        } else if (value.kind == TqServeJsonKind::Array) {
            bool qFound = false;
            std::uint64_t at = value.begin + 1;
            oSkipSpace(frame, at);
            for (std::size_t index = 0; at < value.end && frame[at] != ']'; ++index) {
                const TqServeJsonValue item = gCheckedValueAt(frame, at);
                if (offset >= item.begin && offset < item.end) {
                    path += '[' + std::to_string(index) + ']';
                    value = item;
                    qFound = true;
                    break;
                }
                at = item.end;
                oSkipSpace(frame, at);
                if (at < value.end && frame[at] == ',') ++at;
                oSkipSpace(frame, at);
            }
            if (!qFound) return path;
        } else {
            return path;
        }
    }
}

TqServeJsonObject::TqServeJsonObject(std::string_view frameText, const TqServeJsonReader& jsonReader,
                                     const TqServeJsonValue& value)
    : frame(frameText), reader(jsonReader), begin_(value.begin) {
    if (value.kind != TqServeJsonKind::Object) {
        oThrowServeMemberKind("JSON value must be an object", value.begin);
    }
    members_ = gCheckedMembers(frame, value.begin);
    oIndexKeys();
}

TqServeJsonObject::TqServeJsonObject(std::string_view frameText, const TqServeJsonReader& jsonReader,
                                     std::vector<TqServeJsonMember> members)
    : frame(frameText), reader(jsonReader), members_(std::move(members)) {
    if (!members_.empty()) begin_ = gBraceBefore(frame, members_.front().keyOffset);
    oIndexKeys();
}

TqServeJsonObject::TqServeJsonObject(std::string_view frameText, const TqServeJsonReader& jsonReader,
                                     std::vector<TqServeJsonMember> members, std::uint64_t begin)
    : frame(frameText), reader(jsonReader), begin_(begin), members_(std::move(members)) {
    oIndexKeys();
}

void TqServeJsonObject::oIndexKeys() {
    keys_.reserve(members_.size());
    for (const TqServeJsonMember& member : members_) {
        // The member was read as well-formed JSON: the key's closing quote is the last quote before
        // the colon that precedes the value, and without a backslash the key's bytes are its text.
        const std::uint64_t close = frame.rfind('"', frame.rfind(':', member.value.begin));
        const std::string_view raw = frame.substr(member.keyOffset + 1, close - member.keyOffset - 1);
        if (raw.find('\\') == std::string_view::npos) {
            keys_.push_back(raw);
        } else {
            decodedKeys_.push_front(gJsonStringAt(frame, member.keyOffset));
            keys_.push_back(decodedKeys_.front());
        }
    }
}

const TqServeJsonValue* TqServeJsonObject::gFind(std::string_view key) const {
    for (std::size_t i = keys_.size(); i-- > 0;) {
        if (keys_[i] == key) return &members_[i].value;
    }
    return nullptr;
}

const TqServeJsonValue& TqServeJsonObject::gRequired(std::string_view key) const {
    const TqServeJsonValue* value = gFind(key);
    if (value == nullptr) {
        throw TqServeMemberError("missing json key: " + std::string(key), {begin_, std::string(key), "required", {}});
    }
    return *value;
}

std::string TqServeJsonObject::gText(std::string_view key) const { return gServeJsonObjectText(frame, gRequired(key)); }

std::int64_t TqServeJsonObject::gInteger(std::string_view key) const { return gServeInteger(reader, gRequired(key)); }

std::int32_t TqServeJsonObject::gInteger32(std::string_view key) const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(gInteger(key)));
}

bool TqServeJsonObject::gBool(std::string_view key) const { return gServeBool(reader, gRequired(key)); }

double TqServeJsonObject::gDouble(std::string_view key) const { return gServeDouble(reader, gRequired(key)); }

std::vector<TqServeJsonValue> TqServeJsonObject::gArray(std::string_view key) const {
    return gServeArrayItems(reader, gRequired(key));
}

std::string TqServeJsonObject::gOptionalText(std::string_view key) const {
    const TqServeJsonValue* value = gFind(key);
    return value == nullptr ? std::string() : gServeJsonObjectText(frame, *value);
}

void oServeReadObjectItems(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                           const std::function<void(const TqServeJsonObject&)>& read) {
    if (value.kind != TqServeJsonKind::Array) {
        oThrowServeMemberKind("JSON value must be an array", value.begin);
    }
    std::uint64_t at = value.begin + 1;
    oSkipSpace(frame, at);
    while (at < value.end && frame[at] != ']') {
        const TqServeJsonValue item = gCheckedValueAt(frame, at);
        if (item.kind != TqServeJsonKind::Object) {
            oThrowServeMemberKind("JSON value must be an object", item.begin);
        }
        at = item.end;
        std::vector<TqServeJsonMember> members = gCheckedMembers(frame, item.begin);
        read(TqServeJsonObject(frame, reader, std::move(members), item.begin));
        oSkipSpace(frame, at);
        if (at < value.end && frame[at] == ',') {
            ++at;
            oSkipSpace(frame, at);
        }
    }
}

std::string gServeJsonObjectText(std::string_view frame, const TqServeJsonValue& value) {
    if (value.kind != TqServeJsonKind::String) {
        throw TqServeMemberError("expected json string", {value.begin, {}, "type", {}});
    }
    return gJsonStringAt(frame, value.begin);
}

}  // namespace zarncli

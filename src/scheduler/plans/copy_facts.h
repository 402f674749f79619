#pragma once
// The facts that the production log's lines in force give about positions and physical mold
// copies, resolved once when a problem is read: which positions stop lines hold, and where
// each copy was last seen.
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scheduler/problem/production_log_records.h"

// The stop that holds a position. qInStop is false for a cycle that lies only after the end
// of a stop whose end is not confirmed; stopIndex is the stop's place among the stop lines.
struct TzStopRef {
    std::wstring lineId;
    bool qInStop = false;
    std::int32_t stopIndex = 0;

    bool operator==(const TzStopRef&) const = default;
};

struct TzStoppedPositions {
    std::map<TzPositionKey, TzStopRef> stoppedPositions;  // machine and arm stops
    // Copy stops, by mold instance id.
    std::map<std::wstring, std::map<TzPositionKey, TzStopRef>> stoppedCopies;

    bool operator==(const TzStoppedPositions&) const = default;
};

// An identity text that many records share: copying it copies a pointer, never the text, so
// the copy allocation can list the same copy in every shot of a date at little cost. It reads
// and compares as the text it holds; the text never changes once made.
class TzSharedText {
public:
    TzSharedText() = default;
    TzSharedText(std::wstring text)
        : text_(text.empty() ? nullptr : std::make_shared<const std::wstring>(std::move(text))) {}
    TzSharedText(const wchar_t* text) : TzSharedText(std::wstring(text)) {}

    const std::wstring& gText() const { return text_ ? *text_ : gEmpty(); }
    operator const std::wstring&() const { return gText(); }
    bool empty() const { return gText().empty(); }
    std::size_t size() const { return gText().size(); }
    const wchar_t* c_str() const { return gText().c_str(); }
    std::wstring::const_iterator begin() const { return gText().begin(); }
    std::wstring::const_iterator end() const { return gText().end(); }

    friend bool operator==(const TzSharedText& a, const TzSharedText& b) {
        return a.text_ == b.text_ || a.gText() == b.gText();
    }
    friend std::strong_ordering operator<=>(const TzSharedText& a, const TzSharedText& b) {
        return a.gText().compare(b.gText()) <=> 0;
    }
    friend bool operator==(const TzSharedText& a, const std::wstring& b) { return a.gText() == b; }
    friend std::strong_ordering operator<=>(const TzSharedText& a, const std::wstring& b) {
        return a.gText().compare(b) <=> 0;
    }
    friend bool operator==(const TzSharedText& a, const wchar_t* b) { return a.gText() == b; }
    friend std::strong_ordering operator<=>(const TzSharedText& a, const wchar_t* b) {
        return a.gText().compare(b) <=> 0;
    }

    friend std::wstring operator+(const std::wstring& a, const TzSharedText& b) { return a + b.gText(); }
    friend std::wstring operator+(std::wstring&& a, const TzSharedText& b) { return std::move(a) + b.gText(); }
    friend std::wstring operator+(const wchar_t* a, const TzSharedText& b) { return a + b.gText(); }
    friend std::wstring operator+(const TzSharedText& a, const std::wstring& b) { return a.gText() + b; }
    friend std::wstring operator+(const TzSharedText& a, const wchar_t* b) { return a.gText() + b; }

private:
    static const std::wstring& gEmpty() {
        static const std::wstring empty;
        return empty;
    }
    std::shared_ptr<const std::wstring> text_;
};

// One physical copy of a mold. Its ids are shared texts: a copy is listed again and again by
// the allocated shots, and each listing only points at the texts.
struct TzMoldCopy {
    TzSharedText instanceId;
    TzSharedText moldId;

    bool operator==(const TzMoldCopy&) const = default;
};

// One applied sighting of copies on an arm; date is the first machine day of the machine
// that starts at or after it, empty when there is none.
struct TzMoldCopiesLine {
    std::wstring machineId;
    std::wstring armId;
    std::wstring event;
    std::wstring date;
    std::vector<TzMoldCopy> copies;

    bool operator==(const TzMoldCopiesLine&) const = default;
};

// state is "unknown", "takenOff" or "arm"; machine and arm are filled only for "arm".
struct TzMoldCopyLocation {
    std::wstring state = L"unknown";
    std::wstring machineId;
    std::wstring armId;

    bool operator==(const TzMoldCopyLocation&) const = default;
};

struct TzMoldCopyLocations {
    std::vector<TzMoldCopiesLine> moldCopiesLines;
    std::map<std::wstring, TzMoldCopyLocation> copyLocations;

    bool operator==(const TzMoldCopyLocations&) const = default;
};

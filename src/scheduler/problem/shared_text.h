#pragma once
// The shared text: one immutable text that the records which list it again and again point at.
#include <compare>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

// A text that many records share: copying it copies a pointer, never the text, so the copy
// allocation can list the same copy in every shot of a date, and one finding stand in the lists
// of a candidate's clocks, the candidate and its result, at little cost. It reads and compares
// as the text it holds; the text never changes once made.
class TzSharedText {
public:
    TzSharedText() = default;
    TzSharedText(std::wstring text)
        : text_(text.empty() ? nullptr : std::make_shared<const std::wstring>(std::move(text))) {}
    TzSharedText(const wchar_t* text) : TzSharedText(std::wstring(text)) {}

    const std::wstring& gText() const { return text_ ? *text_ : gEmpty(); }
    operator const std::wstring&() const { return gText(); }
    operator std::wstring_view() const { return gText(); }
    bool empty() const { return gText().empty(); }
    std::size_t size() const { return gText().size(); }
    std::size_t find(std::wstring_view part, std::size_t from = 0) const { return gText().find(part, from); }
    bool starts_with(std::wstring_view head) const { return gText().starts_with(head); }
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

    friend std::wostream& operator<<(std::wostream& out, const TzSharedText& text) { return out << text.gText(); }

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

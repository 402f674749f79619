#pragma once
// A value that is seldom there, kept out of line: an empty box takes the room of one pointer
// where std::optional holds the room of the whole record, which counts in records that a plan
// keeps by the ten thousand. It reads like std::optional, copies deeply and compares by value.
#include <memory>
#include <optional>
#include <utility>

template <class T>
class TzBoxed {
public:
    TzBoxed() = default;
    TzBoxed(std::nullopt_t) {}
    TzBoxed(const T& value) : held_(std::make_unique<T>(value)) {}
    TzBoxed(T&& value) : held_(std::make_unique<T>(std::move(value))) {}
    TzBoxed(const std::optional<T>& value) : held_(value ? std::make_unique<T>(*value) : nullptr) {}
    TzBoxed(const TzBoxed& other) : held_(other.held_ ? std::make_unique<T>(*other.held_) : nullptr) {}
    TzBoxed(TzBoxed&&) noexcept = default;
    TzBoxed& operator=(const TzBoxed& other) {
        if (this != &other) held_ = other.held_ ? std::make_unique<T>(*other.held_) : nullptr;
        return *this;
    }
    TzBoxed& operator=(TzBoxed&&) noexcept = default;

    bool has_value() const { return held_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    T& operator*() { return *held_; }
    const T& operator*() const { return *held_; }
    T* operator->() { return held_.get(); }
    const T* operator->() const { return held_.get(); }
    T& emplace() {
        held_ = std::make_unique<T>();
        return *held_;
    }
    void reset() { held_.reset(); }
    std::optional<T> gOptional() const { return held_ ? std::optional<T>(*held_) : std::nullopt; }

    friend bool operator==(const TzBoxed& a, const TzBoxed& b) {
        return a.held_ ? b.held_ && *a.held_ == *b.held_ : !b.held_;
    }

private:
    std::unique_ptr<T> held_;
};

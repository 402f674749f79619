#pragma once
// A value that many records hold alike, kept once: copies of the record share one immutable
// instance instead of copying it, and a holder that changes it first gets an instance of its own.
// It reads like a pointer to a const value (an empty one reads as a value made by default),
// compares by value and copies in constant time. A search makes the same assessment or layout
// answer for thousands of the candidates it keeps, and a whole-schedule state holds the
// candidates of every day it planned.
#include <memory>
#include <utility>

template <class T>
class TzSharedValue {
public:
    TzSharedValue() = default;
    TzSharedValue(const T& value) : held_(std::make_shared<T>(value)) {}
    TzSharedValue(T&& value) : held_(std::make_shared<T>(std::move(value))) {}

    const T& operator*() const { return held_ ? *held_ : gEmpty(); }
    const T* operator->() const { return &**this; }
    // The value, this holder's own: copied first when another holder shares it.
    T& gOwned() {
        if (!held_) held_ = std::make_shared<T>();
        else if (held_.use_count() > 1) held_ = std::make_shared<T>(*held_);
        return *held_;
    }
    // The instance held, for a record that keeps it by a pointer of its own.
    std::shared_ptr<const T> gShared() const { return held_ ? held_ : std::make_shared<const T>(); }
    // Whether the two hold the very same instance.
    bool qSameInstance(const TzSharedValue& other) const { return held_ == other.held_; }

    friend bool operator==(const TzSharedValue& a, const TzSharedValue& b) {
        return a.held_ == b.held_ || *a == *b;
    }

private:
    static const T& gEmpty() {
        static const T empty{};
        return empty;
    }

    std::shared_ptr<T> held_;
};

// SPDX-License-Identifier: MIT
// What an operation gives back: its value, or why it failed as a message of
// the catalogue. One shape for every layer's failures, so that a caller never
// pairs a flag with an out-parameter or asks an object whether it opened.
#pragma once

#include "messages/Message.h"

#include <cassert>
#include <optional>
#include <utility>
#include <variant>

namespace torvane {

// Why an operation failed; made by Fail() and taken by any Result.
struct Failure {
    messages::Message reason;
};

inline Failure Fail(messages::Message reason) {
    return Failure{std::move(reason)};
}

template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.reason)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only when ok().
    T& value() & { return *std::get_if<0>(&checked()); }
    const T& value() const& { return *std::get_if<0>(&checked()); }
    T&& value() && { return std::move(*std::get_if<0>(&checked())); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Why it failed; only when !ok().
    const messages::Message& error() const {
        assert(!ok());
        return *std::get_if<1>(&state_);
    }

    // The failure again, for a caller that passes it on as its own.
    Failure failure() const { return Fail(error()); }

private:
    std::variant<T, messages::Message>& checked() {
        assert(ok());
        return state_;
    }
    const std::variant<T, messages::Message>& checked() const {
        assert(ok());
        return state_;
    }

    std::variant<T, messages::Message> state_;
};

// An operation that gives back nothing but whether it worked: `return {};`
// on success.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : error_(std::move(failure.reason)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }

    const messages::Message& error() const {
        assert(!ok());
        return *error_;
    }
    Failure failure() const { return Fail(error()); }

private:
    std::optional<messages::Message> error_;
};

} // namespace torvane

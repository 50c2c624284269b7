#pragma once

#include <optional>
#include <string>
#include <utility>

namespace codec::socketio {

// The outcome of parsing untrusted input: a value, or the reason it was rejected.
template <typename T>
class ParseResult {
public:
    static ParseResult Ok(T value) { return ParseResult(std::move(value), {}); }
    static ParseResult Fail(std::string reason) { return ParseResult(std::nullopt, std::move(reason)); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // The parsed value; only when ok().
    const T& value() const { return *value_; }
    T& value() { return *value_; }

    // Why the input was rejected; empty when ok().
    const std::string& error() const { return error_; }

private:
    ParseResult(std::optional<T> value, std::string error)
        : value_(std::move(value)), error_(std::move(error)) {}

    std::optional<T> value_;
    std::string error_;
};

}  // namespace codec::socketio

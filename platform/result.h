#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace dravik13::platform {

/// The answer of a call that may fail without ending the program: a value, or
/// the failure's message (the line the program would have ended with).
///
///     if (auto depth = services.TrySetMode640x480(8)) use(*depth);
///     else std::cerr << depth.message() << '\n';
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a success converts implicitly
  static Result Failure(std::string message) { return Result(std::move(message), 0); }

  explicit operator bool() const { return value_.has_value(); }
  bool ok() const { return value_.has_value(); }
  /// The value; only after a success.
  T& operator*() {
    assert(ok());
    return *value_;
  }
  const T& operator*() const {
    assert(ok());
    return *value_;
  }
  T* operator->() { return &**this; }
  const T* operator->() const { return &**this; }
  /// Why the call failed; empty after a success.
  const std::string& message() const { return message_; }

 private:
  Result(std::string message, int) : message_(std::move(message)) {}
  std::optional<T> value_;
  std::string message_;
};

/// The answer of a call that gives nothing back but may fail.
class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status Failure(std::string message) {
    Status status;
    status.failed_ = true;
    status.message_ = std::move(message);
    return status;
  }
  explicit operator bool() const { return !failed_; }
  bool ok() const { return !failed_; }
  const std::string& message() const { return message_; }

 private:
  bool failed_ = false;
  std::string message_;
};

}  // namespace dravik13::platform

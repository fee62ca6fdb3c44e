#pragma once

#include <string>
#include <utility>
#include <variant>

namespace lumen {

// An error text as the page receives it: a Chinese prefix and the cause, or a fixed sentence.
struct Error {
  std::string text;
};

// Nothing to return; the bridge answers null.
struct Unit {};

// What a command body answers: a value or an error text. Commands never throw across the bridge.
template <class T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<T>(state_); }
  T& value() & { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  const std::string& error() const { return std::get<Error>(state_).text; }

 private:
  std::variant<T, Error> state_;
};

}  // namespace lumen

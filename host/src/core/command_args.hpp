#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumen {

// The arguments of one call: a JSON record, or a raw bytes payload that carries no named keys.
struct CommandPayload {
  nlohmann::json record = nlohmann::json::object();
  bool is_bytes = false;
};

// Thrown while taking an argument; the dispatcher turns it into the refusal text
// and the command body never runs.
class ArgumentRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Takes arguments out of the record by key, in the order the command asks for them.
class CommandArgs {
 public:
  CommandArgs(std::string command, const CommandPayload& payload);

  std::string text(const char* key) const;
  std::optional<std::string> optional_text(const char* key) const;
  bool boolean(const char* key) const;
  std::vector<std::string> text_list(const char* key) const;
  // A record argument; `shape` describes what is accepted, for the type refusal.
  const nlohmann::json& raw(const char* key) const;

  [[noreturn]] void refuse_type(const char* key, const nlohmann::json& found, const std::string& wanted) const;
  [[noreturn]] void refuse(const char* key, const std::string& detail) const;

  const std::string& command() const { return command_; }

 private:
  // The value under key, or nullptr when it is missing (or null and `null_counts_as_missing`).
  const nlohmann::json* lookup(const char* key) const;
  const nlohmann::json& required(const char* key) const;

  std::string command_;
  const CommandPayload& payload_;
};

// "invalid type" wording for a JSON value: what was found.
std::string describe_json_value(const nlohmann::json& value);

// "invalid type: <found>, expected <wanted>": the one wording of a value of the wrong type.
std::string invalid_type_text(const nlohmann::json& found, const std::string& wanted);

}  // namespace lumen

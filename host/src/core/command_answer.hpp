#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumen {

// One answer crossing the bridge: a JSON text, raw bytes (the page receives a
// Uint8Array, so large files never become a JSON list of numbers) or an error text.
struct CommandAnswer {
  enum class Kind { Json, Bytes, Error };

  Kind kind = Kind::Json;
  std::string text;  // JSON text for Kind::Json, the error text for Kind::Error
  std::shared_ptr<std::vector<std::uint8_t>> bytes;

  static CommandAnswer json(const nlohmann::json& value) { return {Kind::Json, value.dump(), nullptr}; }
  static CommandAnswer json(const nlohmann::ordered_json& value) { return {Kind::Json, value.dump(), nullptr}; }
  static CommandAnswer null() { return {Kind::Json, "null", nullptr}; }
  static CommandAnswer binary(std::vector<std::uint8_t> data) {
    return {Kind::Bytes, {}, std::make_shared<std::vector<std::uint8_t>>(std::move(data))};
  }
  static CommandAnswer error(std::string message) { return {Kind::Error, std::move(message), nullptr}; }

  bool is_error() const { return kind == Kind::Error; }
};

}  // namespace lumen

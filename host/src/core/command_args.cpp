#include "core/command_args.hpp"

namespace lumen {

namespace {
constexpr const char* kWantString = "a string";
constexpr const char* kWantBoolean = "a boolean";
constexpr const char* kWantSequence = "a sequence";
}  // namespace

std::string describe_json_value(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string:
      return "string " + value.dump();
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    default:
      return "unknown value";
  }
}

std::string invalid_type_text(const nlohmann::json& found, const std::string& wanted) {
  return "invalid type: " + describe_json_value(found) + ", expected " + wanted;
}

CommandArgs::CommandArgs(std::string command, const CommandPayload& payload)
    : command_(std::move(command)), payload_(payload) {}

void CommandArgs::refuse(const char* key, const std::string& detail) const {
  throw ArgumentRefusal("invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + detail);
}

void CommandArgs::refuse_type(const char* key, const nlohmann::json& found, const std::string& wanted) const {
  refuse(key, invalid_type_text(found, wanted));
}

const nlohmann::json* CommandArgs::lookup(const char* key) const {
  if (payload_.is_bytes) {
    refuse(key, "command " + command_ + " expected a value for key " + key +
                    " but the IPC call used a bytes payload");
  }
  if (!payload_.record.is_object()) return nullptr;
  auto it = payload_.record.find(key);
  return it == payload_.record.end() ? nullptr : &*it;
}

const nlohmann::json& CommandArgs::required(const char* key) const {
  const nlohmann::json* value = lookup(key);
  if (value == nullptr) refuse(key, "command " + command_ + " missing required key " + key);
  return *value;
}

std::string CommandArgs::text(const char* key) const {
  const auto& value = required(key);
  if (!value.is_string()) refuse_type(key, value, kWantString);
  return value.get<std::string>();
}

std::optional<std::string> CommandArgs::optional_text(const char* key) const {
  const nlohmann::json* value = lookup(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  if (!value->is_string()) refuse_type(key, *value, kWantString);
  return value->get<std::string>();
}

bool CommandArgs::boolean(const char* key) const {
  const auto& value = required(key);
  if (!value.is_boolean()) refuse_type(key, value, kWantBoolean);
  return value.get<bool>();
}

std::vector<std::string> CommandArgs::text_list(const char* key) const {
  const auto& value = required(key);
  if (!value.is_array()) refuse_type(key, value, kWantSequence);
  std::vector<std::string> items;
  items.reserve(value.size());
  for (const auto& item : value) {
    if (!item.is_string()) refuse_type(key, item, kWantString);
    items.push_back(item.get<std::string>());
  }
  return items;
}

const nlohmann::json& CommandArgs::raw(const char* key) const { return required(key); }

}  // namespace lumen

#include "dispatch/dispatcher.hpp"

#include <cerrno>
#include <exception>
#include <memory>

#include "platform/os_error.hpp"

namespace lumen {

std::string not_found_text(std::string_view name) { return "Command " + std::string(name) + " not found"; }

namespace {

bool holds_nul(const nlohmann::json& value) {
  if (value.is_string()) return value.get_ref<const std::string&>().find('\0') != std::string::npos;
  if (value.is_array()) {
    for (const auto& item : value) {
      if (item.is_string() && holds_nul(item)) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> path_refusal(const CommandSpec& spec, const CommandPayload& payload) {
  if (payload.is_bytes || !payload.record.is_object()) return std::nullopt;
  for (const std::string_view key : spec.path_keys) {
    if (key.empty()) continue;
    auto it = payload.record.find(key);
    if (it != payload.record.end() && holds_nul(*it)) return platform::os_error_text(EINVAL);
  }
  return std::nullopt;
}

CommandAnswer run_command(const CommandSpec& spec, const CommandPayload& payload) {
  // The system reads a path only up to its first NUL: "keep.txt\0.png" would be
  // keep.txt. Refused here, the same way for every command, before anything runs.
  if (auto refusal = path_refusal(spec, payload)) return CommandAnswer::error(*refusal);
  try {
    const CommandArgs args(std::string(spec.name), payload);
    return spec.run(args);
  } catch (const ArgumentRefusal& refusal) {
    return CommandAnswer::error(refusal.what());
  } catch (const std::exception& failure) {
    // A body must answer an error text rather than throw; never let one escape the bridge.
    return CommandAnswer::error(std::string(spec.name) + ": " + failure.what());
  }
}

bool dispatch_command(std::string_view name, CommandPayload payload, ReplyFn reply, const WorkerPost& post) {
  const CommandSpec* spec = find_command(name);
  if (spec == nullptr) return false;
  if (spec->thread == CommandThread::Main) {
    reply(run_command(*spec, payload));
    return true;
  }
  auto shared_payload = std::make_shared<CommandPayload>(std::move(payload));
  post([spec, shared_payload, reply = std::move(reply)]() { reply(run_command(*spec, *shared_payload)); });
  return true;
}

}  // namespace lumen

#include "dispatch/dispatcher.hpp"

#include <exception>
#include <memory>

namespace lumen {

std::string not_found_text(std::string_view name) { return "Command " + std::string(name) + " not found"; }

CommandAnswer run_command(const CommandSpec& spec, const CommandPayload& payload) {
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

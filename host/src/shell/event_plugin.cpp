#include "shell/event_plugin.hpp"

namespace lumen::shell {

namespace {

std::string text_arg(const nlohmann::json& args, const char* key) {
  return args.is_object() && args.contains(key) && args[key].is_string() ? args[key].get<std::string>() : std::string();
}

}  // namespace

bool EventPlugin::handle(std::string_view command, const nlohmann::json& args, PluginReply reply) {
  if (command == "listen") {
    const std::string event = text_arg(args, "event");
    if (event.empty() || !args.contains("handler") || !args["handler"].is_number_integer()) {
      reply(CommandAnswer::error("invalid args `event` for command `listen`"));
      return true;
    }
    const std::int64_t id = next_id_++;
    listeners_[id] = Listener{event, args["handler"].get<std::int64_t>()};
    reply(CommandAnswer::json(nlohmann::json(id)));
  } else if (command == "unlisten") {
    if (args.is_object() && args.contains("eventId") && args["eventId"].is_number_integer()) {
      listeners_.erase(args["eventId"].get<std::int64_t>());
    }
    reply(CommandAnswer::null());
  } else if (command == "emit") {
    emit(text_arg(args, "event"), args.is_object() && args.contains("payload") ? args["payload"] : nlohmann::json());
    reply(CommandAnswer::null());
  } else if (command == "emit_to") {
    // The main window is the only target there is.
    if (text_arg(args, "target") == "main") {
      emit(text_arg(args, "event"), args.is_object() && args.contains("payload") ? args["payload"] : nlohmann::json());
    }
    reply(CommandAnswer::null());
  } else {
    return false;
  }
  return true;
}

bool EventPlugin::has_listeners(const std::string& event) const {
  for (const auto& [id, listener] : listeners_) {
    if (listener.event == event) return true;
  }
  return false;
}

void EventPlugin::emit(const std::string& event, const nlohmann::json& payload) {
  WebKitWebView* view = view_();
  if (view == nullptr) return;
  const std::string payload_text = payload.dump();
  for (const auto& [id, listener] : listeners_) {
    if (listener.event != event) continue;
    const std::string script = "window.__LUMEN_DELIVER__&&window.__LUMEN_DELIVER__(" +
                               std::to_string(listener.callback) + "," + payload_text + ");";
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
}

}  // namespace lumen::shell

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "capability.hpp"
#include "dispatch/bridge_routing.hpp"
#include "test_support.hpp"

namespace lumen {
namespace {

using nlohmann::json;

constexpr const char* kToken = "t0k3n";

// Answers "echo" with what it was given; knows no other command.
class EchoPlugin : public Plugin {
 public:
  explicit EchoPlugin(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  bool handle(std::string_view command, const json& args, PluginReply reply) override {
    if (command != "echo") return false;
    reply(CommandAnswer::json(json{{"plugin", name_}, {"args", args}}));
    return true;
  }

 private:
  std::string name_;
};

struct Routed {
  std::vector<CommandAnswer> answers;
  int queued_jobs = 0;
};

// The message as the shell's adapter reads it from the page's {token, cmd, argsJson, bytes}.
BridgeMessage message_of(const json& message) {
  BridgeMessage read;
  if (!message.is_object()) return read;
  if (auto it = message.find("token"); it != message.end() && it->is_string()) read.token = it->get<std::string>();
  if (auto it = message.find("cmd"); it != message.end() && it->is_string()) read.command = it->get<std::string>();
  if (auto it = message.find("bytes"); it != message.end() && it->is_boolean()) read.bytes = it->get<bool>();
  if (auto it = message.find("argsJson"); it != message.end()) {
    read_bridge_arguments(read, it->is_string() ? std::optional<std::string>(it->get<std::string>()) : std::nullopt);
  } else if (auto args = message.find("args"); args != message.end()) {
    read.args = *args;
  }
  return read;
}

Routed route(const json& message, bool app_page = true, const std::vector<std::string>& granted = {}) {
  std::vector<std::unique_ptr<Plugin>> plugins;
  plugins.push_back(std::make_unique<EchoPlugin>("dialog"));
  plugins.push_back(std::make_unique<EchoPlugin>("event"));
  Capability capability = main_window_capability();
  capability.commands.insert(capability.commands.end(), granted.begin(), granted.end());

  Routed routed;
  std::vector<std::function<void()>> jobs;
  const BridgeRoutes routes{
      kToken,
      [app_page] { return app_page; },
      [&](std::string_view command) { return capability_allows(capability, command, "main", true); },
      plugins,
      [&](std::function<void()> job) { jobs.push_back(std::move(job)); },
  };
  route_bridge_message(message_of(message), routes, [&](CommandAnswer a) { routed.answers.push_back(a); });
  routed.queued_jobs = static_cast<int>(jobs.size());
  for (auto& job : jobs) job();
  return routed;
}

struct RouteCase {
  const char* name;
  json message;
  bool app_page;
  std::vector<std::string> granted;
  bool ok;
  std::string text;  // the error text, or the answer's JSON text
};

TEST(BridgeRouting, EveryMessageIsSettledOnceWithTheRightAnswer) {
  testing::TempFolder folder;
  const std::string missing = folder.file("none.json");
  const RouteCase cases[] = {
      {"no token", {{"cmd", "load_config"}, {"args", {{"path", missing}}}}, true, {}, false,
       "Command load_config not allowed by ACL"},
      {"wrong token", {{"token", "x"}, {"cmd", "load_config"}}, true, {}, false,
       "Command load_config not allowed by ACL"},
      {"token not a string", {{"token", 7}, {"cmd", "load_config"}}, true, {}, false,
       "Command load_config not allowed by ACL"},
      {"right token, foreign page", {{"token", kToken}, {"cmd", "load_config"}}, false, {}, false,
       "Command load_config not allowed by ACL"},
      {"no command", {{"token", kToken}}, true, {}, false, "Command  not found"},
      {"command not a string", {{"token", kToken}, {"cmd", 1}}, true, {}, false, "Command  not found"},
      {"no command, foreign page", {{"token", kToken}}, false, {}, false, "Command  not allowed by ACL"},
      {"arguments as JSON text", {{"token", kToken}, {"cmd", "load_config"}, {"argsJson", json{{"path", missing}}.dump()}},
       true, {}, true, "{}"},
      {"arguments not JSON (a lone surrogate)",
       {{"token", kToken}, {"cmd", "read_file"}, {"argsJson", R"({"path":"/tmp/\ud800"})"}}, true, {}, false,
       "invalid args for command `read_file`: the arguments could not be read (invalid string at line 1 column 21)"},
      {"arguments the page could not turn into JSON", {{"token", kToken}, {"cmd", "read_file"}, {"argsJson", nullptr}},
       true, {}, false, "invalid args for command `read_file`: the arguments could not be read (not a JSON value)"},
      {"unreadable arguments of a plugin command",
       {{"token", kToken}, {"cmd", "plugin:dialog|echo"}, {"argsJson", "{"}}, true, {"plugin:dialog|echo"}, false,
       "invalid args for command `plugin:dialog|echo`: the arguments could not be read (EOF while parsing a value at "
       "line 1 column 1)"},
      {"unreadable arguments, foreign page", {{"token", "x"}, {"cmd", "read_file"}, {"argsJson", "{"}}, true, {}, false,
       "Command read_file not allowed by ACL"},
      {"not an object", json::array({kToken, "load_config"}), true, {}, false, "Command  not allowed by ACL"},
      {"host command", {{"token", kToken}, {"cmd", "load_config"}, {"args", {{"path", missing}}}}, true, {}, true,
       "{}"},
      {"host command, bytes payload", {{"token", kToken}, {"cmd", "load_config"}, {"bytes", true}}, true, {}, false,
       "invalid args `path` for command `load_config`: command load_config expected a value for key path but the "
       "IPC call used a bytes payload"},
      {"unknown host command", {{"token", kToken}, {"cmd", "Load_Config"}}, true, {}, false,
       "Command Load_Config not found"},
      {"granted, the plugin lacks the command", {{"token", kToken}, {"cmd", "plugin:dialog|message"}, {"args", {{"a", 1}}}}, true,
       {"plugin:dialog|echo"}, false, "Command plugin:dialog|message not found"},
      {"granted and handled", {{"token", kToken}, {"cmd", "plugin:dialog|echo"}, {"args", {{"a", 1}}}}, true,
       {"plugin:dialog|echo"}, true, R"({"args":{"a":1},"plugin":"dialog"})"},
      {"plugin command outside the capability", {{"token", kToken}, {"cmd", "plugin:fs|read_file"}}, true, {}, false,
       "Command plugin:fs|read_file not allowed by ACL"},
      {"granted, no such plugin", {{"token", kToken}, {"cmd", "plugin:window|echo"}}, true, {"plugin:window|echo"},
       false, "Command plugin:window|echo not found"},
      {"granted, no bar", {{"token", kToken}, {"cmd", "plugin:dialog"}}, true, {"plugin:dialog"}, false,
       "Command plugin:dialog not found"},
      {"plugin command from a foreign page", {{"token", kToken}, {"cmd", "plugin:dialog|echo"}}, false,
       {"plugin:dialog|echo"}, false, "Command plugin:dialog|echo not allowed by ACL"},
  };
  for (const auto& c : cases) {
    const Routed routed = route(c.message, c.app_page, c.granted);
    ASSERT_EQ(routed.answers.size(), 1u) << c.name;
    const CommandAnswer& answer = routed.answers.front();
    EXPECT_EQ(!answer.is_error(), c.ok) << c.name;
    EXPECT_EQ(answer.text, c.text) << c.name;
  }
}

TEST(BridgeRouting, WorkerCommandsAreAnsweredFromTheWorkerPool) {
  const Routed routed = route({{"token", kToken}, {"cmd", "check_directory_exists"}, {"args", {{"path", "/"}}}});
  EXPECT_EQ(routed.queued_jobs, 1);
  ASSERT_EQ(routed.answers.size(), 1u);
  EXPECT_EQ(routed.answers.front().text, "true");
}

TEST(BridgeRouting, ArgumentsNestedTooDeepAreRefusedBeforeAnyValueIsBuilt) {
  for (const std::size_t depth : {std::size_t{128}, std::size_t{129}, std::size_t{60000}}) {
    BridgeMessage message;
    read_bridge_arguments(message, "{\"paths\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}");
    EXPECT_EQ(message.args_failure.has_value(), depth > 128) << depth;
  }
  BridgeMessage message;
  read_bridge_arguments(message, std::string(300000, '[') + std::string(300000, ']'));
  EXPECT_EQ(message.args_failure, "recursion limit exceeded at line 1 column 129");
}

}  // namespace
}  // namespace lumen

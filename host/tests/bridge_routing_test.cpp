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
  route_bridge_message(read_bridge_message(message), routes, [&](CommandAnswer a) { routed.answers.push_back(a); });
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
      {"no command", {{"token", kToken}}, true, {}, false, "Command  not allowed by ACL"},
      {"command not a string", {{"token", kToken}, {"cmd", 1}}, true, {}, false, "Command  not allowed by ACL"},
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

TEST(BridgeRouting, MalformedFieldsReadAsMissing) {
  const BridgeMessage read = read_bridge_message({{"token", 1}, {"cmd", nullptr}, {"bytes", "yes"}});
  EXPECT_FALSE(read.token.has_value());
  EXPECT_EQ(read.command, "");
  EXPECT_FALSE(read.bytes);
  EXPECT_EQ(read.args, json::object());
  EXPECT_EQ(read_bridge_message(nullptr).command, "");
}

}  // namespace
}  // namespace lumen

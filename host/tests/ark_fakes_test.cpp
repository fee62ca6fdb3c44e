// The host's Volcengine roads and the project's strict fakes agree: the bearer key, the
// access-key pair exchanged for a short-lived key, and Jimeng's signed visual API.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "commands/ark_proxy_command.hpp"
#include "net/http_client.hpp"

extern char** environ;

namespace lumen {
namespace {

// Runs `node tests/fakes/run.mjs` and reads the origin it prints.
class NodeFakes {
 public:
  NodeFakes() {
    const auto root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    const std::string script = (root / "tests/fakes/run.mjs").string();
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    char* argv[] = {const_cast<char*>("node"), const_cast<char*>(script.c_str()), nullptr};
    const int rc = ::posix_spawnp(&pid_, "node", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (rc != 0) {
      pid_ = -1;
      ::close(pipe_fds[0]);
      return;
    }
    std::string line;
    char c;
    while (::read(pipe_fds[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(pipe_fds[0]);
    const auto value = nlohmann::json::parse(line, nullptr, false);
    if (value.is_object()) bases_ = value["bases"];
  }
  ~NodeFakes() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  std::string base(const char* name) const { return bases_.is_object() ? bases_.value(name, "") : ""; }

 private:
  pid_t pid_ = -1;
  nlohmann::json bases_;
};

const char* kUuidKey = "0f8fad5b-d9cb-469f-a165-70867728950e";  // the fakes' ARK key
const char* kAccessKey = "AKLTfakeaccesskey01";
const char* kSecretKey = "fake-ark-secret";

TEST(VolcengineAgainstFakes, BearerPairAndVisualRoads) {
  NodeFakes fakes;
  if (fakes.base("ark").empty()) GTEST_SKIP() << "node is not available";
  commands::ArkKeyCache keys;
  commands::ArkEnvironment environment;
  environment.base_url = fakes.base("ark");
  environment.openapi_base_url = fakes.base("volcOpenapi");
  environment.visual_base_url = fakes.base("jimeng");
  environment.keys = &keys;

  const std::string image = R"({"model":"doubao-seedream-4-5-251128","prompt":"cat","size":"2K"})";
  auto bearer = commands::volcano_ark_proxy({"/images/generations", image, kUuidKey, std::nullopt, std::nullopt, "POST", std::nullopt}, environment);
  ASSERT_TRUE(bearer.ok()) << bearer.error();
  EXPECT_NE(bearer.value().find("/media/image.png"), std::string::npos);

  const std::string endpoint = "ep-20250101000000-abcde";
  const std::string video = R"({"model":")" + endpoint + R"(","content":[{"type":"text","text":"waves"}]})";
  auto submitted = commands::volcano_ark_proxy(
      {"contents/generations/tasks", video, std::string("short"), kAccessKey, kSecretKey, "POST", std::nullopt}, environment);
  ASSERT_TRUE(submitted.ok()) << submitted.error();
  const std::string id = nlohmann::json::parse(submitted.value())["id"];
  commands::ArkCall read{"contents/generations/tasks/" + id, "", std::nullopt, kAccessKey, kSecretKey, "GET", endpoint};
  auto status = commands::volcano_ark_proxy(read, environment);
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_EQ(nlohmann::json::parse(status.value())["status"], "queued");

  commands::ArkKeyCache fresh;
  environment.keys = &fresh;
  auto wrong = commands::volcano_ark_proxy(
      {"contents/generations/tasks", video, std::nullopt, kAccessKey, "not-the-secret", "POST", std::nullopt}, environment);
  ASSERT_FALSE(wrong.ok());
  EXPECT_TRUE(wrong.error().starts_with("火山方舟 AK/SK 换取 API Key 失败 (401 Unauthorized): SignatureDoesNotMatch"))
      << wrong.error();

  commands::ArkCall jimeng{"?Action=CVSync2AsyncSubmitTask&Version=2022-08-31", R"({"req_key":"jimeng_t2i_v40","prompt":"cat"})",
                          std::nullopt, "fake-jimeng-ak", "fake-jimeng-sk", "POST", std::nullopt, "visual"};
  auto task = commands::volcano_ark_proxy(jimeng, environment);
  ASSERT_TRUE(task.ok()) << task.error();
  EXPECT_EQ(nlohmann::json::parse(task.value())["code"], 10000);

  auto recorded = net::fetch({fakes.base("origin") + "/__fakes/requests", "GET", {}, std::nullopt});
  ASSERT_TRUE(recorded.response);
  std::vector<std::string> seen;
  for (const auto& r : nlohmann::json::parse(recorded.response->body)) {
    seen.push_back(r["method"].get<std::string>() + " " + r["path"].get<std::string>() + " " + r.value("auth", std::string("-")));
    EXPECT_EQ(r["body"].get<std::string>().find(kSecretKey), std::string::npos);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "POST /api/v3/images/generations bearer",
                      "POST /volcengine-openapi/ signed",
                      "POST /api/v3/contents/generations/tasks issued",
                      "GET /api/v3/contents/generations/tasks/" + id + " issued",
                      "POST /volcengine-openapi/ -",
                      "POST / signed",
                  }));
}

}  // namespace
}  // namespace lumen

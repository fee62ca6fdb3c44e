// The host's ARK signer and the project's fake ARK service agree: both auth roads are
// accepted, and a GET status read is signed as a GET.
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
    if (value.is_object()) origin_ = value["bases"]["ark"].get<std::string>();
  }
  ~NodeFakes() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& origin() const { return origin_; }

 private:
  pid_t pid_ = -1;
  std::string origin_;
};

const char* kUuidKey = "0f8fad5b-d9cb-469f-a165-70867728950e";  // the fakes' ARK key
const char* kAccessKey = "AKLTfakeaccesskey01";
const char* kSecretKey = "fake-ark-secret";

TEST(ArkAgainstFakes, BothRoadsAreAcceptedAndReadsAreSignedGets) {
  NodeFakes fakes;
  if (fakes.origin().empty()) GTEST_SKIP() << "node is not available";
  commands::ArkEnvironment environment;
  environment.base_url = fakes.origin();

  const std::string image = R"({"model":"ep-fake","prompt":"cat","size":"1920x1920","n":1})";
  auto bearer = commands::volcano_ark_proxy({"/images/generations", image, kUuidKey, std::nullopt, std::nullopt, "POST"}, environment);
  ASSERT_TRUE(bearer.ok()) << bearer.error();
  EXPECT_NE(bearer.value().find("/media/image.png"), std::string::npos);

  const std::string video = R"({"model":"doubao-seedance-1-5-pro-251215","content":[{"type":"text","text":"waves"}]})";
  auto signed_submit = commands::volcano_ark_proxy(
      {"contents/generations/tasks", video, std::string("short"), kAccessKey, kSecretKey, "POST"}, environment);
  ASSERT_TRUE(signed_submit.ok()) << signed_submit.error();
  const std::string id = nlohmann::json::parse(signed_submit.value())["id"];

  auto read = commands::volcano_ark_proxy(
      {"contents/generations/tasks/" + id, "", std::nullopt, kAccessKey, kSecretKey, "GET"}, environment);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(nlohmann::json::parse(read.value())["status"], "queued");

  auto wrong = commands::volcano_ark_proxy(
      {"contents/generations/tasks", video, std::nullopt, kAccessKey, "not-the-secret", "POST"}, environment);
  ASSERT_FALSE(wrong.ok());
  EXPECT_TRUE(wrong.error().starts_with("API错误 (401 Unauthorized): {\"error\":{\"code\":\"AuthenticationError\""))
      << wrong.error();

  auto recorded = net::fetch({fakes.origin() + "/__fakes/requests?service=ark", "GET", {}, std::nullopt});
  ASSERT_TRUE(recorded.response);
  const auto requests = nlohmann::json::parse(recorded.response->body);
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0]["auth"], "bearer");
  EXPECT_EQ(requests[1]["auth"], "signed");
  EXPECT_EQ(requests[2]["auth"], "signed");
  EXPECT_EQ(requests[2]["method"], "GET");
  EXPECT_EQ(requests[2]["body"], "");
  EXPECT_FALSE(requests[3].contains("auth"));
}

}  // namespace
}  // namespace lumen

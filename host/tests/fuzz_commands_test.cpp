// A seeded stream of random and hostile arguments into every one of the twenty
// commands, and of random and broken files into the configuration commands.
// Each call must answer within a bound, and nothing outside the folder the
// paths point into may change. Network calls can only reach a closed local port.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <random>
#include <thread>

#include "dispatch/command_table.hpp"
#include "test_support.hpp"

namespace lumen {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr std::uint32_t kSeed = 20261217;
constexpr int kCalls = 2500;
constexpr auto kAnswerLimit = std::chrono::seconds(5);
const char* const kClosedPort = "http://127.0.0.1:9";

// Every outgoing request goes through a proxy that refuses at once.
void send_network_nowhere() {
  for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) {
    ::setenv(name, kClosedPort, 1);
  }
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
}

// The folder every generated path points into, with the special things that make commands stumble.
class Sandbox {
 public:
  explicit Sandbox(const fs::path& outer) : outer_(outer), box_(outer / "box") {
    fs::create_directories(outer_ / "guard-dir/inner");
    testing::write_text((outer_ / "guard.txt").string(), "guard");
    testing::write_text((outer_ / "guard-dir/inner/g.txt").string(), "g");
    rebuild();
  }

  // Puts every fixture back and enters the working folder (deletes may have taken them).
  void rebuild() {
    std::error_code ignored;
    fs::permissions(box_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(box_, ignored);
    fs::create_directories(box_ / "w1/w2");
    fs::create_directories(box_ / "sub/deeper");
    testing::write_text((box_ / "a.txt").string(), "a");
    testing::write_text((box_ / "b.png").string(), "png");
    testing::write_text((box_ / "sub/c.txt").string(), "c");
    testing::write_text((box_ / "config.json").string(), R"({"k":"v"})");
    ::mkfifo((box_ / "pipe").c_str(), 0600);
    ::mkfifo((box_ / "pipe.png").c_str(), 0600);
    fs::create_directory_symlink(box_ / "sub", box_ / "dirlink");
    fs::create_symlink(box_ / "a.txt", box_ / "filelink");
    fs::create_symlink(box_ / "none", box_ / "dangling");
    fs::create_symlink("/dev/null", box_ / "nulllink");
    fs::create_directory_symlink(outer_ / "guard-dir", box_ / "guardlink");
    bind_socket((box_ / "sock").string());
    ::chdir((box_ / "w1/w2").c_str());
  }

  const fs::path& box() const { return box_; }

 private:
  static void bind_socket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd);
  }

  fs::path outer_;
  fs::path box_;
};

class Generator {
 public:
  Generator(std::uint32_t seed, const fs::path& box) : random_(seed), box_(box.string()) {}

  bool chance(double p) { return std::uniform_real_distribution<>(0, 1)(random_) < p; }
  std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[below(items.size())];
  }

  // A path inside the box: absolute, or relative to the working folder two levels below it.
  std::string path(bool may_name_guard_link = false) {
    static const std::vector<std::string> kNames = {
        "a.txt", "b.png", "sub", "c.txt", "deeper", "pipe", "pipe.png", "sock", "dirlink", "filelink", "dangling",
        "nulllink", "config.json", "new", "new.png", "new.json", ".", "", "x\0y", "\xff\xfe.png", "é.png",
        std::string(300, 'n'), "a b", "-rf", "*", "~"};
    std::string path = chance(0.5) ? box_ : std::string("../..");
    const std::size_t parts = 1 + below(3);
    for (std::size_t i = 0; i < parts; ++i) path += "/" + pick(kNames);
    if (may_name_guard_link && chance(0.2)) path = box_ + "/guardlink";
    if (chance(0.15)) path += pick(std::vector<std::string>{"/", "/.", "//", "/./"});
    if (chance(0.05)) path = box_ + pick(std::vector<std::string>{"/sub/..", "/sub/deeper/../..", "/w1/.."});
    if (chance(0.03)) path = "";
    return path;
  }

  json wrong_type() {
    switch (below(8)) {
      case 0: return nullptr;
      case 1: return static_cast<std::int64_t>(random_()) - (1ll << 31);
      case 2: return std::uniform_real_distribution<>(-1e300, 1e300)(random_);
      case 3: return chance(0.5);
      case 4: return json::array({1, "two", nullptr});
      case 5: return json{{"path", box_}};
      case 6: return std::string(1 << 20, 'x');  // a megabyte
      default: {
        json deep = json::array();
        for (std::size_t depth = below(120); depth > 0; --depth) deep = json::array({std::move(deep)});
        return deep;
      }
    }
  }

  std::string text() {
    static const std::vector<std::string> kTexts = {
        "", "plain", "中文", std::string("nul\0inside", 10), "\xc3\x28 bad utf-8", "\r\n", std::string(70000, 'z'),
        "QQ==", "AAAA", "data:image/png;base64,QQ==", "=", "{}", "[1,2]"};
    return pick(kTexts);
  }

  std::string url() {
    static const std::vector<std::string> kUrls = {
        std::string(kClosedPort) + "/a.png", std::string(kClosedPort) + "/", std::string(kClosedPort) + "/x?y=1",
        "ftp://127.0.0.1/x", "not a url", "", "http://[::1", "file:///etc/passwd", "http://127.0.0.1:9/\r\nX: y"};
    return pick(kUrls);
  }

  json headers() {
    json headers = json::object();
    for (std::size_t i = below(4); i > 0; --i) {
      headers[pick(std::vector<std::string>{"X-A", "Bad Name", "X-Nul", "Authorization", "\xff"})] =
          pick(std::vector<std::string>{"v", "a\r\nb", std::string("n\0l", 3), "Bearer secret-secret"});
    }
    return headers;
  }

  // Arguments for one command: mostly well formed, with wrong types, missing keys and odd records mixed in.
  CommandPayload arguments(std::string_view command) {
    json record = json::object();
    const bool deletes = command == "delete_file" || command == "delete_files";
    auto put = [&](const char* key, json value) {
      if (chance(0.08)) return;  // missing
      record[key] = chance(0.12) ? wrong_type() : std::move(value);
    };
    if (command == "read_file" || command == "get_file_info" || command == "read_directory" ||
        command == "check_directory_exists" || command == "get_disk_space" || command == "validate_path" ||
        command == "load_config" || command == "delete_file") {
      put("path", path(deletes));
    } else if (command == "get_files_info" || command == "delete_files") {
      json paths = json::array();
      for (std::size_t i = below(4); i > 0; --i) paths.push_back(path(deletes));
      put("paths", std::move(paths));
    } else if (command == "create_directory") {
      put("path", path());
      put("recursive", chance(0.5));
    } else if (command == "copy_file" || command == "move_file") {
      put("source", path());
      put("dest", path());
    } else if (command == "rename_file") {
      put("oldPath", path());
      put("newName", chance(0.5) ? pick(std::vector<std::string>{"r.txt", "sub/r", "", ".", "r\0x", "/"}) : path());
    } else if (command == "save_file_from_url") {
      put("url", url());
      put("destFolder", path());
      if (chance(0.6)) put("filename", chance(0.5) ? json(nullptr) : json("f.png"));
    } else if (command == "save_base64_to_file") {
      put("base64Data", text());
      put("destFolder", path());
      put("filename", chance(0.5) ? json("f.png") : json(path()));
    } else if (command == "save_config") {
      put("path", path());
      put("key", text());
      put("value", text());
    } else if (command == "api_proxy") {
      json request = {{"url", url()}, {"method", pick(std::vector<std::string>{"GET", "post", "po\xc5\xbft", "HEAD", ""})}};
      if (chance(0.5)) request["headers"] = chance(0.8) ? headers() : wrong_type();
      if (chance(0.5)) request["body"] = chance(0.8) ? json(text()) : wrong_type();
      if (chance(0.1)) request = json::array({url(), "GET", nullptr, nullptr});
      put("request", std::move(request));
    } else if (command == "volcano_ark_proxy") {
      put("endpoint", pick(std::vector<std::string>{"images/generations", "//x?y", "", "../../etc"}));
      put("body", text());
      if (chance(0.5)) put("apiKey", chance(0.5) ? json(nullptr) : json("0123456789abcdef"));
      if (chance(0.5)) put("accessKey", "AK");
      if (chance(0.5)) put("secretKey", "SK");
      if (chance(0.3)) put("method", pick(std::vector<std::string>{"GET", "post", "DELETE"}));
    }
    if (chance(0.05)) record["extra"] = wrong_type();
    if (chance(0.03)) record = wrong_type();
    return CommandPayload{std::move(record), chance(0.02)};
  }

  // Configuration text: a random record, cut short, nested, with a byte-order mark or plain noise.
  std::string config_text() {
    json value = json::object();
    for (std::size_t i = below(6); i > 0; --i) value[text()] = chance(0.5) ? json(text()) : json::array({1, 2});
    std::string text;
    try {
      text = value.dump(chance(0.5) ? 2 : -1);
    } catch (const json::exception&) {
      text = "{}";
    }
    switch (below(6)) {
      case 0: return text.substr(0, below(text.size() + 1));
      case 1: return std::string(below(400), '[') + std::string(below(400), ']');
      case 2: return "\xEF\xBB\xBF" + text;
      case 3: {
        std::string noise(below(200), '\0');
        for (char& c : noise) c = static_cast<char>(random_());
        return noise;
      }
      case 4: return "[\"a\", 1, null]";
      default: return text;
    }
  }

 private:
  std::mt19937 random_;
  std::string box_;
};

// Everything in the outer folder except the box: what no command may touch.
std::string outside_snapshot(const fs::path& outer) {
  std::string snapshot;
  for (const auto& entry : fs::directory_iterator(outer)) {
    if (entry.path().filename() == "box") continue;
    snapshot += entry.path().filename().string() + "\n";
  }
  return snapshot + testing::tree_snapshot(outer / "guard-dir") + testing::read_text((outer / "guard.txt").string());
}

class WorkingFolder {
 public:
  WorkingFolder() : saved_(fs::current_path()) {}
  ~WorkingFolder() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

TEST(Fuzz, EveryCommandAnswersHostileArgumentsInTimeAndTouchesNothingOutside) {
  send_network_nowhere();
  WorkingFolder keep_working_folder;
  testing::TempFolder outer;
  Sandbox sandbox(outer.path());
  const std::string outside = outside_snapshot(outer.path());
  Generator generate(kSeed, sandbox.box());
  const auto commands = command_table();

  for (int i = 0; i < kCalls; ++i) {
    if (i % 100 == 0) sandbox.rebuild();
    const CommandSpec& spec = commands[i % commands.size()];
    CommandPayload payload = generate.arguments(spec.name);
    const std::string shown = payload.record.is_string() ? "<text>" : payload.record.dump(-1, ' ', false,
                                                                                            json::error_handler_t::replace).substr(0, 300);
    auto answer = std::make_shared<std::promise<CommandAnswer>>();
    auto ready = answer->get_future();
    std::thread([answer, &spec, payload = std::move(payload)] { answer->set_value(run_command(spec, payload)); })
        .detach();
    ASSERT_EQ(ready.wait_for(kAnswerLimit), std::future_status::ready)
        << "seed " << kSeed << " call " << i << ": " << spec.name << " " << shown;
    ASSERT_EQ(outside_snapshot(outer.path()), outside)
        << "seed " << kSeed << " call " << i << ": " << spec.name << " " << shown;
  }
}

TEST(Fuzz, BrokenConfigurationFilesAreRefusedAndLeftAsTheyWere) {
  WorkingFolder keep_working_folder;
  testing::TempFolder folder;
  Generator generate(kSeed + 1, folder.path());
  const std::string path = folder.file("config.json");
  for (int i = 0; i < 400; ++i) {
    const std::string text = generate.config_text();
    testing::write_text(path, text);
    const CommandAnswer loaded = testing::call_within("load_config", {{"path", path}}, kAnswerLimit);
    const CommandAnswer saved =
        testing::call_within("save_config", {{"path", path}, {"key", "k"}, {"value", "v"}}, kAnswerLimit);
    ASSERT_EQ(loaded.text.rfind("no answer", 0), std::string::npos) << "case " << i;
    ASSERT_EQ(saved.text.rfind("no answer", 0), std::string::npos) << "case " << i;
    // What cannot be read is refused by both and stays as it was; what can is rewritten with the key.
    EXPECT_EQ(loaded.is_error(), saved.is_error()) << "case " << i << ": " << loaded.text << " / " << saved.text;
    if (saved.is_error()) {
      EXPECT_EQ(saved.text, loaded.text) << "case " << i;
      EXPECT_EQ(testing::read_text(path), text) << "case " << i;
    } else {
      const json value = json::parse(testing::read_text(path));
      if (value.is_object()) EXPECT_EQ(value["k"], "v") << "case " << i;
    }
  }
}

}  // namespace
}  // namespace lumen
